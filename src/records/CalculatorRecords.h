#pragma once
// The calculators' settings records, the setting data that edits bring, and the result records
// that calculations produce and the history store saves.

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/Value.h"

namespace quellon {

// Bandwidth and storage settings. Codec, resolution and frame rate hold attribute identifiers.
struct BandwidthAndStorageData {
    Choice Type{"Network Camera", 1};
    Choice Category{"All", 0};
    Choice Model{"", ""};
    Choice Codec{"No data", 0};
    Choice Quantity{"1", 1};
    Choice Resolution{"No data", 0};
    Choice FrameRate{"No data", 0};
    Choice VideoQuality{"Constant bit rate", 1};
    Choice CBR{"1.5M", 1.5};
    Choice FixedQuality{"Excellent", 1};
    Choice UserDefined{"1", 1};
    Choice RecordMode{"Schedule", 1};
};

// Recording hours per day and days, used when the record mode is "Schedule".
struct ScheduleMode {
    Choice HoursDay{"1", 1};
    Choice Days{"1", 1};
};

// Seconds per motion event, events per hour, hours per day and days, used for "Motion".
struct MotionMode {
    Choice Seconds{"1", 1};
    Choice TimesHour{"1", 1};
    Choice Hours{"1", 1};
    Choice Days{"1", 1};
};

struct PowerData {
    Choice Type{"Network Camera", 1};
    Choice Category{"All", 0};
    Choice Model{"", ""};
    Choice Quantity{"1", 1};
};

// Lens settings: Lens is 0 for the camera's own lens, otherwise the accessory's model number.
// Distance, height and width in metres, focal length in millimetres. The camera is mounted
// MountingHeight metres above the ground, the target (a face) is TargetHeight metres above it,
// and the line of sight is tilted Tilt degrees down (negative: up).
struct LensData {
    Choice Type{"Network Camera", 1};
    Choice Category{"All", 0};
    Choice Model{"", ""};
    Choice Lens{"Default", 0};
    Choice Distance{"1", 1};
    Choice Height{"1", 1};
    Choice Width{"1", 1};
    Choice FocalLength{"", 0};
    Choice MountingHeight{"3", 3};
    Choice TargetHeight{"1.6", 1.6};
    Choice Tilt{"0", 0};
};

// System selector settings: Channel takes the part of the quantity; it always works at a constant
// bit rate, so FixedQuality and UserDefined keep their defaults.
struct SystemSelectorData {
    Choice Type{"Network Camera", 1};
    Choice Category{"All", 0};
    Choice Model{"", ""};
    Choice Channel{"16", 16};
    Choice Codec{"No data", 0};
    Choice Resolution{"No data", 0};
    Choice FrameRate{"No data", 0};
    Choice VideoQuality{"Constant bit rate", 1};
    Choice CBR{"2M", 2};
    Choice FixedQuality{"Excellent", 1};
    Choice UserDefined{"1", 1};
    Choice RecordMode{"Schedule", 1};
};

// What a picker or the number pop-up hands back for one settings row.
struct SettingData {
    int itemType = 0;
    std::string name;
    Value value;
};

// One line of a result: the label shown, the value, and the sort key of the result screen.
struct ResultRow {
    std::string name;
    Value value;
    int order = 0;
    bool operator==(const ResultRow& other) const = default;
};

// A keyed set of result rows, in the order they were set.
class ResultRecord {
public:
    void set(std::string_view key, std::string label, Value value, int order);
    const ResultRow* find(std::string_view key) const;
    // The row's value; nothing when the record lacks the row.
    const Value& value(std::string_view key) const;
    const std::vector<std::pair<std::string, ResultRow>>& rows() const { return rows_; }
    // The rows a result screen lists: by ascending order, "Device" first among equal orders and
    // the others as set, without ModelNO.
    std::vector<ResultRow> listed() const;

private:
    std::vector<std::pair<std::string, ResultRow>> rows_;
};

// The system selector's result: the model (product name / model number) and three sections.
struct SystemSelectorResult {
    Choice ModelNO;
    ResultRecord LiveView;
    ResultRecord Matrix;
    ResultRecord Recording;
};

// A calculator's result: the bandwidth, power and lens calculators give a ResultRecord, the
// system selector its SystemSelectorResult.
using CalculatedResult = std::variant<ResultRecord, SystemSelectorResult>;

// True when the list holds a Choice with exactly this value: numbers compare as numbers,
// texts (model numbers) as texts.
bool sameValue(const Value& a, const Value& b);
bool containsValue(const Choices& list, const Value& value);

// True for a value that is the number 0 ("No data", "All", "Default").
bool isZero(const Value& value);

// The system selector's channels x bit rate per channel in Mbps; 0 when either is 0.
double totalBitRate(const SystemSelectorData& data);
// The recording tier of a total bit rate: 100, 200 or 300 Mbps (the recording table's
// MaxBitRate, which the catalogue's query looks up).
int bitRateTier(double totalBitRate);

}  // namespace quellon
