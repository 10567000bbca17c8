/*
 * Keeps the price list and the items chosen for roles in two SQLite tables. Writes of items check
 * their values first, then go through one shared upsert, and report either a problem or how many
 * items were added, updated or removed. An import does its work inside one transaction, so that
 * the list changes as a whole. Codes are matched without regard to ASCII case, in the tables by
 * collation and in memory by lowered keys.
 */
#include "quote/PriceStore.h"

#include <cctype>
#include <unordered_set>

namespace quellon {

namespace {

// NOCASE on the key makes "ab-1" and "AB-1" one item, in comparisons and in sorting. ItemRole has
// no foreign key, so a role keeps its code when the item is removed or the list replaced. IF NOT
// EXISTS lets this run at every writable opening.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS PriceItem ("
    " Code TEXT NOT NULL PRIMARY KEY COLLATE NOCASE,"
    " Description TEXT NOT NULL DEFAULT '',"
    " UnitPrice INTEGER NOT NULL CHECK (UnitPrice >= 0),"
    " Currency TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS ItemRole ("
    " Role TEXT NOT NULL PRIMARY KEY,"
    " Code TEXT NOT NULL);";

// On a conflict the code itself is not updated: an item stored as "AB-1" keeps that spelling when
// "ab-1" is written.
constexpr const char* kUpsert =
    "INSERT INTO PriceItem (Code, Description, UnitPrice, Currency) VALUES (?, ?, ?, ?) "
    "ON CONFLICT (Code) DO UPDATE SET Description = excluded.Description, UnitPrice = excluded.UnitPrice, "
    "Currency = excluded.Currency";

PriceItem itemFrom(const Row& row) {
    // The values are given by position and must follow the order of PriceItem's members.
    return {row.text("Code"), row.text("Description"), row.get("UnitPrice").toInteger(), row.text("Currency")};
}

// Must fold letters as NOCASE does, so that sets and maps in memory agree with the table's key.
std::string lowerAscii(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

PriceOutcome failed(Database& db, const char* what) { return {std::string(what) + ": " + db.errorMessage()}; }

}  // namespace

std::string priceItemProblem(const PriceItem& item) {
    if (item.code.empty()) return "An item needs a code";
    if (item.unitPrice < 0) return "The price of \"" + item.code + "\" is negative";
    if (item.unitPrice > kMaxUnitPrice) return "The price of \"" + item.code + "\" is above " + amountText(kMaxUnitPrice, true);
    // currencyCode returns upper case, so comparing with the text itself also refuses "eur", which
    // the CSV reader would have turned into "EUR".
    if (currencyCode(item.currency) != item.currency)
        return "\"" + item.currency + "\" is not a currency code (three letters)";
    return "";
}

int PriceStore::open(const std::string& path, Database::OpenMode mode) {
    int rc = db_.open(path, mode);
    // The tables are not made in read-only mode, where creating them would fail.
    if (rc == Database::kOk && mode != Database::OpenMode::ReadOnly) rc = db_.exec(kSchema);
    return rc;
}

bool PriceStore::isUsable() {
    if (!db_.isUsable()) return false;
    int rc = 0;
    // WHERE 0 keeps the query from counting anything; naming both tables makes it fail when either
    // is missing. Only the result code matters.
    db_.query("SELECT count(*) FROM PriceItem, ItemRole WHERE 0", {}, &rc);
    return rc == Database::kOk;
}

std::vector<PriceItem> PriceStore::items() {
    std::vector<PriceItem> list;
    for (const Row& row : db_.query("SELECT Code, Description, UnitPrice, Currency FROM PriceItem ORDER BY Code"))
        list.push_back(itemFrom(row));
    return list;
}

size_t PriceStore::itemCount() {
    Rows rows = db_.query("SELECT count(*) AS n FROM PriceItem");
    return rows.empty() ? 0 : static_cast<size_t>(rows.front().get("n").toInteger());
}

std::optional<PriceItem> PriceStore::item(const std::string& code) {
    // The comparison takes the column's NOCASE collation, so any spelling of the code finds the
    // item.
    Rows rows = db_.query("SELECT Code, Description, UnitPrice, Currency FROM PriceItem WHERE Code = ?", {code});
    if (rows.empty()) return std::nullopt;
    return itemFrom(rows.front());
}

std::map<std::string, PriceItem> PriceStore::itemsFor(const std::vector<std::string>& codes) {
    std::map<std::string, PriceItem> found;
    Statement* select =
        db_.prepare("SELECT Code, Description, UnitPrice, Currency FROM PriceItem WHERE Code = ?");
    if (!select) return found;
    for (const std::string& code : codes) {
        // The result is keyed by the lowered code, and callers have to look items up that way.
        // Codes asked for twice are read once, and unknown ones have no entry.
        const std::string key = lowerAscii(code);
        if (found.count(key)) continue;
        select->bind({code});
        if (select->step() == Database::kRow) found.emplace(key, itemFrom(select->row()));
        // The one statement serves all codes and must be reset before it is bound again.
        select->reset();
    }
    return found;
}

PriceOutcome PriceStore::import(const std::vector<PriceItem>& items, PriceImportMode mode) {
    // The whole list is checked before the database is touched. A code listed twice would let the
    // later row overwrite the earlier one and upset the counts below.
    std::unordered_set<std::string> codes;
    for (const PriceItem& item : items) {
        if (std::string problem = priceItemProblem(item); !problem.empty()) return {problem};
        if (!codes.insert(lowerAscii(item.code)).second) return {"The code \"" + item.code + "\" is listed twice"};
    }
    // Immediate takes the write lock at the start, so no other connection can change the count
    // between here and the commit.
    Transaction transaction(db_, Transaction::Kind::Immediate);
    if (transaction.beginResult() != Database::kOk) return failed(db_, "The price list could not be changed");
    PriceOutcome outcome;
    // Counted before anything is deleted; both the removed and the added figures rest on it.
    const size_t before = itemCount();
    if (mode == PriceImportMode::Replace) {
        if (db_.exec("DELETE FROM PriceItem") != Database::kOk) return failed(db_, "The price list could not be changed");
        outcome.removed = before;
    }
    int rc = 0;
    Statement* upsert = db_.prepare(kUpsert, &rc);
    if (!upsert) return failed(db_, "The price list could not be changed");
    for (const PriceItem& item : items) {
        upsert->bind({item.code, item.description, item.unitPrice, item.currency});
        // The error text is fetched while the transaction is still open, before its destructor can
        // run. The returns on failure leave without a commit.
        if (upsert->run() != Database::kOk) return failed(db_, "The price list could not be changed");
    }
    if (mode == PriceImportMode::Replace) {
        outcome.added = items.size();
    } else {
        // The growth of the table gives the new items: 10 before, 4 imported and 11 after make 1
        // added and 3 updated. Items whose values stay the same count as updated.
        outcome.added = itemCount() - before;
        outcome.updated = items.size() - outcome.added;
    }
    if (transaction.commit() != Database::kOk) return failed(db_, "The price list could not be changed");
    return outcome;
}

PriceOutcome PriceStore::setItem(const PriceItem& item) {
    if (std::string problem = priceItemProblem(item); !problem.empty()) return {problem};
    // Has to be asked before the write, after which the item exists either way.
    const bool known = this->item(item.code).has_value();
    if (db_.exec(kUpsert, {item.code, item.description, item.unitPrice, item.currency}) != Database::kOk)
        return failed(db_, "The item could not be saved");
    PriceOutcome outcome;
    (known ? outcome.updated : outcome.added) = 1;
    return outcome;
}

PriceOutcome PriceStore::removeItem(const std::string& code) {
    if (db_.exec("DELETE FROM PriceItem WHERE Code = ?", {code}) != Database::kOk)
        return failed(db_, "The item could not be removed");
    // Deleting nothing is no error to SQLite, so the number of changed rows tells whether the item
    // was there.
    if (db_.changes() == 0) return {"There is no item \"" + code + "\""};
    PriceOutcome outcome;
    outcome.removed = 1;
    return outcome;
}

std::map<std::string, std::string> PriceStore::roles() {
    std::map<std::string, std::string> roles;
    for (const Row& row : db_.query("SELECT Role, Code FROM ItemRole")) roles[row.text("Role")] = row.text("Code");
    return roles;
}

PriceOutcome PriceStore::setRole(const std::string& role, const std::string& code) {
    // An empty code clears the role, and clearing one that was not set succeeds too. The code is
    // not looked up in the price list.
    const int rc = code.empty() ? db_.exec("DELETE FROM ItemRole WHERE Role = ?", {role})
                                : db_.exec("INSERT INTO ItemRole (Role, Code) VALUES (?, ?) "
                                           "ON CONFLICT (Role) DO UPDATE SET Code = excluded.Code",
                                           {role, code});
    if (rc != Database::kOk) return failed(db_, "The item could not be chosen");
    return {};
}

}  // namespace quellon
