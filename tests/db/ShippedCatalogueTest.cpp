// The catalogue that ships in resources/update_url/ and the generator it comes from: the files
// are the generator's output, a fresh start imports all of them, and the data carries what the
// product lists, filter, specification sheets and calculators look for.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "CatalogueGenerator.h"
#include "TestSupport.h"
#include "db/DataBaseController.h"

namespace quellon {
namespace {

namespace fs = std::filesystem;

// Names of tables in the product database. FreshStartFillsEveryTable joins each one straight into
// a SELECT, so an entry has to be spelt exactly as its table is.
const char* const kTables[] = {"AppInformation",     "Attribute",         "Label",          "Product",
                               "ProductAndAccessory", "ProductAttribute",  "ProductClass",   "ProductCompression",
                               "ProductDescription",  "ProductFPS",        "ProductLens",    "ProductPower",
                               "ProductRecommend",    "ProductResolution", "ProductSpec",    "RecordingMode",
                               "SystemSelector"};

// Looks for either marker in the captured console lines, so that an import which goes wrong but
// still lets initDB succeed is caught. The match is on literal text: if those messages are
// reworded, this search has to change with them.
bool anyFailure(const Console& console) {
    for (const auto& line : console.lines())
        if (line.find("failed!!!") != std::string::npos || line.find("xmlParser") != std::string::npos) return true;
    return false;
}

TEST(ShippedCatalogueTest, ShippedFilesAndPicturesAreTheGeneratorsOutputAtScaleOne) {
    const fs::path shipped = test::sourceResources() / "update_url";
    catalogue::Catalogue generated = catalogue::generateCatalogue({});
    // The loop below visits just the generated files, so this count is what notices a generator
    // that has stopped producing one of them.
    ASSERT_EQ(generated.files.size(), 17u);
    for (const auto& file : generated.files) {
        auto bytes = readFile(shipped / file.name);
        ASSERT_TRUE(bytes) << file.name;
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole XML files, which
        // EXPECT_EQ would do.
        EXPECT_TRUE(*bytes == file.xml) << file.name << " differs from the generator's output: regenerate it";
    }
    std::set<std::string> expected;
    // Both sides are sets of file names, so a missing picture and a leftover one fail alike. A
    // generated picture not marked as shipped must be absent from the folder.
    for (const auto& picture : generated.pictures)
        if (picture.shipped) expected.insert(picture.modelNO + ".png");
    std::set<std::string> present;
    for (const auto& entry : fs::directory_iterator(test::sourceResources() / "image" / "product"))
        present.insert(entry.path().filename().string());
    EXPECT_EQ(present, expected);
}

TEST(ShippedCatalogueTest, TheGeneratorCheckPassesEveryScaleAndNamesACameraWithAVideoServerCodec) {
    // checkCatalogue returns its findings as text, and an empty list means a pass; comparing with
    // an empty vector makes a failure print the findings.
    for (int scale : {1, 10}) EXPECT_EQ(catalogue::checkCatalogue(catalogue::generateCatalogue({.scale = scale})),
                                        std::vector<std::string>{}) << "scale " << scale;
    struct Case {
        const char* model;
        int attribute;
        bool breach;
    };
    // The same attribute is a breach or not depending on the model: 129 is refused on HB-1101 and
    // accepted on HV-1101, while 128 is accepted on HB-1101.
    for (const Case& c : std::vector<Case>{{"HB-1101", 129, true}, {"HB-1101", 130, true}, {"HD-1202", 131, true},
                                           {"HB-1101", 128, false}, {"HV-1101", 129, false}}) {
        SCOPED_TRACE(std::string(c.model) + " / " + std::to_string(c.attribute));
        // Generated afresh for each case, so a row added for one case cannot add a breach to the
        // next.
        catalogue::Catalogue generated = catalogue::generateCatalogue({});
        for (auto& file : generated.files) {
            if (file.name != "ProductAttribute.xml") continue;
            const std::string row = "  <Row><ModelNO>" + std::string(c.model) + "</ModelNO><AttributeID>" +
                                    std::to_string(c.attribute) + "</AttributeID><Value>True</Value></Row>\n";
            file.xml.insert(file.xml.rfind("</Table>"), row);
        }
        std::vector<std::string> breaches = catalogue::checkCatalogue(generated);
        // Exactly one breach ties the finding to the added row, and asserting it first makes
        // front() valid on the next line.
        ASSERT_EQ(breaches.size(), c.breach ? 1u : 0u);
        if (c.breach) EXPECT_NE(breaches.front().find(c.model), std::string::npos) << breaches.front();
    }
}

TEST(ShippedCatalogueTest, EveryShippedFileIsWellFormed) {
    if (std::system("xmllint --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "xmllint is not installed";
    for (const auto& entry : fs::directory_iterator(test::sourceResources() / "update_url")) {
        // The command goes through a shell, so the quotes keep a path with blanks as one argument.
        std::string command = "xmllint --noout '" + entry.path().string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << entry.path();
    }
}

class ShippedImportTest : public test::ShippedCatalogueSuite {
protected:
    static Rows query(const std::string& sql) { return app().DBController->productDB().query(sql); }
    // A statement given here must name its result column n and return a row; a count does so even
    // over an empty table, giving 0.
    static long long count(const std::string& sql) { return query(sql).at(0).get("n").toInteger(); }

};


TEST_F(ShippedImportTest, FreshStartFillsEveryTable) {
    EXPECT_FALSE(anyFailure(app().console));
    for (const char* table : kTables) EXPECT_GT(count(std::string("SELECT count(*) AS n FROM ") + table), 0) << table;
    EXPECT_EQ(app().DBController->selectAppDBVersion().at(0).text("databaseVersion"), "1.4.0.0");
}

TEST_F(ShippedImportTest, CatalogueHasWhatEveryListFilterAndCalculatorNeeds) {
    // The condition starts with the column name, so joined queries can write p. in front of it:
    // "AND p." + visible becomes AND p.QuellonStatus = 'true'.
    const std::string visible = "QuellonStatus = 'true'";
    // Cameras in all six categories, at least 60 shown, some new on 2026-12-23.
    EXPECT_GE(count("SELECT count(*) AS n FROM Product WHERE ProductClassID BETWEEN 7 AND 11 AND " + visible), 60);
    EXPECT_EQ(count("SELECT count(DISTINCT a.Value) AS n FROM ProductAttribute a JOIN Product p USING (ModelNO) "
                    "WHERE a.AttributeID = 4 AND p." + visible),
              6);
    // Three months before 2026-12-23 is 2026-09-23, and the comparison is strict, so a product
    // counts from 2026-09-24 on. date() drops a time of day before comparing.
    EXPECT_GE(count("SELECT count(*) AS n FROM Product WHERE ProductClassID BETWEEN 7 AND 11 AND " + visible +
                    " AND date(CreateDate) > date('2026-12-23', '-3 months')"),
              5);
    // Video servers of 1, 4 and 8 channels.
    EXPECT_EQ(count("SELECT count(DISTINCT a.Value) AS n FROM ProductAttribute a JOIN Product p USING (ModelNO) "
                    "WHERE a.AttributeID = 117 AND p.ProductClassID IN (13, 14, 29) AND p." + visible),
              3);
    // Shown lenses, each fitting several cameras.
    EXPECT_GE(count("SELECT count(*) AS n FROM (SELECT AccessoryModelNO FROM ProductAndAccessory JOIN Product p ON "
                    "p.ModelNO = AccessoryModelNO WHERE p.ProductClassID = 21 AND p." + visible +
                    " GROUP BY AccessoryModelNO HAVING count(*) >= 2)"),
              6);
    // Hidden products and shown products without a picture address.
    EXPECT_GE(count("SELECT count(*) AS n FROM Product WHERE QuellonStatus IS NULL OR QuellonStatus <> 'true'"), 3);
    EXPECT_GE(count("SELECT count(*) AS n FROM Product WHERE Thumbnail IS NULL AND " + visible), 2);
    // A frame rate is found by its name: no other attribute may share it.
    EXPECT_EQ(count("SELECT count(*) AS n FROM Attribute a JOIN Attribute f ON a.AttributeName = f.AttributeName "
                    "WHERE f.AttributeType = 'FPS' AND a.AttributeID <> f.AttributeID"),
              0);
    // Every frame-rate and resolution reference names such an attribute.
    EXPECT_EQ(count("SELECT count(*) AS n FROM ProductFPS x LEFT JOIN Attribute a ON a.AttributeID = x.FPS "
                    "WHERE a.AttributeType IS NOT 'FPS'"),
              0);
    // The left join keeps a reference whose attribute does not exist, with nulls for the sizes, so
    // a dangling id is counted along with an attribute that lacks a width or a height.
    EXPECT_EQ(count("SELECT count(*) AS n FROM ProductResolution x LEFT JOIN Attribute a ON a.AttributeID = "
                    "x.Resolution WHERE a.ResolutionWidth IS NULL OR a.ResolutionHeight IS NULL"),
              0);
    // Power rows agree with the Power over Ethernet attribute.
    EXPECT_EQ(count("SELECT count(*) AS n FROM ProductPower w JOIN ProductAttribute a ON a.ModelNO = w.ModelNO AND "
                    "a.AttributeID = 7 WHERE (a.Value = '148') <> (w.PoE = 'false')"),
              0);
    // The system selector knows a picture size of every shown H.264 camera, for 16 and 32 channels.
    EXPECT_EQ(count("SELECT count(*) AS n FROM ProductCompression c JOIN Product p USING (ModelNO) WHERE "
                    "c.Compression = 23 AND p." + visible + " AND (SELECT count(DISTINCT s.Channel) FROM "
                    "SystemSelector s JOIN Attribute a ON a.ResolutionWidth = s.ResolutionW AND a.ResolutionHeight = "
                    "s.ResolutionH JOIN ProductResolution r ON r.Resolution = a.AttributeID AND r.ModelNO = c.ModelNO "
                    "AND r.Compression = 23 WHERE s.Codec = '23') < 2"),
              0);
    // DISTINCT over a list of three values gives at most 3, so 3 means that 100, 200 and 300 each
    // occur.
    EXPECT_EQ(count("SELECT count(DISTINCT MaxBitRate) AS n FROM RecordingMode WHERE MaxBitRate IN (100, 200, 300)"), 3);
    // The specification sheet's labels are there, the temperature one under id 68.
    EXPECT_EQ(app().DBController->getLabelName(68), "OperatingEnvironments");
    EXPECT_GT(count("SELECT count(*) AS n FROM ProductSpec s JOIN Label l USING (LabelID) WHERE l.LabelName IN "
                    "('ShutterTime', 'MinimumIllumination', 'Weight', 'Imagesensor')"),
              200);
}

TEST(GeneratedCatalogueTest, HundredfoldCatalogueImportsWithoutFailure) {
    test::TempDir root;
    catalogue::GeneratorOptions options;
    options.scale = 100;
    catalogue::Catalogue generated = catalogue::generateCatalogue(options);
    // The files have to be in place before initDB, which imports them from the resource folder
    // handed to makeApp.
    ASSERT_TRUE(catalogue::writeCatalogue(generated, root / "res" / "update_url"));
    auto app = test::makeApp(root, root / "res");
    ASSERT_TRUE(app->DBController->initDB());
    EXPECT_FALSE(anyFailure(app->console));
    for (const auto& file : generated.files) {
        // version.xml is not named after a table. For the others, dropping the four characters of
        // ".xml" gives the table: ProductFPS.xml becomes ProductFPS.
        if (file.name == "version.xml") continue;
        std::string table = file.name.substr(0, file.name.size() - 4);
        // The imported count must equal the generated one, so rows lost or merged on the way show
        // even when the console stays quiet.
        EXPECT_EQ(app->DBController->productDB().query("SELECT count(*) AS n FROM " + table).at(0).get("n"),
                  Value(static_cast<long long>(file.rows)))
            << table;
    }
}

}  // namespace
}  // namespace quellon
