/*
 * Checks the data controller against a catalogue that the tests fill themselves, through the
 * fixture's helpers or plain SQL, before they ask the controller for anything. Most of the work
 * concerns the specification sheet: stored attributes, sheet texts, lens, power, frame rate and
 * resolution rows go in, and a fixed set of labelled rows must come out, for one product or for
 * two side by side. The other tests cover the product list, the current product, the app
 * information and the choices for pickers. The controller keeps the current product and the filter
 * between calls, so the order of steps inside a test matters.
 */
#include "catalogue/CatalogueFixture.h"

#include "records/AppConstant.h"

namespace quellon {
namespace {

using Strings = std::vector<std::string>;
using std::nullopt;

class ProductDataControllerTest : public test::CatalogueFixture {
protected:
    // Searches by the displayed row name, since the sheet's key can be a different text. A nullopt
    // result could mean an absent value or an absent row, so a missing row also records a failure;
    // otherwise a case that expects nullopt would pass for a row that was dropped.
    static std::optional<std::string> valueOf(const SpecSheet& sheet, const std::string& label) {
        for (const auto& [key, row] : sheet)
            if (row.name == label) return row.value;
        ADD_FAILURE() << "no row " << label;
        return nullopt;
    }
    static Strings labels(const std::vector<SpecRow>& rows) {
        Strings out;
        for (const SpecRow& row : rows) out.push_back(row.name);
        return out;
    }
    // Gives a product the table rows behind the numeric parts of its sheet. The sheets built from
    // them are expected to show "3mm ~ 9mm" for the lens (cameras only), "Class 1", "4.8W" and
    // "DC12V/AC24V" for the power row, and one value each from the two frame rate and two
    // resolution rows: "30" and "1920x1080".
    void lensAndPower(const std::string& model) {
        sql("INSERT INTO ProductLens VALUES (?, 3, 9, 0.25)", {model});
        sql("INSERT INTO ProductPower VALUES (?, 12, 24, 1, 4.8, NULL, NULL, NULL, NULL)", {model});
        // Both value groups have their own placeholder, so the model is bound twice.
        sql("INSERT INTO ProductFPS VALUES (?, 23, 302, 200), (?, 23, 302, 201)", {model, model});
        sql("INSERT INTO ProductResolution VALUES (?, 23, 300), (?, 23, 302)", {model, model});
    }
};

// The reference is taken before the first setter call and read after each one, so the test passes
// only if the setter fills the one existing record in place. A setter that swapped in a new record
// would leave the reference on old data.
TEST_F(ProductDataControllerTest, CurrentProductIsOneSharedRecordNamedByItsVisibleProduct) {
    camera("CAM-1", 75);
    camera("CAM-GONE", 75, "-2 years", "+0 days", "false");
    CurrentProduct& held = data.getCachData();

    data.setCachData("CAM-1");
    EXPECT_EQ(held.ModelNO, (Choice{"Name of CAM-1", "CAM-1"}));
    // Not visible or unknown: the model number names itself.
    data.setCachData("CAM-GONE");
    EXPECT_EQ(held.ModelNO, (Choice{"CAM-GONE", "CAM-GONE"}));
    data.setCachData("NO-SUCH");
    EXPECT_EQ(held.ModelNO, (Choice{"NO-SUCH", "NO-SUCH"}));

    // A write through one holder is what every later reader sees.
    held.ModelNO = Choice{"Other", "CAM-1"};
    EXPECT_EQ(data.getCachData().ModelNO.name, "Other");
}

// New cameras come first, under "New Product" instead of their own category, and the one with the
// earlier date leads: NEW-2 at two months precedes NEW-1 at one month, although NEW-1 was inserted
// first. The older camera follows under its category text, then the server. The first entry of
// that list becomes the current product.
TEST_F(ProductDataControllerTest, InitSelectorDataListsCamerasThenServersAndMakesTheFirstNewCameraCurrent) {
    camera("OLD", 75);
    camera("NEW-1", 74, "-1 months");
    camera("NEW-2", 74, "-2 months");
    product("VS", 13);
    // The filter asks for servers, yet the list below still holds cameras: filling the selector
    // ignores the filter and must not reset it either.
    data.setFilterWhenPickOver(DATA_TYPE, "Video Server", 2);

    data.initSelectorData();
    EXPECT_EQ(models(data.getProductListData()), (Strings{"NEW-2", "NEW-1", "OLD", "VS"}));
    EXPECT_EQ(categories(data.getProductListData()), (Strings{"New Product", "New Product", "Bullet type", "Video Server"}));
    EXPECT_EQ(data.getCachData().ModelNO, (Choice{"Name of NEW-2", "NEW-2"}));
    EXPECT_EQ(data.getFilterDataAtItem(DATA_TYPE)->value, Value(2));  // the filter is left alone
}

TEST_F(ProductDataControllerTest, EmptyCatalogueLeavesAnEmptyListAndAnEmptyCurrentProduct) {
    // Starts from a filled current product, so the empty one checked below has to be written by
    // the list setup and can't be a leftover initial state.
    data.setCachData("CAM-OLD");
    data.initSelectorData();
    EXPECT_TRUE(data.getProductListData().empty());
    EXPECT_EQ(data.getCachData().ModelNO, (Choice{"", ""}));
    // Every consumer of the empty model copes with it.
    const std::string none = data.getCachData().ModelNO.value.text();
    // The row set follows from the kind of product, here a camera, and not from stored data, so
    // even an empty model number gives 35 rows.
    EXPECT_EQ(data.getProductDetailDataAtProduct(none, false).size(), 35u);
    // No matching model is reported as nullopt, not as an empty list.
    EXPECT_EQ(data.getAvailableItems({"Network Camera", 1}, {"All", 0}, DATA_MODEL), nullopt);
    data.filteSelector();
    EXPECT_TRUE(data.getProductListData().empty());
}

// Fills one camera with a value for each sheet row and leaves a second one bare, then compares
// them, so a single pass checks the values, labels, sections and order as well as the absent case.
TEST_F(ProductDataControllerTest, CameraSheetHasItsThirtyFiveRowsWithEveryDerivedValue) {
    camera("CAM", 75);
    // Some values are codes that the sheet must turn into text: id 82 with "135" becomes "True"
    // for day and night, and id 6 with "84" becomes "Outdoor". The last id belongs to no row of
    // the sheet and must leave no trace in it.
    const std::vector<std::pair<int, const char*>> attributes = {
        {131, "True"}, {130, "False"}, {129, "True"}, {82, "135"},  {80, "False"}, {81, "True"},  {93, "True"},
        {94, "False"}, {95, "True"},  {90, "True"},  {96, "False"}, {98, "True"},  {99, "False"}, {100, "True"},
        {8, "88"},     {9, "91"},     {6, "84"},     {7, "85"},     {101, "True"}, {102, "True"}, {103, "False"},
        {104, "True"}, {105, "False"}, {106, "True"}, {143, "True"}, {97, "True"}, {555, "orphan"},
    };
    for (const auto& [id, value] : attributes) attribute("CAM", id, value);
    sheetText("CAM", 60, "en", "1/30 s");
    // The words "Supreme Night Visibility: below" are cut out and the spaces on both sides stay,
    // which is why the expected text has two spaces in "0.1 Lux,  0.01 Lux".
    sheetText("CAM", 61, "en", "0.1 Lux, Supreme Night Visibility: below 0.01 Lux");
    sheetText("CAM", 68, "en", "-10 ~ 50");
    sheetText("CAM", 68, "zh", "-20 ~ 60");  // read last: the row that counts
    sheetText("CAM", 69, "en", "not read");
    sheetText("CAM", 62, "en", "300 g");
    // One text feeds two rows: its first word is the sensor size, and the word CMOS found in it
    // gives the sensor kind.
    sheetText("CAM", 63, "en", "1/2.7\" Progressive CMOS");
    lensAndPower("CAM");
    camera("BARE", 75);

    // The two flags tell for each product whether it is a video server; they choose between the
    // 35-row and the 15-row sheet.
    ProductCompareData both = data.getProductCompareData("CAM", "BARE", false, false);
    struct Expected {
        // The order numbers run from 0 to 35 with 31 left out, which makes 35 rows. Code that
        // takes a row's position for its order number would be off by one from "Power over
        // Ethernet" onwards.
        int order;
        const char* label;
        const char* category;
        std::optional<std::string> value;
    };
    const std::vector<Expected> expected = {
        {0, "Image Sensor", "Sensor", "CMOS"},
        {1, "Sensor size", "Sensor", "1/2.7\""},
        {2, "Shutter time", "Sensor", "1/30 s"},
        {3, "H.264", "Compression", "True"},
        {4, "MPEG4", "Compression", "False"},
        {5, "MJPEG", "Compression", "True"},
        {6, "Max Resolution", "Video", "1920x1080"},
        {7, "Max FPS", "Video", "30"},
        {8, "Day & Night", "Video", "True"},
        {9, "Built-in illuminator", "Video", "True"},
        {10, "Supreme night visibility", "Video", "True"},
        {11, "WDR", "Video", "False"},
        {12, "Progressive scan", "Video", "True"},
        {13, "Minimum Illumination", "Video", "0.1 Lux,  0.01 Lux"},
        {14, "Audio support", "Audio", "True"},
        {15, "Changable lens", "Optical", "False"},
        {16, "Focal length", "Optical", "3mm ~ 9mm"},
        {17, "Horizontal view angle(field of view)", "Optical", "61-120"},
        {18, "Auto iris", "Optical", "True"},
        {19, "Remote focus", "Optical", "False"},
        {20, "ePTZ", "Optical", "True"},
        {21, "Optical zoom", "Optical", "2x-17x"},
        {22, "DI/DO", "System", "True"},
        {23, "Local storage", "System", "True"},
        {24, "PIR sensor", "System", "False"},
        {25, "Analog video output", "System", "True"},
        {26, "RS485", "System", "False"},
        {27, "Vandal resistance", "System", "True"},
        {28, "Operational temperature\xC2\xA0\xE2\x84\x83", "System", "-20 ~ 60"},
        {29, "Environment", "System", "Outdoor"},
        {30, "Weight", "System", "300 g"},
        {32, "Power over Ethernet", "Power", "Class 1"},
        {33, "Max power consumption", "Power", "4.8W"},
        {34, "Power", "Power", "DC12V/AC24V"},
        {35, "Wireless", "Connection", "True"},
    };
    // Both sizes must match before the loop, which uses one index for three lists.
    ASSERT_EQ(both.data1.size(), expected.size());
    ASSERT_EQ(both.data2.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const Expected& e = expected[i];
        EXPECT_EQ(both.data1[i], (SpecRow{e.label, e.value, e.category, e.order})) << e.label;
        // A camera the catalogue says nothing about has every row, each value absent.
        EXPECT_EQ(both.data2[i], (SpecRow{e.label, nullopt, e.category, e.order})) << e.label;
    }
}

// Each case stores a few values for a new camera and reads a single row of its sheet. Two rules
// are easy to miss: with both lights stored as "False" the illuminator row is absent and not
// "False", while a day-only camera does show "False" for day and night. For the sensor, a text of
// one word gives neither size nor kind, even if that word is CMOS.
TEST_F(ProductDataControllerTest, SheetValueRulesForDayNightIlluminatorSensorAndIllumination) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, const char*>> attributes;
        std::vector<std::pair<int, const char*>> specs;  // label, contents (English)
        const char* label;
        std::optional<std::string> value;
    } cases[] = {
        {"day only", {{82, "136"}}, {}, "Day & Night", "False"},
        {"day and night", {{82, "135"}}, {}, "Day & Night", "True"},
        {"no day and night", {}, {}, "Day & Night", nullopt},
        {"white light only", {{80, "False"}, {81, "True"}}, {}, "Built-in illuminator", "True"},
        {"infrared only", {{81, "False"}, {80, "True"}}, {}, "Built-in illuminator", "True"},
        {"no light", {{80, "False"}, {81, "False"}}, {}, "Built-in illuminator", nullopt},
        {"yes/no kept as stored", {{90, "true"}}, {}, "Audio support", "true"},
        {"CMOS sensor", {}, {{63, "1/3\" cmos sensor"}}, "Image Sensor", "CMOS"},
        {"CCD sensor", {}, {{63, "1/4\" Sony CCD"}}, "Image Sensor", "CCD"},
        {"CCD size", {}, {{63, "1/4\" Sony CCD"}}, "Sensor size", "1/4\""},
        {"neither kind", {}, {{63, "1/4\" progressive"}}, "Image Sensor", nullopt},
        {"neither kind keeps the size", {}, {{63, "1/4\" progressive"}}, "Sensor size", "1/4\""},
        {"one word: no size", {}, {{63, "CMOS"}}, "Sensor size", nullopt},
        {"one word: no kind", {}, {{63, "CMOS"}}, "Image Sensor", nullopt},
        {"illumination yes-marker", {}, {{61, "0.5 Lux Supreme Night Visibility: y"}}, "Minimum Illumination", "0.5 Lux "},
        {"illumination untouched", {}, {{61, "0 Lux with IR"}}, "Minimum Illumination", "0 Lux with IR"},
        {"second temperature label", {}, {{69, "-5 ~ 40"}}, "Operational temperature\u00A0\u2103", nullopt},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A model of its own for each case (M0, M1 and so on) keeps the values stored by one case
        // out of the sheets of the next.
        const std::string model = "M" + std::to_string(n++);
        camera(model, 75);
        for (const auto& [id, value] : c.attributes) attribute(model, id, value);
        for (const auto& [label, contents] : c.specs) sheetText(model, label, "en", contents);
        EXPECT_EQ(valueOf(data.buildSpecSheet(model, false), c.label), c.value) << c.what;
    }
}

