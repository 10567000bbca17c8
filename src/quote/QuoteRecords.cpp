/*
 * Formats quote numbers and the count of unpriced items for display, each with a fallback for
 * zero.
 */
#include "quote/QuoteRecords.h"

namespace quellon {

std::string quoteNumberText(const QuoteSettings& settings) {
    if (settings.year == 0 || settings.number == 0) return "-";
    std::string number = std::to_string(settings.number);
    // 42 becomes 0042; 12345 keeps its five digits, and the test stops 4 - size() from wrapping.
    if (number.size() < 4) number.insert(0, 4 - number.size(), '0');
    return "Q-" + std::to_string(settings.year) + "-" + number;
}

std::string withoutPriceText(long long count) {
    if (count <= 0) return "";
    return std::to_string(count) + (count == 1 ? " item has no price" : " items have no price");
}

}  // namespace quellon
