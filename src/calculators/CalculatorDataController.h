#pragma once
// CalculatorDataController: the calculators' settings records, consistency rules and calculations.
// It owns one settings record per calculator for the life of the app, keeps each record in a
// state the catalogue supports after every edit, shares the current product with the catalogue,
// and keeps the latest result of each calculator.

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "records/CalculatorRecords.h"
#include "calculators/HistoryStore.h"

namespace quellon {

class DataBaseController;
class AppSettings;
class ProductDataController;

class CalculatorDataController {
public:
    CalculatorDataController(DataBaseController& db, ProductDataController& products, const AppSettings& settings);

    // --- Records ----------------------------------------------------------------------------
    // Every settings record back to its defaults (model empty); the results stay.
    void renew();

    quellon::BandwidthAndStorageData BandwidthAndStorageData;
    quellon::ScheduleMode ScheduleMode;
    quellon::MotionMode MotionMode;
    quellon::PowerData PowerData;
    quellon::LensData LensData;
    quellon::SystemSelectorData SystemSelectorData;
    quellon::ScheduleMode SystemSelectorScheduleMode;
    quellon::MotionMode SystemSelectorMotionMode;

    // --- Settings rows ------------------------------------------------------------------------
    // The record's Choice for an item type; nothing when the calculator has no such item.
    std::optional<Choice> getBASDataAtItem(int itemType) const;
    std::optional<Choice> getPowerDataAtItem(int itemType) const;
    std::optional<Choice> getLensDataAtItem(int itemType) const;
    std::optional<Choice> getSystemSelectorDataAtItem(int itemType) const;

    // The Choices allowed for an item; nothing when there is no list.
    std::optional<Choices> getBASAvailableItems(int itemType);
    std::optional<Choices> getPowerAvailableItems(int itemType);
    std::optional<Choices> getLensAvailableItems(int itemType);
    std::optional<Choices> getSystemSelectorAvailableItems(int itemType);

    // Applies an edit and brings the record back into a state the catalogue supports.
    void setBASDataWhenEdit(const SettingData& setting);
    void setPowerDataWhenEditOver(const SettingData& setting);
    void setLensDataWhenEditOver(const SettingData& setting);
    void setSystemSelectorDataWhenEditOver(const SettingData& setting);

    // Rebuilds the calculator's record (CALCULATE_*) when its model is not the current product.
    void compareCalculatedDataWithCachData(int calculator);

    // --- Calculations ---------------------------------------------------------------------------
    // Runs the calculation of a HISTORY_* kind and replaces that calculator's result. Returns the
    // result code of its catalogue reads: after a failed one (another program holds product.db
    // past the wait) the result stays as it was; DBController's catalogueReadProblem says why.
    int calculateUserData(int calculator);
    // The calculator's current result; nothing before its first calculation. A result handed
    // out stays as it was when a later calculation replaces it.
    std::shared_ptr<const CalculatedResult> getCalculatedResult(int calculator) const;
    // The names two or more visible models share (ProductDataController::sharedNames).
    const std::set<std::string>& sharedProductNames() const;
    // Focal range and sensor size of the lens record's lens; never empty.
    Rows getLensInformationWithModel();
    // Half-up rounding to `digits` decimals (shared with the number pop-up).
    double round(double x, int digits) const;

    // --- Saved results --------------------------------------------------------------------------
    // Saves the calculator's latest result: the SQLite result code, or nothing for another kind
    // or before the first calculation.
    std::optional<int> saveCurrentRecord(int calculator);
    // Display rows of a history kind (the system-selector parts take the parent's result_id);
    // nothing for any other kind.
    std::optional<HistoryData> getHistoryData(int kind, long long resultId = 0);

    // --- Consistency rules (also used by the operations above) -------------------------------
    void checkRecord(quellon::BandwidthAndStorageData& record);
    void checkRecord(quellon::PowerData& record);
    void checkRecord(quellon::LensData& record);
    void checkRecord(quellon::SystemSelectorData& record);
    void checkCodec(quellon::BandwidthAndStorageData& record);
    void checkResolution(quellon::BandwidthAndStorageData& record);
    void checkFrameRate(quellon::BandwidthAndStorageData& record);
    void checkCodec(quellon::SystemSelectorData& record);
    void checkResolution(quellon::SystemSelectorData& record);
    void checkFrameRate(quellon::SystemSelectorData& record);
    template <class Record> void detectVideoServer(Record& record);
    void fillVideoSettings(quellon::BandwidthAndStorageData& record);
    void fillVideoSettings(quellon::SystemSelectorData& record);
    void rebuildBASData();
    // The bandwidth settings the calculator starts from for a model (its first codec,
    // resolution and frame rate), leaving the calculator's own record as it is.
    quellon::BandwidthAndStorageData defaultBASDataFor(const Choice& model);
    void rebuildPowerData();
    void rebuildLensData();
    void rebuildSystemSelectorData();

    // The fixed choice lists.
    static Choices videoQualityChoices();
    static Choices bitRateChoices();
    static Choices fixedQualityChoices();
    static Choices recordModeChoices();

private:
    // The current product of the catalogue (product name / model number).
    Choice currentProduct();
    void makeCurrent(const Value& modelNo);
    // Models of a type and category, and the catalogue's Type / Category / Model lists.
    Choices modelsOf(const Value& type, const Value& category);
    std::optional<Choices> catalogueItems(const Choice& type, const Choice& category, int itemType);

    template <class Record> void checkModel(Record& record);
    template <class Record> void shareModel(const Record& record);
    template <class Record> std::optional<Choices> commonItems(const Record& record, int itemType);

    // The product lists of the bandwidth record's model.
    std::optional<Choices> codecsOf(const quellon::BandwidthAndStorageData& record);
    std::optional<Choices> resolutionsOf(const quellon::BandwidthAndStorageData& record);
    std::optional<Choices> frameRatesOf(const quellon::BandwidthAndStorageData& record);

    DataBaseController& db_;
    ProductDataController& products_;
    const AppSettings& settings_;  // the density standard of the lens results
    std::shared_ptr<const CalculatedResult> bandwidthResult_, powerResult_, lensResult_, systemSelectorResult_;
};

}  // namespace quellon
