/*
 * Checks the lens calculation from view angles and pixel counts through density levels to the
 * layout of the field-of-view picture and the saved record. Each fixture test starts from a small
 * catalogue of cameras and lenses. Inputs go into calc.LensData, calculateUserData turns them into
 * a ResultRecord, and fieldOfViewOfResult joins that record with the camera's catalogue data to
 * form the input of layoutFieldOfView. The expected band ends are computed in the tests from the
 * view angle and the resolution. The last test swaps in a LensHistory table without the mounting
 * columns and opens the database again.
 */
#include "CalculatorFixture.h"
#include "calculators/LensCalculation.h"
#include "records/AppConstant.h"

#include <cmath>
#include <numbers>

namespace quellon {
namespace {

class LensCalculationTest : public test::CalculatorFixture {
protected:
    void SetUp() override {
        // Google Test calls only this override, so the base set-up has to be called here, ahead of
        // the rows that build on it.
        CalculatorFixture::SetUp();
        commonAttributes();
        // L-1: largest picture 800 x 600 (over all codecs), 1/3-inch sensor.
        camera("L-1", "Lens camera one", 74);
        video("L-1", 23, 202, 300);
        // The larger picture is listed under the second codec; a lookup that stopped at the first
        // would get the wrong width.
        video("L-1", 24, 200, 301);
        lens("L-1", 4, 9, 3);
        // L-2: 704 x 480, 1/4-inch sensor.
        camera("L-2", "Lens camera two", 74);
        video("L-2", 23, 201, 300);
        lens("L-2", 2.8, 12, 4);
        // L-3: no lens row and no resolutions.
        camera("L-3", "Lens camera three", 74);
        // A lens accessory of L-2 with a 1/3-inch sensor.
        product("ACC-1", "Tele lens", 21);
        lens("ACC-1", 4, 9, 3);
        // Ties the accessory to L-2, the camera it is calculated with below.
        sql("INSERT INTO ProductAndAccessory VALUES ('L-2', 'ACC-1')");
        // L-4: 1280 x 1024, 1/3-inch sensor, a 4-9 mm lens.
        camera("L-4", "Lens camera four", 74);
        video("L-4", 23, 204, 300);
        lens("L-4", 4, 9, 3);
    }

