#include "CalculatorFixture.h"
#include "calculators/LensCalculation.h"
#include "shell/AppConstant.h"

namespace quellon {
namespace {

class LensCalculationTest : public test::CalculatorFixture {
protected:
    void SetUp() override {
        CalculatorFixture::SetUp();
        commonAttributes();
        // L-1: largest picture 800 x 600 (over all codecs), 1/3-inch sensor.
        camera("L-1", "Lens camera one", 74);
        video("L-1", 23, 202, 300);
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
        sql("INSERT INTO ProductAndAccessory VALUES ('L-2', 'ACC-1')");
    }
};

TEST_F(LensCalculationTest, WorkedCasesGiveAnglesPixelsAndPixelsPerFoot) {
    struct Case {
        const char* what;
        const char* model;
        Choice lens;
        double focal, distance, width, height;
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
        EXPECT_EQ(r.value("PNNo").text(), c.lens.name);
        EXPECT_EQ(r.value("FocalLength").text(), numberText(c.focal));
        EXPECT_EQ(r.value("Distance").text(), numberText(c.distance));
    }
}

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
        EXPECT_EQ(observationLevel(perMetre), c.level);
    }
}

}  // namespace
}  // namespace quellon
