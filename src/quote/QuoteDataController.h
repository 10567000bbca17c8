#pragma once
// QuoteDataController: the App's price list and quotes. It opens prices.db in the documents
// folder on first use (a file that is not a readable database is kept aside under another name,
// by the function it is handed, and a new one started), imports and exports the list, and makes
// a project's quote from the project, its quote settings in projects.db and the list.

#include <functional>
#include <optional>
#include <string>

#include "quote/PriceStore.h"
#include "quote/QuoteBuilder.h"
#include "quote/QuoteStore.h"

namespace quellon {

class Console;
class FileSystem;
class ProjectDataController;

class QuoteDataController {
public:
    // Moves a damaged file of the documents folder aside; false when it could not.
    using KeepAside = std::function<bool(const std::string& fileName)>;

    QuoteDataController(FileSystem& files, Console& console, ProjectDataController& projects, KeepAside keepAside,
                        int busyTimeoutMs);

    // Opens prices.db when it is not open yet; false (the reason in problem()) when it cannot.
    bool ensureOpen();
    // Opens prices.db when the folder has one: a screen that only shows prices makes no file.
    void openIfPresent() {
        if (priceFileExists()) ensureOpen();
    }
    // prices.db read-only, changing nothing: no file reads as an empty list.
    bool openForReading(std::string* problem);
    const std::string& problem() const { return problem_; }
    void close() { prices_.close(); }

    PriceStore& prices() { return prices_; }

    // Reads the CSV file at `path` and imports it; the outcome's problem says which line and why
    // when the file is refused (the list is then as it was).
    PriceOutcome importFile(const std::string& path, PriceImportMode mode);
    std::string exportCsv() { return priceListCsv(prices_.items()); }

    // The project's quote; nothing for an unknown project.
    std::optional<Quote> quoteOf(long long projectId);
    // Stores the project's quote settings; empty on success, else the message.
    std::string storeSettings(const QuoteSettings& settings);
    std::string setLineMargin(long long projectId, const std::string& lineKey, std::optional<long long> margin);

private:
    bool priceFileExists() const;

    FileSystem& files_;
    Console& console_;
    ProjectDataController& projects_;
    KeepAside keepAside_;
    PriceStore prices_;
    std::string problem_;
};

}  // namespace quellon
