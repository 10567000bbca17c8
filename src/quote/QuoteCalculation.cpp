/*
 * Does the quote's arithmetic in whole minor units, with percentages in hundredths and quantities
 * in thousandths. priceLine prices one line and sumQuote adds the lines up. Products are formed in
 * 128 bits, so they cannot overflow before the division.
 */
#include "quote/QuoteCalculation.h"

#include <limits>

namespace quellon {

namespace {

constexpr long long kWholePercent = 10'000;  // 100 % in hundredths

bool fits(__int128 value) { return value <= std::numeric_limits<long long>::max(); }

}  // namespace

// The margin is added on top of the cost: 20,000 at 25 % (2,500) gives 25,000.
MinorUnits sellingUnitPrice(MinorUnits unitCost, long long marginHundredths) {
    return divideHalfUp(static_cast<__int128>(unitCost) * (kWholePercent + marginHundredths), kWholePercent);
}

PricedLine priceLine(const LineFigures& line, long long quoteMarginHundredths) {
    PricedLine priced;
    priced.marginHundredths = line.marginHundredths.value_or(quoteMarginHundredths);
    // A line without a cost stays on request; a cost of 0 is still a cost.
    if (!line.unitCost) return priced;
    priced.onRequest = false;
    priced.unitCost = *line.unitCost;
    priced.unitPrice = sellingUnitPrice(*line.unitCost, priced.marginHundredths);
    priced.lineTotal = divideHalfUp(static_cast<__int128>(priced.unitPrice) * line.quantityMilli, 1000);
    priced.lineCost = divideHalfUp(static_cast<__int128>(priced.unitCost) * line.quantityMilli, 1000);
    return priced;
}

QuoteSums sumQuote(const std::vector<PricedLine>& lines, const QuoteTerms& terms) {
    QuoteSums sums;
    __int128 subtotal = 0;
    __int128 cost = 0;
    for (const PricedLine& line : lines) {
        if (line.onRequest) {
            ++sums.onRequest;
            continue;
        }
        subtotal += line.lineTotal;
        cost += line.lineCost;
    }
    // The tax of a subtotal this size, at up to 1000 %, still fits; beyond it nothing is summed.
    if (!fits(subtotal * 20) || !fits(cost)) {
        sums.tooLarge = true;
        return sums;
    }
    sums.subtotal = static_cast<MinorUnits>(subtotal);
    sums.cost = static_cast<MinorUnits>(cost);
    sums.discount = divideHalfUp(static_cast<__int128>(sums.subtotal) * terms.discountHundredths, kWholePercent);
    // The cap keeps the net from falling below zero. Subtotal 100,000 less 10 % is 90,000 net; 20
    // % tax adds 18,000, for 108,000. Profit leaves the tax out.
    if (sums.discount > sums.subtotal) sums.discount = sums.subtotal;
    sums.net = sums.subtotal - sums.discount;
    sums.tax = divideHalfUp(static_cast<__int128>(sums.net) * terms.taxHundredths, kWholePercent);
    sums.total = sums.net + sums.tax;
    sums.profit = sums.net - sums.cost;
    return sums;
}

}  // namespace quellon