// The server sheet is a shorter list with its own order. Values that exist only on camera sheets,
// such as day and night, shutter time and lens, are stored here on purpose and must not add rows.
TEST_F(ProductDataControllerTest, VideoServerSheetHasFifteenRowsAndTwoServersCompareRowByRow) {
    product("VS-A", 13);
    // Id 117 holds the channel count as a code: "119" is shown as "4". Id 130 is left out, so the
    // MPEG4 row stays in the sheet without a value.
    const std::vector<std::pair<int, const char*>> attributes = {
        {129, "True"}, {131, "True"}, {117, "119"}, {7, "85"}, {90, "True"}, {101, "True"},
        {102, "False"}, {105, "True"}, {82, "135"}, {143, "True"},
    };
    for (const auto& [id, value] : attributes) attribute("VS-A", id, value);
    sheetText("VS-A", 68, "en", "0 ~ 45");
    sheetText("VS-A", 62, "en", "1 kg");
    sheetText("VS-A", 60, "en", "1/30 s");  // a camera row: dropped
    lensAndPower("VS-A");
    sql("INSERT INTO ProductLens VALUES ('VS-B', 4, 8, 0.3)");
    product("VS-B", 14);
    // VS-B is made current first, so that a comparison which wrongly switched to one of its
    // products, VS-A for instance, could be noticed further down.
    data.setCachData("VS-B");

    ProductCompareData both = data.getProductCompareData("VS-A", "VS-B", true, true);
    const Strings expectedLabels = {
        "H.264", "MPEG4", "MJPEG", "Max Resolution", "No. of channels", "Max FPS", "Audio support", "DI/DO",
        "Local storage", "RS485", "Operational temperature\u00A0\u2103", "Weight", "Power over Ethernet",
        "Max power consumption", "Power",
    };
    // VS-B has almost no data but must give the same labels in the same order, because the
    // comparison pairs the two lists by position.
    EXPECT_EQ(labels(both.data1), expectedLabels);
    EXPECT_EQ(labels(both.data2), expectedLabels);
    std::vector<std::optional<std::string>> values;
    for (const SpecRow& row : both.data1) values.push_back(row.value);
    EXPECT_EQ(values, (std::vector<std::optional<std::string>>{
                          "True", nullopt, "True", "1920x1080", "4", "30", "True", "True", "False", "True", "0 ~ 45",
                          "1 kg", "Class 1", "4.8W", "DC12V/AC24V"}));
    // The channel count stands in the Compression section, between MJPEG and the video rows.
    EXPECT_EQ(both.data1[4].category, "Compression");
    EXPECT_EQ(both.data2[4].value, "No data");  // a server without a channel count
    // Comparing leaves the current product alone; opening the details makes the product current.
    EXPECT_EQ(data.getCachData().ModelNO.value, Value("VS-B"));
    EXPECT_EQ(data.getProductDetailDataAtProduct("VS-A", true).size(), 15u);
    EXPECT_EQ(data.getCachData().ModelNO, (Choice{"Name of VS-A", "VS-A"}));
}

