/*
 * Checks which PCs the calculator proposes for a camera selection, and which choices and storage
 * it gives with them. The fixture fills one table with live view and matrix PCs for 16 channels
 * and another with recording PCs by bit rate tier. A test enters its selection with select();
 * calculate() then runs the calculation and reads back the stored result. Live view and matrix
 * need a row that matches the selection, whereas recording goes by channels times bit rate. The
 * selection and recording pattern live in the shared calc object, so a value set once holds for
 * later calculations in the same test.
 */
#include "calculators/SystemSelectorCalculation.h"
#include "CalculatorFixture.h"
#include "records/AppConstant.h"

namespace quellon {
namespace {

class SystemSelectorCalculationTest : public test::CalculatorFixture {
protected:
    void SetUp() override {
        CalculatorFixture::SetUp();
        commonAttributes();
        // S-1: H.264 up to 704 x 480, and MJPEG.
        camera("S-1", "Selector camera", 74);
        // The ids are those of the choices used further down: codec 23 is H.264 and 24 MJPEG, size
        // 203 is 352x240, 201 is 704x480 and 202 is 640x480, frame rate 300 is 30 and 301 is 15.
        video("S-1", 23, 203, 300);
        video("S-1", 23, 201, 300);
        video("S-1", 24, 202, 301);
        // S-MJ: MJPEG only.
        camera("S-MJ", "MJPEG camera", 74);
        video("S-MJ", 24, 202, 301);
        // Reference rows for 16 channels of H.264: 800 x 600, 704 x 480 and 352 x 240, listed in
        // no particular order.
        sql("INSERT INTO SystemSelector (SystemID, SystemMode, Codec, ResolutionW, ResolutionH, FrameRate, BitRate,"
            " Channel, Operating, Processor, RAM, GraphicsCard, HardDrive, Storage, NIC, Quantity) VALUES"
            " (1, 'LiveView', '23', 800, 600, 30, 4, 16, 'OS big', 'CPU big', '8G', 'GPU big', NULL, NULL, 'NIC', 1),"
            " (2, 'LiveView', '23', 704, 480, 30, 2, 16, 'OS old', 'CPU old', '2G', 'GPU old', NULL, NULL, 'NIC', 9),"
            " (3, 'LiveView', '23', 704, 480, 30, 2, 16, 'OS live', 'CPU live', '4G', 'GPU live', NULL, NULL, '1G NIC', 1),"
            " (4, 'Matrix', '23', 704, 480, 30, 2, 16, 'OS matrix', 'CPU matrix', NULL, '', NULL, NULL, '1G NIC', 2),"
            " (5, 'Other', '23', 704, 480, 30, 2, 16, 'ignored', 'ignored', 'ignored', 'ignored', NULL, NULL, 'x', 5),"
            " (6, 'LiveView', '23', 704, 480, 15, 6, 16, 'OS slow', 'CPU slow', '4G', 'GPU', NULL, NULL, 'NIC', 1),"
            " (7, 'LiveView', '23', 352, 240, 30, 4, 16, 'OS small', 'CPU', '2G', 'GPU', NULL, NULL, 'NIC', 1),"
            " (8, 'LiveView', '23', 352, 240, 15, 2, 16, 'OS small', 'CPU', '2G', 'GPU', NULL, NULL, 'NIC', 1),"
            " (9, 'LiveView', '24', 640, 480, 15, 2, 16, 'OS mjpeg', 'CPU', '2G', 'GPU', NULL, NULL, 'NIC', 1)");
        // MaxBitRate is the upper end of a tier. The 300 tier has two rows with different texts,
        // so a test can tell which of them was used.
        sql("INSERT INTO RecordingMode (RecordingID, MaxBitRate, Operating, Processor, RAM, HardDrive, Storage, NIC) VALUES"
            " (1, 100, 'Rec OS 100', 'Rec CPU', '4G', '2T', NULL, 'Rec NIC'),"
            " (2, 200, 'Rec OS 200', 'Rec CPU', '8G', '4T', NULL, 'Rec NIC'),"
            " (3, 300, 'Rec OS 300 old', 'Rec CPU', '16G', '8T', NULL, 'Rec NIC'),"
            " (4, 300, 'Rec OS 300', 'Rec CPU', NULL, '8T', NULL, 'Rec NIC')");
    }

