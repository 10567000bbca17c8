/*
 * Keeps the product list, the current product and the search filter for the screens, and turns
 * catalogue rows into specification sheets. initSelectorData and filteSelector both replace the
 * product list, but only initSelectorData also reloads the shared names and picks a current
 * product. buildSpecSheet starts from a fixed table of rows, fills in values from several
 * catalogue queries and lastly trims the sheet for a video server; the detail and compare calls
 * both go through it. Changes to the filter items only edit the filter record, so the list stays
 * as it is until filteSelector runs.
 */
#include "catalogue/ProductDataController.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "db/DataBaseController.h"
#include "db/DataBaseController.h"
#include "records/AppConstant.h"

namespace quellon {

namespace {

// One entry of the fixed table from which buildSpecSheet starts a sheet.
struct SheetLine {
    // Key of the row in the SpecSheet map. It must be unique in the table, since a second entry
    // with the same key would overwrite the first.
    const char* key;
    // Sort position within the sheet. Only the relative order counts, so a gap in the numbers does
    // no harm.
    int order;
    const char* label;
    // Section heading under which the detail list groups the row.
    const char* category;
};

// The rows of a camera's sheet. No row has order 31.
const SheetLine kCameraSheet[] = {
    {"ImageSensor", 0, "Image Sensor", "Sensor"},
    {"SensorSize", 1, "Sensor size", "Sensor"},
    {"ShutterTime", 2, "Shutter time", "Sensor"},
    {"H264", 3, "H.264", "Compression"},
    {"MPEG4", 4, "MPEG4", "Compression"},
    {"MJPEG", 5, "MJPEG", "Compression"},
    {"MaxResolution", 6, "Max Resolution", "Video"},
    {"MaxFPS", 7, "Max FPS", "Video"},
    {"DayAndNight", 8, "Day & Night", "Video"},
    {"BuiltInIlluminator", 9, "Built-in illuminator", "Video"},
    {"SupremeNightVisibility", 10, "Supreme night visibility", "Video"},
    {"WDR", 11, "WDR", "Video"},
    {"ProgressiveScan", 12, "Progressive scan", "Video"},
    {"MinimumIllumination", 13, "Minimum Illumination", "Video"},
    {"AudioSupport", 14, "Audio support", "Audio"},
    {"ChangableLens", 15, "Changable lens", "Optical"},
    {"FocalLength", 16, "Focal length", "Optical"},
    {"ViewAngle", 17, "Horizontal view angle(field of view)", "Optical"},
    {"AutoIris", 18, "Auto iris", "Optical"},
    {"RemoteFocus", 19, "Remote focus", "Optical"},
    {"EPTZ", 20, "ePTZ", "Optical"},
    {"OpticalZoom", 21, "Optical zoom", "Optical"},
    {"DIDO", 22, "DI/DO", "System"},
    {"LocalStorage", 23, "Local storage", "System"},
    {"PIRSensor", 24, "PIR sensor", "System"},
    {"AnalogVideoOutput", 25, "Analog video output", "System"},
    {"RS485", 26, "RS485", "System"},
    {"VandalResistance", 27, "Vandal resistance", "System"},
    // "temperature", a no-break space, and the degree Celsius sign.
    {"OperationalTemperature", 28, "Operational temperature\u00A0\u2103", "System"},
    {"Environment", 29, "Environment", "System"},
    {"Weight", 30, "Weight", "System"},
    {"PowerOverEthernet", 32, "Power over Ethernet", "Power"},
    {"MaxPowerConsumption", 33, "Max power consumption", "Power"},
    {"Power", 34, "Power", "Power"},
    {"Wireless", 35, "Wireless", "Connection"},
};

// Attributes whose stored text is shown unchanged, with the row each fills.
struct AttributeRow {
    // Compared with the stored AttributeName character for character, case included; a name that
    // matches no entry is passed over.
    const char* attribute;
    // Must be a key of kCameraSheet, because setting an unknown key would add a row without label
    // or category.
    const char* key;
};
const AttributeRow kTextAttributes[] = {
    {"MJPEG", "MJPEG"},
    {"MPEG4", "MPEG4"},
    {"H.264", "H264"},
    {"Audio support", "AudioSupport"},
    {"Supreme night visibility", "SupremeNightVisibility"},
    {"WDR", "WDR"},
    {"Progressive scan", "ProgressiveScan"},
    {"Changable lens", "ChangableLens"},
    {"Auto iris", "AutoIris"},
    {"Remote focus", "RemoteFocus"},
    {"ePTZ", "EPTZ"},
    {"DI/DO", "DIDO"},
    {"Local storage", "LocalStorage"},
    {"PIR sensor", "PIRSensor"},
    {"Anglog video output", "AnalogVideoOutput"},
    {"RS485", "RS485"},
    {"Vandal resistance", "VandalResistance"},
    {"Wireless", "Wireless"},
};
// Choice attributes whose value identifier is shown by the name of that value.
const AttributeRow kNamedAttributes[] = {
    {"View angle (horizontal)", "ViewAngle"},
    {"Optical zoom", "OpticalZoom"},
    {"Environment", "Environment"},
    {"Power over Ethernet", "PowerOverEthernet"},
};

// The rows a video server's sheet doesn't have.
const char* const kNotForVideoServers[] = {
    "ImageSensor",  "SensorSize",  "ShutterTime",    "DayAndNight", "BuiltInIlluminator", "SupremeNightVisibility",
    "WDR",          "ProgressiveScan", "MinimumIllumination", "ChangableLens", "FocalLength", "ViewAngle",
    "AutoIris",     "RemoteFocus", "EPTZ",           "OpticalZoom", "PIRSensor",          "AnalogVideoOutput",
    "VandalResistance", "Environment", "Wireless",
};

// The one stored value that makes the "Day & Night" row read "True"; any other number gives
// "False".
constexpr long long kDayAndNight = 135;

// Erases each occurrence in place. The search resumes at the point of the erasure, so text that
// closes up there is examined too. `what` must not be empty: an empty string is found at once,
// nothing is erased and the loop would not end.
void removeAll(std::string& text, const std::string& what) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
}

// Works on its own copy, so the caller's text keeps its case. The cast to unsigned char is needed
// because std::tolower is undefined for negative values, which a plain char may hold for bytes
// outside ASCII.
std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Keeps a null column apart from an empty text: null becomes an absent value, while "" stays a
// value.
std::optional<std::string> textOrAbsent(const Value& value) {
    if (value.isNull()) return std::nullopt;
    return value.text();
}

}  // namespace

