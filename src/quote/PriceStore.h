#pragma once
// prices.db: the reseller's price list of one documents folder, and which of its items stands
// for each item a quote derives (a disk of a size, a PoE switch, a recording PC of a tier, a
// mount, a licence, a metre of cable, an hour of labour). Every statement binds its values;
// every change is one transaction, so a refused or failed import leaves the list as it was.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Database.h"
#include "quote/PriceListCsv.h"

namespace quellon {

enum class PriceImportMode { Replace, Merge };

// What an import or an edit gives back: empty `problem` on success.
struct PriceOutcome {
    std::string problem;
    size_t added = 0;    // items new to the list (a replacing import: every item it brought)
    size_t updated = 0;  // items whose code the list had (merging)
    size_t removed = 0;  // items taken out (a replacing import: every item the list had)
    bool ok() const { return problem.empty(); }
};

class PriceStore {
public:
    static constexpr const char* kFileName = "prices.db";

    // Opens (creating the tables of) the file at `path`; the result code.
    int open(const std::string& path, Database::OpenMode mode = Database::OpenMode::ReadWriteCreate);
    void close() { db_.close(); }
    bool isOpen() const { return db_.isOpen(); }
    bool isUsable();
    Database& database() { return db_; }

    // By code, as the screen and the exported file list them.
    std::vector<PriceItem> items();
    size_t itemCount();
    // The item of that code, ASCII case aside.
    std::optional<PriceItem> item(const std::string& code);
    // Every item whose code is one of `codes`, keyed by the lower-case code: one read for a quote.
    std::map<std::string, PriceItem> itemsFor(const std::vector<std::string>& codes);

    // Replace: the list becomes `items`. Merge: an item of a code the list has is updated, a new
    // one added, the rest kept. The items are checked as an import checks them (codes unique).
    PriceOutcome import(const std::vector<PriceItem>& items, PriceImportMode mode);
    // Adds or changes one item; removes one.
    PriceOutcome setItem(const PriceItem& item);
    PriceOutcome removeItem(const std::string& code);

    // Which item stands for a derived item, by the derived item's name ("Disk 4 TB").
    std::map<std::string, std::string> roles();
    // An empty code forgets the role's item.
    PriceOutcome setRole(const std::string& role, const std::string& code);

private:
    Database db_;
};

// The message of a failed import or edit, and why an item's fields cannot be stored.
std::string priceItemProblem(const PriceItem& item);

}  // namespace quellon
