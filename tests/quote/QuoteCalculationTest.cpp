// The quote's arithmetic against the worked example of docs/quote.md, to the cent, and the
// texts money and percentages are read from and written as.

#include <gtest/gtest.h>

#include "quote/QuoteCalculation.h"

namespace quellon {
namespace {

// The worked example: Harbour depot's quote at 25 % margin (30 % on the bullets, none on the
// labour), 7 % discount, 19 % tax.
TEST(QuoteCalculationTest, TheWorkedExampleAddsUpToTheCent) {
    struct Case {
        const char* item;
        long long quantityMilli;
        std::optional<MinorUnits> cost;
        std::optional<long long> margin;
        MinorUnits unitPrice, lineTotal, lineCost;
    } cases[] = {
        {"D-100", 8000, 9830, {}, 12288, 98304, 78640},         // 98.30 x 1.25 = 122.875 -> 122.88
        {"B-200", 4000, 21000, 3000, 27300, 109200, 84000},     // its own 30 %
        {"P-300", 1000, {}, {}, 0, 0, 0},                       // price on request
        {"DISK-4TB", 6000, 8990, {}, 11238, 67428, 53940},      // 112.375 -> 112.38
        {"SW-8P", 2000, 14550, {}, 18188, 36376, 29100},        // 181.875 -> 181.88
        {"PC-100", 1000, 89900, {}, 112375, 112375, 89900},
        {"CABLE-M", 358000, 58, {}, 73, 26134, 20764},          // 0.725 -> 0.73 a metre
        {"LAB-H", 7500, 4519, 0, 4519, 33893, 33893},           // 7.5 x 45.19 = 338.925 -> 338.93
    };
    std::vector<PricedLine> lines;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        PricedLine line = priceLine({c.quantityMilli, c.cost, c.margin}, 2500);
        EXPECT_EQ(line.onRequest, !c.cost);
        EXPECT_EQ(line.unitPrice, c.unitPrice);
        EXPECT_EQ(line.lineTotal, c.lineTotal);
        EXPECT_EQ(line.lineCost, c.lineCost);
        lines.push_back(line);
    }
    const QuoteSums sums = sumQuote(lines, {2500, 700, 1900});
    EXPECT_EQ(sums.onRequest, 1);
    EXPECT_EQ(sums.subtotal, 483710);
    EXPECT_EQ(sums.discount, 33860);  // 7 % of 4837.10 = 338.597
    EXPECT_EQ(sums.net, 449850);
    EXPECT_EQ(sums.tax, 85472);       // 19 % of 4498.50 = 854.715, half up
    EXPECT_EQ(sums.total, 535322);
    EXPECT_EQ(sums.cost, 390237);
    EXPECT_EQ(sums.profit, 59613);
    EXPECT_FALSE(sums.tooLarge);

}

// Exact halves go up, everywhere a figure is rounded.
TEST(QuoteCalculationTest, HalvesRoundUp) {
    EXPECT_EQ(divideHalfUp(5, 10), 1);
    EXPECT_EQ(divideHalfUp(4, 10), 0);
    EXPECT_EQ(divideHalfUp(15, 10), 2);
    EXPECT_EQ(divideHalfUp(25, 10), 3);  // not to the even 2
    EXPECT_EQ(sellingUnitPrice(1, 5000), 2);  // 1.5 cents
    EXPECT_EQ(priceLine({500, 1, 0}, 0).lineTotal, 1);  // half a cent
    EXPECT_EQ(sumQuote({priceLine({1000, 50, 0}, 0)}, {0, 100, 0}).discount, 1);  // 1 % of 50 cents
}

TEST(QuoteCalculationTest, OnlyOnRequestLinesGiveNothingButTheirCount) {
    const QuoteSums sums = sumQuote({priceLine({1000, {}, {}}, 0), priceLine({3000, {}, {}}, 0)}, {0, 1000, 1900});
    EXPECT_EQ(sums.onRequest, 2);
    EXPECT_EQ(sums.total, 0);
    EXPECT_EQ(sums.tax, 0);
}

// The largest line a list and a quantity allow still sums; a sum past 64 bits is flagged, never
// wrapped round to a small or negative figure.
TEST(QuoteCalculationTest, SumsPastSixtyFourBitsAreFlaggedNotWrapped) {
    const PricedLine largest = priceLine({kMaxQuantityMilli, kMaxUnitPrice, kMaxPercentHundredths}, 0);
    EXPECT_EQ(largest.lineTotal, 11'000'000'000'000'000LL);
    EXPECT_FALSE(sumQuote({largest}, {0, 0, kMaxPercentHundredths}).tooLarge);
    EXPECT_TRUE(sumQuote(std::vector<PricedLine>(1000, largest), {}).tooLarge);
}

TEST(MoneyTest, PricesAreReadExactly) {
    struct Case {
        const char* text;
        char separator;
        std::optional<MinorUnits> cents;
        const char* problem;
    } cases[] = {
        {"12.34", '.', 1234, ""},
        {" 12 ", '.', 1200, ""},
        {"0.1", '.', 10, ""},
        {"12,5", ',', 1250, ""},
        {"0", '.', 0, ""},
        {"12,5", '.', {}, "\"12,5\" is not a number"},
        {"1.234,56", ',', {}, "\"1.234,56\" is not a number"},
        {"-3.00", '.', {}, "negative"},
        {"12.345", '.', {}, "more than 2 decimals"},
        {"NaN", '.', {}, "not a finite number"},
        {"inf", '.', {}, "not a finite number"},
        {"1e3", '.', {}, "\"1e3\" is not a number"},
        {"", '.', {}, "no number"},
        {".", '.', {}, "\".\" is not a number"},
        {"10000000.01", '.', {}, "above 10,000,000.00"},
        {"99999999999999999999", '.', {}, "too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string problem;
        EXPECT_EQ(parsePrice(c.text, c.separator, &problem), c.cents);
        EXPECT_EQ(problem, c.problem);
    }
}

TEST(MoneyTest, FiguresAreWrittenInTheirShortestExactForm) {
    EXPECT_EQ(amountText(523184), "5231.84");
    EXPECT_EQ(amountText(523184, true), "5,231.84");
    EXPECT_EQ(amountText(123456789012, true), "1,234,567,890.12");
    EXPECT_EQ(amountText(5), "0.05");
    EXPECT_EQ(amountText(-1250), "-12.50");
    EXPECT_EQ(percentText(1900), "19");
    EXPECT_EQ(percentText(770), "7.7");
    EXPECT_EQ(percentText(1225), "12.25");
    EXPECT_EQ(quantityText(7500), "7.5");
    EXPECT_EQ(quantityText(358000), "358");
    EXPECT_EQ(*parsePercent("7.7", nullptr), 770);
    EXPECT_FALSE(parsePercent("1000.01", nullptr));
    EXPECT_EQ(*parseQuantity("7.5", nullptr), 7500);
    EXPECT_FALSE(parseQuantity("0", nullptr));
    EXPECT_EQ(currencyCode(" eur "), "EUR");
    EXPECT_FALSE(currencyCode("EURO"));
    EXPECT_FALSE(currencyCode("E1R"));
}

}  // namespace
}  // namespace quellon
