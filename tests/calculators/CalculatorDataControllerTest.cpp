/*
 * Fills a small product catalogue and drives the data controller behind the four calculators
 * through opening, editing, calculating and resetting. Opening a calculator means calling
 * compareCalculatedDataWithCachData, which brings that calculator's record in line with the
 * catalogue's current product. Edits then go through the calculator's own setter, and a model
 * chosen there becomes the current product, which is the state that links the calculators. Most
 * checks read a record back as "name/value" text, so the shown label and the stored value are
 * tested together.
 */
#include "calculators/CalculatorDataController.h"
#include "catalogue/ProductDataController.h"
#include "CalculatorFixture.h"
#include "records/AppConstant.h"

namespace quellon {
namespace {

using test::choiceText;
using test::listText;

// The controller under test (calc), the database (db), the application and the row-inserting
// helpers are inherited from test::CalculatorFixture. This class adds the catalogue that the
// expected values below are worked out from, so a changed row here shifts expectations in several
// tests.
class CalculatorDataControllerTest : public test::CalculatorFixture {
protected:
    void SetUp() override {
        CalculatorFixture::SetUp();
        commonAttributes();
        // Camera A (fixed box): H.264 800x600 at 30 or 15 fps and 704x480 at 30; MJPEG 640x480 at 15.
        camera("CAM-A", "Camera A", 74);
        // The numbers are codec, resolution and frame rate ids: 23 is H.264, 200 is 800x600, 300
        // is 30 fps and 301 is 15 fps. The combinations are sparse on purpose of the edits tested
        // later: 704x480 exists only at 30 fps and 640x480 only under MJPEG, so changing one
        // setting can make another impossible.
        video("CAM-A", 23, 200, 300);
        video("CAM-A", 23, 200, 301);
        video("CAM-A", 23, 201, 300);
        video("CAM-A", 24, 202, 301);
        // The first number is the shortest focal length, which the lens test expects as the
        // default: 4 here, 2.8 for Camera B.
        lens("CAM-A", 4, 9, 3);
        // Camera B (bullet): H.264 704x480 at 30.
        camera("CAM-B", "Camera B", 75);
        video("CAM-B", 23, 201, 300);
        lens("CAM-B", 2.8, 12, 4);
        // Camera C (fixed box): no video data, no lens data, no accessories.
        camera("CAM-C", "Camera C", 74);
        // A video server.
        product("VS-1", "Server 1", 13);
        // Codec 26 (MPEG4) belongs to no camera, so a switch from camera to server has to replace
        // the codec as well.
        video("VS-1", 26, 201, 300);
        // Lens accessories: the tele lens fits both A and B, the wide lens only A; a hidden one.
        product("ACC-1", "Tele lens", 21);
        product("ACC-2", "Wide lens", 21);
        // This lens is linked to Camera A below like the others, so its absence from the lens list
        // can only come from the "false" given here, not from a lacking link.
        product("ACC-H", "Hidden lens", 21, "false");
        lens("ACC-1", 6, 12, 3);
        lens("ACC-2", 1.8, 3.6, 3);
        // The tele lens is linked to both cameras and the wide lens to one, which lets the lens
        // test tell a model change that keeps the chosen lens from one that drops it.
        sql("INSERT INTO ProductAndAccessory VALUES ('CAM-A', 'ACC-1'), ('CAM-A', 'ACC-2'), ('CAM-A', 'ACC-H'),"
            " ('CAM-B', 'ACC-1')");
    }

    ProductDataController& catalogue() { return *app->DataController; }
    std::string current() { return catalogue().getCachData().ModelNO.value.text(); }
    // This sets the product on the catalogue side; the tests follow it with
    // compareCalculatedDataWithCachData to bring a calculator's record in line.
    void makeCurrent(const std::string& model) { catalogue().setCachData(model); }