ProductDataController::ProductDataController(DataBaseController& db)
    : db_(db) {
    // Holds an empty text rather than a null Value, so the model number reads as "" before the
    // first load.
    current_.ModelNO = Choice{"", Value("")};
}

// --- Product list and current product ---------------------------------------------------------

void ProductDataController::initSelectorData() {
    // Both queries run before productList_ is replaced. The servers are moved to the end, which
    // leaves the cameras first.
    Rows list = db_.selectAllProduct();
    Rows servers = db_.getAllVideoServers();
    list.insert(list.end(), std::make_move_iterator(servers.begin()), std::make_move_iterator(servers.end()));
    productList_ = std::move(list);
    // Read together with the list so that both describe the same state of the catalogue.
    // filteSelector doesn't refresh the names.
    sharedNames_ = db_.sharedProductNames();
    if (productList_.empty())
        current_.ModelNO = Choice{"", Value("")};
    else
        setCachData(productList_.front().text("ModelNO"));
}

// The model number is stored as given, without a check that the catalogue knows it; only the name
// depends on the lookup.
void ProductDataController::setCachData(const std::string& modelNO) {
    auto name = db_.getProductNameWithModelNO(modelNO);
    current_.ModelNO = Choice{name.value_or(modelNO), Value(modelNO)};
}

// --- Specification sheets ----------------------------------------------------------------------

