/*
 * Catalogue rows are inserted by hand, and the controller's product queries and search steps are
 * checked against lists written out in the tests. ProductQueriesTest covers full lists, pickers
 * and per-model lookups. SearchStepsTest covers the filter search, whose steps hand rows on:
 * compression finds model numbers, type and category keeps the visible ones, and the other
 * conditions thin those out. Both fixtures take db and the inserting helpers from
 * CatalogueFixture, so rows must be in place before a query is made. Where a result's order
 * matters the expected list states it; where it does not, the result is sorted first.
 */
#include "catalogue/CatalogueFixture.h"

#include <functional>

namespace quellon {
namespace {

using Strings = std::vector<std::string>;

// The shared catalogue is filled by a method that tests call, not by SetUp, because other tests
// here need a table holding nothing but their own camera; one of them counts exactly one Product
// row.
class ProductQueriesTest : public test::CatalogueFixture {
protected:
    // Cameras of every kind the full lists must tell apart, inserted out of name order.
    void fullListCatalogue() {
        camera("OLD-1", 75);
        camera("NEW-A", 74, "-1 months");
        camera("BOUNDARY", 76, "-3 months");           // exactly three months old: not new
        camera("DAYLATER", 77, "-3 months", "+1 day");  // a day younger: new
        camera("NEW-C", 75, "-10 days");
        camera("OLD-2", 78);
        camera("ODD", 999);  // a category without an Attribute row
        product("CLASS12", 12, "-5 days");  // recent, but not of a class that can be new
        // Attribute 4 carries the category: the full list shows this product as PTZ type, the name
        // that belongs to 79.
        attribute("CLASS12", 4, "79", "xml-79");
        // The last argument is the status text that makes a product visible. SearchStepsTest lists
        // models inserted with exactly "true"; here a capital, a null and, further down, a
        // trailing blank must all hide the row, so the comparison may neither ignore case nor
        // trim.
        camera("HID-T", 75, "-2 years", "+0 days", "True");
        camera("HID-NULL", 75, "-2 years", "+0 days", Value());
        // One day old, so it would join the new products if that query did not test visibility
        // too.
        camera("HID-NEW", 75, "-1 days", "+0 days", "TRUE");
        // A server as young as some of the new cameras. It must stay out of New Product and appear
        // in the server list, which takes classes 13, 14 and 29.
        product("VS-NEW", 13, "-5 days");
        product("VS-29", 29);
        product("VS-14", 14);
        product("VS-HID", 13, "-2 years", "+0 days", "true ");
    }
};

TEST_F(ProductQueriesTest, FullCameraListPutsNewCamerasFirstInReverseAndTheRestUnderTheirCategoryOnce) {
    fullListCatalogue();
    // The statement is run alone first. It yields the new cameras in the order they were inserted,
    // which shows that the reversal expected below is done by selectAllProduct and not by the SQL.
    Strings fromNewStatement = models(rows(DataBaseController::SQLITE_NEW_PRODUCT));
    EXPECT_EQ(fromNewStatement, (Strings{"NEW-A", "DAYLATER", "NEW-C"}));

    Rows list = db.selectAllProduct();
    // Fifteen products go in and eight come out: the three hidden cameras and the four servers are
    // left out. The three new ones stand first and must not come again under their own category,
    // while the rest keep the order of insertion.
    ASSERT_EQ(models(list), (Strings{"NEW-C", "DAYLATER", "NEW-A", "OLD-1", "BOUNDARY", "OLD-2", "ODD", "CLASS12"}));
    // ODD points at category 999, which has no Attribute row, so its name falls back to "nil"
    // instead of the camera being lost from the list.
    EXPECT_EQ(categories(list), (Strings{"New Product", "New Product", "New Product", "Bullet type", "Fixed domes",
                                         "Cube type", "nil", "PTZ type"}));
    EXPECT_EQ(list.front().text("ProductName"), "Name of NEW-C");
}

TEST_F(ProductQueriesTest, VideoServerListHoldsTheVisibleServerClassesOnly) {
    fullListCatalogue();
    Rows servers = db.getAllVideoServers();
    // Insertion order, not class order: class 29 comes before class 14.
    EXPECT_EQ(models(servers), (Strings{"VS-NEW", "VS-29", "VS-14"}));
    EXPECT_EQ(categories(servers), (Strings(3, "Video Server")));
    EXPECT_EQ(servers[1].text("ProductName"), "Name of VS-29");
}

TEST_F(ProductQueriesTest, NameAndModelPickersSeeVisibleProductsOnly) {
    fullListCatalogue();
    EXPECT_EQ(db.getProductNameWithModelNO("OLD-1"), "Name of OLD-1");
    // A hidden model answers like an unknown one, so a caller cannot tell the two apart.
    EXPECT_EQ(db.getProductNameWithModelNO("HID-T"), std::nullopt);
    EXPECT_EQ(db.getProductNameWithModelNO("NO-SUCH"), std::nullopt);

    // Type 1 asks for cameras and type 2 for servers; 3 stands for a type with no list. Category 0
    // lifts the limit, and 75 leaves just OLD-1 and NEW-C, since the three hidden cameras of that
    // category are dropped.
    struct Case {
        int type;
        int category;
        Strings expected;
    } cases[] = {
        {1, 0, {"BOUNDARY", "CLASS12", "DAYLATER", "NEW-A", "NEW-C", "ODD", "OLD-1", "OLD-2"}},
        {1, 75, {"NEW-C", "OLD-1"}},
        {2, 75, {"VS-14", "VS-29", "VS-NEW"}},  // the category is ignored for servers
        {3, 0, {}},
    };
    for (const Case& c : cases) {
        Strings got;
        for (const Choice& model : db.getAvailableModelWithTypeAndCategory(c.type, c.category)) {
            got.push_back(model.value.text());
            EXPECT_EQ(model.name, "Name of " + model.value.text());
        }
        std::sort(got.begin(), got.end());  // no order is asked of these lists
        EXPECT_EQ(got, c.expected) << "type " << c.type << " category " << c.category;
    }
}

// SetUp gives three visible cameras different sets of compressions and attributes, so each
// condition separates them in its own way, plus a hidden one that meets several conditions and can
// be dropped for its status alone.
class SearchStepsTest : public test::CatalogueFixture {
protected:
    // The defaults set no condition. Tests change just the fields they need, and go back to the
    // defaults when earlier conditions must not linger.
    FilterRecord filter = FilterRecord::defaults();

