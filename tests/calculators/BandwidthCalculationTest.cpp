/*
 * Checks the bandwidth and storage calculator against worked examples. Each row of a table is
 * written into the calculator's input data, the calculation is run, and the texts of the result
 * record are compared with the row. The expected texts follow from two sums: bandwidth is one
 * camera's rate times the quantity, and storage in MB is bandwidth / 8 times the recorded seconds,
 * divided by 1024 for each larger unit. A second test holds the labels and order of the listed
 * rows.
 */
#include <array>

#include "CalculatorFixture.h"
#include "records/AppConstant.h"

namespace quellon {
namespace {

class BandwidthCalculationTest : public test::CalculatorFixture {
protected:
    void SetUp() override {
        // gtest calls just this override, so the base fixture's preparation has to be called by
        // hand, and it comes before the attributes.
        CalculatorFixture::SetUp();
        commonAttributes();
    }
};

// The name is the number's own text, which is what the result's Quantity is later compared with.
Choice number(double value) { return Choice{numberText(value), value}; }

struct BandwidthCase {
    const char* what;
    Choice codec, resolution, frameRate;
    // Used less one as an index into videoQualityChoices(), so it must stay within 1 to 3.
    int quality;        // 1 constant bit rate, 2 fixed quality, 3 user defined
    Choice setting;     // the CBR, fixed-quality or user-defined Choice of that mode
    int quantity;
    int recordMode;     // 1 schedule: {hours a day, days}; 2 motion: {seconds, times an hour, hours, days}
    // A schedule case fills two places; the other two are 0 and not read.
    std::array<double, 4> pattern;
    const char* bandwidth;
    // Matched to the character: without a value the text is "No Data " with its trailing space and
    // no unit, while bandwidth keeps its "Mbps".
    const char* storage;
    const char* hours;  // nullptr: no value
    const char* qualityText;
};

const Choice H264{"H.264", 23}, MJPEG{"MJPEG", 24}, NoCodec{"No data", 0};
const Choice R800{"800x600", 200}, R704{"704x480", 201}, R640{"640x480", 202}, NoResolution{"No data", 0};
// The three odd frame rates differ in effect: NoFrameRate gives a bandwidth of 0, while FNil and
// FText leave the result without values.
const Choice F30{"30", 300}, F15{"15", 301}, NoFrameRate{"No data", 0}, FNil{"?", 999}, FText{"full", 303};

const BandwidthCase kCases[] = {
    {"defaults", H264, R800, F30, 1, {"1.5M", 1.5}, 1, 1, {1, 1}, "1.5 Mbps", "675 MB", "1", "1.5M"},
    {"16 cameras at 4M for 30 days steps twice", H264, R800, F30, 1, {"4M", 4}, 16, 1, {24, 30},
     "64 Mbps", "19.78 TB", "720", "4M"},
    {"fixed Excellent H.264 800x600", H264, R800, F30, 2, {"Excellent", 1}, 1, 1, {1, 1},
     "3.41 Mbps", "1.5 GB", "1", "Excellent"},
    {"fixed Medium MJPEG 640x480 15 fps, motion", MJPEG, R640, F15, 2, {"Medium", 5}, 4, 2, {10, 6, 12, 7},
     "23.73 Mbps", "14.6 GB", "84", "Medium"},
    {"fixed quality at the reference picture is the table value", MJPEG, R704, F30, 2, {"Excellent", 1}, 1, 1,
     {1, 1}, "26.5 Mbps", "11.65 GB", "1", "Excellent"},
    {"user defined", H264, R800, F30, 3, {"2.5", 2.5}, 1, 1, {1, 1}, "2.5 Mbps", "1.1 GB", "1", "2.5M"},
    {"smallest motion pattern rounds after the unit", H264, R800, F30, 1, {"1.5M", 1.5}, 1, 2, {1, 1, 1, 1},
     "1.5 Mbps", "0.19 MB", "1", "1.5M"},
    {"exactly 1024 MB is 1 GB", H264, R800, F30, 1, {"16M", 16}, 1, 2, {32, 16, 1, 1}, "16 Mbps", "1 GB", "1", "16M"},
    {"just below 1024 MB stays in MB", H264, R800, F30, 3, {"1.999998", 1.999998}, 4096, 2, {1, 1, 1, 1},
     "8191.99 Mbps", "1024 MB", "1", "1.999998M"},
    {"constant bit rate still needs a resolution", H264, NoResolution, F30, 1, {"1.5M", 1.5}, 1, 1, {1, 1},
     "No Data Mbps", "No Data ", nullptr, "1.5M"},
    {"frame rate without an attribute", H264, R800, FNil, 1, {"1.5M", 1.5}, 1, 1, {1, 1},
     "No Data Mbps", "No Data ", nullptr, "1.5M"},
    {"frame rate whose name is not a number", H264, R800, FText, 2, {"Excellent", 1}, 1, 1, {1, 1},
     "No Data Mbps", "No Data ", nullptr, "Excellent"},
    {"frame rate No data counts as 0 fps", H264, R800, NoFrameRate, 2, {"Excellent", 1}, 1, 1, {1, 1},
     "0 Mbps", "0 MB", "1", "Excellent"},
    {"codec without a quality table", NoCodec, R800, F30, 2, {"Excellent", 1}, 1, 1, {1, 1}, "0 Mbps", "0 MB", "1",
     "Excellent"},
};

TEST_F(BandwidthCalculationTest, WorkedCasesGiveTheirTexts) {
    for (const BandwidthCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // One calculator serves the whole loop, so it is renewed before a case sets its inputs.
        calc.renew();
        auto& data = calc.BandwidthAndStorageData;
        data.Model = {"Camera A", "CAM-A"};
        data.Codec = c.codec;
        data.Resolution = c.resolution;
        data.FrameRate = c.frameRate;
        data.VideoQuality = calc.videoQualityChoices()[static_cast<size_t>(c.quality - 1)];
        // Just the setting that belongs to the chosen quality mode is filled in; the other two
        // stay as renew() left them.
        if (c.quality == 1) data.CBR = c.setting;
        if (c.quality == 2) data.FixedQuality = c.setting;
        if (c.quality == 3) data.UserDefined = c.setting;
        data.Quantity = number(c.quantity);
        data.RecordMode = calc.recordModeChoices()[static_cast<size_t>(c.recordMode - 1)];
        if (c.recordMode == 1) {
            calc.ScheduleMode.HoursDay = number(c.pattern[0]);
            calc.ScheduleMode.Days = number(c.pattern[1]);
        } else {
            calc.MotionMode.Seconds = number(c.pattern[0]);
            calc.MotionMode.TimesHour = number(c.pattern[1]);
            calc.MotionMode.Hours = number(c.pattern[2]);
            calc.MotionMode.Days = number(c.pattern[3]);
        }

        calc.calculateUserData(HISTORY_BANDWIDTH_AND_STORAGE);
        auto result = calc.getCalculatedResult(HISTORY_BANDWIDTH_AND_STORAGE);
        // Guards the dereference below; a case without a result ends the whole test, while a wrong
        // text lets the remaining cases run.
        ASSERT_TRUE(result);
        const ResultRecord& r = std::get<ResultRecord>(*result);
        EXPECT_EQ(r.value("Bandwidth").text(), c.bandwidth);
        EXPECT_EQ(r.value("Storage").text(), c.storage);
        // A missing Hours must be null, not merely an empty or "No Data" text.
        if (c.hours) EXPECT_EQ(r.value("Hours").text(), c.hours);
        else EXPECT_TRUE(r.value("Hours").isNull());
        EXPECT_EQ(r.value("VideoQuality").text(), c.qualityText);
        EXPECT_EQ(r.value("RecordMode").text(), c.recordMode == 1 ? "Schedule" : "Motion");
        EXPECT_EQ(r.value("Codec").text(), c.codec.name);
        EXPECT_EQ(r.value("Resolution").text(), c.resolution.name);
        EXPECT_EQ(r.value("Fps").text(), c.frameRate.name);
        EXPECT_EQ(r.value("Quantity").text(), numberText(c.quantity));
    }
}

TEST_F(BandwidthCalculationTest, ResultRowsCarryTheirLabelsInOrderWithTheModelUnlisted) {
    calc.BandwidthAndStorageData.Model = {"Camera A", "CAM-A"};
    calc.calculateUserData(HISTORY_BANDWIDTH_AND_STORAGE);
    const ResultRecord& r = std::get<ResultRecord>(*calc.getCalculatedResult(HISTORY_BANDWIDTH_AND_STORAGE));
    // The model number can be read by its key although the labels below don't include it.
    EXPECT_EQ(r.value("ModelNO").text(), "CAM-A");
    std::vector<std::string> labels;
    for (const ResultRow& row : r.listed()) labels.push_back(row.name);
    // These are display labels, not the keys value() takes: "Total Bandwidth" here is "Bandwidth"
    // there. Being an ASSERT, it also keeps front() below from running on an empty list.
    ASSERT_EQ(labels, (std::vector<std::string>{"Device", "Quantity", "Record Mode", "Codec", "Resolution", "Fps",
                                                "Video quality", "Hours", "Total Bandwidth", "Total Storage"}));
    EXPECT_EQ(r.listed().front().value.text(), "Camera A");
}

}  // namespace
}  // namespace quellon
