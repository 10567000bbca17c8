/*
 * Works out bandwidth and storage from the calculator's choices. calculateBandwidthAndStorage gets
 * the rate of one camera from cameraBitRate, and recordedMegabytes turns that rate and the
 * recording times into megabytes; both figures are multiplied by the quantity. Without a picture
 * size or frame rate there is no rate, and the record carries "No Data" texts instead. Video
 * quality and record mode are plain numbers tested in more than one function, so a new value has
 * to be handled in each.
 */
#include "calculators/BandwidthCalculation.h"

#include "db/DataBaseController.h"
#include "records/AppConstant.h"

namespace quellon {

namespace {
constexpr double kReferencePixels = 337920;  // 704 x 480, the picture of the quality tables
constexpr double kReferenceFps = 30;         // the frame rate of the quality tables
constexpr double kUnitStep = 1024;           // MB -> GB -> TB
}  // namespace

StorageAmount storageWithUnit(double megabytes) {
    StorageAmount storage{megabytes, "MB"};
    // Exactly 1024 MB already becomes 1 GB, and 2097152 MB becomes 2 TB. TB is the last step, so
    // larger amounts stay in it.
    if (storage.amount >= kUnitStep) {
        storage.amount /= kUnitStep;
        storage.unit = "GB";
        if (storage.amount >= kUnitStep) {
            storage.amount /= kUnitStep;
            storage.unit = "TB";
        }
    }
    // Rounded after the unit is chosen, so 1023.999 MB is shown as 1024 MB, not as 1 GB.
    storage.amount = roundHalfUp(storage.amount, 2);
    return storage;
}

double fixedQualityFactor(const Value& codec, const Value& fixedQuality) {
    const FixQualityTable* table = nullptr;
    double code = codec.toReal();
    if (code == 23) table = &Fix_Quality_H264Table;
    else if (code == 24) table = &Fix_Quality_MJPEGTable;
    else if (code == 26) table = &Fix_Quality_MPEG4Table;
    else return 0;
    double level = fixedQuality.toReal();
    // Counting starts at 1, so entry 0 is never returned: a level of 0, a fraction or a number
    // past the table gives 0.
    for (size_t index = 1; index < table->Quality.size(); ++index)
        if (level == static_cast<double>(index)) return table->Quality[index];
    return 0;
}

std::optional<double> cameraBitRate(DataBaseController& db, const BandwidthAndStorageData& data, int* rc) {
    int code = Database::kOk;
    if (rc) *rc = code;
    // Picture size.
    Row size = db.getDataOfResolution(data.Resolution.value, &code);
    if (code != Database::kOk) {
        if (rc) *rc = code;
        return std::nullopt;
    }
    std::optional<double> width = size.get("ResolutionWidth").number();
    std::optional<double> height = size.get("ResolutionHeight").number();
    // rc is still kOk here, which lets the caller tell a size that is missing from a query that
    // failed.
    if (!width || !height) return std::nullopt;

    // Frame rate: 0 counts as a rate; a name that is not a number is missing data.
    double fps = 0;
    if (!isZero(data.FrameRate.value)) {
        auto parsed = parseDecimal(db.getAttributeName(data.FrameRate.value, rc));
        if (!parsed) return std::nullopt;
        fps = parsed->real;
    }

    // The size and frame rate checks come before this choice, so missing data gives no rate even
    // for 1 and 3, which use neither.
    switch (data.VideoQuality.value.toInteger()) {
        case 1: return data.CBR.value.toReal();
        // The table's factor is scaled in proportion to pixels and frame rate: 1408 x 960 at 15
        // fps has 4 times the pixels and half the rate, so the result is twice the factor.
        case 2:
            return *width * *height / kReferencePixels * fixedQualityFactor(data.Codec.value, data.FixedQuality.value) *
                   (fps / kReferenceFps);
        case 3: return data.UserDefined.value.toReal();
        default: return 0.0;
    }
}

double recordedHours(const BandwidthAndStorageData& data, const ScheduleMode& schedule, const MotionMode& motion) {
    // Mode 2 takes the motion settings, and any other value falls to the schedule: 24 hours on 7
    // days give 168.
    if (data.RecordMode.value.toInteger() == 2) return motion.Hours.value.toReal() * motion.Days.value.toReal();
    return schedule.HoursDay.value.toReal() * schedule.Days.value.toReal();
}

double recordedMegabytes(double r, const BandwidthAndStorageData& data, const ScheduleMode& schedule,
                         const MotionMode& motion) {
    // Seconds times events per hour is the time recorded in an hour, and the 8 turns megabits into
    // megabytes. At 4 Mbps, 10 seconds 6 times an hour, 24 hours on 7 days give 5040 MB.
    if (data.RecordMode.value.toInteger() == 2)
        return r * motion.Seconds.value.toReal() * motion.TimesHour.value.toReal() * motion.Hours.value.toReal() *
               motion.Days.value.toReal() / 8;
    // At 4 Mbps, 24 hours on 7 days give 302400 MB, which storageWithUnit shows as 295.31 GB.
    return r * 60 * 60 * schedule.HoursDay.value.toReal() * schedule.Days.value.toReal() / 8;
}

ResultRecord calculateBandwidthAndStorage(DataBaseController& db, const BandwidthAndStorageData& data,
                                          const ScheduleMode& schedule, const MotionMode& motion, int* rc) {
    std::string qualityText;
    switch (data.VideoQuality.value.toInteger()) {
        case 1: qualityText = data.CBR.name; break;
        case 2: qualityText = data.FixedQuality.name; break;
        case 3: qualityText = numberText(data.UserDefined.value.toReal()) + "M"; break;
        default: break;
    }

    Value hours;  // stays empty without picture size or frame rate
    std::string bandwidthText = "No Data", storageText = "No Data ";
    // A rate of 0 counts as a result and is shown as figures; only an empty one leaves the texts
    // above.
    if (std::optional<double> r = cameraBitRate(db, data, rc)) {
        double quantity = data.Quantity.value.toReal();
        bandwidthText = numberText(roundHalfUp(*r * quantity, 2));
        // Hours are the recording time of one camera and are not multiplied by the quantity.
        hours = recordedHours(data, schedule, motion);
        // The quantity goes in before the unit is chosen: 4 cameras of 300 MB each make 1200 MB,
        // shown as 1.17 GB.
        storageText = storageWithUnit(recordedMegabytes(*r, data, schedule, motion) * quantity).text();
    }

    ResultRecord result;
    result.set("ModelNO", "ModelNO", data.Model.value, 0);
    result.set("ProductName", "Device", data.Model.name, 1);
    result.set("Quantity", "Quantity", data.Quantity.value, 2);
    result.set("RecordMode", "Record Mode", data.RecordMode.name, 3);
    result.set("Codec", "Codec", data.Codec.name, 4);
    result.set("Resolution", "Resolution", data.Resolution.name, 5);
    result.set("Fps", "Fps", data.FrameRate.name, 6);
    result.set("VideoQuality", "Video quality", qualityText, 7);
    result.set("Hours", "Hours", hours, 8);
    result.set("Bandwidth", "Total Bandwidth", bandwidthText + " Mbps", 9);
    result.set("Storage", "Total Storage", storageText, 10);
    return result;
}

}  // namespace quellon
