#pragma once
// Money as whole minor units (hundredths of the currency's unit: cents), and the other exact
// figures of a quote: percentages in hundredths of a percent, quantities in thousandths. Nothing
// here goes through a floating-point number, so a quote adds up to the cent however it is laid out.

#include <optional>
#include <string>
#include <string_view>

namespace quellon {

using MinorUnits = long long;  // 1234 stands for 12.34

// The largest unit price a price list takes (10,000,000.00) and the largest quantity of a line
// (1,000,000): their product with any margin stays far inside a 64-bit integer.
inline constexpr MinorUnits kMaxUnitPrice = 1'000'000'000;
inline constexpr long long kMaxQuantityMilli = 1'000'000'000;
// Percentages in hundredths: 1900 is 19 %. A margin, a discount or a tax rate up to 1000 %.
inline constexpr long long kMaxPercentHundredths = 100'000;

// numerator / denominator rounded half up, for a numerator of at least 0 and a denominator above 0.
long long divideHalfUp(__int128 numerator, long long denominator);

// A decimal text with at most `maxDecimals` decimals after the one `decimalSeparator`, as a whole
// number of 10^-maxDecimals: "12.5" with 2 decimals is 1250. Blanks around it are ignored. No
// sign, no grouping, no exponent. Nothing, with the reason in `problem`, for any other text.
std::optional<long long> parseFixed(std::string_view text, int maxDecimals, char decimalSeparator,
                                    std::string* problem);

// A price in minor units: "12.34", "12,34" with a decimal comma, "12"; refused when negative,
// not a finite number, with more than two decimals or above kMaxUnitPrice.
std::optional<MinorUnits> parsePrice(std::string_view text, char decimalSeparator, std::string* problem);
// A percentage in hundredths (0 to 1000 %, two decimals at most): "19" is 1900, "7.7" is 770.
std::optional<long long> parsePercent(std::string_view text, std::string* problem);
// A quantity in thousandths (above 0, three decimals at most, up to 1,000,000): "7.5" is 7500.
std::optional<long long> parseQuantity(std::string_view text, std::string* problem);

// "1234.56"; with `grouped` the thousands are set apart: "1,234.56". Negative amounts with "-".
std::string amountText(MinorUnits amount, bool grouped = false);
// "19", "7.7", "12.25": the shortest text of a percentage in hundredths.
std::string percentText(long long hundredths);
// "8", "7.5", "0.125": the shortest text of a quantity in thousandths.
std::string quantityText(long long thousandths);

// A currency code: three letters A-Z ("EUR"); lower case is taken as upper case. Nothing for
// another text.
std::optional<std::string> currencyCode(std::string_view text);

}  // namespace quellon
