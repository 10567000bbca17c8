/*
 * Reads and writes a project's quote settings across two tables: one ProjectQuote row per project
 * and one QuoteLineMargin row for each line with its own margin. settings() merges both into one
 * QuoteSettings. Writing is split: store() validates and updates the terms, and setLineMargin()
 * handles a single line, so saving the terms leaves the line margins alone.
 */
#include "quote/QuoteStore.h"

namespace quellon {

// Returns the first rule broken, in the order below. Percentages are in hundredths, so 10'000 is
// 100 %.
std::string quoteSettingsProblem(const QuoteSettings& s) {
    if (s.marginHundredths < 0 || s.marginHundredths > kMaxPercentHundredths) return "The margin is 0 to 1000 %";
    if (s.discountHundredths < 0 || s.discountHundredths > 10'000) return "The discount is 0 to 100 %";
    if (s.taxHundredths < 0 || s.taxHundredths > 10'000) return "The tax rate is 0 to 100 %";
    if (s.validityDays < 1 || s.validityDays > 3650) return "The quote is valid for 1 to 3650 days";
    // The code must already be in the exact form currencyCode() returns; text it cannot read gives
    // no value, which never equals the string.
    if (!s.currency.empty() && currencyCode(s.currency) != s.currency)
        return "\"" + s.currency + "\" is not a currency code (three letters)";
    // Just the sign is checked here; the upper limits for typed amounts are in applyTerm() of
    // QuoteSection.cpp.
    if (s.mountsPerCamera < 0 || s.licencesPerCamera < 0 || s.cableMetresPerCameraMilli < 0 || s.labourHoursMilli < 0 ||
        s.cableSlackHundredths < 0)
        return "A quantity cannot be negative";
    return "";
}

QuoteSettings QuoteStore::settings(long long projectId) {
    QuoteSettings s;
    s.projectId = projectId;
    int rc = 0;
    Rows rows = db_.query(
        "SELECT Year, Number, Date, ValidityDays, Currency, Margin, Discount, Tax, MountsPerCamera, LicencesPerCamera, "
        "CableMetresMilli, CableSlack, LabourHoursMilli FROM ProjectQuote WHERE ProjectId = ?",
        {projectId}, &rc);
    // The defaults include year 0 and number 0, which quoteNumberText() shows as "-".
    if (rows.empty()) return s;
    const Row& r = rows.front();
    s.year = static_cast<int>(r.get("Year").toInteger());
    s.number = r.get("Number").toInteger();
    s.date = r.text("Date");
    s.validityDays = r.get("ValidityDays").toInteger();
    s.currency = r.text("Currency");
    s.marginHundredths = r.get("Margin").toInteger();
    s.discountHundredths = r.get("Discount").toInteger();
    s.taxHundredths = r.get("Tax").toInteger();
    s.mountsPerCamera = r.get("MountsPerCamera").toInteger();
    s.licencesPerCamera = r.get("LicencesPerCamera").toInteger();
    s.cableMetresPerCameraMilli = r.get("CableMetresMilli").toInteger();
    s.cableSlackHundredths = r.get("CableSlack").toInteger();
    s.labourHoursMilli = r.get("LabourHoursMilli").toInteger();
    for (const Row& line : db_.query("SELECT LineKey, Margin FROM QuoteLineMargin WHERE ProjectId = ?", {projectId}))
        s.lineMargins[line.text("LineKey")] = line.get("Margin").toInteger();
    return s;
}

std::string QuoteStore::store(const QuoteSettings& s) {
    if (std::string problem = quoteSettingsProblem(s); !problem.empty()) return problem;
    // An UPDATE, not an insert: it cannot create a quote. Year and Number are left out, so editing
    // terms never renumbers one.
    int rc = db_.exec(
        "UPDATE ProjectQuote SET Date = ?, ValidityDays = ?, Currency = ?, Margin = ?, Discount = ?, Tax = ?, "
        "MountsPerCamera = ?, LicencesPerCamera = ?, CableMetresMilli = ?, CableSlack = ?, LabourHoursMilli = ? "
        "WHERE ProjectId = ?",
        {s.date, s.validityDays, s.currency, s.marginHundredths, s.discountHundredths, s.taxHundredths,
         s.mountsPerCamera, s.licencesPerCamera, s.cableMetresPerCameraMilli, s.cableSlackHundredths,
         s.labourHoursMilli, s.projectId});
    if (rc != Database::kOk) return "The quote could not be saved: " + db_.errorMessage();
    // An UPDATE that matches no row still succeeds, so the count is what reveals a project without
    // a quote row.
    if (db_.changes() == 0) return "The project has no quote";
    return "";
}

// A margin of 0 is a value and is stored; only an absent one deletes the row. Deleting a row that
// is not there counts as success.
std::string QuoteStore::setLineMargin(long long projectId, const std::string& lineKey, std::optional<long long> margin) {
    if (margin && (*margin < 0 || *margin > kMaxPercentHundredths)) return "The margin is 0 to 1000 %";
    // The upsert needs (ProjectId, LineKey) to be unique in the table; a second margin for the
    // same line then replaces the first.
    const int rc = margin ? db_.exec("INSERT INTO QuoteLineMargin (ProjectId, LineKey, Margin) VALUES (?, ?, ?) "
                                     "ON CONFLICT (ProjectId, LineKey) DO UPDATE SET Margin = excluded.Margin",
                                     {projectId, lineKey, *margin})
                          : db_.exec("DELETE FROM QuoteLineMargin WHERE ProjectId = ? AND LineKey = ?", {projectId, lineKey});
    if (rc != Database::kOk) return "The margin could not be saved: " + db_.errorMessage();
    return "";
}

}  // namespace quellon