    void SetUp() override {
        // This override replaces the base version, so that one has to be called by hand, and
        // before its helpers insert anything.
        CatalogueFixture::SetUp();
        // Compressions: 24 MJPEG, 26 MPEG4, 23 H.264.
        camera("MJ-H264", 75);
        compression("MJ-H264", 24);
        compression("MJ-H264", 23);
        camera("H264-ONLY", 74);
        compression("H264-ONLY", 23);
        camera("ALL-THREE", 76);
        for (int code : {24, 26, 23}) compression("ALL-THREE", code);
        camera("HIDDEN", 75, "-2 years", "+0 days", "false");
        compression("HIDDEN", 24);
        compression("HIDDEN", 23);
        // Other conditions.
        attribute("MJ-H264", 81, "True");
        attribute("MJ-H264", 82, "135");
        attribute("MJ-H264", 94, "True");
        attribute("H264-ONLY", 80, "True");
        // The row exists but says False, so a search for white light must compare the value and
        // not merely find attribute 81. In the same way 82 holds 136 here and 135 elsewhere.
        attribute("H264-ONLY", 81, "False");
        attribute("H264-ONLY", 82, "136");
        attribute("ALL-THREE", 82, "135");
        attribute("ALL-THREE", 94, "False");
        attribute("HIDDEN", 81, "True");
    }
    // Builds rows shaped like the output of an earlier step. The made-up "cat-" text is one no
    // query would produce, so a test can tell a category that was passed through from one that was
    // looked up.
    static Rows candidates(const Strings& modelsAndCategories) {
        Rows out;
        for (const std::string& model : modelsAndCategories) out.push_back(Row{{"ModelNO", model}, {"Category", "cat-" + model}});
        return out;
    }
};

TEST_F(SearchStepsTest, CompressionStepKeepsCamerasWithEveryCheckedCompression) {
    struct Case {
        bool mjpeg, mpeg4, h264;
        Strings expected;
    } cases[] = {
        {true, false, true, {"ALL-THREE", "HIDDEN", "MJ-H264"}},  // visibility is the next step's test
        {false, false, true, {"ALL-THREE", "H264-ONLY", "HIDDEN", "MJ-H264"}},
        {true, true, true, {"ALL-THREE"}},
        {false, true, false, {"ALL-THREE"}},
    };
    for (const Case& c : cases) {
        // All three flags are written for each case, so nothing is left over from the case before.
        // Checked compressions are joined by AND: MJPEG with H.264 drops H264-ONLY, which has no
        // row for 24.
        filter.NC.MJPEG.value = c.mjpeg ? 1 : 0;
        filter.NC.MPEG4.value = c.mpeg4 ? 1 : 0;
        filter.NC.H_264.value = c.h264 ? 1 : 0;
        Rows found = db.selectNetworkCameraByCompression(filter);
        Strings got = models(found);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.expected) << c.mjpeg << c.mpeg4 << c.h264;
        // Model numbers alone come out of this step; category and product name are added by the
        // steps after it.
        for (const Row& row : found) EXPECT_EQ(row.size(), 1u);
    }
}

TEST_F(SearchStepsTest, TypeAndCategoryStepTakesVisibleCandidatesInOrderWithTheFeedsCategoryText) {
    // A null pointer means that no earlier step ran, so all visible cameras are considered, in
    // insertion order. The category is the feed's text, such as "xml-75", not the Attribute name
    // that the full list shows.
    Rows all = db.selectNetworkCameraByTypeAndCategory(filter, nullptr);
    EXPECT_EQ(models(all), (Strings{"MJ-H264", "H264-ONLY", "ALL-THREE"}));
    EXPECT_EQ(categories(all), (Strings{"xml-75", "xml-74", "xml-76"}));

    // With candidates given, their order rules: ALL-THREE was inserted last but comes first. The
    // hidden and the unknown model fall out silently.
    Rows given = candidates({"ALL-THREE", "HIDDEN", "NO-SUCH", "MJ-H264"});
    EXPECT_EQ(models(db.selectNetworkCameraByTypeAndCategory(filter, &given)), (Strings{"ALL-THREE", "MJ-H264"}));
    // An empty list differs from a null pointer: the earlier step ran and found nothing, so
    // nothing may come back. Treating both alike would turn a failed search into the whole
    // catalogue.
    Rows none;
    EXPECT_TRUE(db.selectNetworkCameraByTypeAndCategory(filter, &none).empty());

    filter.NC.Category = {"Bullet type", 75};
    EXPECT_EQ(models(db.selectNetworkCameraByTypeAndCategory(filter, nullptr)), (Strings{"MJ-H264"}));
    EXPECT_EQ(models(db.selectNetworkCameraByTypeAndCategory(filter, &given)), (Strings{"MJ-H264"}));
}

TEST_F(SearchStepsTest, OtherConditionStepKeepsCandidatesMeetingEverySetItem) {
    struct Case {
        const char* what;
        std::function<void(NetworkCameraFilter&)> set;
        Strings expected;
    } cases[] = {
        {"nothing set", [](NetworkCameraFilter&) {}, {"ALL-THREE", "H264-ONLY", "MJ-H264"}},
        {"white light", [](NetworkCameraFilter& nc) { nc.BUILD_IN_ILLUMINATOR = {"White light LED", 81}; }, {"MJ-H264"}},
        {"infrared", [](NetworkCameraFilter& nc) { nc.BUILD_IN_ILLUMINATOR = {"Infrared LED", 80}; }, {"H264-ONLY"}},
        {"day and night", [](NetworkCameraFilter& nc) { nc.DAY_AND_NIGHT = {"Day and Night", 135}; },
         {"ALL-THREE", "MJ-H264"}},
        {"day and night + WDR",
         [](NetworkCameraFilter& nc) {
             nc.DAY_AND_NIGHT = {"Day and Night", 135};
             nc.WDR.value = 1;
         },
         {"MJ-H264"}},
        {"an attribute no candidate has", [](NetworkCameraFilter& nc) { nc.VANDAL_RESISTANCE.value = 1; }, {}},
    };
    // HIDDEN and NO-SUCH must fall out even when nothing is set. HIDDEN has attribute 81 set to
    // True, so in the white light case its status is all that removes it.
    Rows given = candidates({"ALL-THREE", "HIDDEN", "H264-ONLY", "NO-SUCH", "MJ-H264"});
    for (const Case& c : cases) {
        filter = FilterRecord::defaults();
        c.set(filter.NC);
        Rows kept = db.selectNetworkCameraByOtherCondition(filter, given);
        EXPECT_EQ(models(kept), c.expected) << c.what;
        for (const Row& row : kept) {
            // The candidate's category passes through untouched, while the product name, which the
            // candidates did not have, is added here.
            EXPECT_EQ(row.text("Category"), "cat-" + row.text("ModelNO")) << c.what;
            EXPECT_EQ(row.text("ProductName"), "Name of " + row.text("ModelNO")) << c.what;
        }
    }
    EXPECT_TRUE(db.selectNetworkCameraByOtherCondition(filter, {}).empty());
}

// Large enough that a search reads a rare condition's rows, then looks the common ones up model
// by model, and finds the names of many models in one pass: the same cameras either way.
TEST_F(SearchStepsTest, OtherConditionStepKeepsTheSameCamerasWhateverTheShareOfEachCondition) {
    // One transaction spans the whole bulk insert; otherwise SQLite would commit each of the
    // several rows per model on its own.
    ASSERT_EQ(db.productDB().begin(), 0);
    Strings wdr, whiteAndWdr, whiteWdrOutdoor;
    for (int i = 0; i < 450; ++i) {
        const std::string model = "MANY-" + std::to_string(1000 + i);
        // Of 450 models, 9 have white light, 5 are outdoor and all but two (50 and 250) have WDR,
        // which gives both rare and common conditions. Model 100 meets all three, so only its
        // hidden status keeps it out of the expected lists.
        const bool hidden = i == 100, white = i % 50 == 0, outdoor = i % 100 == 0, wide = i % 200 != 50;
        camera(model, 74, "-2 years", "+0 days", hidden ? "false" : "true");
        attribute(model, 94, wide ? "True" : "False");
        attribute(model, 81, white ? "True" : "False");
        attribute(model, 6, outdoor ? "84" : "83");
        compression(model, 23);
        if (i % 3 == 0) compression(model, 24);
        if (hidden || !wide) continue;
        wdr.push_back(model);
        if (white) whiteAndWdr.push_back(model);
        if (white && outdoor) whiteWdrOutdoor.push_back(model);
    }
    ASSERT_EQ(db.productDB().commit(), 0);
    // MJ-H264 has both WDR and white light from SetUp and was inserted before the bulk, so it
    // leads these two lists. It was given no attribute 6 there, so the outdoor list goes without
    // it.
    wdr.insert(wdr.begin(), "MJ-H264");
    whiteAndWdr.insert(whiteAndWdr.begin(), "MJ-H264");

    struct Case {
        const char* what;
        std::function<void(NetworkCameraFilter&)> set;
        Strings expected;
    } cases[] = {
        {"WDR, held by nearly all", [](NetworkCameraFilter& nc) { nc.WDR.value = 1; }, wdr},
        {"white light, rare, and WDR",
         [](NetworkCameraFilter& nc) {
             nc.WDR.value = 1;
             nc.BUILD_IN_ILLUMINATOR = {"White light LED", 81};
         },
         whiteAndWdr},
        {"white light, WDR and outdoor",
         [](NetworkCameraFilter& nc) {
             nc.WDR.value = 1;
             nc.BUILD_IN_ILLUMINATOR = {"White light LED", 81};
             nc.ENVIRONMENT = {"Outdoor", 84};
         },
         whiteWdrOutdoor},
    };
    const Rows cameras = db.selectNetworkCameraByTypeAndCategory(filter, nullptr);
    for (const Case& c : cases) {
        filter = FilterRecord::defaults();
        c.set(filter.NC);
        Rows kept = db.selectNetworkCameraByOtherCondition(filter, cameras);
        EXPECT_EQ(models(kept), c.expected) << c.what;
        for (const Row& row : kept) EXPECT_EQ(row.text("ProductName"), "Name of " + row.text("ModelNO")) << c.what;

        // With compressions checked too, the candidates that meet everything at once make the
        // cameras that the three steps one after another make.
        for (bool mjpeg : {false, true}) {
            filter.NC.H_264.value = 1;
            filter.NC.MJPEG.value = mjpeg ? 1 : 0;
            Rows byCompression = db.selectNetworkCameraByCompression(filter);
            // The chain runs compression, then type and category, then the other conditions. The
            // second step takes a pointer, so the first result needs a name.
            Rows chained = db.selectNetworkCameraByOtherCondition(
                filter, db.selectNetworkCameraByTypeAndCategory(filter, &byCompression));
            Rows candidates = db.selectNetworkCameraCandidates(filter);
            // Whole rows are compared, not just model numbers, so both routes must agree on the
            // columns as well.
            EXPECT_EQ(db.selectNetworkCameraByTypeAndCategory(filter, &candidates), chained) << c.what << mjpeg;
            // Two empty lists would agree without proving anything. Even the narrowest case keeps
            // some: white light, WDR, outdoor and MJPEG together leave MANY-1000 and MANY-1300.
            EXPECT_FALSE(chained.empty()) << c.what << mjpeg;
        }
    }
}

TEST_F(SearchStepsTest, StepsInsideACallersTransactionLeaveItOpenAndUncommitted) {
    Database& handle = db.productDB();
    ASSERT_EQ(handle.begin(), 0);
    camera("IN-TRANSACTION", 75);
    Rows given = candidates({"IN-TRANSACTION", "MJ-H264"});
    // The uncommitted camera is found, so the step reads through the caller's own connection.
    EXPECT_EQ(models(db.selectNetworkCameraByTypeAndCategory(filter, &given)), (Strings{"IN-TRANSACTION", "MJ-H264"}));
    EXPECT_TRUE(handle.inTransaction());
    ASSERT_EQ(handle.rollback(), 0);
    // Had the step committed, the camera would have outlived the rollback and would still be
    // listed here.
    EXPECT_EQ(models(db.selectNetworkCameraByTypeAndCategory(filter, &given)), (Strings{"MJ-H264"}));
    EXPECT_FALSE(handle.inTransaction());
}

TEST_F(SearchStepsTest, VideoServerStepsMatchCompressionsAndConditionsUnderVideoServer) {
    // 129 MJPEG, 130 MPEG4, 131 H.264; 117 channels; 7 PoE; 121 PTZ/RS485.
    product("VS-A", 13);
    attribute("VS-A", 129, "True");
    attribute("VS-A", 131, "True");
    attribute("VS-A", 117, "119");
    attribute("VS-A", 7, "85");
    product("VS-B", 14);
    attribute("VS-B", 131, "True");
    attribute("VS-B", 117, "118");
    attribute("VS-B", 121, "True");
    // Has the same compressions as VS-A, so its status alone keeps it out of the results.
    product("VS-HID", 13, "-2 years", "+0 days", "false");
    attribute("VS-HID", 129, "True");
    attribute("VS-HID", 131, "True");

    filter.VS.H_264.value = 1;
    Rows h264 = db.selectVideoServerByCompression(filter);
    EXPECT_EQ(models(h264), (Strings{"VS-A", "VS-B"}));
    EXPECT_EQ(categories(h264), (Strings{"Video Server", "Video Server"}));
    filter.VS.MJPEG.value = 1;
    EXPECT_EQ(models(db.selectVideoServerByCompression(filter)), (Strings{"VS-A"}));

    Rows all = db.getAllVideoServers();
    filter = FilterRecord::defaults();
    EXPECT_EQ(models(db.selectVideoServerByOtherConditions(filter, all)), (Strings{"VS-A", "VS-B"}));
    filter.VS.NO_OF_CHANNELS = {"4", 119};
    EXPECT_EQ(models(db.selectVideoServerByOtherConditions(filter, all)), (Strings{"VS-A"}));
    // The channel condition is still set and VS-A meets it, but its power value is 85, not 109, so
    // the two together leave nothing.
    filter.VS.POWER_OVER_ETHERNET = {"Class 2", 109};
    EXPECT_TRUE(db.selectVideoServerByOtherConditions(filter, all).empty());
    filter = FilterRecord::defaults();
    filter.VS.PTZ_RS485.value = 1;
    Rows ptz = db.selectVideoServerByOtherConditions(filter, candidates({"VS-HID", "VS-B"}));
    EXPECT_EQ(models(ptz), (Strings{"VS-B"}));
    // Unlike the camera step, this one replaces the candidate's "cat-" text with the fixed name.
    EXPECT_EQ(categories(ptz), (Strings{"Video Server"}));
}

TEST_F(ProductQueriesTest, PerModelLookupsFindTheLargestEntriesAndNothingForAbsentData) {
    camera("CAM", 75);
    for (int fps : {200, 201}) sql("INSERT INTO ProductFPS VALUES ('CAM', 23, 300, ?)", {fps});
    // 300 is 1280x720, 301 is 640x480: the largest by area, not by identifier.
    for (int resolution : {301, 300}) sql("INSERT INTO ProductResolution VALUES ('CAM', 23, ?)", {resolution});
    attribute("CAM", 117, "120");
    attribute("CAM", 555, "orphan");  // an attribute the Attribute table lacks

    // The value is the identifier and the name is its text from Attribute: 201 reads as "30".
    EXPECT_EQ(db.getMaxFpsOfModel("CAM"), (Row{{"value", 201}, {"name", "30"}}));
    EXPECT_EQ(db.getMaxResolutionOfModel("CAM"), (Row{{"name", "1280x720"}, {"value", 300}}));
    EXPECT_EQ(db.getNoOfChannelsOfModel("CAM"), (Rows{Row{{"AttributeName", "8"}}}));
    Rows detail = db.getDetailInformationOfModel("CAM");
    // Two rows come from the attributes above and the third from camera() itself. The orphan must
    // be kept with null Attribute columns; an inner join would drop it.
    ASSERT_EQ(detail.size(), 3u);
    const Row* orphan = nullptr;
    for (const Row& row : detail)
        if (row.text("Value") == "orphan") orphan = &row;
    ASSERT_NE(orphan, nullptr);
    EXPECT_TRUE(orphan->get("AttributeID").isNull());
    EXPECT_TRUE(orphan->get("AttributeName").isNull());

    // For an unknown model the two maximum lookups still return a row whose fields read as null,
    // while the list lookups return no rows at all.
    EXPECT_TRUE(db.getMaxFpsOfModel("NONE").get("name").isNull());
    EXPECT_TRUE(db.getMaxFpsOfModel("NONE").get("value").isNull());
    EXPECT_TRUE(db.getMaxResolutionOfModel("NONE").get("name").isNull());
    EXPECT_TRUE(db.getNoOfChannelsOfModel("NONE").empty());
    EXPECT_TRUE(db.getDetailInformationOfModel("NONE").empty());
}

TEST_F(ProductQueriesTest, SpecInformationReadsTheSheetLabelsInEveryLanguage) {
    camera("CAM", 75);
    sheetText("CAM", 60, "en", "1/30 s");
    sheetText("CAM", 60, "zh", "1/30 s zh");
    sheetText("CAM", 68, "en", "0 ~ 50");
    sheetText("CAM", 69, "en", "not the temperature");
    // Label 64 lies between 60 and 68, and 69 lies right after them, so a plain range of
    // identifiers would let a wrong text in.
    sheetText("CAM", 64, "en", "not a sheet label");
    Rows found = db.getProductSpecInformationOfModel("CAM");
    Strings contents;
    for (const Row& row : found) contents.push_back(row.text("Contents"));
    ASSERT_EQ(contents, (Strings{"1/30 s", "1/30 s zh", "0 ~ 50"}));
    EXPECT_EQ(found.front().get("LabelID"), Value(60));
}

TEST_F(ProductQueriesTest, ModelNumbersAndValuesAreBoundNeverPastedIntoStatements) {
    camera("CAM", 75);
    // Pasted between quotes, this text would end the literal and add a condition true for every
    // row. Bound, it is just a model number that nobody has.
    const std::string hostile = "x' OR '1'='1";
    EXPECT_EQ(db.getProductNameWithModelNO(hostile), std::nullopt);
    EXPECT_TRUE(db.getDetailInformationOfModel(hostile).empty());
    FilterRecord filter = FilterRecord::defaults();
    filter.NC.Category = {"odd", hostile};
    EXPECT_TRUE(db.selectNetworkCameraByTypeAndCategory(filter, nullptr).empty());
    EXPECT_EQ(rows("SELECT count(*) AS n FROM Product").front().get("n"), Value(1));
}

}  // namespace
}  // namespace quellon