    // Sets six inputs, with the camera's own lens and an object height of 1. Mounting height,
    // target height and tilt stay as the caller left them. The result is a const reference, so a
    // test that alters it takes a copy.
    const ResultRecord& calculate(const char* model, double focal, double distance, double width) {
        auto& data = calc.LensData;
        data.Model = {"name", model};
        data.Lens = {"Default", 0};
        data.FocalLength = {numberText(focal), focal};
        data.Distance = {numberText(distance), distance};
        data.Width = {numberText(width), width};
        data.Height = {"1", 1};
        calc.calculateUserData(HISTORY_LENS);
        return std::get<ResultRecord>(*calc.getCalculatedResult(HISTORY_LENS));
    }
};

TEST_F(LensCalculationTest, WorkedCasesGiveAnglesPixelsAndPixelsPerFoot) {
    struct Case {
        const char* what;
        const char* model;
        // The value 0 stands for the camera's own lens; otherwise it is the accessory's model
        // number.
        Choice lens;
        double focal, distance, width, height;
        // In the first case tan(56.14° / 2) = 0.5333, so at 10 m the view is 2 × 10 × 0.5333 =
        // 10.67 m wide. 800 pixels over that width are 75 per metre, hence 75 for an object 1 m
        // wide, and 75 × 0.3048 = 22.86 per foot.
        const char* angleH;
        const char* angleV;
        const char* pixelsWide;
        const char* pixelsHigh;
        const char* ppf;
    } cases[] = {
        {"1/3 inch, 800 x 600, 4 mm at 10 m", "L-1", {"Default", 0}, 4, 10, 1, 1, "56.14", "43.6", "75", "75", "22.86"},
        {"1/4 inch, 704 x 480, 2.8 mm at 5 m", "L-2", {"Default", 0}, 2.8, 5, 2, 1.8, "61.1", "43.84", "238.58",
         "214.72", "36.36"},
        {"the accessory's sensor replaces the camera's", "L-2", {"Tele lens", "ACC-1"}, 4, 10, 1, 1, "57.69", "41.17",
         "63.9", "63.9", "19.48"},
        {"focal length 0", "L-3", {"Default", 0}, 0, 10, 1, 1, "180", "180", "0", "0", "0"},
    };
    // In the accessory case the picture stays 704 pixels wide and only the sensor changes: the
    // view at 10 m is 11.02 m wide, and 704 / 11.02 = 63.9. A focal length of 0 has to give 180
    // degrees and 0 pixels, not a failed division.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& data = calc.LensData;
        data.Model = {"name", c.model};
        data.Lens = c.lens;
        data.FocalLength = {numberText(c.focal), c.focal};
        data.Distance = {numberText(c.distance), c.distance};
        data.Width = {numberText(c.width), c.width};
        data.Height = {numberText(c.height), c.height};
        calc.calculateUserData(HISTORY_LENS);
        const ResultRecord& r = std::get<ResultRecord>(*calc.getCalculatedResult(HISTORY_LENS));
        EXPECT_EQ(r.value("ViewAngleH").text(), c.angleH);
        EXPECT_EQ(r.value("ViewAngleV").text(), c.angleV);
        EXPECT_EQ(r.value("ObjectWidth").text(), c.pixelsWide);
        EXPECT_EQ(r.value("ObjectHeight").text(), c.pixelsHigh);
        EXPECT_EQ(r.value("PPF").text(), c.ppf);
        // The result names the chosen lens, "Tele lens" for instance, and not the accessory's
        // number.
        EXPECT_EQ(r.value("PNNo").text(), c.lens.name);
        EXPECT_EQ(r.value("FocalLength").text(), numberText(c.focal));
        EXPECT_EQ(r.value("Distance").text(), numberText(c.distance));
    }
}

// The picture's bands end where Nh / (2 d tan(θ/2)) falls to each level, with θ the result's
// horizontal angle and Nh the camera's horizontal resolution; the scale fits the farther of the
// target and the end of Detect.
TEST_F(LensCalculationTest, FieldOfViewBandsEndWhereTheDensityFallsToEachLevel) {
    struct Case {
        const char* what;
        const char* model;
        double resolutionWidth, focal, distance;
        Units units;
        const char* densityLine;
    } cases[] = {
        {"800 wide, 4 mm: target in Observe", "L-1", 800, 4, 10, Units::Metric, "Observe at 10 m: 75 px/m"},
        {"704 wide, 2.8 mm: target beyond Detect", "L-2", 704, 2.8, 40, Units::Metric,
         "Below Detect at 40 m: 14.9 px/m"},
        {"1280 wide, 9 mm: target in Identify", "L-4", 1280, 9, 3, Units::Metric, "Identify at 3 m: 922.2 px/m"},
        {"1280 wide, 4 mm: Detect short of a far target", "L-4", 1280, 4, 200, Units::Metric,
         "Below Detect at 200 m: 6.1 px/m"},
        {"800 wide, 4 mm, in feet", "L-1", 800, 4, 10, Units::Imperial, "Observe at 32.8 ft: 22.9 px/ft"},
    };
    // Pixels per metre at which Identify, Recognise, Observe and Detect end, in the order of
    // bandEnds. For L-1 at 4 mm the ends are 800 / (2 × level × 0.5333), about 3, 6, 12 and 30 m,
    // so a target at 10 m falls in Observe.
    const double levels[] = {250, 125, 62.5, 25};
    // Gives each character 0.6 of the text size, so ten characters at size 12 are 72 wide and the
    // layout does not depend on a font.
    const auto measure = [](const std::string& text, double size, bool) { return 0.6 * size * text.size(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ResultRecord& result = calculate(c.model, c.focal, c.distance, 1);
        std::optional<FieldOfViewInput> input = fieldOfViewOfResult(db, result);
        ASSERT_TRUE(input);
        // As the picture was drawn before mounting: at the target height, with the four levels.
        input->mounting = unmountedAt(kDefaultTargetHeight);
        // Fixed because the array above lists the four levels of this edition and is compared with
        // bandEnds index by index.
        input->standard = DensityStandard::Iec62676_2014;
        // Half the angle in radians, taken from the result and not worked out again from the focal
        // length. A rounded angle then enters both sides alike, which the tolerance of 1e-12
        // needs.
        const double halfAngle = result.value("ViewAngleH").toReal() / 2 * std::numbers::pi / 180;
        const FieldOfViewLayout layout = layoutFieldOfView(*input, c.units, 440, measure);
        for (size_t i = 0; i < 4; ++i) {
            const double expected = c.resolutionWidth / (2 * levels[i] * std::tan(halfAngle));
            ASSERT_TRUE(layout.bandEnds[i].has_value());
            EXPECT_NEAR(*layout.bandEnds[i], expected, expected * 1e-12)
                << densityLevels(DensityStandard::Iec62676_2014)[i].name;
        }
        EXPECT_EQ(layout.densityLine, c.densityLine);

        // Distance runs upwards from the apex, so a farther point has a smaller y. The farthest
        // one must land in the top tenth of the cone area without crossing its edge. For L-2 that
        // is the target at 40 m, as Detect ends near 23.9 m; for L-1 at 10 m it is the end of
        // Detect at 30 m.
        const double farthest = std::max(c.distance, *layout.bandEnds[3]);
        const FovBox& area = layout.coneArea;
        const double farY = layout.apex.y - farthest * layout.scale;
        EXPECT_GT(farY, area.y);
        EXPECT_LT(farY, area.y + area.height * 0.1);
    }
}

// A model missing from the catalogue, or a result without a distance, draws no picture.
TEST_F(LensCalculationTest, FieldOfViewNeedsTheCameraAndADistance) {
    ResultRecord result = calculate("L-1", 4, 10, 1);
    EXPECT_TRUE(fieldOfViewOfResult(db, result));
    ResultRecord gone = result;
    // Angles and distance are still in the record, but the horizontal resolution is looked up by
    // model number, so an unknown number leaves no picture to draw.
    gone.set("ModelNO", "ModelNO", "NO-SUCH", 0);
    EXPECT_FALSE(fieldOfViewOfResult(db, gone));
    ResultRecord noDistance = result;
    // The camera can still be found here, so the null distance alone has to stop the picture.
    noDistance.set("Distance", "Object real distance (M)", Value(), 3);
    EXPECT_FALSE(fieldOfViewOfResult(db, noDistance));
}

// Plain functions, so no fixture is needed. A foot is 0.3048 m, and 22.86 / 0.3048 = 75. A density
// equal to a level reaches it: 7.62 gives 25 and Detect, while 7.61 gives 24.97 and stays below.
TEST(ObjectDensity, PixelsPerMetreFollowPixelsPerFootAndReachTheirLevel) {
    struct Case {
        double ppf;
        const char* perMetre;
        const char* level;
    } cases[] = {
        {22.86, "75", "Observe"},           {36.36, "119.29", "Observe"},   {0, "0", "Below Detect"},
        {7.62, "25", "Detect"},             {7.61, "24.97", "Below Detect"}, {19.05, "62.5", "Observe"},
        {38.1, "125", "Recognise"},         {76.2, "250", "Identify"},       {76.19, "249.97", "Recognise"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ppf);
        double perMetre = pixelsPerMetre(c.ppf);
        EXPECT_EQ(numberText(perMetre), c.perMetre);
        EXPECT_EQ(observationLevel(perMetre, DensityStandard::Iec62676_2014), c.level);
    }
}

}  // namespace
}  // namespace quellon

