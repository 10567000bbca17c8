/*
 * Looks up one catalogue row for the model, turns its columns into figures or placeholder texts,
 * and multiplies the wattage by the number of devices for the total.
 */
#include "calculators/PowerCalculation.h"

#include "db/DataBaseController.h"

namespace quellon {

namespace {
Value numberOrNoData(const Value& value) {
    if (auto number = value.number()) return *number;
    return "No data";
}
}  // namespace

ResultRecord calculatePower(DataBaseController& db, const PowerData& data, int* rc) {
    Rows rows = db.getProductPowerDataWithModel(data.Model.value, rc);
    // An empty row stands in when none came back, so each figure below falls to its placeholder.
    const Row power = rows.empty() ? Row{} : rows.front();

    const Value& poe = power.get("PoE");
    std::string poeText = "noData";
    if (const std::string* text = poe.textPtr()) {
        if (*text == "true") poeText = "Yes";
        else if (*text == "false") poeText = "No";
    }
    Value maxW = numberOrNoData(power.get("MaxW"));
    Value sum = "No data";
    // A total needs a numeric wattage: 12.5 W with 4 devices gives 50, while a missing wattage
    // keeps the text.
    if (maxW.isNumber()) sum = maxW.toReal() * data.Quantity.value.toReal();

    ResultRecord result;
    result.set("ModelNO", "ModelNO", data.Model.value, 0);
    result.set("ProductName", "Device", data.Model.name, 1);
    result.set("DC", "DC", numberOrNoData(power.get("DC")), 2);
    result.set("AC", "AC", numberOrNoData(power.get("AC")), 3);
    result.set("PoE", "PoE", poeText, 4);
    result.set("MAX", "MAX(W)", maxW, 5);
    result.set("Quantity", "Quantity", data.Quantity.value, 6);
    result.set("Sum", "Sum", sum, 7);
    return result;
}

}  // namespace quellon