    // A bandwidth record rebuilt for Camera A: H.264, 800x600, 30 fps.
    void openBandwidthForCameraA() {
        // The product has to be set before the comparison, because the record is rebuilt from
        // whatever is current at that moment.
        makeCurrent("CAM-A");
        calc.compareCalculatedDataWithCachData(CALCULATE_BANDWIDTH_AND_STORAGE);
    }
    // An item reads as, for example, "800x600/200". A missing model reads "No data/" with nothing
    // after the slash, while missing video settings read "No data/0"; the tests keep the two
    // apart.
    std::string bas(int item) { return choiceText(calc.getBASDataAtItem(item)); }
    std::string lensItem(int item) { return choiceText(calc.getLensDataAtItem(item)); }
    std::string selector(int item) { return choiceText(calc.getSystemSelectorDataAtItem(item)); }
};

// The category opens as "All/0" even though Camera A belongs to category 74: the record takes its
// model from the current product but does not narrow the category to it.
TEST_F(CalculatorDataControllerTest, FirstOpeningStartsFromTheCurrentProductWithItsFirstVideoSettings) {
    openBandwidthForCameraA();
    EXPECT_EQ(bas(DATA_TYPE), "Network Camera/1");
    EXPECT_EQ(bas(DATA_CATEGORY), "All/0");
    EXPECT_EQ(bas(DATA_MODEL), "Camera A/CAM-A");
    EXPECT_EQ(bas(DATA_CODECTYPE), "H.264/23");
    EXPECT_EQ(bas(DATA_RESOLUTION), "800x600/200");
    EXPECT_EQ(bas(DATA_FRAMERATE), "30/300");
    EXPECT_EQ(bas(RECORD_SCHEDULE_HOURS), "1/1");
    EXPECT_EQ(bas(RECORD_SCHEDULE_DAYS), "1/1");

    // The lists depend on the settings already chosen. With H.264 the resolutions leave out
    // 640x480, which only MJPEG has, and with 800x600 the frame rates are the two stored for that
    // pair.
    EXPECT_EQ(listText(calc.getBASAvailableItems(DATA_CODECTYPE)), "H.264/23, MJPEG/24");
    EXPECT_EQ(listText(calc.getBASAvailableItems(DATA_RESOLUTION)), "800x600/200, 704x480/201");
    EXPECT_EQ(listText(calc.getBASAvailableItems(DATA_FRAMERATE)), "30/300, 15/301");
    EXPECT_EQ(listText(calc.getBASAvailableItems(DATA_TYPE)), "Network Camera/1, Video Server/2");
    EXPECT_EQ(listText(calc.getBASAvailableItems(DATA_VIDEO_QUALITY)),
              "Constant bit rate/1, Fixed quality/2, User defined/3");
    EXPECT_EQ(listText(calc.getBASAvailableItems(DATA_CBR)),
              "1.5M/1.5, 2M/2, 2.5M/2.5, 3M/3, 4M/4, 6M/6, 8M/8, 10M/10, 12M/12, 14M/14, 16M/16");
    EXPECT_EQ(listText(calc.getBASAvailableItems(DATA_FIXED_QUALITY)),
              "Excellent/1, Detailed/2, Good/3, Standard/4, Medium/5");
    EXPECT_EQ(listText(calc.getBASAvailableItems(DATA_RECORD_MODE)), "Schedule/1, Motion/2");
    // Number items have no list; neither has an item of another calculator.
    for (int item : {BANDWIDTH_QUANTITY, DATA_USER_DEFINED, RECORD_SCHEDULE_HOURS, DATA_CHANNEL, LENS_DISTANCE})
        EXPECT_EQ(listText(calc.getBASAvailableItems(item)), "none") << item;
    EXPECT_EQ(listText(calc.getPowerAvailableItems(DATA_CODECTYPE)), "none");

    // A model without rows in the product lists has no list at all, not an empty one.
    calc.setBASDataWhenEdit({DATA_MODEL, "Camera C", "CAM-C"});
    for (int item : {DATA_CODECTYPE, DATA_RESOLUTION, DATA_FRAMERATE})
        EXPECT_EQ(listText(calc.getBASAvailableItems(item)), "none") << item;
}

// Each case makes one edit on the same starting record and states the whole chain from type down
// to frame rate, so settings that should have stayed put are checked along with those that had to
// move.
TEST_F(CalculatorDataControllerTest, EditsKeepTheBandwidthRecordWithinWhatTheCatalogueHolds) {
    struct Case {
        const char* what;
        SettingData edit;
        const char* type;
        const char* category;
        const char* model;
        const char* codec;
        const char* resolution;
        const char* frameRate;
    } cases[] = {
        {"video server type", {DATA_TYPE, "Video Server", 2}, "Video Server/2", "All/0", "Server 1/VS-1", "MPEG4/26",
         "704x480/201", "30/300"},
        {"a category without the model", {DATA_CATEGORY, "Bullet type", 75}, "Network Camera/1", "Bullet type/75",
         "Camera B/CAM-B", "H.264/23", "704x480/201", "30/300"},
        {"a category with the model keeps its settings", {DATA_CATEGORY, "Fixed box", 74}, "Network Camera/1",
         "Fixed box/74", "Camera A/CAM-A", "H.264/23", "800x600/200", "15/301"},
        {"a codec without the resolution", {DATA_CODECTYPE, "MJPEG", 24}, "Network Camera/1", "All/0",
         "Camera A/CAM-A", "MJPEG/24", "640x480/202", "15/301"},
        {"a model without video data", {DATA_MODEL, "Camera C", "CAM-C"}, "Network Camera/1", "All/0",
         "Camera C/CAM-C", "No data/0", "No data/0", "No data/0"},
        {"a quantity", {BANDWIDTH_QUANTITY, "5", 5}, "Network Camera/1", "All/0", "Camera A/CAM-A", "H.264/23",
         "800x600/200", "15/301"},
        {"an item the calculator does not have", {LENS_DISTANCE, "9", 9}, "Network Camera/1", "All/0",
         "Camera A/CAM-A", "H.264/23", "800x600/200", "15/301"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reset keeps the cases independent. Reopening with an unchanged model keeps the
        // settings, so without it the "Fixed box/74" category left by the third case, whose model
        // is still Camera A, would show up in the fourth, which expects "All/0".
        calc.renew();
        openBandwidthForCameraA();
        // 15 fps is not the default, so it tells a kept setting from a rebuilt one. After the
        // quantity edit it is still 15/301, but choosing the bullet category brings in Camera B,
        // which has only 30 fps, and the rate becomes 30/300.
        calc.setBASDataWhenEdit({DATA_FRAMERATE, "15", 301});
        calc.setBASDataWhenEdit(c.edit);
        EXPECT_EQ(bas(DATA_TYPE), c.type);
        EXPECT_EQ(bas(DATA_CATEGORY), c.category);
        EXPECT_EQ(bas(DATA_MODEL), c.model);
        EXPECT_EQ(bas(DATA_CODECTYPE), c.codec);
        EXPECT_EQ(bas(DATA_RESOLUTION), c.resolution);
        EXPECT_EQ(bas(DATA_FRAMERATE), c.frameRate);
        // The model left in the record is the current product.
        EXPECT_EQ(current(), calc.BandwidthAndStorageData.Model.value.text());
    }
}

// Opening a calculator rebuilds its record when its model differs from the current product and
// otherwise leaves it as it was; both outcomes are checked here.
TEST_F(CalculatorDataControllerTest, AModelChosenInOneCalculatorRebuildsTheOthersWhenTheyOpen) {
    makeCurrent("CAM-A");
    for (int calculator : {CALCULATE_POWER, CALCULATE_BANDWIDTH_AND_STORAGE, CALCULATE_SYSTEM_SELECTOR})
        calc.compareCalculatedDataWithCachData(calculator);
    // These edits all move away from the defaults, so that a later return to 1 or 16 proves a
    // rebuild and an unchanged 12 or 3 proves that a value was carried over.
    calc.setBASDataWhenEdit({BANDWIDTH_QUANTITY, "5", 5});
    calc.setBASDataWhenEdit({RECORD_SCHEDULE_HOURS, "8", 8});
    calc.setSystemSelectorDataWhenEditOver({RECORD_SCHEDULE_HOURS, "12", 12});
    calc.setSystemSelectorDataWhenEditOver({RECORD_MOTION_DAYS, "3", 3});
    calc.setSystemSelectorDataWhenEditOver({DATA_CHANNEL, "32", 32});

    // Edits that leave the model alone keep every calculator's settings.
    calc.compareCalculatedDataWithCachData(CALCULATE_BANDWIDTH_AND_STORAGE);
    // Camera A is still current, so reopening keeps the quantity of 5.
    EXPECT_EQ(bas(BANDWIDTH_QUANTITY), "5/5");
    EXPECT_EQ(current(), "CAM-A");

    // Only the power calculator is edited, yet the current product moves to Camera B. The
    // bandwidth and selector records take up the new model in the openings that follow.
    calc.setPowerDataWhenEditOver({DATA_MODEL, "Camera B", "CAM-B"});
    EXPECT_EQ(current(), "CAM-B");

    calc.compareCalculatedDataWithCachData(CALCULATE_BANDWIDTH_AND_STORAGE);
    EXPECT_EQ(bas(DATA_MODEL), "Camera B/CAM-B");
    // The rebuild for Camera B puts the quantity back from 5 to 1 and the schedule hours from 8 to
    // 1; unlike the system selector, this calculator does not carry its hours over.
    EXPECT_EQ(bas(BANDWIDTH_QUANTITY), "1/1");
    EXPECT_EQ(bas(RECORD_SCHEDULE_HOURS), "1/1");

    calc.compareCalculatedDataWithCachData(CALCULATE_SYSTEM_SELECTOR);
    EXPECT_EQ(selector(DATA_MODEL), "Camera B/CAM-B");
    EXPECT_EQ(selector(DATA_CHANNEL), "16/16");
    EXPECT_EQ(selector(RECORD_SCHEDULE_HOURS), "12/12");  // its own hours and days stay
    EXPECT_EQ(selector(RECORD_MOTION_DAYS), "3/3");
}

// The three calculators that accept a video server must take their type from the current product
// instead of the camera default.
TEST_F(CalculatorDataControllerTest, AVideoServerAsCurrentProduct) {
    makeCurrent("VS-1");
    for (int calculator : {CALCULATE_POWER, CALCULATE_BANDWIDTH_AND_STORAGE, CALCULATE_SYSTEM_SELECTOR})
        calc.compareCalculatedDataWithCachData(calculator);
    EXPECT_EQ(choiceText(calc.getPowerDataAtItem(DATA_TYPE)), "Video Server/2");
    EXPECT_EQ(bas(DATA_TYPE), "Video Server/2");
    EXPECT_EQ(selector(DATA_TYPE), "Video Server/2");
    EXPECT_EQ(bas(DATA_CODECTYPE), "MPEG4/26");

    // The lens calculator is for cameras: the current product moves to the first camera, and the
    // other calculators follow it when they next open.
    calc.compareCalculatedDataWithCachData(CALCULATE_LENS);
    // Type 1 is the network camera and category 0 stands for all of them, so the front of this
    // list is the camera the lens calculator is expected to fall back to. The assertion after it
    // guards the call to front().
    auto cameras = db.getAvailableModelWithTypeAndCategory(1, 0);
    ASSERT_FALSE(cameras.empty());
    EXPECT_EQ(current(), cameras.front().value.text());
    EXPECT_EQ(calc.LensData.Model.value.text(), current());
    // The power record was built for the server, so on opening it no longer matches the current
    // product and is rebuilt, type included.
    calc.compareCalculatedDataWithCachData(CALCULATE_POWER);
    EXPECT_EQ(calc.PowerData.Model.value.text(), current());
    EXPECT_EQ(choiceText(calc.getPowerDataAtItem(DATA_TYPE)), "Network Camera/1");
    EXPECT_EQ(listText(calc.getLensAvailableItems(DATA_TYPE)), "none");
}

TEST_F(CalculatorDataControllerTest, LensAndFocalLengthFollowTheModel) {
    makeCurrent("CAM-A");
    calc.compareCalculatedDataWithCachData(CALCULATE_LENS);
    EXPECT_EQ(lensItem(LENS_AVAILABLE_LENS), "Default/0");
    EXPECT_EQ(lensItem(LENS_FOCAL_LENGTH), "4/4");  // the camera's own minimum
    EXPECT_EQ(listText(calc.getLensAvailableItems(LENS_AVAILABLE_LENS)), "Default/0, Tele lens/ACC-1, Wide lens/ACC-2");

    // The steps run in order on one record without a reset, so each expectation rests on the step
    // before it; inserting or moving a step changes what the later ones should see.
    struct Step {
        const char* what;
        SettingData edit;
        const char* lens;
        const char* focal;
    } steps[] = {
        {"picking a lens", {LENS_AVAILABLE_LENS, "Tele lens", "ACC-1"}, "Tele lens/ACC-1", "6/6"},
        {"a focal length changes nothing else", {LENS_FOCAL_LENGTH, "8", 8}, "Tele lens/ACC-1", "8/8"},
        {"a model that takes the lens too", {DATA_MODEL, "Camera B", "CAM-B"}, "Tele lens/ACC-1", "6/6"},
        {"back to the first camera", {DATA_MODEL, "Camera A", "CAM-A"}, "Tele lens/ACC-1", "6/6"},
        {"a lens only the first camera takes", {LENS_AVAILABLE_LENS, "Wide lens", "ACC-2"}, "Wide lens/ACC-2", "1.8/1.8"},
        {"Default again: the camera's own minimum", {LENS_AVAILABLE_LENS, "Default", 0}, "Default/0", "4/4"},
        {"the wide lens once more", {LENS_AVAILABLE_LENS, "Wide lens", "ACC-2"}, "Wide lens/ACC-2", "1.8/1.8"},
        {"a model the lens does not fit", {DATA_MODEL, "Camera B", "CAM-B"}, "Default/0", "2.8/2.8"},
        {"a camera without lens data", {DATA_MODEL, "Camera C", "CAM-C"}, "Default/0", "0/0"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // A changed lens or model sets the focal length to the minimum of the lens now in use. The
        // 8 typed in the second step therefore falls back to 6 when Camera B is chosen, although
        // the tele lens itself stays. If the lens does not fit the new model, the choice returns
        // to Default and the camera's own minimum applies, 2.8 for Camera B.
        calc.setLensDataWhenEditOver(s.edit);
        EXPECT_EQ(lensItem(LENS_AVAILABLE_LENS), s.lens);
        EXPECT_EQ(lensItem(LENS_FOCAL_LENGTH), s.focal);
    }
    // Without accessories there is no lens list, and the focal range is 0 to 0.
    EXPECT_EQ(listText(calc.getLensAvailableItems(LENS_AVAILABLE_LENS)), "none");
    // Camera C has no lens row in the catalogue, yet one row still comes back, with zero as its
    // maximum, so callers have a range to read.
    Rows info = calc.getLensInformationWithModel();
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info.front().text("FocalLengthMax"), "0");
    EXPECT_EQ(current(), "CAM-C");
}

// Unlike the bandwidth calculator, which starts from a model's first video settings, the selector
// starts from the smallest that its reference table offers for the model.
TEST_F(CalculatorDataControllerTest, SystemSelectorRebuildsOnTheSmallestOfferedSettings) {
    // For H.264 the table offers 800x600 and 704x480, and the latter has fewer pixels (337,920
    // against 480,000). Of its two rows the one at 15 fps is the lower, and that row's bit rate is
    // 4, which gives the 704x480, 15 and 4M expected below.
    sql("INSERT INTO SystemSelector (SystemID, SystemMode, Codec, ResolutionW, ResolutionH, FrameRate, BitRate,"
        " Channel, Quantity) VALUES"
        " (1, 'LiveView', '23', 800, 600, 30, 4, 16, 1), (2, 'LiveView', '23', 704, 480, 30, 6, 16, 1),"
        " (3, 'LiveView', '23', 704, 480, 15, 4, 16, 1), (4, 'LiveView', '24', 640, 480, 15, 2, 16, 1)");
    // The hours are written straight into the schedule before the first opening, to show that even
    // the first rebuild leaves them at 5.
    calc.SystemSelectorScheduleMode.HoursDay = {"5", 5};
    makeCurrent("CAM-A");
    calc.compareCalculatedDataWithCachData(CALCULATE_SYSTEM_SELECTOR);
    EXPECT_EQ(selector(DATA_CODECTYPE), "H.264/23");  // MJPEG is never offered
    EXPECT_EQ(selector(DATA_RESOLUTION), "704x480/201");
    EXPECT_EQ(selector(DATA_FRAMERATE), "15/301");
    EXPECT_EQ(selector(DATA_CBR), "4M/4");
    EXPECT_EQ(selector(RECORD_SCHEDULE_HOURS), "5/5");

    // A bit rate the combination lacks goes to the lowest; a channel count without reference
    // rows leaves nothing to choose.
    calc.setSystemSelectorDataWhenEditOver({DATA_CBR, "16M", 16});
    EXPECT_EQ(selector(DATA_CBR), "4M/4");
    // All four reference rows are for 16 channels, so 32 matches none of them. The codec stays,
    // while resolution, frame rate and bit rate have nothing left to offer.
    calc.setSystemSelectorDataWhenEditOver({DATA_CHANNEL, "32", 32});
    EXPECT_EQ(selector(DATA_CODECTYPE), "H.264/23");
    EXPECT_EQ(selector(DATA_RESOLUTION), "No data/0");
    EXPECT_EQ(selector(DATA_FRAMERATE), "No data/0");
    EXPECT_EQ(selector(DATA_CBR), "No data/0");
}

TEST_F(CalculatorDataControllerTest, WithoutAnyModelTheRecordsStayWithoutOneAndCalculate) {
    // A category that holds no camera.
    openBandwidthForCameraA();
    // No product in the fixture has category 78, so the edit leaves the record without a model.
    calc.setBASDataWhenEdit({DATA_CATEGORY, "Cube type", 78});
    EXPECT_EQ(bas(DATA_MODEL), "No data/");
    EXPECT_EQ(bas(DATA_CODECTYPE), "No data/0");
    // An edit that ends without a model must not overwrite the current product, so Camera A is
    // still there for the other calculators.
    EXPECT_EQ(current(), "CAM-A");
    calc.calculateUserData(HISTORY_BANDWIDTH_AND_STORAGE);
    // The unit is still appended when there is no figure, and the wording is "No Data" here but
    // "No data" in the power sum below; both are matched exactly.
    EXPECT_EQ(std::get<ResultRecord>(*calc.getCalculatedResult(HISTORY_BANDWIDTH_AND_STORAGE)).value("Bandwidth").text(),
              "No Data Mbps");

    // A catalogue with no product at all.
    sql("DELETE FROM Product; DELETE FROM ProductAttribute");
    // Plain SQL does not touch what the controllers hold in memory, so the catalogue is
    // initialised again and the records are reset before the calculators open on the emptied
    // tables.
    catalogue().initSelectorData();
    calc.renew();
    for (int calculator : {CALCULATE_POWER, CALCULATE_BANDWIDTH_AND_STORAGE, CALCULATE_SYSTEM_SELECTOR, CALCULATE_LENS})
        calc.compareCalculatedDataWithCachData(calculator);
    EXPECT_EQ(bas(DATA_MODEL), "No data/");
    EXPECT_EQ(lensItem(DATA_MODEL), "No data/");
    EXPECT_EQ(lensItem(LENS_FOCAL_LENGTH), "0/0");
    calc.setPowerDataWhenEditOver({DATA_TYPE, "Video Server", 2});
    EXPECT_EQ(choiceText(calc.getPowerDataAtItem(DATA_MODEL)), "No data/");
    // Every kind must still produce a result when its record has no model, because calculating is
    // not blocked by an empty catalogue.
    for (int kind : {HISTORY_BANDWIDTH_AND_STORAGE, HISTORY_POWER, HISTORY_LENS, HISTORY_SYSTEM_SELECTOR}) {
        calc.calculateUserData(kind);
        EXPECT_TRUE(calc.getCalculatedResult(kind)) << kind;
    }
    EXPECT_EQ(std::get<ResultRecord>(*calc.getCalculatedResult(HISTORY_POWER)).value("Sum").text(), "No data");
}

// After a reset the model is empty in both name and value ("/"), which differs from the "No data/"
// left by an opening that found no product. Results already calculated live on, so a result
// remains readable after its inputs are gone.
TEST_F(CalculatorDataControllerTest, RenewResetsEveryRecordAndKeepsTheResults) {
    openBandwidthForCameraA();
    calc.setBASDataWhenEdit({BANDWIDTH_QUANTITY, "5", 5});
    calc.calculateUserData(HISTORY_BANDWIDTH_AND_STORAGE);
    calc.renew();
    EXPECT_EQ(bas(DATA_MODEL), "/");
    EXPECT_EQ(bas(BANDWIDTH_QUANTITY), "1/1");
    EXPECT_EQ(selector(DATA_CBR), "2M/2");
    EXPECT_EQ(lensItem(DATA_TYPE), "Network Camera/1");
    EXPECT_TRUE(calc.getCalculatedResult(HISTORY_BANDWIDTH_AND_STORAGE));
}

// The label order is part of what is tested, since listed() yields the rows in sequence.
TEST_F(CalculatorDataControllerTest, PowerAndLensResultsListTheirLabelsInOrderWithTheModelUnlisted) {
    makeCurrent("CAM-A");
    calc.compareCalculatedDataWithCachData(CALCULATE_POWER);
    calc.compareCalculatedDataWithCachData(CALCULATE_LENS);
    struct Case {
        int kind;
        std::vector<std::string> labels;
    } cases[] = {
        {HISTORY_POWER, {"Device", "DC", "AC", "PoE", "MAX(W)", "Quantity", "Sum"}},
        {HISTORY_LENS,
         {"Device", "P/N No", "Object real distance (M)", "Object real height (M)", "Object real width (M)",
          "Focal Length", "View angle (horizontal)", "View angle (vertical)", "Object width in video (pixels)",
          "Object height in video (pixels)", "PPF (Pixels per foot)", "Mounting height (M)", "Target height (M)",
          "Tilt (degrees)", "Near limit (M)", "Far limit (M)", "Dead zone (M)", "Density levels",
          "Scrutinise 1500 px/m to (M)", "Validate 500 px/m to (M)", "Characterise 250 px/m to (M)",
          "Perceive 125 px/m to (M)", "Discern 80 px/m to (M)", "Outline 40 px/m to (M)", "Overview 20 px/m to (M)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        calc.calculateUserData(c.kind);
        const ResultRecord& r = std::get<ResultRecord>(*calc.getCalculatedResult(c.kind));
        // The model number can be looked up by name although listed() leaves it out, so the record
        // still identifies its product without showing a row for it.
        EXPECT_EQ(r.value("ModelNO").text(), "CAM-A");
        std::vector<std::string> labels;
        for (const ResultRow& row : r.listed()) labels.push_back(row.name);
        // This stops the test on a mismatch, so front() below is not called on an empty list. The
        // first row carries the display name, "Camera A", not the model number.
        ASSERT_EQ(labels, c.labels);
        EXPECT_EQ(r.listed().front().value.text(), "Camera A");
    }
}

// Ties go towards positive infinity, so 2.5 becomes 3 but -2.5 becomes -2. std::round would give
// -3 for the latter, as it rounds ties away from zero, and so cannot simply take this method's
// place.
TEST_F(CalculatorDataControllerTest, RoundIsHalfUp) {
    EXPECT_DOUBLE_EQ(calc.round(3.14159, 2), 3.14);
    EXPECT_DOUBLE_EQ(calc.round(2.5, 0), 3);
    EXPECT_DOUBLE_EQ(calc.round(-2.5, 0), -2);
}

}  // namespace
}  // namespace quellon