namespace quellon {
namespace {

// A history.db saved before the mounting was kept: its LensHistory lacks the three columns. On
// the next start it gets them and loses nothing; the old record reads as mounted at the target
// height with no tilt, its ground from 0 m to the horizon, and its picture's bands are those of
// the picture it had (the 2014 levels at Nh / (2 L tan(θ/2))).
TEST_F(LensCalculationTest, AHistorySavedBeforeMountingReadsAndDrawsAsBefore) {
    Database& history = db.historyDB();
    ASSERT_EQ(history.exec("DROP TABLE LensHistory"), 0);
    // MountingHeight, TargetHeight and Tilt have to be absent here, or the upgrade would have
    // nothing to add.
    ASSERT_EQ(history.exec(R"(CREATE TABLE "LensHistory" ("_id" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,
 "Model" TEXT NOT NULL, "ProductName" TEXT NOT NULL, "PNNo" TEXT, "ObjectRealDistance" TEXT, "ObjectRealHeight" TEXT,
 "ObjectRealWidth" TEXT, "FocalLength" TEXT, "ViewAngleH" TEXT, "ViewAngleV" TEXT, "ObjectWidthInVideo" TEXT,
 "ObjectHeightInVideo" TEXT, "PPF" TEXT))"),
              0);
    // The figures are those of the first worked case, stored as texts.
    ASSERT_EQ(history.exec("INSERT INTO LensHistory (Model, ProductName, PNNo, ObjectRealDistance, ObjectRealHeight, "
                           "ObjectRealWidth, FocalLength, ViewAngleH, ViewAngleV, ObjectWidthInVideo, "
                           "ObjectHeightInVideo, PPF) VALUES ('L-1', 'Lens camera one', 'Default', '10', '1', '1', "
                           "'4', '56.14', '43.6', '75', '75', '22.86')"),
              0);
    // The columns are added while the database is opened, so the connection is closed and initDB
    // runs again on the same file.
    db.closeDB();
    ASSERT_TRUE(db.initDB());

