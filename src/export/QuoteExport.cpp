/*
 * Turns a computed quote into an ExportDocument with three sections: cover, lines and totals.
 * quoteDocument() looks up the project and its quote and hands both to quoteDocumentOf(), which
 * refuses a quote with problems and otherwise calls the section builders in reading order. The
 * audience is passed to each builder and decides which columns and totals appear, which is how
 * cost and profit stay out of the customer's version. A failure comes back as an ExportBuild
 * without a document and with the reason.
 */
#include "export/QuoteExport.h"

#include <ctime>

#include "projects/ProjectDataController.h"
#include "quote/QuoteDataController.h"

namespace quellon {

namespace {

ExportLine line(const std::string& label, const std::string& value) { return ExportLine{label, {ExportValue{value, {}}}}; }

// The first cell becomes the line's label and the others its values, so `cells` must hold at least
// one entry: front() on an empty vector is undefined.
ExportLine tableLine(const std::vector<std::string>& cells) {
    ExportLine row{cells.front(), {}};
    for (size_t i = 1; i < cells.size(); ++i) row.values.push_back(ExportValue{cells[i], {}});
    return row;
}

constexpr const char* kOnRequest = "price on request";

std::string quantityWithUnit(const QuoteLine& l) {
    return quantityText(l.quantityMilli) + (l.unit.empty() ? "" : " " + l.unit);
}

// The validity line joins the computed day and the length, for example "2027-02-03 (30 days)";
// without a date it reads "- (30 days)".
ExportSection coverSection(const Project& p, const Quote& q, QuoteAudience audience) {
    ExportSection cover;
    const std::string number = quoteNumberText(q.settings);
    cover.heading = (audience == QuoteAudience::Customer ? "Quote " : "Internal sheet of quote ") + number;
    ExportGroup fields;
    fields.lines = {line("Quote number", number),
                    line("Date", q.settings.date.empty() ? "-" : q.settings.date),
                    line("Valid until", validUntil(q.settings) + " (" + std::to_string(q.settings.validityDays) + " days)"),
                    line("Customer", p.customer),
                    line("Site", p.site),
                    line("Project", p.name),
                    line("Prepared by", p.preparedBy),
                    line("Currency", q.currency.empty() ? "-" : q.currency)};
    cover.groups.push_back(std::move(fields));
    return cover;
}

// Returns five cells in the order of the customer's headings in linesSection(). A line on request
// puts the words in both price cells, so the row keeps its width and shows no amount.
std::vector<std::string> customerCells(const QuoteLine& l) {
    if (l.priced.onRequest) return {l.code.empty() ? "-" : l.code, l.description, quantityWithUnit(l), kOnRequest, kOnRequest};
    return {l.code, l.description, quantityWithUnit(l), amountText(l.priced.unitPrice), amountText(l.priced.lineTotal)};
}

// Returns nine cells in the order of the internal headings in linesSection(); a new column has to
// be added there and in both returns here. On request, the words stand in the unit cost cell, the
// margin is still shown, and the four amounts after it become dashes.
std::vector<std::string> internalCells(const QuoteLine& l) {
    const std::string code = l.code.empty() ? "-" : l.code;
    if (l.priced.onRequest)
        return {code, l.description, quantityWithUnit(l), kOnRequest, percentText(l.priced.marginHundredths), "-", "-", "-", "-"};
    return {code,
            l.description,
            quantityWithUnit(l),
            amountText(l.priced.unitCost),
            percentText(l.priced.marginHundredths),
            amountText(l.priced.unitPrice),
            amountText(l.priced.lineCost),
            amountText(l.priced.lineTotal),
            amountText(l.priced.profit())};
}

ExportSection linesSection(const Quote& q, QuoteAudience audience) {
    ExportSection lines;
    lines.heading = "Lines";
    lines.startsPage = false;
    // The currency goes into the headings because amountText() gets just the number: with EUR a
    // heading reads "Unit price (EUR)", and without a currency nothing is appended.
    const std::string in = q.currency.empty() ? "" : " (" + q.currency + ")";
    if (audience == QuoteAudience::Customer)
        lines.columns = {"Item", "Description", "Quantity", "Unit price" + in, "Line total" + in};
    else
        lines.columns = {"Item", "Description", "Quantity", "Unit cost" + in, "Margin (%)", "Unit price" + in,
                         "Line cost" + in, "Line total" + in, "Profit" + in};
    ExportGroup rows;
    rows.lines.reserve(q.lines.size());
    for (const QuoteLine& l : q.lines)
        rows.lines.push_back(tableLine(audience == QuoteAudience::Customer ? customerCells(l) : internalCells(l)));
    lines.groups.push_back(std::move(rows));
    return lines;
}

ExportSection totalsSection(const Quote& q, QuoteAudience audience) {
    ExportSection totals;
    totals.heading = "Totals";
    const QuoteSums& s = q.sums;
    const std::string in = q.currency.empty() ? "" : " (" + q.currency + ")";
    ExportGroup rows;
    rows.lines = {line("Subtotal" + in, amountText(s.subtotal)),
                  line("Discount (" + percentText(q.settings.discountHundredths) + " %)" + in, amountText(s.discount)),
                  line("Net" + in, amountText(s.net)),
                  line("Tax (" + percentText(q.settings.taxHundredths) + " %)" + in, amountText(s.tax)),
                  line("Total" + in, amountText(s.total))};
    // Cost, profit and margin are added behind this test; moving one of them into the list above
    // would show it to the customer.
    if (audience == QuoteAudience::Internal) {
        rows.lines.push_back(line("Cost" + in, amountText(s.cost)));
        rows.lines.push_back(line("Profit" + in, amountText(s.profit)));
        rows.lines.push_back(line("Margin on cost (%)", percentText(q.settings.marginHundredths)));
    }
    if (s.onRequest > 0) rows.lines.push_back(line("Price on request", withoutPriceText(s.onRequest)));
    totals.groups.push_back(std::move(rows));
    return totals;
}

// Puts "; " between problems but not before the first: two problems "a" and "b" give "a; b".
std::string joined(const std::vector<std::string>& problems) {
    std::string text;
    for (const std::string& problem : problems) text += (text.empty() ? "" : "; ") + problem;
    return text;
}

}  // namespace

std::string validUntil(const QuoteSettings& settings) {
    std::tm day{};
    if (!strptime(settings.date.c_str(), "%Y-%m-%d", &day)) return "-";
    // The sum may run past the month's end: 2027-01-04 with 30 days gives 34 January, which
    // mktime() normalises to 3 February, so "2027-02-03" is printed.
    day.tm_mday += static_cast<int>(settings.validityDays);
    day.tm_hour = 12;  // clear of any change of the clocks
    // -1 lets mktime() work out whether summer time applies; the zero left by `day{}` would claim
    // that it does not.
    day.tm_isdst = -1;
    std::mktime(&day);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &day);
    return text;
}

