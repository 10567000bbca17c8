#pragma once
// The system selector: the PCs for live view, matrix view and recording of 16 or 32 channels of
// one model, from the reference tables of the catalogue; and its own choice lists.

#include <optional>
#include <string>

#include "records/CalculatorRecords.h"

namespace quellon {

class DataBaseController;

// Choice lists; a list without entries is no list.
std::optional<Choices> getSystemSelectorChannels();
// The model's codecs without MJPEG.
std::optional<Choices> getSystemSelectorCodecs(DataBaseController& db, const SystemSelectorData& data);
// Reference sizes for channel and codec that the model can deliver with that codec, smallest first.
std::optional<Choices> getSystemSelectorResolutions(DataBaseController& db, const SystemSelectorData& data);
// Frame rates (value: the frame-rate attribute) and bit rates ("2M" / 2) of the reference table.
std::optional<Choices> getSystemSelectorFrameRates(DataBaseController& db, const SystemSelectorData& data);
std::optional<Choices> getSystemSelectorBitRates(DataBaseController& db, const SystemSelectorData& data);
// The reference resolutions by ascending pixel count, up to the largest of the model's.
std::optional<Choices> limitResolutions(DataBaseController& db, const std::optional<Choices>& reference,
                                        const std::optional<Choices>& model);

// The bit rate goes to "No data" without a list, or to the lowest when it is not in the list.
void checkBitRate(DataBaseController& db, SystemSelectorData& data);

// Storage text of the recording PC ("14.06 GB"), "No data" without a picture size. `rc` (when
// given): the result code of the catalogue read.
std::string calculateRecordingStorage(DataBaseController& db, const SystemSelectorData& data,
                                      const ScheduleMode& schedule, const MotionMode& motion, int* rc = nullptr);
// Number of recording PCs: the total bit rate over the highest tier, rounded up (0 for none).
long long recordingPcsFor(double totalBitRate);
long long calculateRecordingQuantity(const SystemSelectorData& data);

// `rc` (when given): the result code of the catalogue reads (after a failed one nothing more is
// read); the result is not to be shown when a read failed.
SystemSelectorResult calculateSystemSelector(DataBaseController& db, const SystemSelectorData& data,
                                             const ScheduleMode& schedule, const MotionMode& motion,
                                             int* rc = nullptr);

}  // namespace quellon