    SystemSelectorData& data() { return calc.SystemSelectorData; }
    // Replaces the camera and video choices but leaves the record mode and patterns as they are.
    // The channel defaults to 16, the count that the reference rows carry.
    void select(const char* model, Choice codec, Choice resolution, Choice frameRate, Choice bitRate,
                Choice channel = {"16", 16}) {
        data().Model = {"Selector camera", model};
        data().Codec = codec;
        data().Resolution = resolution;
        data().FrameRate = frameRate;
        data().CBR = bitRate;
        data().Channel = channel;
    }
    // The calculation has to run before the result is read. std::get throws if the stored result
    // is of another calculator's type.
    SystemSelectorResult calculate() {
        calc.calculateUserData(HISTORY_SYSTEM_SELECTOR);
        return std::get<SystemSelectorResult>(*calc.getCalculatedResult(HISTORY_SYSTEM_SELECTOR));
    }
};

// Choices pair a text with an id, while the reference table holds 704 and 480 or a plain 30, so
// the calculation has to translate between the two.
const Choice H264{"H.264", 23}, R704{"704x480", 201}, R352{"352x240", 203}, F30{"30", 300};

TEST_F(SystemSelectorCalculationTest, ChoiceListsComeFromTheReferenceTableWithinWhatTheModelDelivers) {
    select("S-1", H264, R352, F30, {"2M", 2});
    // MJPEG is not offered, although S-1 delivers it at 640x480 and reference row 9 has that size.
    EXPECT_EQ(test::listText(calc.getSystemSelectorAvailableItems(DATA_CODECTYPE)), "H.264/23");
    // 800 x 600 is in the reference table but larger than the camera's largest H.264 picture.
    EXPECT_EQ(test::listText(calc.getSystemSelectorAvailableItems(DATA_RESOLUTION)), "352x240/203, 704x480/201");
    // At 352x240 the table pairs 30 with 4M and 15 with 2M. Both lists still show both values, so
    // frame rate and bit rate do not narrow each other; the 6M of 704x480 stays out because the
    // size does count.
    EXPECT_EQ(test::listText(calc.getSystemSelectorAvailableItems(DATA_FRAMERATE)), "15/301, 30/300");
    EXPECT_EQ(test::listText(calc.getSystemSelectorAvailableItems(DATA_CBR)), "2M/2, 4M/4");
    // 32 is offered although the rows inserted above are for 16 channels.
    EXPECT_EQ(test::listText(calc.getSystemSelectorAvailableItems(DATA_CHANNEL)), "16/16, 32/32");
    EXPECT_FALSE(calc.getSystemSelectorAvailableItems(DATA_VIDEO_QUALITY));

    // Without MJPEG nothing is left of an MJPEG-only camera; no reference row gives no lists.
    select("S-MJ", {"MJPEG", 24}, {"640x480", 202}, {"15", 301}, {"2M", 2}, {"32", 32});
    EXPECT_FALSE(calc.getSystemSelectorAvailableItems(DATA_CODECTYPE));
    for (int item : {DATA_RESOLUTION, DATA_FRAMERATE, DATA_CBR}) {
        SCOPED_TRACE(item);
        EXPECT_FALSE(calc.getSystemSelectorAvailableItems(item));
    }
}

TEST_F(SystemSelectorCalculationTest, SixteenChannelsAtTwoMegabitsGiveTheMatchingPcsAndOneRecordingPc) {
    select("S-1", H264, R704, F30, {"2M", 2});
    SystemSelectorResult r = calculate();
    EXPECT_EQ(test::choiceText(r.ModelNO), "Selector camera/S-1");
    // A later row of a mode replaces an earlier one; rows of other modes are ignored.
    EXPECT_EQ(r.LiveView.value("Operating").text(), "OS live");
    // Rows 2 and 3 both match; row 3 wins, hence quantity 1 and not 9.
    EXPECT_EQ(r.LiveView.value("GraphicCard").text(), "GPU live");
    EXPECT_EQ(r.LiveView.value("Quantity").text(), "1");
    EXPECT_EQ(r.LiveView.value("ProductName").text(), "Selector camera");
    EXPECT_EQ(r.Matrix.value("Operating").text(), "OS matrix");
    EXPECT_EQ(r.Matrix.value("RAM").text(), "No data");  // NULL
    EXPECT_EQ(r.Matrix.value("GraphicCard").text(), "");  // an empty text stays empty
    EXPECT_EQ(r.Matrix.value("Quantity").text(), "2");
    EXPECT_EQ(r.Recording.value("Operating").text(), "Rec OS 100");
    EXPECT_EQ(r.Recording.value("HardDrive").text(), "2T");
    // 2 Mbit/s for 3600 s on 16 channels is 115200 Mbit, or 14400 MB after dividing by 8, and
    // 14400 / 1024 = 14.06.
    EXPECT_EQ(r.Recording.value("Storage").text(), "14.06 GB");
    EXPECT_EQ(r.Recording.value("Quantity").text(), "1");

    std::vector<std::string> labels;
    for (const ResultRow& row : r.Recording.listed()) labels.push_back(row.name);
    EXPECT_EQ(labels, (std::vector<std::string>{"Device", "Operating", "Processor", "RAM", "Hard Drive", "Storage",
                                                "NIC", "Quantity"}));
    labels.clear();
    for (const ResultRow& row : r.Matrix.listed()) labels.push_back(row.name);
    EXPECT_EQ(labels, (std::vector<std::string>{"Device", "Operating", "Processor", "RAM", "Graphic card", "NIC",
                                                "Quantity"}));
}

// The total picks the lowest tier that can hold it, upper end included: 16 x 6 = 96 gives tier 100
// and 32 x 4 = 128 gives tier 200. Above 300 the top tier stays and the PC count is rounded up: 32
// x 16 = 512 needs 2. A total of 0 takes the lowest tier with 0 PCs.
TEST_F(SystemSelectorCalculationTest, TotalBitRateChoosesTheRecordingTierAndTheNumberOfPcs) {
    struct Case {
        int channel;
        double bitRate;
        const char* operating;
        const char* quantity;
    } cases[] = {
        {16, 2, "Rec OS 100", "1"},   {32, 16, "Rec OS 300", "2"},  {16, 6, "Rec OS 100", "1"},
        {32, 4, "Rec OS 200", "1"},   {16, 12.5, "Rec OS 200", "1"},  // exactly 200
        {16, 6.25, "Rec OS 100", "1"},                                // exactly 100
        {32, 9.375, "Rec OS 300", "1"},  {32, 18.75, "Rec OS 300", "2"},  // exactly 300 and 600
        {32, 0, "Rec OS 100", "0"},                                   // bit rate "No data"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel * c.bitRate);
        select("S-1", H264, R704, F30, {numberText(c.bitRate) + "M", c.bitRate}, {numberText(c.channel), c.channel});
        SystemSelectorResult r = calculate();
        EXPECT_EQ(r.Recording.value("Operating").text(), c.operating);
        EXPECT_EQ(r.Recording.value("Quantity").text(), c.quantity);
    }
    // The last row of a tier is used, and its NULL columns show "No data".
    select("S-1", H264, R704, F30, {"16M", 16}, {"32", 32});
    // 32 x 16 = 512 falls in the 300 tier, where the earlier row has 16G and the last one NULL.
    EXPECT_EQ(calculate().Recording.value("RAM").text(), "No data");
}

TEST_F(SystemSelectorCalculationTest, MissingDataGivesNoDataRowsAndStorage) {
    // A frame rate and bit rate that occur for the size, but never together.
    select("S-1", H264, R704, {"15", 301}, {"2M", 2});
    SystemSelectorResult r = calculate();
    for (const char* key : {"Operating", "Processor", "RAM", "GraphicCard", "NIC", "Quantity"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(r.LiveView.value(key).text(), "No data");
        EXPECT_EQ(r.Matrix.value(key).text(), "No data");
    }
    EXPECT_EQ(r.Recording.value("Storage").text(), "14.06 GB");  // the frame rate plays no part

    select("S-1", H264, R704, F30, {"No data", 0});
    r = calculate();
    // A bit rate of 0 is calculated like any number, whereas the missing size further down turns
    // the storage into "No data".
    EXPECT_EQ(r.Recording.value("Storage").text(), "0 MB");
    EXPECT_EQ(r.Recording.value("Quantity").text(), "0");
    EXPECT_EQ(r.LiveView.value("Operating").text(), "No data");

    select("S-1", H264, {"No data", 0}, F30, {"2M", 2});
    EXPECT_EQ(calculate().Recording.value("Storage").text(), "No data");
}

TEST_F(SystemSelectorCalculationTest, StorageUsesTheSelectorsOwnRecordingPattern) {
    select("S-1", H264, R704, F30, {"2M", 2});
    calc.ScheduleMode.HoursDay = {"24", 24};  // the bandwidth calculator's pattern plays no part
    calc.SystemSelectorScheduleMode.HoursDay = {"2", 2};
    // Twice the hours of the default pattern doubles 14400 MB to 28800 MB. With the other
    // calculator's 24 hours it would be far more.
    EXPECT_EQ(calculate().Recording.value("Storage").text(), "28.13 GB");
    data().RecordMode = {"Motion", 2};
    // The schedule set above stays in place but no longer counts in motion mode. The product is
    // 20160 MB, and 20160 / 1024 = 19.69.
    calc.SystemSelectorMotionMode = {{"10", 10}, {"6", 6}, {"12", 12}, {"7", 7}};
    // 2 x 10 x 6 x 12 x 7 / 8 x 16 MB
    EXPECT_EQ(calculate().Recording.value("Storage").text(), "19.69 GB");
}

}  // namespace
}  // namespace quellon