ExportBuild quoteDocumentOf(const Project& project, const Quote& quote, QuoteAudience audience, const ExportStamp& stamp) {
    if (!quote.ok())
        return ExportBuild{std::nullopt, "the quote of \"" + project.name + "\" cannot be written: " + joined(quote.problems)};
    ExportDocument document{audience == QuoteAudience::Customer ? "Quote" : "Internal quote sheet",
                            stamp,
                            {"Item", "Value"},
                            {},
                            false,
                            Units::Metric};
    document.sections.push_back(coverSection(project, quote, audience));
    document.sections.push_back(linesSection(quote, audience));
    document.sections.push_back(totalsSection(quote, audience));
    return ExportBuild{std::move(document), ""};
}

// The name is resolved to a project first because the quote is fetched by the project's id. Each
// step that fails has its own message.
ExportBuild quoteDocument(ProjectDataController& projects, QuoteDataController& quotes, const std::string& projectName,
                          QuoteAudience audience, const ExportStamp& stamp) {
    std::optional<Project> project = projects.projectNamed(projectName);
    if (!project) return ExportBuild{std::nullopt, "there is no project named \"" + trimmedName(projectName) + "\""};
    std::optional<Quote> quote = quotes.quoteOf(project->id);
    if (!quote) return ExportBuild{std::nullopt, "the project \"" + project->name + "\" could not be read"};
    return quoteDocumentOf(*project, *quote, audience, stamp);
}

}  // namespace quellon