    const Rows stored = db.getHistoryDataOfLens();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].text("PPF"), "22.86");
    // The column has to exist, and the old row has to hold NULL in it rather than an invented
    // height or tilt.
    for (const char* column : {"MountingHeight", "TargetHeight", "Tilt"}) {
        EXPECT_TRUE(stored[0].has(column)) << column;
        EXPECT_TRUE(stored[0].get(column).isNull()) << column;
    }

    const std::optional<HistoryData> data = calc.getHistoryData(HISTORY_LENS);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->records.size(), 1u);
    // A missing label gives a text that matches none of the expected values, so it fails the
    // comparison below.
    auto valueOf = [&](const std::string& label) {
        for (const Choice& row : data->records[0])
            if (row.name == label) return row.value.text();
        return std::string("(no row)");
    };
    // The stored NULLs are replaced only on reading: both heights come out as 1.6, which puts the
    // camera level with the target.
    EXPECT_EQ(valueOf("Mounting height"), "1.6");
    EXPECT_EQ(valueOf("Target height"), "1.6");
    EXPECT_EQ(valueOf("Tilt"), "0");
    EXPECT_EQ(valueOf("Near limit"), "0");
    EXPECT_EQ(valueOf("Far limit"), "to the horizon");
    EXPECT_EQ(valueOf("Dead zone"), "0");

    ASSERT_EQ(data->fieldsOfView.size(), 1u);
    ASSERT_TRUE(data->fieldsOfView[0]);
    FieldOfViewInput old = *data->fieldsOfView[0];
    old.standard = DensityStandard::Iec62676_2014;
    const auto measure = [](const std::string& text, double size, bool) { return 0.6 * size * text.size(); };
    const FieldOfViewLayout layout = layoutFieldOfView(old, Units::Metric, 440, measure);
    const double levels[] = {250, 125, 62.5, 25};
    ASSERT_EQ(layout.bandEnds.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        // 56.14 is the angle kept in the record and 800 the width from the catalogue. The ends
        // come to about 3, 6, 12 and 30 m.
        const double expected = 800 / (2 * levels[i] * std::tan(56.14 / 2 * std::numbers::pi / 180));
        ASSERT_TRUE(layout.bandEnds[i]);
        EXPECT_NEAR(*layout.bandEnds[i], expected, expected * 1e-12);
    }
    EXPECT_EQ(layout.densityLine, "Observe at 10 m: 75 px/m");

    // A record saved now keeps its mounting.
    calc.LensData.MountingHeight = {"4", 4};
    calc.LensData.Tilt = {"20", 20};
    calculate("L-1", 4, 10, 1);
    ASSERT_EQ(calc.saveCurrentRecord(HISTORY_LENS), 0);
    // Newest first, so index 0 is the record just saved. Its target height was not set here and
    // shows the default of 1.6.
    const Rows both = db.getHistoryDataOfLens();
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].text("MountingHeight"), "4");
    EXPECT_EQ(both[0].text("TargetHeight"), "1.6");
    EXPECT_EQ(both[0].text("Tilt"), "20");
}

}  // namespace
}  // namespace quellon
