/*
 * Turns a quote into rows and turns taps on those rows into edits. rows() builds the quote anew
 * and tags each editable row with a term key or a line key; onTap() reads the tag, fetches the
 * quote again and opens a text pop-up. The pop-up's callback parses the text, stores it through
 * QuoteDataController and calls the changed callback, while a refused value or failed save ends in
 * a toast. termText() and applyTerm() are the two directions between stored integers and typed
 * text, and share the keys of kTerms.
 */
#include "quote/QuoteSection.h"

#include <ctime>

#include "quote/PricesViewController.h"
#include "quote/QuoteDataController.h"
#include "shell/SeceneController.h"
#include "ui/Toast.h"

namespace quellon {

namespace {

// How each term of the quote is typed and stored.
struct Term {
    // The key that links a row, its "quoteField" tag, termText() and applyTerm().
    const char* field;
    const char* label;
};
// The order here is the order on the screen. A new term also needs a branch in termText() and in
// applyTerm(): without them it shows as empty, and typed text is accepted but changes nothing.
constexpr Term kTerms[] = {
    {"date", "Date"},
    {"validity", "Valid for (days)"},
    {"currency", "Currency"},
    {"margin", "Margin on cost (%)"},
    {"discount", "Discount (%)"},
    {"tax", "Tax rate (%)"},
    {"mounts", "Mounts per camera"},
    {"licences", "Licences per camera"},
    {"cable", "Cable per camera (m)"},
    {"slack", "Cable slack (%)"},
    {"labour", "Labour (h)"},
};

// The text is both the row's value and what the edit pop-up starts with, so it carries no unit or
// percent sign; the unit is in the label.
std::string termText(const QuoteSettings& s, const std::string& field) {
    if (field == "date") return s.date;
    if (field == "validity") return std::to_string(s.validityDays);
    if (field == "currency") return s.currency;
    if (field == "margin") return percentText(s.marginHundredths);
    if (field == "discount") return percentText(s.discountHundredths);
    if (field == "tax") return percentText(s.taxHundredths);
    if (field == "mounts") return std::to_string(s.mountsPerCamera);
    if (field == "licences") return std::to_string(s.licencesPerCamera);
    if (field == "cable") return quantityText(s.cableMetresPerCameraMilli);
    if (field == "slack") return percentText(s.cableSlackHundredths);
    if (field == "labour") return quantityText(s.labourHoursMilli);
    return "";
}

bool isDate(const std::string& text) {
    std::tm day{};
    const char* end = strptime(text.c_str(), "%Y-%m-%d", &day);
    // strptime also takes 2027-1-4, which the length of 10 refuses; the end check refuses text
    // after the day. Stored dates thus keep one fixed width.
    return end && *end == '\0' && text.size() == 10;
}

// Applies a typed term to the settings; the reason when it cannot be taken.
std::string applyTerm(QuoteSettings& s, const std::string& field, const std::string& typed) {
    std::string why;
    // The three helpers write their target only when the text parses and is within the limit. They
    // return their own sentence with the range, not the parser's reason in `why`.
    auto whole = [&](long long& target, long long most) -> std::string {
        std::optional<long long> n = parseFixed(typed, 0, '.', &why);
        if (!n || *n > most) return "A whole number from 0 to " + std::to_string(most);
        target = *n;
        return "";
    };
    auto percent = [&](long long& target, long long most) -> std::string {
        std::optional<long long> n = parsePercent(typed, &why);
        if (!n || *n > most) return "A percentage from 0 to " + percentText(most) + " (two decimals at most)";
        target = *n;
        return "";
    };
    // Three decimals are kept as an integer: 7.5 hours become 7500.
    auto thousandths = [&](long long& target) -> std::string {
        std::optional<long long> n = parseFixed(typed, 3, '.', &why);
        if (!n || *n > kMaxQuantityMilli) return "A number from 0 to 1000000 (three decimals at most)";
        target = *n;
        return "";
    };
    if (field == "date") {
        if (!isDate(typed)) return "A date as 2027-01-31";
        s.date = typed;
        return "";
    }
    if (field == "validity") {
        std::string problem = whole(s.validityDays, 3650);
        // A typed 0 passes whole() and is already in s when it is refused here. Callers therefore
        // work on a copy and drop it when a reason comes back.
        return problem.empty() && s.validityDays == 0 ? "A whole number from 1 to 3650" : problem;
    }
    if (field == "currency") {
        // Empty is a valid choice: the quote then takes the currency of its first priced line.
        if (typed.empty()) {
            s.currency.clear();
            return "";
        }
        std::optional<std::string> code = currencyCode(typed);
        if (!code) return "A currency is three letters (EUR), or nothing for the list's";
        s.currency = *code;
        return "";
    }
    if (field == "margin") return percent(s.marginHundredths, kMaxPercentHundredths);
    // 10'000 hundredths are 100 %, the same limit that quoteSettingsProblem() applies before
    // storing.
    if (field == "discount") return percent(s.discountHundredths, 10'000);
    if (field == "tax") return percent(s.taxHundredths, 10'000);
    if (field == "mounts") return whole(s.mountsPerCamera, 100);
    if (field == "licences") return whole(s.licencesPerCamera, 100);
    if (field == "cable") return thousandths(s.cableMetresPerCameraMilli);
    if (field == "slack") return percent(s.cableSlackHundredths, 10'000);
    if (field == "labour") return thousandths(s.labourHoursMilli);
    return "";
}

std::string withCurrency(MinorUnits amount, const std::string& currency) {
    return amountText(amount, true) + (currency.empty() ? "" : " " + currency);
}

std::string lineName(const QuoteLine& line) {
    return quantityText(line.quantityMilli) + (line.unit.empty() ? " ×" : " " + line.unit + " ×") + " " + line.description;
}

// The problem is tested before onRequest, so a line with a listed but refused price shows the
// reason and not just "price on request".
std::string lineDetail(const QuoteLine& line, const std::string& currency, long long quoteMargin) {
    std::string detail = line.code.empty() ? "no item chosen" : line.code;
    if (!line.problem.empty()) return detail + " · " + line.problem;
    if (line.priced.onRequest) return detail + " · price on request";
    detail += " · " + amountText(line.priced.unitPrice, true) + " each · " + withCurrency(line.priced.lineTotal, currency);
    // The margin used is compared, not whether the line has its own: in a quote at 2000 a line at
    // 2500 shows it, while an own margin of 2000 stays hidden.
    if (line.priced.marginHundredths != quoteMargin) detail += " · margin " + percentText(line.priced.marginHundredths) + " %";
    return detail;
}

}  // namespace

// The returned function keeps a reference to `quotes`, which has to outlive it and the sections it
// makes.
ProjectSectionMaker QuoteSection::maker(QuoteDataController& quotes) {
    return [&quotes](const ScreenContext& ctx, std::function<void()> changed) -> std::unique_ptr<ProjectSection> {
        // The result is not needed: with the list closed the quote is still built, its lines
        // without prices.
        quotes.openIfPresent();
        return std::make_unique<QuoteSection>(quotes, ctx.navigation, ctx.toast, std::move(changed));
    };
}

QuoteSection::QuoteSection(QuoteDataController& quotes, SeceneController& scenes, Toast& toast,
                           std::function<void()> changed)
    : quotes_(quotes), scenes_(scenes), toast_(toast), changed_(std::move(changed)) {}

Rows QuoteSection::rows(long long projectId) const {
    Rows rows;
    std::optional<Quote> quote = quotes_.quoteOf(projectId);
    if (!quote) return rows;
    const QuoteSettings& s = quote->settings;
    rows.push_back(Row{{"name", "Quote number"}, {"value", quoteNumberText(s)}, {"category", kSection}});
    for (const Term& term : kTerms) {
        std::string value = termText(s, term.field);
        // Shows which currency applies while the setting itself stays empty; the suffix marks it
        // as derived and not chosen.
        if (std::string(term.field) == "currency" && value.empty())
            value = quote->currency.empty() ? "from the list" : quote->currency + " (the list's)";
        rows.push_back(Row{{"name", term.label}, {"value", value}, {"quoteField", term.field}, {"category", kSection}});
    }
    for (const QuoteLine& line : quote->lines)
        rows.push_back(Row{{"name", lineName(line)},
                           {"detail", lineDetail(line, quote->currency, s.marginHundredths)},
                           {"quoteLine", line.key},
                           {"category", kSection}});
    const QuoteSums& sums = quote->sums;
    const std::string& currency = quote->currency;
    rows.push_back(Row{{"name", "Subtotal"}, {"value", withCurrency(sums.subtotal, currency)}, {"category", kSection}});
    rows.push_back(Row{{"name", "Discount " + percentText(s.discountHundredths) + " %"},
                       {"value", withCurrency(sums.discount, currency)},
                       {"category", kSection}});
    rows.push_back(Row{{"name", "Tax " + percentText(s.taxHundredths) + " %"},
                       {"value", withCurrency(sums.tax, currency)},
                       {"category", kSection}});
    rows.push_back(Row{{"name", "Total"}, {"value", withCurrency(sums.total, currency)}, {"category", kSection}});
    if (sums.onRequest > 0) rows.push_back(Row{{"note", withoutPriceText(sums.onRequest)}, {"category", kSection}});
    for (const std::string& problem : quote->problems) rows.push_back(Row{{"note", problem}, {"category", kSection}});
    rows.push_back(Row{{"name", kPricesLabel}, {"action", "prices"}, {"category", kSection}});
    return rows;
}

// Returns true for the section's own rows even when the project is gone by now, so that the caller
// does not handle the tap again.
bool QuoteSection::onTap(long long projectId, const Row& row) {
    if (row.has("quoteField")) {
        const std::string field = row.text("quoteField");
        std::optional<Quote> quote = quotes_.quoteOf(projectId);
        // The text comes from the settings and not from the row, whose value may be a display form
        // such as "EUR (the list's)" that could not be typed back.
        if (quote) editTerm(projectId, field, row.text("name"), termText(quote->settings, field));
        return true;
    }
    if (row.has("quoteLine")) {
        std::optional<Quote> quote = quotes_.quoteOf(projectId);
        if (!quote) return true;
        const std::string key = row.text("quoteLine");
        // No entry gives an empty text, while an own margin of 0 is shown as a number: the two
        // mean different things.
        auto own = quote->settings.lineMargins.find(key);
        editLineMargin(projectId, key, row.text("name"),
                       own == quote->settings.lineMargins.end() ? "" : percentText(own->second));
        return true;
    }
    if (row.text("action") == "prices") {
        scenes_.changeScene({PricesViewController::kScenePath, PricesViewController::kTitle}, {});
        return true;
    }
    return false;
}

void QuoteSection::editTerm(long long projectId, const std::string& field, const std::string& label,
                            const std::string& text) {
    TextInputRequest request;
    request.title = label;
    request.text = text;
    // Tries the text on throwaway default settings. This works because no term's rule looks at
    // another term.
    request.check = [field](const std::string& typed) {
        QuoteSettings scratch;
        return applyTerm(scratch, field, typed);
    };
    // The modules outlive the pop-up; the section may not.
    request.onText = [&quotes = quotes_, &toast = toast_, changed = changed_, projectId, field](std::optional<std::string> typed) {
        if (!typed) return;
        // The quote is read again when the text arrives. Storing writes all the terms at once, so
        // settings remembered from the tap would undo a change made in between.
        std::optional<Quote> quote = quotes.quoteOf(projectId);
        if (!quote) return;
        QuoteSettings settings = quote->settings;
        std::string problem = applyTerm(settings, field, *typed);
        // Storing checks the ranges once more and can fail in the database; either reason reaches
        // the same toast, and changed() is not called.
        if (problem.empty()) problem = quotes.storeSettings(settings);
        if (!problem.empty()) return toast.makeToast(Value(problem), "mid");
        changed();
    };
    scenes_.popTextInput(std::move(request));
}

void QuoteSection::editLineMargin(long long projectId, const std::string& lineKey, const std::string& label,
                                  const std::string& text) {
    TextInputRequest request;
    request.title = "Margin (%) of " + label;
    request.text = text;
    request.check = [](const std::string& typed) -> std::string {
        // Text that does not parse has to be refused here, since the callback below would read it
        // as nothing, which removes the line's own margin.
        if (typed.empty() || parsePercent(typed, nullptr)) return "";
        return "A percentage from 0 to 1000, or nothing for the quote's";
    };
    request.onText = [&quotes = quotes_, &toast = toast_, changed = changed_, projectId, lineKey](std::optional<std::string> typed) {
        if (!typed) return;
        std::optional<long long> margin;
        // An empty text leaves `margin` without a value, which deletes the own margin; a typed 0
        // stores a margin of zero.
        if (!typed->empty()) margin = parsePercent(*typed, nullptr);
        if (std::string problem = quotes.setLineMargin(projectId, lineKey, margin); !problem.empty())
            return toast.makeToast(Value(problem), "mid");
        changed();
    };
    scenes_.popTextInput(std::move(request));
}

}  // namespace quellon
