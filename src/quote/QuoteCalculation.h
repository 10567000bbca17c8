#pragma once
// The arithmetic of a quote, in whole minor units (docs/quote.md). A line's selling unit price is
// its cost with the margin on cost, rounded half up to the cent; the line total is that price
// times the quantity, rounded half up once more where the quantity has a fraction (7.5 hours);
// the discount is a share of the subtotal, rounded half up; the tax is taken once, on the
// subtotal less the discount, rounded half up. A line without a price is "on request": it adds
// nothing to any sum and is counted instead.

#include <optional>
#include <vector>

#include "quote/Money.h"

namespace quellon {

// What the arithmetic needs of one line.
struct LineFigures {
    long long quantityMilli = 1000;     // thousandths: 7500 is 7.5
    std::optional<MinorUnits> unitCost;  // nothing: price on request
    std::optional<long long> marginHundredths;  // this line's own margin; nothing: the quote's
};

struct PricedLine {
    bool onRequest = true;
    long long marginHundredths = 0;  // the margin used
    MinorUnits unitCost = 0;
    MinorUnits unitPrice = 0;   // what the customer pays for one
    MinorUnits lineTotal = 0;   // unitPrice x quantity
    MinorUnits lineCost = 0;    // unitCost x quantity
    MinorUnits profit() const { return lineTotal - lineCost; }
};

// The quote's own percentages, in hundredths of a percent.
struct QuoteTerms {
    long long marginHundredths = 0;    // on cost, for every line without its own
    long long discountHundredths = 0;  // of the subtotal
    long long taxHundredths = 0;       // of the subtotal less the discount
};

struct QuoteSums {
    MinorUnits subtotal = 0;
    MinorUnits discount = 0;
    MinorUnits net = 0;    // subtotal less the discount: what the tax is taken on
    MinorUnits tax = 0;
    MinorUnits total = 0;  // net and tax
    MinorUnits cost = 0;   // every priced line's cost
    MinorUnits profit = 0; // net less cost
    long long onRequest = 0;  // lines without a price
    bool tooLarge = false;    // a sum beyond what a 64-bit integer holds: no figure is true
};

MinorUnits sellingUnitPrice(MinorUnits unitCost, long long marginHundredths);
PricedLine priceLine(const LineFigures& line, long long quoteMarginHundredths);
QuoteSums sumQuote(const std::vector<PricedLine>& lines, const QuoteTerms& terms);

}  // namespace quellon
