/*
 * Keeps one connection to prices.db and joins the list with the projects database to make quotes.
 * Imports go through ensureOpen(), which may set a damaged file aside and start a new one, while
 * openForReading() creates and moves nothing. quoteOf() does not open the price list itself: it
 * uses the list when an earlier call opened it and otherwise builds the quote without prices.
 * Settings and line margins go through a QuoteStore made for the call on the projects database.
 */
#include "quote/QuoteDataController.h"

#include "platform/Console.h"
#include "platform/Files.h"
#include "projects/ProjectDataController.h"

namespace quellon {

QuoteDataController::QuoteDataController(FileSystem& files, Console& console, ProjectDataController& projects,
                                         KeepAside keepAside, int busyTimeoutMs)
    : files_(files), console_(console), projects_(projects), keepAside_(std::move(keepAside)) {
    prices_.database().setBusyTimeout(busyTimeoutMs);
}

bool QuoteDataController::ensureOpen() {
    if (prices_.isOpen()) return true;
    problem_.clear();
    const std::string path = files_.path(PriceStore::kFileName, BaseDir::Documents).string();
    if (files_.isReadable(PriceStore::kFileName, BaseDir::Documents)) {
        int rc = prices_.open(path, Database::OpenMode::ReadWrite);
        if (rc == Database::kOk && prices_.isUsable()) return true;
        // A file that opened but is not usable is asked for its state, which has to happen before
        // close(); rc is passed along so that the message below can describe the cause.
        const Database::Health health = rc == Database::kOk ? prices_.database().health(&rc) : Database::healthOf(rc);
        prices_.close();
        // A lock held past the wait or a read error says nothing about the file: it stays.
        if (health == Database::Health::Busy || health == Database::Health::Unreadable) {
            problem_ = path + (health == Database::Health::Busy ? " is in use by another program (" : " cannot be read (") +
                       Database::describe(rc) + "); nothing was changed";
            console_.print(problem_);
            return false;
        }
        // The connection is closed by now, so the file is not moved while in use here. Without a
        // KeepAside function the damaged file stays and no new one is started.
        if (!keepAside_ || !keepAside_(PriceStore::kFileName)) {
            problem_ = path + " is not a readable database and could not be moved aside";
            return false;
        }
    }
    const int rc = prices_.open(path);
    if (rc != Database::kOk || !prices_.isUsable()) {
        prices_.close();
        problem_ = "cannot create " + path + ": " + Database::describe(rc);
        console_.print(problem_);
        return false;
    }
    return true;
}

bool QuoteDataController::priceFileExists() const { return files_.exists(PriceStore::kFileName, BaseDir::Documents); }

bool QuoteDataController::openForReading(std::string* problem) {
    if (prices_.isOpen()) return true;
    // True here leaves prices_ closed, so a caller cannot take true to mean an open list.
    if (!files_.exists(PriceStore::kFileName, BaseDir::Documents)) return true;
    const std::string path = files_.path(PriceStore::kFileName, BaseDir::Documents).string();
    if (prices_.open(path, Database::OpenMode::ReadOnly) == Database::kOk && prices_.isUsable()) return true;
    prices_.close();
    if (problem) *problem = path + " is not a readable database";
    return false;
}

PriceOutcome QuoteDataController::importFile(const std::string& path, PriceImportMode mode) {
    // The CSV is parsed first, so a refused file neither opens nor creates prices.db.
    PriceListRead read = readPriceListFile(path);
    if (!read.ok()) return {read.message()};
    if (!ensureOpen()) return {problem_};
    return prices_.import(read.items, mode);
}

std::optional<Quote> QuoteDataController::quoteOf(long long projectId) {
    std::optional<ProjectView> view = projects_.view(projectId);
    if (!view) return std::nullopt;
    QuoteStore store(projects_.database());
    const QuoteSettings settings = store.settings(projectId);
    PriceBook book;
    if (prices_.isOpen()) {
        book.roles = prices_.roles();
        // The lines are worked out once without prices to learn their codes; then just those items
        // are loaded, not the whole list.
        book.items = prices_.itemsFor(codesOf(quoteLines(*view, settings, book.roles)));
    }
    return buildQuote(*view, settings, book);
}

std::string QuoteDataController::storeSettings(const QuoteSettings& settings) {
    if (!projects_.ensureOpen()) return "The projects could not be opened";
    return QuoteStore(projects_.database()).store(settings);
}

std::string QuoteDataController::setLineMargin(long long projectId, const std::string& lineKey,
                                               std::optional<long long> margin) {
    if (!projects_.ensureOpen()) return "The projects could not be opened";
    return QuoteStore(projects_.database()).setLineMargin(projectId, lineKey, margin);
}

}  // namespace quellon
