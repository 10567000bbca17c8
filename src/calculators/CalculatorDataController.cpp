/*
 * Maps an item type to a pointer into a settings record, so that reading, editing and listing an
 * item go through the same field finders. An edit writes through that pointer, then a checkRecord
 * overload replaces what the catalogue does not list and passes the settled model on as the
 * current product. The rebuild methods work the other way and start a record afresh from the
 * current product. calculateUserData turns the records into results held by shared pointers, and
 * saving works from those results, not from the records.
 */
#include "calculators/CalculatorDataController.h"

#include "calculators/BandwidthCalculation.h"
#include "calculators/LensCalculation.h"
#include "calculators/PowerCalculation.h"
#include "calculators/SystemSelectorCalculation.h"
#include "catalogue/ProductDataController.h"
#include "db/DataBaseController.h"
#include "catalogue/ProductDataController.h"
#include "db/DataBaseController.h"
#include "records/AppConstant.h"
#include "records/AppSettings.h"

namespace quellon {

namespace {

const Choice kNoData{"No data", 0};
const Choice kNoModel{"No data", ""};
const Choice kAllCategories{"All", 0};
// The value 2 is the type number that settleCategory tests and detectVideoServer looks models up
// with, so the three have to change together.
const Choice kVideoServer{"Video Server", 2};

// Finds the three fields that the calculators' records have in common. The pointer leads into the
// caller's record, so the edit methods can write through it; null means that the item type is none
// of the three.
template <class Record>
Choice* commonField(Record& record, int itemType) {
    switch (itemType) {
        case DATA_TYPE: return &record.Type;
        case DATA_CATEGORY: return &record.Category;
        case DATA_MODEL: return &record.Model;
        default: return nullptr;
    }
}

// The video settings shared by the bandwidth and system-selector records.
template <class Record>
Choice* videoField(Record& record, int itemType) {
    // Item types that are not video settings go on to commonField, so a null result means that
    // neither function knows the item.
    switch (itemType) {
        case DATA_CODECTYPE: return &record.Codec;
        case DATA_RESOLUTION: return &record.Resolution;
        case DATA_FRAMERATE: return &record.FrameRate;
        case DATA_VIDEO_QUALITY: return &record.VideoQuality;
        case DATA_CBR: return &record.CBR;
        case DATA_FIXED_QUALITY: return &record.FixedQuality;
        case DATA_USER_DEFINED: return &record.UserDefined;
        case DATA_RECORD_MODE: return &record.RecordMode;
        default: return commonField(record, itemType);
    }
}

// Both modes' records stay filled whichever mode is chosen, and each has its own item type for
// days. Switching from schedule to motion and back therefore finds the earlier hours and days
// unchanged.
Choice* recordModeField(ScheduleMode& schedule, MotionMode& motion, int itemType) {
    switch (itemType) {
        case RECORD_SCHEDULE_HOURS: return &schedule.HoursDay;
        case RECORD_SCHEDULE_DAYS: return &schedule.Days;
        case RECORD_MOTION_SECONDS: return &motion.Seconds;
        case RECORD_MOTION_TIMES: return &motion.TimesHour;
        case RECORD_MOTION_HOURS: return &motion.Hours;
        case RECORD_MOTION_DAYS: return &motion.Days;
        default: return nullptr;
    }
}

// Tries the quantity, then the schedule and motion records, then the video and common fields. The
// result is null when none of them has the item, which the getter turns into nothing and the
// setter into no change.
Choice* basField(CalculatorDataController& c, int itemType) {
    if (itemType == BANDWIDTH_QUANTITY) return &c.BandwidthAndStorageData.Quantity;
    if (Choice* field = recordModeField(c.ScheduleMode, c.MotionMode, itemType)) return field;
    return videoField(c.BandwidthAndStorageData, itemType);
}

Choice* powerField(CalculatorDataController& c, int itemType) {
    if (itemType == POWER_QUANTITY) return &c.PowerData.Quantity;
    return commonField(c.PowerData, itemType);
}

// LENS_AIM_DISTANCE has no field here because it is derived from the record; the lens getter and
// setter handle it before they call this function.
Choice* lensField(CalculatorDataController& c, int itemType) {
    switch (itemType) {
        case LENS_AVAILABLE_LENS: return &c.LensData.Lens;
        case LENS_DISTANCE: return &c.LensData.Distance;
        case LENS_HEIGHT: return &c.LensData.Height;
        case LENS_WIDTH: return &c.LensData.Width;
        case LENS_FOCAL_LENGTH: return &c.LensData.FocalLength;
        case LENS_MOUNTING_HEIGHT: return &c.LensData.MountingHeight;
        case LENS_TARGET_HEIGHT: return &c.LensData.TargetHeight;
        case LENS_TILT: return &c.LensData.Tilt;
        default: return commonField(c.LensData, itemType);
    }
}

// Uses the system selector's own schedule and motion records, so the same RECORD_* item types edit
// different data here than they do for the bandwidth calculator.
Choice* systemSelectorField(CalculatorDataController& c, int itemType) {
    if (itemType == DATA_CHANNEL) return &c.SystemSelectorData.Channel;
    if (Choice* field = recordModeField(c.SystemSelectorScheduleMode, c.SystemSelectorMotionMode, itemType))
        return field;
    return videoField(c.SystemSelectorData, itemType);
}

// Hands out a copy, so callers of the getters cannot change a record past its consistency checks.
std::optional<Choice> copyOf(const Choice* field) {
    if (!field) return std::nullopt;
    return *field;
}

// A field whose list is missing or empty has no data; a value the list does not allow takes the
// list's first Choice; an allowed value stays.
void keepWithin(Choice& field, const std::optional<Choices>& list) {
    // With a list of 30, 15 and 10, a stored 15 stays and a stored 60 becomes 30. The first test
    // also protects front(), which must not be called on an empty list.
    if (!list || list->empty()) field = kNoData;
    else if (!containsValue(*list, field.value)) field = list->front();
}

// A field takes the first Choice of a non-empty list, and keeps its value otherwise.
void takeFirst(Choice& field, const std::optional<Choices>& list) {
    // Unlike keepWithin, this replaces a value even when the list allows it, so it suits freshly
    // reset records and would discard a user's choice after an edit.
    if (list && !list->empty()) field = list->front();
}

// Compares models by their text, the same form in which makeCurrent passes a model to the product
// controller.
bool sameModel(const Value& a, const Value& b) { return a.text() == b.text(); }

}  // namespace

// Keeps references to the database, product controller and settings, so all three must outlive
// this object. The result pointers start out null.
CalculatorDataController::CalculatorDataController(DataBaseController& db, ProductDataController& products,
                                                   const AppSettings& settings)
    : db_(db), products_(products), settings_(settings) { renew(); }

// The empty models left here count as different in compareCalculatedDataWithCachData, so the next
// call for a calculator rebuilds its record from the current product. The system selector's
// schedule and motion records have to be reset here because its rebuild leaves them alone.
void CalculatorDataController::renew() {
    BandwidthAndStorageData = {};
    PowerData = {};
    LensData = {};
    SystemSelectorData = {};
    SystemSelectorScheduleMode = {};
    SystemSelectorMotionMode = {};
    MotionMode = {};
    ScheduleMode = {};
}

double CalculatorDataController::round(double x, int digits) const { return roundHalfUp(x, digits); }

// --- Fixed lists -------------------------------------------------------------------------------

Choices CalculatorDataController::videoQualityChoices() {
    return {{"Constant bit rate", 1}, {"Fixed quality", 2}, {"User defined", 3}};
}

// The number in each Choice is the value stored for the setting, and the name is what its row
// shows. The system selector does not use this list; its bit rates come from
// getSystemSelectorBitRates.
Choices CalculatorDataController::bitRateChoices() {
    return {{"1.5M", 1.5}, {"2M", 2},   {"2.5M", 2.5}, {"3M", 3},   {"4M", 4},  {"6M", 6},
            {"8M", 8},     {"10M", 10}, {"12M", 12},   {"14M", 14}, {"16M", 16}};
}

// The values 1 to 5 are the levels that fixedQualityFactor accepts. It gives 0 outside that range,
// so another level would need an entry there too.
Choices CalculatorDataController::fixedQualityChoices() {
    return {{"Excellent", 1}, {"Detailed", 2}, {"Good", 3}, {"Standard", 4}, {"Medium", 5}};
}

// The values 1 and 2 must match the conditions in recordModeRows, which decide whether the
// schedule or the motion rows are shown.
Choices CalculatorDataController::recordModeChoices() { return {{"Schedule", 1}, {"Motion", 2}}; }

// --- Get --------------------------------------------------------------------------------------

std::optional<Choice> CalculatorDataController::getBASDataAtItem(int itemType) const {
    // The field finders take a non-const controller because the setters write through their
    // result. The cast is sound here because the field is just read and copied.
    return copyOf(basField(const_cast<CalculatorDataController&>(*this), itemType));
}

std::optional<Choice> CalculatorDataController::getPowerDataAtItem(int itemType) const {
    return copyOf(powerField(const_cast<CalculatorDataController&>(*this), itemType));
}

std::optional<Choice> CalculatorDataController::getLensDataAtItem(int itemType) const {
    // The aim is the tilt seen as a distance; "-" while the tilt aims at no ground distance.
    if (itemType == LENS_AIM_DISTANCE) {
        // The distance is worked out at each call and not stored, so it cannot fall out of step
        // with the tilt.
        const std::optional<double> aim = aimDistanceOf(LensData);
        return aim ? Choice{numberText(*aim), *aim} : Choice{"", Value()};
    }
    return copyOf(lensField(const_cast<CalculatorDataController&>(*this), itemType));
}

std::optional<Choice> CalculatorDataController::getSystemSelectorDataAtItem(int itemType) const {
    return copyOf(systemSelectorField(const_cast<CalculatorDataController&>(*this), itemType));
}

// --- Available items ------------------------------------------------------------------------------

template <class Record>
std::optional<Choices> CalculatorDataController::commonItems(const Record& record, int itemType) {
    // The list depends on the record's present type and category. Items such as a quantity have no
    // list and give nothing, which differs from a list that is empty.
    if (itemType == DATA_TYPE || itemType == DATA_CATEGORY || itemType == DATA_MODEL)
        return catalogueItems(record.Type, record.Category, itemType);
    return std::nullopt;
}

// The first of three lookups that narrow each other: codecs depend on the model, resolutions on
// model and codec, frame rates on model, codec and resolution. A caller that changes several
// fields must settle them in that order.
std::optional<Choices> CalculatorDataController::codecsOf(const quellon::BandwidthAndStorageData& record) {
    return db_.getAvailableCompressionWithModel(record.Model.value);
}

std::optional<Choices> CalculatorDataController::resolutionsOf(const quellon::BandwidthAndStorageData& record) {
    return db_.getAvailableResolutionWithModel(record.Model.value, record.Codec.value);
}

std::optional<Choices> CalculatorDataController::frameRatesOf(const quellon::BandwidthAndStorageData& record) {
    return db_.getAvailableFrameRateWithModel(record.Model.value, record.Codec.value,
                                              record.Resolution.value);
}

// The codec, resolution and frame rate lists are read from the database for the record as it
// stands, so a list fetched before an edit may no longer fit after it.
std::optional<Choices> CalculatorDataController::getBASAvailableItems(int itemType) {
    switch (itemType) {
        case DATA_CODECTYPE: return codecsOf(BandwidthAndStorageData);
        case DATA_RESOLUTION: return resolutionsOf(BandwidthAndStorageData);
        case DATA_FRAMERATE: return frameRatesOf(BandwidthAndStorageData);
        case DATA_VIDEO_QUALITY: return videoQualityChoices();
        case DATA_CBR: return bitRateChoices();
        case DATA_FIXED_QUALITY: return fixedQualityChoices();
        case DATA_RECORD_MODE: return recordModeChoices();
        default: return commonItems(BandwidthAndStorageData, itemType);
    }
}

std::optional<Choices> CalculatorDataController::getPowerAvailableItems(int itemType) {
    return commonItems(PowerData, itemType);
}

std::optional<Choices> CalculatorDataController::getLensAvailableItems(int itemType) {
    switch (itemType) {
        case DATA_TYPE: return std::nullopt;  // the lens calculator is for network cameras only
        case LENS_AVAILABLE_LENS: return getAvailableLenses(db_, LensData.Model.value);
        default: return commonItems(LensData, itemType);
    }
}

std::optional<Choices> CalculatorDataController::getSystemSelectorAvailableItems(int itemType) {
    DataBaseController& db = db_;
    switch (itemType) {
        case DATA_CHANNEL: return getSystemSelectorChannels();
        case DATA_CODECTYPE: return getSystemSelectorCodecs(db, SystemSelectorData);
        case DATA_RESOLUTION: return getSystemSelectorResolutions(db, SystemSelectorData);
        case DATA_FRAMERATE: return getSystemSelectorFrameRates(db, SystemSelectorData);
        case DATA_CBR: return getSystemSelectorBitRates(db, SystemSelectorData);
        case DATA_FIXED_QUALITY: return fixedQualityChoices();
        case DATA_RECORD_MODE: return recordModeChoices();
        case DATA_VIDEO_QUALITY: return std::nullopt;  // always constant bit rate
        default: return commonItems(SystemSelectorData, itemType);
    }
}

// --- Edits ----------------------------------------------------------------------------------------

void CalculatorDataController::setBASDataWhenEdit(const SettingData& setting) {
    // The field is looked up before anything is written, so an item type that this calculator
    // lacks leaves the record and the current product untouched.
    Choice* field = basField(*this, setting.itemType);
    if (!field) return;
    *field = Choice{setting.name, setting.value};
    // The whole record is checked and not just the edited field, because a new model can make the
    // codec, resolution and frame rate unavailable at once.
    checkRecord(BandwidthAndStorageData);
}

void CalculatorDataController::setPowerDataWhenEditOver(const SettingData& setting) {
    Choice* field = powerField(*this, setting.itemType);
    if (!field) return;
    *field = Choice{setting.name, setting.value};
    checkRecord(PowerData);
}

void CalculatorDataController::setLensDataWhenEditOver(const SettingData& setting) {
    // An aim sets the tilt that points the picture's centre there; one that cannot be reached
    // changes nothing.
    if (setting.itemType == LENS_AIM_DISTANCE) {
        if (!setting.value.isNumber()) return;
        if (const std::optional<double> tilt = tiltToAimAt(LensData, setting.value.toReal()))
            LensData.Tilt = Choice{numberText(*tilt), *tilt};
        // Returns without checkRecord: the tilt takes no part in the model and category checks.
        return;
    }
    Choice* field = lensField(*this, setting.itemType);
    if (!field) return;
    // Both values are copied before the write, since the field about to be overwritten may be the
    // model or the lens itself.
    const Value modelBefore = LensData.Model.value;
    const Value lensBefore = LensData.Lens.value;
    *field = Choice{setting.name, setting.value};
    checkRecord(LensData);
    // Compared after checkRecord, because editing the type or category can replace the model as
    // well. A changed model takes precedence and has its lens checked; the focal length is reset
    // directly when the lens changed under the same model.
    if (!sameModel(LensData.Model.value, modelBefore))
        checkLensOfModel(db_, LensData, LensData.Model.value);
    else if (!sameValue(LensData.Lens.value, lensBefore))
        resetFocalLength(db_, LensData);
}

void CalculatorDataController::setSystemSelectorDataWhenEditOver(const SettingData& setting) {
    Choice* field = systemSelectorField(*this, setting.itemType);
    if (!field) return;
    *field = Choice{setting.name, setting.value};
    checkRecord(SystemSelectorData);
}

// --- Consistency ---------------------------------------------------------------------------------

template <class Record>
void CalculatorDataController::checkModel(Record& record) {
    // Looks for the model among those of the record's type and category and keeps it if it is
    // listed. After a change of category, for example, a model outside the new category gives way
    // to the first one in it.
    Choices models = modelsOf(record.Type.value, record.Category.value);
    if (containsValue(models, record.Model.value)) return;
    // A type and category without any model leave the record without a model; the calculations
    // then give their no-data results.
    record.Model = models.empty() ? kNoModel : models.front();
}

template <class Record>
void CalculatorDataController::shareModel(const Record& record) {
    // A record without a model has nothing to share.
    if (record.Model.value.text().empty()) return;
    // The comparison spares the product controller a second setting of the same product when an
    // edit did not touch the model.
    if (!sameModel(record.Model.value, currentProduct().value)) makeCurrent(record.Model.value);
}

namespace {
// Video servers have no categories. True when the record is of a known type, whose video
// settings the catalogue can check.
template <class Record>
bool settleCategory(Record& record) {
    // Type 2 forces the category to "All", type 1 keeps its category, and another number returns
    // false, which makes the callers skip the video checks. The power and lens checks have no
    // video settings and ignore the result.
    double type = record.Type.value.toReal();
    if (type == 2) record.Category = kAllCategories;
    return type == 1 || type == 2;
}
}  // namespace

// Settles the fields from the most general to the most specific. If a new codec does not offer the
// stored resolution, the resolution becomes the first one listed, and the frame rates are then
// looked up for that new resolution. Checked in reverse, the frame rate could belong to a
// resolution that was just replaced.
void CalculatorDataController::checkRecord(quellon::BandwidthAndStorageData& record) {
    checkModel(record);
    if (settleCategory(record)) {
        checkCodec(record);
        checkResolution(record);
        checkFrameRate(record);
    }
    // Comes after the checks, so the current product is the settled model. The other calculators'
    // records are not changed here; they are rebuilt when compareCalculatedDataWithCachData next
    // finds that their model differs.
    shareModel(record);
}

void CalculatorDataController::checkRecord(quellon::PowerData& record) {
    checkModel(record);
    settleCategory(record);
    shareModel(record);
}

void CalculatorDataController::checkRecord(quellon::LensData& record) {
    checkModel(record);
    settleCategory(record);
    shareModel(record);
}

void CalculatorDataController::checkRecord(quellon::SystemSelectorData& record) {
    checkModel(record);
    if (settleCategory(record)) {
        checkCodec(record);
        checkResolution(record);
        checkFrameRate(record);
    }
    // Stands outside the type test, so the bit rate is checked for a record of any type, and after
    // the video settings so that it sees their final values.
    checkBitRate(db_, record);
    shareModel(record);
}

void CalculatorDataController::checkCodec(quellon::BandwidthAndStorageData& record) {
    keepWithin(record.Codec, codecsOf(record));
}

void CalculatorDataController::checkResolution(quellon::BandwidthAndStorageData& record) {
    keepWithin(record.Resolution, resolutionsOf(record));
}

void CalculatorDataController::checkFrameRate(quellon::BandwidthAndStorageData& record) {
    keepWithin(record.FrameRate, frameRatesOf(record));
}

// The system selector's lookups take the whole record, so each of these three checks works with
// what the previous one has just stored.
void CalculatorDataController::checkCodec(quellon::SystemSelectorData& record) {
    keepWithin(record.Codec, getSystemSelectorCodecs(db_, record));
}

void CalculatorDataController::checkResolution(quellon::SystemSelectorData& record) {
    keepWithin(record.Resolution, getSystemSelectorResolutions(db_, record));
}

void CalculatorDataController::checkFrameRate(quellon::SystemSelectorData& record) {
    keepWithin(record.FrameRate, getSystemSelectorFrameRates(db_, record));
}

template <class Record>
void CalculatorDataController::detectVideoServer(Record& record) {
    // Type 2 with category 0 asks for the video servers of all categories. A model that is not
    // among them leaves the type as it was, so this can turn a record into a video server but
    // cannot turn one back; the callers start from a default record.
    if (containsValue(modelsOf(2, 0), record.Model.value)) record.Type = kVideoServer;
}

// Each list is read after the previous field is set, because the lookup uses that field. A missing
// or empty list leaves the default value in place.
void CalculatorDataController::fillVideoSettings(quellon::BandwidthAndStorageData& record) {
    takeFirst(record.Codec, codecsOf(record));
    takeFirst(record.Resolution, resolutionsOf(record));
    takeFirst(record.FrameRate, frameRatesOf(record));
}

void CalculatorDataController::fillVideoSettings(quellon::SystemSelectorData& record) {
    DataBaseController& db = db_;
    takeFirst(record.Codec, getSystemSelectorCodecs(db, record));
    takeFirst(record.Resolution, getSystemSelectorResolutions(db, record));
    takeFirst(record.FrameRate, getSystemSelectorFrameRates(db, record));
    takeFirst(record.CBR, getSystemSelectorBitRates(db, record));
}

// --- Rebuilds from the current product ---------------------------------------------------------

namespace {
// The current product as a record's model; "No data" when there is none.
Choice modelFrom(const Choice& product) { return product.value.text().empty() ? kNoModel : product; }
}  // namespace

void CalculatorDataController::rebuildPowerData() {
    PowerData = {};
    PowerData.Model = modelFrom(currentProduct());
    detectVideoServer(PowerData);
}

// Unlike the system selector's rebuild, this also resets the schedule and motion records, so the
// user's recording hours and days are lost when the product changes.
void CalculatorDataController::rebuildBASData() {
    ScheduleMode = {};
    MotionMode = {};
    BandwidthAndStorageData = defaultBASDataFor(modelFrom(currentProduct()));
}

// The model is set first because the video lists are looked up by it. Nothing is shared with the
// catalogue, so asking for defaults does not change the current product.
quellon::BandwidthAndStorageData CalculatorDataController::defaultBASDataFor(const Choice& model) {
    quellon::BandwidthAndStorageData record;
    record.Model = model;
    fillVideoSettings(record);
    detectVideoServer(record);
    return record;
}

void CalculatorDataController::rebuildSystemSelectorData() {
    SystemSelectorData = {};  // its own schedule and motion records keep the user's values
    SystemSelectorData.Model = modelFrom(currentProduct());
    fillVideoSettings(SystemSelectorData);
    detectVideoServer(SystemSelectorData);
}

void CalculatorDataController::rebuildLensData() {
    LensData = {};
    Choices cameras = modelsOf(1, 0);
    // When the current product is not a network camera, the first camera becomes the current
    // product for the whole catalogue. This must happen before the model is read below, and it
    // also makes the other calculators' records due for a rebuild.
    if (!cameras.empty() && !containsValue(cameras, currentProduct().value)) makeCurrent(cameras.front().value);
    // Without any network camera the lens record stays without a model.
    LensData.Model = cameras.empty() ? kNoModel : modelFrom(currentProduct());
    resetFocalLength(db_, LensData);
}

void CalculatorDataController::compareCalculatedDataWithCachData(int calculator) {
    const Value current = currentProduct().value;
    // A record without a model is rebuilt as well, so that without any product it shows
    // "No data" rather than the empty default.
    auto differs = [&current](const Choice& model) {
        return model.value.text().empty() || !sameModel(model.value, current);
    };
    // Takes CALCULATE_* codes, while calculateUserData and getCalculatedResult take HISTORY_*
    // codes; the two sets must not be mixed. When the model still matches, the record keeps the
    // user's settings.
    switch (calculator) {
        case CALCULATE_POWER:
            if (differs(PowerData.Model)) rebuildPowerData();
            break;
        case CALCULATE_BANDWIDTH_AND_STORAGE:
            if (differs(BandwidthAndStorageData.Model)) rebuildBASData();
            break;
        case CALCULATE_SYSTEM_SELECTOR:
            if (differs(SystemSelectorData.Model)) rebuildSystemSelectorData();
            break;
        case CALCULATE_LENS:
            if (differs(LensData.Model)) rebuildLensData();
            break;
        default: break;
    }
}

// --- Calculations --------------------------------------------------------------------------------

int CalculatorDataController::calculateUserData(int calculator) {
    DataBaseController& db = db_;
    int rc = Database::kOk;
    // Each case picks the result slot together with its calculation. The default case returns
    // early, so after the switch the slot pointer is set and the optional holds a value, and both
    // can be used without a test.
    std::shared_ptr<const CalculatedResult>* kept = nullptr;
    std::optional<CalculatedResult> result;
    switch (calculator) {
        case HISTORY_BANDWIDTH_AND_STORAGE:
            kept = &bandwidthResult_;
            result = calculateBandwidthAndStorage(db, BandwidthAndStorageData, ScheduleMode, MotionMode, &rc);
            break;
        case HISTORY_POWER:
            kept = &powerResult_;
            result = calculatePower(db, PowerData, &rc);
            break;
        case HISTORY_LENS:
            kept = &lensResult_;
            // The density standard is read at each calculation, so a changed setting shows in the
            // next result and not in the one already held.
            result = calculateLens(db, LensData, &rc, settings_.densityStandard());
            break;
        case HISTORY_SYSTEM_SELECTOR:
            kept = &systemSelectorResult_;
            result = calculateSystemSelector(db, SystemSelectorData, SystemSelectorScheduleMode,
                                             SystemSelectorMotionMode, &rc);
            break;
        // An unknown kind reports kOk although nothing was calculated, so the code by itself does
        // not prove that there is a result.
        default: return Database::kOk;
    }
    // Figures computed over a read that failed are not the catalogue's: the result of the last
    // calculation that could read it stays.
    if (rc == Database::kOk) *kept = std::make_shared<const CalculatedResult>(std::move(*result));
    return rc;
}

std::shared_ptr<const CalculatedResult> CalculatorDataController::getCalculatedResult(int calculator) const {
    switch (calculator) {
        case HISTORY_BANDWIDTH_AND_STORAGE: return bandwidthResult_;
        case HISTORY_POWER: return powerResult_;
        case HISTORY_LENS: return lensResult_;
        case HISTORY_SYSTEM_SELECTOR: return systemSelectorResult_;
        default: return nullptr;
    }
}

const std::set<std::string>& CalculatorDataController::sharedProductNames() const { return products_.sharedNames(); }

Rows CalculatorDataController::getLensInformationWithModel() { return getLensInformation(db_, LensData); }

// --- Saved results -------------------------------------------------------------------------------

std::optional<int> CalculatorDataController::saveCurrentRecord(int calculator) {
    auto result = getCalculatedResult(calculator);
    // Null covers both a kind that is unknown and a calculator that has no result yet.
    if (!result) return std::nullopt;
    // Saves the figures of the last successful calculation; settings edited since then are not in
    // them until calculateUserData runs again.
    return saveCalculatedResult(db_, calculator, *result);
}

std::optional<HistoryData> CalculatorDataController::getHistoryData(int kind, long long resultId) {
    // Uses the density standard in force when the history is displayed, whichever one applied when
    // the result was calculated.
    return historyDisplayData(db_, kind, resultId, settings_.densityStandard());
}

// --- The catalogue's current product and lists ---------------------------------------------------

Choice CalculatorDataController::currentProduct() { return products_.getCachData().ModelNO; }

void CalculatorDataController::makeCurrent(const Value& modelNo) { products_.setCachData(modelNo.text()); }

Choices CalculatorDataController::modelsOf(const Value& type, const Value& category) {
    return db_.getAvailableModelWithTypeAndCategory(type, category);
}

std::optional<Choices> CalculatorDataController::catalogueItems(const Choice& type, const Choice& category,
                                                                int itemType) {
    return products_.getAvailableItems(type, category, itemType);
}

}  // namespace quellon