// The number beside the text tells whether there was data: 1 with a real value, 0 with "No data".
// The app version comes from a constant, so clearing the table doesn't affect it, and an item that
// isn't one of these three gives nullopt.
TEST_F(ProductDataControllerTest, AppInformationReportsNoDataForAnEmptyVersionTable) {
    sql("DELETE FROM AppInformation");
    EXPECT_EQ(data.getAppInformation(APP_VERSION), (Choice{HALMORA_APP_VERSION, 1}));
    EXPECT_EQ(data.getAppInformation(APP_DATABASE_VERSION), (Choice{"No data", 0}));
    EXPECT_EQ(data.getAppInformation(APP_RELEASE_DATE), (Choice{"No data", 0}));
    EXPECT_EQ(data.getAppInformation(ABOUT_CONTACT), nullopt);
    // The same controller has already answered "No data"; it must read the table again and not
    // repeat the earlier answer.
    sql("INSERT INTO AppInformation VALUES ('1.1.0.100', '2.3.0.1', '2026-12-01')");
    EXPECT_EQ(data.getAppInformation(APP_DATABASE_VERSION), (Choice{"2.3.0.1", 1}));
    EXPECT_EQ(data.getAppInformation(APP_RELEASE_DATE), (Choice{"2026-12-01", 1}));
}