SpecSheet ProductDataController::buildSpecSheet(const std::string& modelNO, bool isVideoServer) {
    DataBaseController& db = db_;
    SpecSheet sheet;
    // Every row is entered up front with an absent value, so a row for which no query below finds
    // anything is still in the sheet. Two cameras therefore have the same keys, whatever the
    // catalogue holds for them.
    for (const SheetLine& line : kCameraSheet) sheet[line.key] = SpecRow{line.label, std::nullopt, line.category, line.order};
    // Writes only the value and leaves label, category and order from the table. A later call for
    // the same key replaces an earlier value.
    auto set = [&sheet](const char* key, std::optional<std::string> value) { sheet[key].value = std::move(value); };

    for (const Row& row : db.getDetailInformationOfModel(modelNO)) {
        // A row without an attribute name can't be matched to a sheet row, so it is skipped before
        // its name is read as text.
        const Value& attributeName = row.get("AttributeName");
        if (attributeName.isNull()) continue;
        const std::string name = attributeName.text();
        const Value& value = row.get("Value");
        if (name == "Day & Night") {
            set("DayAndNight", value.toReal() == kDayAndNight ? "True" : "False");
            // This attribute is neither in the text table nor in the named one, so the loops below
            // have nothing to add.
            continue;
        }
        // Two attributes feed one row. Only "True" is ever written, so a light that is absent
        // can't undo the other: with infrared "True" and white light "False" the row stays "True"
        // in either reading order.
        if (name == "Infrared LED" || name == "White light LED") {
            // Either light makes the camera an illuminating one; neither never says "False".
            if (value.text() == "True") set("BuiltInIlluminator", "True");
            continue;
        }
        // The whole table is searched without stopping at a match, so one attribute could fill
        // several rows if it were listed more than once.
        for (const AttributeRow& text : kTextAttributes)
            if (name == text.attribute) set(text.key, value.text());
        // The name of the value is looked up only on a match, which spares a catalogue query for
        // the other attributes.
        for (const AttributeRow& named : kNamedAttributes)
            if (name == named.attribute) set(named.key, db.getAttributeName(value));
    }

    // A label stored in several languages comes in several rows; the last one read wins.
    for (const Row& row : db.getProductSpecInformationOfModel(modelNO)) {
        // The specification rows carry a label identifier, and the comparisons below work on the
        // label's name. A label that none of them knows is ignored.
        const std::string label = db.getLabelName(row.get("LabelID"));
        // For the labels below that pass it on unchanged, an absent text also overwrites what an
        // earlier row had set.
        std::optional<std::string> contents = textOrAbsent(row.get("Contents"));
        if (label == "ShutterTime") {
            set("ShutterTime", contents);
        } else if (label == "MinimumIllumination") {
            if (contents) {
                // These phrases are cut out of the text and the rest stays as it is. "0.1 lux
                // Supreme Night Visibility: y" becomes "0.1 lux " with its trailing space.
                removeAll(*contents, "Supreme Night Visibility: y");
                removeAll(*contents, "Supreme Night Visibility: below");
            }
            set("MinimumIllumination", contents);
        } else if (label == "OperatingEnvironments") {
            set("OperationalTemperature", contents);
        } else if (label == "Weight") {
            set("Weight", contents);
        } else if (label == "Imagesensor" && contents) {
            // The first word is taken as the sensor size, and the type is searched for in the
            // whole text. "1/2.8 Progressive CMOS" gives the size "1/2.8" and the type "CMOS". A
            // text of fewer than two words is skipped and leaves both rows as they were.
            std::istringstream words(*contents);
            std::string first, second;
            if (!(words >> first >> second)) continue;
            set("SensorSize", first);
            // Lower case makes the search match any spelling such as "CMOS" or "Cmos". CMOS is
            // tested first, so a text that mentions both types counts as CMOS. With neither, the
            // type is set back to absent although the size has been filled.
            const std::string lower = lowerCase(*contents);
            if (lower.find("cmos") != std::string::npos)
                set("ImageSensor", "CMOS");
            else if (lower.find("ccd") != std::string::npos)
                set("ImageSensor", "CCD");
            else
                set("ImageSensor", std::nullopt);
        }
    }

    set("MaxFPS", textOrAbsent(db.getMaxFpsOfModel(modelNO).get("name")));
    set("MaxResolution", textOrAbsent(db.getMaxResolutionOfModel(modelNO).get("name")));

    // Only the first lens row is used. Without one the focal length stays absent.
    Rows lens = db.getLensInformationWithModel(modelNO);
    if (!lens.empty())
        set("FocalLength", numberText(lens.front().get("FocalLengthMin").toReal()) + "mm ~ " +
                               numberText(lens.front().get("FocalLengthMax").toReal()) + "mm");
    // As with the lens, the first row decides, and without a row both power values stay absent.
    Rows power = db.getProductPowerDataWithModel(modelNO);
    if (!power.empty()) {
        const Row& p = power.front();
        set("Power", "DC" + numberText(p.get("DC").toReal()) + "V/AC" + numberText(p.get("AC").toReal()) + "V");
        set("MaxPowerConsumption", numberText(p.get("MaxW").toReal()) + "W");
    }

    // This has to come after all the values are set, because `set` would bring an erased key back
    // as a row without a label and with order 0. The camera's 35 rows lose 21 and gain one, which
    // leaves 15.
    if (isVideoServer) {
        for (const char* key : kNotForVideoServers) sheet.erase(key);
        Rows channels = db.getNoOfChannelsOfModel(modelNO);
        std::string count = channels.empty() ? "No data" : channels.front().text("AttributeName");
        // Order 6 is also that of MaxResolution. The map yields "MaxResolution" before
        // "NoOfChannels" and the sort is stable, so the number of channels comes second of the
        // two.
        sheet["NoOfChannels"] = SpecRow{"No. of channels", count, "Compression", 6};
    }
    return sheet;
}

