/*
 * Builds the selector's choice lists from catalogue queries and fills the three result sections.
 * The lists depend on one another: codecs need the model, resolutions need channel, codec and
 * model, and frame and bit rates need channel, codec and resolution, so a change early in that
 * chain can make later choices stale. calculateSystemSelector reads the view rows, then the
 * recording row, then the picture size, passing one result code along so that a failure stops the
 * later reads. Texts that could not be found become "No data" instead of leaving a gap.
 */
#include "calculators/SystemSelectorCalculation.h"

#include <algorithm>
#include <cmath>

#include "calculators/BandwidthCalculation.h"
#include "db/DataBaseController.h"

namespace quellon {

namespace {
constexpr double kHighestTier = 300;       // what one recording PC takes

// Gives callers a single test for "nothing to choose": a list that is present has at least one
// entry, which checkBitRate relies on when it takes front().
std::optional<Choices> listOrNothing(Choices list) {
    if (list.empty()) return std::nullopt;
    return list;
}

// "No data" for a missing mode row or an empty (NULL) column; an empty text stays empty.
Value shownOrNoData(const Row* row, const char* column) {
    if (!row) return "No data";
    const Value& value = row->get(column);
    if (value.isNull()) return "No data";
    return value;
}
}  // namespace

std::optional<Choices> getSystemSelectorChannels() { return Choices{{"16", 16}, {"32", 32}}; }

std::optional<Choices> getSystemSelectorCodecs(DataBaseController& db, const SystemSelectorData& data) {
    auto codecs = db.getAvailableCompressionWithModel(data.Model.value);
    if (!codecs) return std::nullopt;
    // An entry is dropped only when both its value and its name match; another codec with the
    // value 24, or an MJPEG entry with another value, stays.
    std::erase_if(*codecs, [](const Choice& c) { return sameValue(c.value, 24) && c.name == "MJPEG"; });
    return listOrNothing(std::move(*codecs));
}

std::optional<Choices> limitResolutions(DataBaseController& db, const std::optional<Choices>& reference,
                                        const std::optional<Choices>& model) {
    // Without a model list there is no upper limit to apply, so the reference list is not passed
    // through unfiltered.
    if (!reference || !model) return std::nullopt;
    auto byPixels = [&db](const Choices& list) {
        std::vector<std::pair<double, Choice>> sized;
        // A choice whose pixel count is unknown counts as 0, so it sorts first and passes the
        // limit below.
        for (const Choice& choice : list)
            sized.emplace_back(db.getResolutionOfAttributeID(choice.value).value_or(0), choice);
        // Choices with equal pixel counts keep the order they had in the incoming list, because
        // the sort is stable.
        std::stable_sort(sized.begin(), sized.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return sized;
    };
    auto modelSizes = byPixels(*model);
    // back() on the next line needs at least one entry.
    if (modelSizes.empty()) return std::nullopt;
    // The sort is ascending, so the last entry holds the model's maximum. With model sizes of
    // 300000 and 2000000 pixels, a reference size of 2000000 stays and one of 3000000 goes.
    double largest = modelSizes.back().first;
    Choices limited;
    for (auto& [pixels, choice] : byPixels(*reference))
        if (pixels <= largest) limited.push_back(choice);
    return listOrNothing(std::move(limited));
}

std::optional<Choices> getSystemSelectorResolutions(DataBaseController& db, const SystemSelectorData& data) {
    return limitResolutions(db, db.getAvailableResolutionOfSystemSelector(data.Channel.value, data.Codec.value),
                            db.getAvailableResolutionWithModel(data.Model.value, data.Codec.value));
}

std::optional<Choices> getSystemSelectorFrameRates(DataBaseController& db, const SystemSelectorData& data) {
    Choices list;
    for (const Value& rate :
         db.getAvailableFrameRateOfSystemSelector(data.Channel.value, data.Codec.value, data.Resolution.value)) {
        std::string name = numberText(rate.toReal());
        // The choice carries the attribute looked up by the rate's text, not the rate itself, so
        // the text from numberText must match the catalogue's spelling of the attribute. The bit
        // rates below carry the plain number instead.
        list.push_back(Choice{name, db.getAttributeID(name)});
    }
    return listOrNothing(std::move(list));
}

std::optional<Choices> getSystemSelectorBitRates(DataBaseController& db, const SystemSelectorData& data) {
    Choices list;
    for (const Value& rate :
         db.getAvailableBitRateOfSystemSelector(data.Channel.value, data.Codec.value, data.Resolution.value))
        list.push_back(Choice{numberText(rate.toReal()) + "M", rate.toReal()});
    return listOrNothing(std::move(list));
}

// Call this after channel, codec or resolution has changed, since the list is queried with their
// current values. A rate still in the new list is left alone.
void checkBitRate(DataBaseController& db, SystemSelectorData& data) {
    auto rates = getSystemSelectorBitRates(db, data);
    // The value 0 makes the recording storage come out as 0 megabytes. The fallback below takes
    // the first entry, which is the lowest rate only as long as the query delivers ascending
    // rates; nothing here sorts them.
    if (!rates) data.CBR = Choice{"No data", 0};
    else if (!containsValue(*rates, data.CBR.value)) data.CBR = rates->front();
}

std::string calculateRecordingStorage(DataBaseController& db, const SystemSelectorData& data,
                                      const ScheduleMode& schedule, const MotionMode& motion, int* rc) {
    // Width and height serve only as a test that the picture size is known; they do not enter the
    // sum, which rests on the bit rate.
    Row size = db.getDataOfResolution(data.Resolution.value, rc);
    if (!size.get("ResolutionWidth").number() || !size.get("ResolutionHeight").number()) return "No data";
    // The rate is in megabits per second and per channel, hence the division by 8. A rate of 2 on
    // 16 channels for 1 hour on 1 day gives 2 * 3600 / 8 * 16 = 14400 megabytes.
    double r = data.CBR.value.toReal(), channel = data.Channel.value.toReal();
    double megabytes;
    // Motion recording counts only the recorded seconds: 10 seconds, 6 times an hour, 24 hours, 30
    // days make 43200 seconds. Any mode value other than 2 is calculated by the schedule.
    if (data.RecordMode.value.toInteger() == 2)
        megabytes = r * motion.Seconds.value.toReal() * motion.TimesHour.value.toReal() * motion.Hours.value.toReal() *
                    motion.Days.value.toReal() / 8 * channel;
    else
        megabytes = r * 60 * 60 * schedule.HoursDay.value.toReal() * schedule.Days.value.toReal() / 8 * channel;
    return storageWithUnit(megabytes).text();
}

long long recordingPcsFor(double total) {
    // Keeps a negative total from turning into a negative number of PCs.
    if (total <= 0) return 0;
    // A started tier needs a whole PC: 300 gives 1, 301 gives 2.
    return static_cast<long long>(std::ceil(total / kHighestTier));
}

long long calculateRecordingQuantity(const SystemSelectorData& data) { return recordingPcsFor(totalBitRate(data)); }

SystemSelectorResult calculateSystemSelector(DataBaseController& db, const SystemSelectorData& data,
                                             const ScheduleMode& schedule, const MotionMode& motion, int* rc) {
    // The reads report into a local code because `rc` may be null, while the steps below must be
    // able to test the outcome in either case.
    int code = Database::kOk;
    if (rc) *rc = code;
    // A later row of a mode replaces an earlier one; other modes are ignored.
    std::optional<Row> liveView, matrix;
    for (Row& row : db.getResultOfSystemSelector(data, &code)) {
        const std::string mode = row.text("SystemMode");
        if (mode == "LiveView") liveView = row;
        else if (mode == "Matrix") matrix = row;
    }

    SystemSelectorResult result;
    result.ModelNO = data.Model;
    auto fillView = [&](ResultRecord& section, const std::optional<Row>& row) {
        // A null source stands for a mode without a row; the section then still names the device
        // and shows "No data" for the rest.
        const Row* source = row ? &*row : nullptr;
        section.set("ProductName", "Device", data.Model.name, 0);
        section.set("Operating", "Operating", shownOrNoData(source, "Operating"), 1);
        section.set("Processor", "Processor", shownOrNoData(source, "Processor"), 2);
        section.set("RAM", "RAM", shownOrNoData(source, "RAM"), 3);
        // The record's key and the catalogue's column are spelled differently here, so they cannot
        // be swapped for one another.
        section.set("GraphicCard", "Graphic card", shownOrNoData(source, "GraphicsCard"), 4);
        section.set("NIC", "NIC", shownOrNoData(source, "NIC"), 6);
        section.set("Quantity", "Quantity", shownOrNoData(source, "Quantity"), 7);
    };
    fillView(result.LiveView, liveView);
    fillView(result.Matrix, matrix);

    // After a failed read the others would only wait as long again.
    Rows recordingRows;
    if (code == Database::kOk) recordingRows = db.getResultOfRecordingMode(data, &code);
    // When several rows come back the last one counts, as with the views. The pointer refers into
    // recordingRows, which must stay unchanged until the section is filled.
    const Row* recording = recordingRows.empty() ? nullptr : &recordingRows.back();
    ResultRecord& section = result.Recording;
    section.set("ProductName", "Device", data.Model.name, 0);
    section.set("Operating", "Operating", shownOrNoData(recording, "Operating"), 0);
    section.set("Processor", "Processor", shownOrNoData(recording, "Processor"), 1);
    section.set("RAM", "RAM", shownOrNoData(recording, "RAM"), 2);
    section.set("HardDrive", "Hard Drive", shownOrNoData(recording, "HardDrive"), 3);
    std::string storage = "No data";
    // This read can fail too and then changes the code, so `rc` is written only after it.
    if (code == Database::kOk) storage = calculateRecordingStorage(db, data, schedule, motion, &code);
    if (rc) *rc = code;
    section.set("Storage", "Storage", storage, 4);
    section.set("NIC", "NIC", shownOrNoData(recording, "NIC"), 5);
    // Worked out from the settings alone, so a number stands here even when the reads failed; the
    // caller has to check `rc` before showing it.
    section.set("Quantity", "Quantity", calculateRecordingQuantity(data), 6);
    return result;
}

}  // namespace quellon
