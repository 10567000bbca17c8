#pragma once
// Bandwidth and storage of a group of identical cameras under schedule or motion recording.

#include <optional>
#include <string>

#include "records/CalculatorRecords.h"

namespace quellon {

class DataBaseController;

// A storage amount after the unit steps: megabytes stepped up by 1024 to GB and then TB, and
// rounded to two decimals after the steps.
struct StorageAmount {
    double amount = 0;
    std::string unit;
    std::string text() const { return numberText(amount) + " " + unit; }
};
StorageAmount storageWithUnit(double megabytes);

// Bit rate in Mbps of one camera at 704 x 480 and 30 fps for the codec and quality level;
// 0 for a codec without a fixed-quality table or a level outside 1..5.
double fixedQualityFactor(const Value& codec, const Value& fixedQuality);

// Bit rate in Mbps of one camera of the record's model and video settings; nothing without the
// picture size or a frame rate that is a number. `rc` (when given): the result code of the
// catalogue reads; after a failed one nothing more is read.
std::optional<double> cameraBitRate(DataBaseController& db, const BandwidthAndStorageData& data, int* rc = nullptr);

// Recording hours (hours a day x days) and megabytes that one camera at `bitRate` Mbps records
// under the record mode: the whole schedule, or the motion events' seconds.
double recordedHours(const BandwidthAndStorageData& data, const ScheduleMode& schedule, const MotionMode& motion);
double recordedMegabytes(double bitRate, const BandwidthAndStorageData& data, const ScheduleMode& schedule,
                         const MotionMode& motion);

// The result of the three bandwidth records (labels and orders of the bandwidth result). `rc`
// (when given): the result code of its catalogue reads; the result is not to be shown when a
// read failed.
ResultRecord calculateBandwidthAndStorage(DataBaseController& db, const BandwidthAndStorageData& data,
                                          const ScheduleMode& schedule, const MotionMode& motion, int* rc = nullptr);

}  // namespace quellon
