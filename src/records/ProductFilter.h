#pragma once
// ProductFilter: the filter record that narrows the product list, and the table of its items
// (the item type, label, group, kind, section and choices of each). DataController owns the
// record; the search steps of DBController read it.

#include <optional>
#include <span>

#include "platform/Value.h"

namespace quellon {

// Network-camera items. Pickers hold a value identifier (the illuminator an attribute
// identifier, 80 or 81), 0 meaning "All"; check items hold 1 when checked, else 0.
struct NetworkCameraFilter {
    Choice Category;
    Choice MAX_RESOLUTION;
    Choice MJPEG;
    Choice MPEG4;
    Choice H_264;
    Choice DAY_AND_NIGHT;
    Choice BUILD_IN_ILLUMINATOR;
    Choice ENVIRONMENT;
    Choice POWER_OVER_ETHERNET;
    Choice AUDIO_SUPPORT;
    Choice SUPREME_NIGHT_VISIBILITY;
    Choice WDR;
    Choice PROGRESSIVE_SCAN;
    Choice CHANGABLE_LENS;
    Choice VARI_FOCAL;
    Choice VIEW_ANGLE;
    Choice AUTO_IRIS;
    Choice REMOTE_FOCUS;
    Choice EPTZ;
    Choice OPTICAL_ZOOM;
    Choice DI_DO;
    Choice LOCAL_STORAGE;
    Choice PIR_SENSOR;
    Choice ANALOG_VIDEO_OUTPUT;
    Choice RS485;
    Choice VANDAL_RESISTANCE;
};

// Video-server items, with the same conventions.
struct VideoServerFilter {
    Choice MJPEG;
    Choice MPEG4;
    Choice H_264;
    Choice NO_OF_CHANNELS;
    Choice POWER_OVER_ETHERNET;
    Choice AUDIO_SUPPORT;
    Choice PTZ_RS485;
    Choice DI_DO;
    Choice LOCAL_STORAGE;
};

// `Type` is "All" 0, "Network Camera" 1 or "Video Server" 2.
struct FilterRecord {
    Choice Type;
    NetworkCameraFilter NC;
    VideoServerFilter VS;

    // Every picker at {"All", 0}, every check item at {"NO", 0}.
    static FilterRecord defaults();
};

enum class FilterGroup { None, NC, VS };
enum class FilterKind { Picker, Check };

// One row of the filter screen.
struct FilterItemInfo {
    int itemType;
    const char* label;
    FilterGroup group;
    FilterKind kind;
    const char* section;
    Choice NetworkCameraFilter::*nc;  // the field when group is NC
    Choice VideoServerFilter::*vs;    // the field when group is VS
};

// Every item, in the order of the filter screen, "Type" first.
std::span<const FilterItemInfo> filterItems();
// The item of that type; null for a type the filter doesn't have.
const FilterItemInfo* findFilterItem(int itemType);
// The record's own Choice of that item; null for a type the filter doesn't have.
Choice* filterChoice(FilterRecord& filter, const FilterItemInfo& item);
const Choice* filterChoice(const FilterRecord& filter, const FilterItemInfo& item);

// An item counts as set when its value is not 0.
bool isFilterValueSet(const Value& value);
// Whether any item of the group that `Type` selects is set (none for "All").
bool isFilterSet(const FilterRecord& filter);

// The choices of a picker item (the category list only while `Type` is 1); nothing for
// other items.
std::optional<Choices> filterPickerChoices(const FilterRecord& filter, int itemType);

// "Network Camera" 1 and "Video Server" 2, after "All" 0 when `withAll`; and the
// network-camera categories, "All" 0 first.
Choices productTypeChoices(bool withAll);
Choices cameraCategoryChoices();

}  // namespace quellon
