// The product lists, sheets and searches on the catalogue that ships with the app, built by the
// app's own first start. Expectations are read from the catalogue's tables, so they hold
// whatever day the tests run (which cameras count as new depends on the day).

#include <gtest/gtest.h>

#include <set>

#include "catalogue/ProductDataController.h"
#include "db/DataBaseController.h"
#include "records/AppConstant.h"
#include "TestSupport.h"

namespace quellon {
namespace {

using Strings = std::vector<std::string>;

// The app is reached through static accessors instead of a member of each test, so a filter set by
// one test can still be in place when the next begins; SetUp clears it for that reason. The
// helpers reduce lists to model number strings, which compare with ==, order included.
class ShippedCatalogueListsTest : public test::ShippedCatalogueSuite {
protected:
    void SetUp() override {
        data().resetFilter();
    }
    static DataBaseController& db() { return *app().DBController; }
    static ProductDataController& data() { return *app().DataController; }
    static Rows sql(const std::string& statement, const std::vector<Value>& params = {}) {
        return db().productDB().query(statement, params);
    }
    static Strings models(const Rows& list) {
        Strings out;
        for (const Row& row : list) out.push_back(row.text("ModelNO"));
        return out;
    }
    // Applies the filter as it stands and returns the models of the resulting list. The strings
    // are copies, so an earlier result can still be compared after later searches have changed the
    // controller's list.
    static Strings search() {
        data().filteSelector();
        return models(data().getProductListData());
    }

};


TEST_F(ShippedCatalogueListsTest, FullListIsNewCamerasLastFirstThenCamerasByCategoryThenVideoServers) {
    data().initSelectorData();
    const Rows& list = data().getProductListData();
    Strings newest = models(sql(DataBaseController::SQLITE_NEW_PRODUCT));
    // The list shows new cameras in the reverse of the order the query gives them: a result of A,
    // B, C must appear as C, B, A.
    std::reverse(newest.begin(), newest.end());
    const std::set<std::string> newSet(newest.begin(), newest.end());

    // One index runs through all three loops, each going on where the last one stopped, so no row
    // is skipped between the sections.
    size_t at = 0;
    for (; at < newest.size(); ++at) {
        ASSERT_LT(at, list.size());
        EXPECT_EQ(list[at].text("ModelNO"), newest[at]);
        EXPECT_EQ(list[at].text("Category"), "New Product");
    }
    // Then every other visible camera once, under the name of its category.
    Strings cameras;
    // Stops at the first video server; a camera placed after it would fail the category check in
    // the servers' loop.
    for (; at < list.size() && list[at].text("Category") != "Video Server"; ++at) {
        const std::string model = list[at].text("ModelNO");
        EXPECT_EQ(newSet.count(model), 0u) << model << " is new and listed under its category too";
        // Attribute 4 of a camera holds the AttributeID of its category as its value, so the name
        // comes from a join back to Attribute.
        Rows category = sql("SELECT a.AttributeName AS name FROM ProductAttribute pa JOIN Attribute a "
                            "ON a.AttributeID = pa.Value WHERE pa.ModelNO = ? AND pa.AttributeID = 4",
                            {model});
        ASSERT_EQ(category.size(), 1u) << model;
        EXPECT_EQ(list[at].text("Category"), category.front().text("name"));
        cameras.push_back(model);
    }
    Rows visibleCameras = sql("SELECT p.ModelNO FROM Product p JOIN ProductAttribute pa ON pa.ModelNO = p.ModelNO "
                              "AND pa.AttributeID = 4 WHERE p.QuellonStatus = 'true'");
    // The vector counts rows, not distinct models, so a camera listed twice raises the sum just as
    // one left out lowers it.
    EXPECT_EQ(cameras.size() + newSet.size(), visibleCameras.size());
    // Then the video servers, none of them new.
    Strings servers;
    for (; at < list.size(); ++at) {
        EXPECT_EQ(list[at].text("Category"), "Video Server");
        servers.push_back(list[at].text("ModelNO"));
    }
    EXPECT_EQ(servers, models(db().getAllVideoServers()));
    // Two empty lists would compare equal, so at least one server is needed for the check above to
    // mean anything.
    EXPECT_FALSE(servers.empty());
    // Hidden products are in no list; the first row is the current product.
    for (const Row& row : list)
        EXPECT_EQ(sql("SELECT QuellonStatus FROM Product WHERE ModelNO = ?", {row.get("ModelNO")}).front().text(
                      "QuellonStatus"),
                  "true");
    EXPECT_EQ(data().getCachData().ModelNO.value, list.front().get("ModelNO"));
}

TEST_F(ShippedCatalogueListsTest, EverySheetHasItsRowsAndTheValuesItsTablesGive) {
    data().initSelectorData();
    for (const Row& product : data().getProductListData()) {
        const std::string model = product.text("ModelNO");
        const bool server = product.text("Category") == "Video Server";
        SpecSheet sheet = data().buildSpecSheet(model, server);
        EXPECT_EQ(sheet.size(), server ? 15u : 35u) << model;
        Rows power = db().getProductPowerDataWithModel(model);
        ASSERT_FALSE(power.empty()) << model;
        // A DC of 12 and an AC of 24 in the table must read DC12V/AC24V on the sheet.
        EXPECT_EQ(sheet.at("Power").value, "DC" + power.front().text("DC") + "V/AC" + power.front().text("AC") + "V")
            << model;
        if (server) {
            EXPECT_NE(sheet.at("NoOfChannels").value, "No data") << model;
            continue;
        }
        Rows dayNight = sql("SELECT Value FROM ProductAttribute WHERE ModelNO = ? AND AttributeID = 82", {model});
        ASSERT_EQ(dayNight.size(), 1u) << model;
        // The table stores the answer as an attribute number: 135 reads True, any other value
        // False.
        EXPECT_EQ(sheet.at("DayAndNight").value, dayNight.front().text("Value") == "135" ? "True" : "False") << model;
        EXPECT_TRUE(sheet.at("MaxResolution").value) << model;
        EXPECT_TRUE(sheet.at("SensorSize").value) << model;
    }
}

TEST_F(ShippedCatalogueListsTest, TwoVideoServersCompareRowByRow) {
    Rows servers = db().getAllVideoServers();
    ASSERT_GE(servers.size(), 2u);
    ProductCompareData both =
        data().getProductCompareData(servers[0].text("ModelNO"), servers.back().text("ModelNO"), true, true);
    ASSERT_EQ(both.data1.size(), 15u);
    ASSERT_EQ(both.data2.size(), 15u);
    // Values may differ between the two servers, but row i must carry the same name in both sheets
    // to be comparable.
    for (size_t i = 0; i < 15; ++i) EXPECT_EQ(both.data1[i].name, both.data2[i].name);
}

TEST_F(ShippedCatalogueListsTest, SearchesKeepWhatTheirItemsAskAndResetGivesTheFullList) {
    data().initSelectorData();
    const Strings full = models(data().getProductListData());

    data().setFilterWhenPickOver(DATA_TYPE, "Network Camera", 1);
    Strings cameras = search();
    EXPECT_EQ(cameras, models(db().selectAllProduct()));
    data().setFilterItemByCheck(FILTER_MJPEG, 1);
    Strings mjpeg = search();
    EXPECT_FALSE(mjpeg.empty());
    // Strictly fewer, to show that the item removed something instead of being ignored.
    EXPECT_LT(mjpeg.size(), cameras.size());
    for (const Row& row : data().getProductListData()) {
        // A filtered list has no section of new products, so even a new camera stands under
        // another category here.
        EXPECT_NE(row.text("Category"), "New Product");
        EXPECT_EQ(sql("SELECT 1 FROM ProductCompression WHERE ModelNO = ? AND Compression = 24", {row.get("ModelNO")})
                      .size(),
                  1u)
            << row.text("ModelNO");
    }

    data().setFilterWhenPickOver(DATA_TYPE, "Video Server", 2);
    EXPECT_EQ(search(), models(db().getAllVideoServers()));
    // The pick passes the label 4 together with 119, the value that attribute 117 must then hold
    // in the tables.
    data().setFilterWhenPickOver(FILTER_VS_NO_OF_CHANNELS, "4", 119);
    Strings four = search();
    EXPECT_FALSE(four.empty());
    for (const std::string& model : four) {
        Rows channels = sql("SELECT Value FROM ProductAttribute WHERE ModelNO = ? AND AttributeID = 117", {model});
        ASSERT_EQ(channels.size(), 1u) << model;
        EXPECT_EQ(channels[0].text("Value"), "119") << model;
    }

    data().setFilterWhenPickOver(DATA_TYPE, "All", 0);
    // With type All, the MJPEG and channel items are still set but must not narrow the list.
    EXPECT_EQ(search(), full);
    data().setFilterWhenPickOver(DATA_TYPE, "Network Camera", 1);
    EXPECT_EQ(search(), mjpeg);  // the camera items were kept meanwhile
    data().resetFilter();
    EXPECT_EQ(search(), full);
}

}  // namespace
}  // namespace quellon