SpecSheet ProductDataController::getProductDetailDataAtProduct(const std::string& modelNO, bool isVideoServer) {
    SpecSheet sheet = buildSpecSheet(modelNO, isVideoServer);
    // This is the one difference from buildSpecSheet: opening a product's details also makes it
    // the product the calculators start from.
    setCachData(modelNO);
    return sheet;
}

// Rows of equal order keep the order of their keys, which is the same in every sheet, so two
// sheets pair up row by row.
std::vector<SpecRow> sortedSpecRows(const SpecSheet& sheet) {
    std::vector<SpecRow> rows;
    rows.reserve(sheet.size());
    for (const auto& [key, row] : sheet) rows.push_back(row);
    // The comparison looks at `order` alone, so a stable sort is needed to keep the map's key
    // order among equal rows.
    std::stable_sort(rows.begin(), rows.end(), [](const SpecRow& a, const SpecRow& b) { return a.order < b.order; });
    return rows;
}

ProductCompareData ProductDataController::getProductCompareData(const std::string& modelNO1,
                                                                const std::string& modelNO2, bool isVideoServer1,
                                                                bool isVideoServer2) {
    // The rows correspond by position when both flags are equal: 35 against 35, or 15 against 15.
    // A camera against a server would give lists of 35 and 15, so the caller has to rule that pair
    // out, as SelectorViewController::getCompareData does.
    return {sortedSpecRows(buildSpecSheet(modelNO1, isVideoServer1)), sortedSpecRows(buildSpecSheet(modelNO2, isVideoServer2))};
}

// --- About and pickers -------------------------------------------------------------------------

std::optional<Choice> ProductDataController::getAppInformation(int kind) {
    // The choice's value tells whether the text is real: 1 with the stored text, 0 with "No data".
    // A missing row and a null column are treated alike.
    auto firstOf = [](const Rows& rows, const char* column) {
        if (rows.empty() || rows.front().get(column).isNull()) return Choice{"No data", 0};
        return Choice{rows.front().text(column), 1};
    };
    switch (kind) {
        case APP_VERSION: return Choice{HALMORA_APP_VERSION, 1};
        case APP_DATABASE_VERSION: return firstOf(db_.selectAppDBVersion(), "databaseVersion");
        case APP_RELEASE_DATE: return firstOf(db_.selectAppReleaseDate(), "releaseDate");
        default: return std::nullopt;
    }
}

std::optional<Choices> ProductDataController::getAvailableItems(const Choice& type, const Choice& category,
                                                                int itemType) {
    switch (itemType) {
        // `type` and `category` play no part here; the category list needs the type, and the model
        // list needs both.
        case DATA_TYPE: return productTypeChoices(false);
        case DATA_CATEGORY:
            if (type.value.toInteger() == 1) return cameraCategoryChoices();
            return std::nullopt;
        case DATA_MODEL: {
            Choices models = db_.getAvailableModelWithTypeAndCategory(type.value, category.value);
            // An empty list is turned into "nothing", so a caller has a single case to test when
            // there is no model to offer.
            if (models.empty()) return std::nullopt;
            return models;
        }
        default: return std::nullopt;
    }
}

