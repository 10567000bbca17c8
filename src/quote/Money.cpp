/*
 * Converts between typed text and scaled whole numbers, in integer arithmetic throughout. The
 * parsers for prices, percentages and quantities all go through parseFixed, which settles the form
 * of the text and its reason for refusal, and then add their own range check. The text functions
 * go the other way, from the scaled number to its shortest form or to an amount with two decimals.
 */
#include "quote/Money.h"

#include <cctype>

namespace quellon {

namespace {

// The result is a view into the caller's text, valid only as long as that text is.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The fixed-point text of `value` / 10^decimals, with trailing zeros of the fraction left out.
std::string shortFixed(long long value, int decimals) {
    // 7500 with 3 decimals splits into 7 and "500", which is cut to "7.5"; 1900 with 2 gives "00",
    // cut to nothing, so "19" has no point. `decimals` must be at least 1, because the remainder
    // has at least one digit.
    long long scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    std::string text = (value < 0 ? "-" : "");
    // Negated as unsigned, since the lowest long long has no positive counterpart.
    const unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : value;
    text += std::to_string(magnitude / scale);
    std::string fraction = std::to_string(magnitude % scale);
    // The zeros in front carry the place value: 50 thousandths leave "50", which must read "050"
    // to end as "0.05".
    fraction.insert(0, static_cast<size_t>(decimals) - fraction.size(), '0');
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) text += "." + fraction;
    return text;
}

}  // namespace

long long divideHalfUp(__int128 numerator, long long denominator) {
    // Adding half the denominator before dividing, with both sides doubled to stay whole: 5 / 2 is
    // (10 + 2) / 4 = 3, and 7 / 3 is (14 + 3) / 6 = 2. The division cuts towards zero, hence the
    // need for a numerator of at least 0.
    return static_cast<long long>((2 * numerator + denominator) / (2 * static_cast<__int128>(denominator)));
}

std::optional<long long> parseFixed(std::string_view text, int maxDecimals, char decimalSeparator,
                                    std::string* problem) {
    text = trimmed(text);
    auto refuse = [&](const std::string& reason) -> std::optional<long long> {
        if (problem) *problem = reason;
        return std::nullopt;
    };
    if (text.empty()) return refuse("no number");
    // A minus sign is always refused; the loop only picks the reason, "negative" for "-5" and not
    // a number for "-5a".
    if (text.front() == '-') {
        bool digits = text.size() > 1;
        for (char c : text.substr(1)) digits = digits && (isDigit(c) || c == decimalSeparator);
        return refuse(digits ? "negative" : "\"" + std::string(text) + "\" is not a number");
    }
    std::string lower;
    for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // These would fail the digit check below anyway; they are caught here for a clearer reason.
    if (lower == "nan" || lower == "inf" || lower == "infinity" || lower == "+inf" || lower == "+infinity" ||
        lower == "+nan")
        return refuse("not a finite number");
    long long whole = 0;
    long long fraction = 0;
    int decimals = 0;
    bool seenSeparator = false;
    size_t digits = 0;
    for (char c : text) {
        // A second separator falls through to the digit check and is refused there.
        if (c == decimalSeparator && !seenSeparator) {
            seenSeparator = true;
            continue;
        }
        if (!isDigit(c)) return refuse("\"" + std::string(text) + "\" is not a number");
        ++digits;
        if (seenSeparator) {
            // Zeros at the end count as well: "1.500" is refused where two decimals are allowed.
            if (++decimals > maxDecimals)
                return refuse("more than " + std::to_string(maxDecimals) + (maxDecimals == 1 ? " decimal" : " decimals"));
            fraction = fraction * 10 + (c - '0');
        } else {
            // Tested before the multiplication, so `whole` stays below about 10^15, and scaling it
            // by 1000 for three decimals still fits 64 bits.
            if (whole > 100'000'000'000'000LL) return refuse("too large");
            whole = whole * 10 + (c - '0');
        }
    }
    // Catches a separator standing alone.
    if (digits == 0) return refuse("\"" + std::string(text) + "\" is not a number");
    // Fills up the missing decimals: "12.5" with 2 has the fraction 5, made 50, and gives 12 * 100
    // + 50 = 1250.
    for (int i = decimals; i < maxDecimals; ++i) fraction *= 10;
    long long scale = 1;
    for (int i = 0; i < maxDecimals; ++i) scale *= 10;
    return whole * scale + fraction;
}

std::optional<MinorUnits> parsePrice(std::string_view text, char decimalSeparator, std::string* problem) {
    std::optional<long long> cents = parseFixed(text, 2, decimalSeparator, problem);
    // Only the upper bound is left to check, as parseFixed returns no negative number. The limit
    // itself is accepted.
    if (cents && *cents > kMaxUnitPrice) {
        if (problem) *problem = "above " + amountText(kMaxUnitPrice, true);
        return std::nullopt;
    }
    return cents;
}

std::optional<long long> parsePercent(std::string_view text, std::string* problem) {
    std::optional<long long> hundredths = parseFixed(text, 2, '.', problem);
    if (hundredths && *hundredths > kMaxPercentHundredths) {
        // The limit is spelled out in the text, so it must change together with
        // kMaxPercentHundredths.
        if (problem) *problem = "above 1000 %";
        return std::nullopt;
    }
    return hundredths;
}

std::optional<long long> parseQuantity(std::string_view text, std::string* problem) {
    std::optional<long long> thousandths = parseFixed(text, 3, '.', problem);
    if (!thousandths) return std::nullopt;
    if (*thousandths == 0 || *thousandths > kMaxQuantityMilli) {
        if (problem) *problem = *thousandths == 0 ? "must be above 0" : "above 1,000,000";
        return std::nullopt;
    }
    return thousandths;
}

std::string amountText(MinorUnits amount, bool grouped) {
    const bool negative = amount < 0;
    const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(amount) : amount;
    std::string whole = std::to_string(magnitude / 100);
    // Works from the right, so a comma already put in does not shift the places still to come:
    // "1234567", "1234,567", "1,234,567".
    if (grouped)
        for (size_t i = whole.size(); i > 3; i -= 3) whole.insert(i - 3, ",");
    const unsigned long long cents = magnitude % 100;
    return (negative ? "-" : "") + whole + "." + (cents < 10 ? "0" : "") + std::to_string(cents);
}

std::string percentText(long long hundredths) { return shortFixed(hundredths, 2); }

std::string quantityText(long long thousandths) { return shortFixed(thousandths, 3); }

std::optional<std::string> currencyCode(std::string_view text) {
    text = trimmed(text);
    if (text.size() != 3) return std::nullopt;
    std::string code;
    for (char c : text) {
        // isalpha follows the locale; the second test keeps the letters to ASCII. Only the form is
        // checked, so "xyz" gives "XYZ".
        if (!std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
        code += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return code;
}

}  // namespace quellon
