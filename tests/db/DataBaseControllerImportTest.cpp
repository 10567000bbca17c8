#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "db/DataBaseController.h"
#include "platform/Xml.h"

namespace quellon {
namespace {

namespace fs = std::filesystem;

using Field = std::pair<std::string, std::optional<std::string>>;
using Fields = std::vector<Field>;

// A table file built in code: its rows are handles into the document it holds.
struct Table {
    XmlDocument document = XmlDocument::create("Table");
    Table(std::initializer_list<Fields> rows) {
        for (const Fields& fields : rows) add(fields);
    }
    void add(const Fields& fields) {
        XmlElement row = document.root().appendChild("Row");
        for (const auto& [name, value] : fields) row.appendChild(name, value);
    }
    XmlElements rows() const { return document.root().child(); }
};

Fields productRow(const std::string& model) {
    return {{"ModelNO", model}, {"CreateDate", "2026-11-02"}, {"ModifyDate", "2026-11-02"},
            {"ProductClassID", "7"}, {"ProductName", "Camera " + model}, {"Status", "1"}, {"Sort", "1"},
            {"SpecType", "1"}, {"RowNumber", "1"}, {"QuellonStatus", "true"}};
}

// An App over fresh folders whose shipped table files have no rows, so the first build makes the
// tables and leaves them empty.
class ImportTest : public ::testing::Test {
protected:
    test::TempDir root;
    fs::path resources = test::emptyCatalogueResources(root / "res");
    std::unique_ptr<App> app;
    DataBaseController* db = nullptr;