// --- Filter ------------------------------------------------------------------------------------

Choice* ProductDataController::getFilterDataAtItem(int itemType) {
    // The result points into filter_, so a change made through it alters the filter directly.
    const FilterItemInfo* item = findFilterItem(itemType);
    return item ? filterChoice(filter_, *item) : nullptr;
}

void ProductDataController::setFilterItemByCheck(int itemType, const Value& value) {
    const FilterItemInfo* item = findFilterItem(itemType);
    // The null test has to come first, since an unknown item type has no kind to look at. The kind
    // test keeps a check value out of a picker item.
    if (!item || item->kind != FilterKind::Check) return;
    // Only the value changes; the item's name stays as it was.
    filterChoice(filter_, *item)->value = value;
}

void ProductDataController::setFilterWhenPickOver(int itemType, const std::string& name, const Value& value) {
    const FilterItemInfo* item = findFilterItem(itemType);
    // A picker item takes name and value together, so the text shown and the value searched for
    // stay in step.
    if (!item || item->kind != FilterKind::Picker) return;
    *filterChoice(filter_, *item) = Choice{name, value};
}

std::optional<Choices> ProductDataController::getAvailableItemsOfFilter(int itemType) const {
    return filterPickerChoices(filter_, itemType);
}

void ProductDataController::filteSelector() {
    DataBaseController& db = db_;
    // Read once, as it steers all the branches below. 1 means cameras and 2 means video servers.
    const long long type = filter_.Type.value.toInteger();
    Rows list;
    // With no condition set, the type alone decides. Type 1 gives only cameras, type 2 only
    // servers, and any other value gives both, cameras first as in initSelectorData.
    if (!isFilterSet(filter_)) {
        if (type != 2) list = db.selectAllProduct();
        if (type != 1) {
            Rows servers = db.getAllVideoServers();
            list.insert(list.end(), std::make_move_iterator(servers.begin()), std::make_move_iterator(servers.end()));
        }
    } else if (type == 1) {
        const NetworkCameraFilter& nc = filter_.NC;
        // One set compression is enough to take the candidate route.
        bool compression = isFilterValueSet(nc.MJPEG.value) || isFilterValueSet(nc.MPEG4.value) ||
                           isFilterValueSet(nc.H_264.value);
        if (compression) {
            // The compressions and the other conditions before the category: the cameras' rows
            // are then read only for the candidates that meet them all, in the candidates' order.
            Rows candidates = db.selectNetworkCameraCandidates(filter_);
            // The pointer limits the search to the candidates; the null pointer in the other
            // branch means no such limit. An empty candidate list is therefore not the same as
            // none.
            list = db.selectNetworkCameraByTypeAndCategory(filter_, &candidates);
        } else {
            // The cameras of that step are visible, have attribute rows and carry their names.
            list = db.keepMeetingOtherConditions(filter_, 1, db.selectNetworkCameraByTypeAndCategory(filter_, nullptr));
        }
    } else {
        // Reached for every type other than 1 once a condition is set, so only servers are
        // searched here.
        const VideoServerFilter& vs = filter_.VS;
        bool compression = isFilterValueSet(vs.MJPEG.value) || isFilterValueSet(vs.MPEG4.value) ||
                           isFilterValueSet(vs.H_264.value);
        // Compression narrows the start list when it is set; otherwise all servers are candidates.
        // With H.264 set, that step's servers go through keepMeetingOtherConditions. With neither
        // a compression nor another condition, the full list goes through
        // selectVideoServerByOtherConditions.
        Rows candidates = compression ? db.selectVideoServerByCompression(filter_) : db.getAllVideoServers();
        // The servers of the compression step hold attribute rows, and so does a server that
        // meets a condition; only the whole list without either would need the full last step.
        list = compression || DataBaseController::otherConditionCount(filter_, 2) > 0
                   ? db.keepMeetingOtherConditions(filter_, 2, std::move(candidates))
                   : db.selectVideoServerByOtherConditions(filter_, candidates);
    }
    // Replaced only after all queries have run, because a search reads the catalogue, not the
    // previous result. The current product and the shared names are left alone, even if the
    // current product isn't in the new list.
    productList_ = std::move(list);
}

}  // namespace quellon
