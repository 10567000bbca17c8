/*
 * Checks the power figures directly on the calculation controller, with no screen involved. A test
 * inserts ProductPower rows by SQL, sets the model and quantity in PowerData, runs
 * calculateUserData for a kind and then fetches that kind's result with getCalculatedResult. The
 * order matters, since there is no result to fetch before the first calculation.
 */
#include "CalculatorFixture.h"
#include "records/AppConstant.h"

namespace quellon {
namespace {

class PowerCalculationTest : public test::CalculatorFixture {};

TEST_F(PowerCalculationTest, FiguresComeFromThePowerRowOfTheModel) {
    // The PoE column mixes texts and a number on purpose: 'true' gives Yes, 'false' gives No, and
    // 'True' or 1 gives noData.
    sql("INSERT INTO ProductPower (ModelNO, DC, AC, PoE, MaxW) VALUES "
        "('P-1', 12, 24, 'true', 4.5), ('P-2', 12, 0, 'false', 12.95), ('P-3', 5.5, 0, 'True', 0.1), "
        "('P-4', 48, 0, 1, 7)");
    struct Case {
        const char* model;
        int quantity;
        const char* dc;
        const char* ac;
        const char* poe;
        const char* max;
        // MaxW times the quantity, as text: 12.95 x 20 reads 259, and 0.1 x 3 reads 0.3 although
        // the product in doubles is slightly more.
        const char* sum;
    } cases[] = {
        {"P-1", 3, "12", "24", "Yes", "4.5", "13.5"},
        {"P-2", 20, "12", "0", "No", "12.95", "259"},
        {"P-3", 3, "5.5", "0", "noData", "0.1", "0.3"},  // PoE is compared case-sensitively
        {"P-4", 1, "48", "0", "noData", "7", "7"},       // a number is not the text "true"
        // A model without a power row shows that it has no data, never zeros.
        {"P-none", 2, "No data", "No data", "noData", "No data", "No data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        // The first part comes back as ProductName, the second as ModelNO, which also finds the
        // power row.
        calc.PowerData.Model = {std::string("Name of ") + c.model, c.model};
        calc.PowerData.Quantity = {std::to_string(c.quantity), c.quantity};
        calc.calculateUserData(HISTORY_POWER);
        const ResultRecord& r = std::get<ResultRecord>(*calc.getCalculatedResult(HISTORY_POWER));
        EXPECT_EQ(r.value("ModelNO").text(), c.model);
        EXPECT_EQ(r.value("ProductName").text(), std::string("Name of ") + c.model);
        EXPECT_EQ(r.value("DC").text(), c.dc);
        EXPECT_EQ(r.value("AC").text(), c.ac);
        EXPECT_EQ(r.value("PoE").text(), c.poe);
        EXPECT_EQ(r.value("MAX").text(), c.max);
        EXPECT_EQ(r.value("Quantity").text(), std::to_string(c.quantity));
        EXPECT_EQ(r.value("Sum").text(), c.sum);
    }
}

TEST_F(PowerCalculationTest, ANewCalculationLeavesTheResultHandedOutBefore) {
    sql("INSERT INTO ProductPower (ModelNO, DC, AC, PoE, MaxW) VALUES ('P-1', 12, 24, 'true', 4.5)");
    EXPECT_FALSE(calc.getCalculatedResult(HISTORY_POWER));
    calc.PowerData.Model = {"One", "P-1"};
    calc.calculateUserData(HISTORY_POWER);
    auto first = calc.getCalculatedResult(HISTORY_POWER);
    // Doubling the quantity gives 4.5 x 2 = 9, while the result fetched earlier must keep 4.5.
    calc.PowerData.Quantity = {"2", 2};
    calc.calculateUserData(HISTORY_POWER);
    EXPECT_EQ(std::get<ResultRecord>(*first).value("Sum").text(), "4.5");
    EXPECT_EQ(std::get<ResultRecord>(*calc.getCalculatedResult(HISTORY_POWER)).value("Sum").text(), "9");

    // Unknown kinds do nothing and give nothing.
    calc.calculateUserData(CALCULATE_POWER);
    EXPECT_FALSE(calc.getCalculatedResult(CALCULATE_POWER));
    // Two fetches with no calculation between them return the same object, not a fresh copy.
    EXPECT_EQ(calc.getCalculatedResult(HISTORY_POWER).get(), calc.getCalculatedResult(HISTORY_POWER).get());
}

}  // namespace
}  // namespace quellon