// The calculators' type picker offers the two kinds without "All". Categories exist for cameras
// alone, so a server gets nullopt there, and its model list ignores the category passed along.
TEST_F(ProductDataControllerTest, AvailableItemsForTheCalculatorPickers) {
    camera("BULLET", 75);
    camera("BOX", 74);
    product("VS", 13);
    // From here on the name camera means this choice and hides the fixture's helper, so the
    // products have to be inserted above this line.
    const Choice camera{"Network Camera", 1}, server{"Video Server", 2}, all{"All", 0}, bullet{"Bullet type", 75};
    EXPECT_EQ(data.getAvailableItems(server, all, DATA_TYPE), (Choices{{"Network Camera", 1}, {"Video Server", 2}}));
    auto categories = data.getAvailableItems(camera, all, DATA_CATEGORY);
    ASSERT_TRUE(categories);
    EXPECT_EQ(categories->size(), 7u);
    EXPECT_EQ(categories->at(1), (Choice{"Bullet type", 75}));
    EXPECT_EQ(data.getAvailableItems(server, all, DATA_CATEGORY), nullopt);
    // BOX has category 74 and is left out by the choice of 75. Each entry pairs the shown name
    // with the model number as its value.
    EXPECT_EQ(data.getAvailableItems(camera, bullet, DATA_MODEL), (Choices{{"Name of BULLET", "BULLET"}}));
    EXPECT_EQ(data.getAvailableItems(server, bullet, DATA_MODEL), (Choices{{"Name of VS", "VS"}}));
    EXPECT_EQ(data.getAvailableItems(camera, all, DATA_CODECTYPE), nullopt);
}

}  // namespace
}  // namespace quellon