    void SetUp() override {
        app = test::makeApp(root, resources);
        db = app->DBController.get();
        ASSERT_TRUE(db->initDB());
        app->console.clear();
    }
    Rows query(const std::string& sql) { return db->productDB().query(sql); }
    std::vector<std::string> models() {
        std::vector<std::string> out;
        for (const Row& r : query("SELECT ModelNO FROM Product ORDER BY ModelNO")) out.push_back(r.text("ModelNO"));
        return out;
    }
    bool console(const std::string& line) { return app->console.contains(line); }
    void writeResource(const std::string& name, const std::string& bytes) {
        writeFile(resources / "update_url" / name, bytes);
    }
};

TEST_F(ImportTest, ValuesAreNullNumbersOrTheTextAsWritten) {
    const std::string longText = std::string(100000, 'z') + " Grüße ℃ 温度";
    Table table = {
        // Rows may name different columns, in any order.
        {{"ModelNO", "A"}, {"AttributeID", " 12 "}, {"Value", "007"}, {"Status", "1"}, {"XMLValue", "O'Neil"}},
        {{"Status", "1"}, {"Value", "1.50"}, {"AttributeID", "13"}, {"ModelNO", "A"}, {"XMLValue", std::nullopt}},
        {{"ModelNO", "A"}, {"AttributeID", "14"}, {"Value", "12a"}, {"Status", "2.5"},
         {"XMLValue", "x'); DROP TABLE Product; -- \"SELECT\";"}},
        {{"ModelNO", "A"}, {"AttributeID", "15"}, {"Value", "1e3"}, {"Status", "-4"}, {"XMLValue", longText}},
        {{"ModelNO", "A"}, {"AttributeID", "16"}, {"Value", "99999999999999999999"}, {"Status", "0"}},
    };
    ASSERT_EQ(db->insertDataFromXML(table.rows(), "ProductAttribute"), 0);
    EXPECT_TRUE(console("insert table:ProductAttribute successed!!!"));

    struct Expect {
        int attribute;
        const char* value;
        const char* statusType;
        const char* xmlType;
    } expected[] = {
        {12, "7", "integer", "text"},   // 007 is the number 7, stored in the text column as 7
        {13, "1.5", "integer", "null"}, // no text gives NULL
        {14, "12a", "real", "text"},    // 2.5 into an INTEGER column stays a real
        {15, "1000.0", "integer", "text"},
        {16, "99999999999999999999", "integer", "null"},  // too long for a number: kept as text
    };
    for (const auto& e : expected) {
        Rows r = db->productDB().query(
            "SELECT Value, typeof(Status) AS s, typeof(XMLValue) AS x FROM ProductAttribute WHERE AttributeID = ?",
            {Value(e.attribute)});
        ASSERT_EQ(r.size(), 1u) << e.attribute;
        EXPECT_EQ(r[0].text("Value"), e.value) << e.attribute;
        EXPECT_EQ(r[0].text("s"), e.statusType) << e.attribute;
        EXPECT_EQ(r[0].text("x"), e.xmlType) << e.attribute;
    }
    EXPECT_EQ(query("SELECT XMLValue FROM ProductAttribute WHERE AttributeID = 12")[0].text("XMLValue"), "O'Neil");
    EXPECT_EQ(query("SELECT XMLValue FROM ProductAttribute WHERE AttributeID = 14")[0].text("XMLValue"),
              "x'); DROP TABLE Product; -- \"SELECT\";");
    EXPECT_EQ(query("SELECT XMLValue FROM ProductAttribute WHERE AttributeID = 15")[0].text("XMLValue"), longText);
    EXPECT_EQ(query("SELECT Status FROM ProductAttribute WHERE AttributeID = 15")[0].get("Status"), Value(-4));
}

TEST_F(ImportTest, FailingRowRollsTheWholeTableBackToItsOldRows) {
    ASSERT_EQ(db->insertDataFromXML(Table{productRow("OLD-1"), productRow("OLD-2")}.rows(), "Product"), 0);

    struct Case {
        const char* what;
        Fields bad;
        int code;
    } cases[] = {
        {"NULL into NOT NULL", {{"ModelNO", "N-5"}, {"CreateDate", std::nullopt}}, 19},
        {"duplicate key", productRow("N-1"), 19},
        {"tag that is not a column", {{"ModelNO", "N-5"}, {"Colour", "red"}}, 1},
        {"tag that looks like SQL", {{"ModelNO", "N-5"}, {"Value); DROP TABLE Product;--", "1"}}, 1},
        {"column named twice", {{"ModelNO", "N-5"}, {"modelno", "N-6"}}, 1},
    };
    for (const auto& c : cases) {
        app->console.clear();
        Table table = {};
        for (int i = 1; i <= 10; ++i) table.add(i == 5 ? c.bad : productRow("N-" + std::to_string(i)));
        EXPECT_EQ(db->insertDataFromXML(table.rows(), "Product"), c.code) << c.what;
        EXPECT_EQ(models(), (std::vector<std::string>{"OLD-1", "OLD-2"})) << c.what;
        EXPECT_FALSE(db->productDB().inTransaction()) << c.what;
        const auto lines = app->console.lines();
        ASSERT_EQ(lines.size(), 3u) << c.what;
        EXPECT_EQ(lines[0].rfind("message[ 5 ] insertCommand: ", 0), 0u) << lines[0];
        EXPECT_EQ(lines[1], "message[ 5 ] insertCommand: ****result = " + std::to_string(c.code)) << c.what;
        EXPECT_EQ(lines[2], "insert table:Product failed!!!") << c.what;
    }
    // The other tables are all still there.
    EXPECT_EQ(query("SELECT count(*) AS n FROM sqlite_master WHERE type = 'table'")[0].get("n"), Value(17));

    // A commit SQLite refuses: a second connection holds a read transaction, so the commit is
    // busy. The import is rolled back and ends no differently from a failing row.
    Database reader;
    ASSERT_EQ(reader.open(app->files.path(DataBaseController::kProductDB, BaseDir::Documents).string()), 0);
    ASSERT_EQ(reader.exec("BEGIN; SELECT count(*) FROM Product"), 0);
    app->console.clear();
    EXPECT_EQ(db->insertDataFromXML(Table{productRow("N-1")}.rows(), "Product"), 5);  // SQLITE_BUSY
    EXPECT_FALSE(db->productDB().inTransaction());
    EXPECT_TRUE(console("insert table:Product failed!!!"));
    ASSERT_EQ(reader.exec("COMMIT"), 0);
    EXPECT_EQ(models(), (std::vector<std::string>{"OLD-1", "OLD-2"}));
}

TEST_F(ImportTest, EmptyFileEmptiesTheTableAndUnknownTableFails) {
    ASSERT_EQ(db->insertDataFromXML(Table{productRow("OLD-1")}.rows(), "Product"), 0);
    EXPECT_EQ(db->insertDataFromXML(Table{}.rows(), "Product"), 0);
    EXPECT_TRUE(models().empty());

    app->console.clear();
    EXPECT_NE(db->insertDataFromXML(Table{productRow("X")}.rows(), "Product\"; DROP TABLE Label; --"), 0);
    EXPECT_TRUE(console("deleteCommand ****result = 1"));
    EXPECT_TRUE(console("insert table:Product\"; DROP TABLE Label; -- failed!!!"));
    EXPECT_EQ(query("SELECT count(*) AS n FROM sqlite_master WHERE name = 'Label'")[0].get("n"), Value(1));
}

TEST_F(ImportTest, VersionRecordIsReplacedOrRefusedWhole) {
    ASSERT_EQ(db->insertAppInformationDataFromXML(
                  Table{{{"appVersion", "1.1.0.100"}, {"databaseVersion", "1.0"}, {"releaseDate", "2026-12-01"}}}.rows(),
                  "AppInformation"),
              0);
    // Read by position, not by tag; numbers stay text.
    ASSERT_EQ(db->insertAppInformationDataFromXML(
                  Table{{{"a", "1.2.0.0"}, {"b", "2.10"}, {"c", "2026-12-20"}, {"d", "ignored"}}}.rows(), "AppInformation"),
              0);
    EXPECT_TRUE(console("insert table:AppInformation successed!!!"));
    ASSERT_EQ(db->selectAppDBVersion().size(), 1u);
    EXPECT_EQ(db->selectAppDBVersion()[0].get("databaseVersion"), Value("2.10"));
    EXPECT_EQ(db->selectAppVersion()[0].text("appVersion"), "1.2.0.0");
    EXPECT_EQ(db->selectAppReleaseDate()[0].text("releaseDate"), "2026-12-20");

    for (const Table& bad : {Table{}, Table{{{"a", "9"}, {"b", "9"}}}, Table{{{"a", "9"}, {"b", ""}, {"c", "x"}}},
                             Table{{{"a", "9"}, {"b", " "}, {"c", "x"}}}}) {
        app->console.clear();
        EXPECT_NE(db->insertAppInformationDataFromXML(bad.rows(), "AppInformation"), 0);
        EXPECT_TRUE(console("insert table:AppInformation failed!!!"));
        ASSERT_EQ(db->selectAppDBVersion().size(), 1u);
        EXPECT_EQ(db->selectAppDBVersion()[0].text("databaseVersion"), "2.10");
    }
}

TEST_F(ImportTest, ShippedLoadSkipsUnreadableFilesAndLoadsTheRest) {
    writeResource("Attribute.xml",
                  "<Attributes><Attribute><AttributeID>30</AttributeID><AttributeName>30</AttributeName>"
                  "<AttributeType>FPS</AttributeType><UpLevel>0</UpLevel><Sort>1</Sort>"
                  "<ProductClassID>0</ProductClassID></Attribute></Attributes>");
    writeResource("Label.xml", "<Labels><Label><LabelID>1</Label></Labels>");
    writeResource("Product.xml", "");
    writeResource("ProductSpec.xml",
                  "<Rows><Row><ModelNO> HC-1 </ModelNO><LabelID>68</LabelID><LanguageID>en</LanguageID>"
                  "<Contents>&lt;p&gt;-10&amp;deg;C ~ 50&amp;deg;C&lt;/p&gt;</Contents></Row></Rows>");
    writeResource("version.xml", "<Version><Info><a>1.1.0.100</a><b>3.0</b><c>2026-12-01</c></Info></Version>");
    fs::remove(resources / "update_url" / "ProductFPS.xml");
    std::string failedFile, failure;
    EXPECT_FALSE(db->loadShippedTables(&failedFile, &failure));
    EXPECT_EQ(failedFile + " " + failure, "Label.xml could not be read");  // the first of the three

    EXPECT_EQ(db->getAttributeID("30"), 30);
    EXPECT_EQ(query("SELECT ModelNO, Contents FROM ProductSpec")[0], (Row{{"ModelNO", "HC-1"}, {"Contents", "-10C ~ 50C"}}));
    EXPECT_EQ(db->selectAppDBVersion()[0].text("databaseVersion"), "3.0");
    for (const char* file : {"Label.xml", "Product.xml", "ProductFPS.xml"}) {
        bool named = false;
        for (const auto& line : app->console.lines()) named = named || line.find(file) != std::string::npos;
        EXPECT_TRUE(named) << file;
    }
    EXPECT_TRUE(query("SELECT * FROM Label").empty());
    EXPECT_TRUE(query("SELECT * FROM Product").empty());
}

}  // namespace
}  // namespace quellon
