/*
 * Holds the table that describes the items of the product filter, and the functions that read and
 * write a filter record through it. Each row ties an item type to its label, section and kind, and
 * to a pointer to the record's member that stores the choice. filterChoice turns a row and a
 * record into that field, and both the defaults and the test for a set filter walk the table
 * through it. The lists a picker offers are kept apart from the table, in a switch on the item
 * type. Nothing here keeps state beyond the constant table, so the caller's record carries
 * everything that changes.
 */
#include "records/ProductFilter.h"

#include <array>

#include "records/AppConstant.h"

namespace quellon {

namespace {

using NC = NetworkCameraFilter;
using VS = VideoServerFilter;
constexpr auto Picker = FilterKind::Picker;
constexpr auto Check = FilterKind::Check;

constexpr const char* kCharacteristics = "Product Characteristics";
constexpr const char* kBasic = "Basic Filter";
constexpr const char* kAdvance = "Advance Filter";
constexpr const char* kSystem = "System";
constexpr const char* kHousing = "Housing";

// Sets the group and the member pointer together and leaves the other group's pointer null.
// filterChoice relies on that pairing, since it picks the pointer to follow by the group alone.
FilterItemInfo ncItem(int type, const char* label, FilterKind kind, const char* section, Choice NC::*field) {
    return {type, label, FilterGroup::NC, kind, section, field, nullptr};
}
FilterItemInfo vsItem(int type, const char* label, FilterKind kind, const char* section, Choice VS::*field) {
    return {type, label, FilterGroup::VS, kind, section, nullptr, field};
}

const std::array<FilterItemInfo, 36>& itemTable() {
    // Built on the first call and kept until the program ends, so pointers and spans into it stay
    // valid. The size must match the rows: one too many does not compile, while one too few leaves
    // a zeroed row with a null label and the group None.
    static const std::array<FilterItemInfo, 36> items = {
        FilterItemInfo{DATA_TYPE, "Type", FilterGroup::None, Picker, kCharacteristics, nullptr, nullptr},
        ncItem(FILTER_NC_CATEGORY, "Category", Picker, kCharacteristics, &NC::Category),
        ncItem(FILTER_MAX_RESOLUTION, "Max Resolution", Picker, kBasic, &NC::MAX_RESOLUTION),
        ncItem(FILTER_MJPEG, "MJPEG", Check, kBasic, &NC::MJPEG),
        ncItem(FILTER_MPEG4, "MPEG4", Check, kBasic, &NC::MPEG4),
        ncItem(FILTER_H_264, "H.264", Check, kBasic, &NC::H_264),
        ncItem(FILTER_DAY_AND_NIGHT, "Day & Night", Picker, kBasic, &NC::DAY_AND_NIGHT),
        ncItem(FILTER_BUILD_IN_ILLUMINATOR, "Build-in illuminator", Picker, kBasic, &NC::BUILD_IN_ILLUMINATOR),
        ncItem(FILTER_ENVIRONMENT, "Environment", Picker, kBasic, &NC::ENVIRONMENT),
        ncItem(FILTER_POWER_OVER_ETHERNET, "Power over Ethernet", Picker, kBasic, &NC::POWER_OVER_ETHERNET),
        ncItem(FILTER_AUDIO_SUPPORT, "Audio support", Check, kBasic, &NC::AUDIO_SUPPORT),
        ncItem(FILTER_SUPREME_NIGHT_VISIBILITY, "Supreme night visibility", Check, kAdvance,
               &NC::SUPREME_NIGHT_VISIBILITY),
        ncItem(FILTER_WDR, "WDR", Check, kAdvance, &NC::WDR),
        ncItem(FILTER_PROGRESSIVE_SCAN, "Progressive scan", Check, kAdvance, &NC::PROGRESSIVE_SCAN),
        ncItem(FILTER_CHANGABLE_LENS, "Changable lens", Check, kAdvance, &NC::CHANGABLE_LENS),
        ncItem(FILTER_VARI_FOCAL, "Vari focal", Check, kAdvance, &NC::VARI_FOCAL),
        ncItem(FILTER_VIEW_ANGLE, "View angle (horizontal)", Picker, kAdvance, &NC::VIEW_ANGLE),
        ncItem(FILTER_AUTO_IRIS, "Auto iris", Check, kAdvance, &NC::AUTO_IRIS),
        ncItem(FILTER_REMOTE_FOCUS, "Remote focus", Check, kAdvance, &NC::REMOTE_FOCUS),
        ncItem(FILTER_EPTZ, "ePTZ", Check, kAdvance, &NC::EPTZ),
        ncItem(FILTER_OPTICAL_ZOOM, "Optical zoom", Picker, kAdvance, &NC::OPTICAL_ZOOM),
        ncItem(FILTER_DI_DO, "DI/DO", Check, kSystem, &NC::DI_DO),
        ncItem(FILTER_LOCAL_STORAGE, "Local storage", Check, kSystem, &NC::LOCAL_STORAGE),
        ncItem(FILTER_PIR_SENSOR, "PIR sensor", Check, kSystem, &NC::PIR_SENSOR),
        ncItem(FILTER_ANALOG_VIDEO_OUTPUT, "Analog video output", Check, kSystem, &NC::ANALOG_VIDEO_OUTPUT),
        ncItem(FILTER_RS485, "RS485", Check, kSystem, &NC::RS485),
        ncItem(FILTER_VANDAL_RESISTANCE, "Vandal resistance", Check, kHousing, &NC::VANDAL_RESISTANCE),
        vsItem(FILTER_VS_MJPEG, "MJPEG", Check, kBasic, &VS::MJPEG),
        vsItem(FILTER_VS_MPEG4, "MPEG4", Check, kBasic, &VS::MPEG4),
        vsItem(FILTER_VS_H_264, "H.264", Check, kBasic, &VS::H_264),
        vsItem(FILTER_VS_NO_OF_CHANNELS, "No. of channels", Picker, kBasic, &VS::NO_OF_CHANNELS),
        vsItem(FILTER_VS_POWER_OVER_ETHERNET, "Power over Ethernet", Picker, kBasic, &VS::POWER_OVER_ETHERNET),
        vsItem(FILTER_VS_AUDIO_SUPPORT, "Audio support", Check, kBasic, &VS::AUDIO_SUPPORT),
        vsItem(FILTER_VS_PTZ_RS485, "PTZ support/RS485", Check, kAdvance, &VS::PTZ_RS485),
        vsItem(FILTER_VS_DI_DO, "DI/DO", Check, kAdvance, &VS::DI_DO),
        vsItem(FILTER_VS_LOCAL_STORAGE, "Local storage", Check, kAdvance, &VS::LOCAL_STORAGE),
    };
    return items;
}

Choices powerOverEthernetChoices() {
    return {{"All", 0}, {"Class 1", 85}, {"PoE Plus", 86}, {"Class 2", 109}, {"Class 3", 110}, {"No", 148}};
}

}  // namespace

// Filled from the table, so a Choice member added to the record without a row here keeps whatever
// its own construction gives it.
FilterRecord FilterRecord::defaults() {
    FilterRecord record;
    record.Type = {"All", 0};
    for (const FilterItemInfo& item : itemTable()) {
        if (item.group == FilterGroup::None) continue;
        *filterChoice(record, item) = item.kind == Check ? Choice{"NO", 0} : Choice{"All", 0};
    }
    return record;
}

std::span<const FilterItemInfo> filterItems() { return itemTable(); }

// A linear scan that returns the first match, so item types must be unique for each row to be
// reachable. The result points into the table and is not the caller's to free.
const FilterItemInfo* findFilterItem(int itemType) {
    for (const FilterItemInfo& item : itemTable())
        if (item.itemType == itemType) return &item;
    return nullptr;
}

// The result points into the caller's record: writing through it changes the filter, and it lives
// no longer than the record.
Choice* filterChoice(FilterRecord& filter, const FilterItemInfo& item) {
    switch (item.group) {
        case FilterGroup::None: return &filter.Type;
        case FilterGroup::NC: return &(filter.NC.*item.nc);
        case FilterGroup::VS: return &(filter.VS.*item.vs);
    }
    // Reached only by a group outside the enumerators.
    return nullptr;
}

// The cast only lets both overloads share one lookup; the other one takes an address and writes
// nothing, and the result is const again.
const Choice* filterChoice(const FilterRecord& filter, const FilterItemInfo& item) {
    return filterChoice(const_cast<FilterRecord&>(filter), item);
}

// A value that reads as a number is judged by that number, so 75 is set and 0 is not. One that
// doesn't is set when its text is not empty.
bool isFilterValueSet(const Value& value) {
    if (value.isNull()) return false;
    if (auto number = value.number()) return *number != 0;
    return !value.text().empty();
}

// The product type alone doesn't count as a set filter. With Type 2 and only the camera's WDR at 1
// the result is false, because the NC rows are skipped.
bool isFilterSet(const FilterRecord& filter) {
    long long type = filter.Type.value.toInteger();
    FilterGroup group = type == 1 ? FilterGroup::NC : type == 2 ? FilterGroup::VS : FilterGroup::None;
    // Without this return the loop would match the Type row itself, whose group is None, and an
    // unknown type such as 7 would count as set.
    if (group == FilterGroup::None) return false;
    for (const FilterItemInfo& item : itemTable())
        if (item.group == group && isFilterValueSet(filterChoice(filter, item)->value)) return true;
    return false;
}

Choices productTypeChoices(bool withAll) {
    Choices types = {{"Network Camera", 1}, {"Video Server", 2}};
    if (withAll) types.insert(types.begin(), Choice{"All", 0});
    return types;
}

Choices cameraCategoryChoices() {
    return {{"All", 0},         {"Bullet type", 75}, {"Fixed box", 74},  {"Cube type", 78},
            {"PTZ type", 79},   {"Fixed domes", 76}, {"Speed domes", 77}};
}

// Only the category looks at the record; the other lists come back whatever the type is. A new
// picker row in the table needs a case here too, or it ends in the default and has no choices.
std::optional<Choices> filterPickerChoices(const FilterRecord& filter, int itemType) {
    switch (itemType) {
        case DATA_TYPE: return productTypeChoices(true);
        case FILTER_NC_CATEGORY:
            if (filter.Type.value.toInteger() == 1) return cameraCategoryChoices();
            return std::nullopt;
        case FILTER_MAX_RESOLUTION: return Choices{{"All", 0}, {"HDTV", 113}, {"Megapixel", 114}, {"Less than 1 MP", 115}};
        case FILTER_DAY_AND_NIGHT:
            return Choices{{"All", 0}, {"Day and Night", 135}, {"Day Only", 136}, {"Night Only", 137}};
        case FILTER_BUILD_IN_ILLUMINATOR: return Choices{{"All", 0}, {"Infrared LED", 80}, {"White light LED", 81}};
        case FILTER_ENVIRONMENT: return Choices{{"All", 0}, {"Indoor", 83}, {"Outdoor", 84}};
        case FILTER_POWER_OVER_ETHERNET:
        case FILTER_VS_POWER_OVER_ETHERNET: return powerOverEthernetChoices();
        case FILTER_VIEW_ANGLE: return Choices{{"All", 0}, {"1-60", 87}, {"61-120", 88}, {"121 above", 89}};
        case FILTER_OPTICAL_ZOOM: return Choices{{"All", 0}, {"1x", 139}, {"2x-17x", 91}, {"18x above", 92}};
        case FILTER_VS_NO_OF_CHANNELS: return Choices{{"All", 0}, {"1", 118}, {"4", 119}, {"8", 120}};
        default: return std::nullopt;
    }
}

}  // namespace quellon
