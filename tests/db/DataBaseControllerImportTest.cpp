/*
 * Feeds XML rows to the catalogue import and checks what the product database then holds, the
 * codes the calls return and the lines they print to the console. Rows are built in memory as
 * Table objects, except where encodings or the shipped load are tested, which go through XML text.
 * An import replaces the whole content of its table, so the failure tests load known old rows
 * first and then check that exactly those are left. The fixture starts from empty tables and a
 * cleared console.
 */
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
    // Owns the nodes that rows() points into, so the Table has to live as long as the handles are
    // used. A temporary in Table{...}.rows() lasts until the end of the full expression, which
    // covers the import call it is passed to.
    XmlDocument document = XmlDocument::create("Table");
    Table(std::initializer_list<Fields> rows) {
        for (const Fields& fields : rows) add(fields);
    }
    // Adds one row element with a child per field, in the order given. A field of nullopt becomes
    // a child without text, which the import stores as NULL.
    void add(const Fields& fields) {
        XmlElement row = document.root().appendChild("Row");
        for (const auto& [name, value] : fields) row.appendChild(name, value);
    }
    XmlElements rows() const { return document.root().child(); }
};

// A complete row that the Product table accepts. Only the model number and the name built from it
// vary, so two calls with the same model give a duplicate key.
Fields productRow(const std::string& model) {
    return {{"ModelNO", model}, {"CreateDate", "2026-11-02"}, {"ModifyDate", "2026-11-02"},
            {"ProductClassID", "7"}, {"ProductName", "Camera " + model}, {"Status", "1"}, {"Sort", "1"},
            {"SpecType", "1"}, {"RowNumber", "1"}, {"QuellonStatus", "true"}};
}

// An App over fresh folders whose shipped table files have no rows, so the first build makes the
// tables and leaves them empty.
class ImportTest : public ::testing::Test {
protected:
    // The order of these members matters: resources is built from root, and members are destroyed
    // in reverse, so the app goes before the folder it works in.
    test::TempDir root;
    fs::path resources = test::emptyCatalogueResources(root / "res");
    std::unique_ptr<App> app;
    // Not owned: it points into app and is valid only as long as app is.
    DataBaseController* db = nullptr;

    void SetUp() override {
        app = test::makeApp(root, resources);
        db = app->DBController.get();
        ASSERT_TRUE(db->initDB());
        // Building the tables may print lines of its own; clearing them lets tests count the lines
        // of their own import exactly.
        app->console.clear();
    }
    Rows query(const std::string& sql) { return db->productDB().query(sql); }
    // Sorted by model number, so the result can be compared with a literal list whatever order the
    // rows were stored in.
    std::vector<std::string> models() {
        std::vector<std::string> out;
        for (const Row& r : query("SELECT ModelNO FROM Product ORDER BY ModelNO")) out.push_back(r.text("ModelNO"));
        return out;
    }
    bool console(const std::string& line) { return app->console.contains(line); }
    // Puts a file in the folder the shipped load reads, replacing the one of that name the fixture
    // made.
    void writeResource(const std::string& name, const std::string& bytes) {
        writeFile(resources / "update_url" / name, bytes);
    }
};

TEST_F(ImportTest, ValuesAreNullNumbersOrTheTextAsWritten) {
    // Long enough to show any cut-off, and ending in characters of several bytes each to show any
    // loss of encoding.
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
        // Text that parses as a number is turned into one before it reaches the text column, which
        // then writes it in its own form: 1e3 becomes the real 1000 and reads back as 1000.0. 12a
        // does not parse and stays as written.
        const char* value;
        // SQLite's typeof gives the type a value was really stored with, which a column's declared
        // type does not settle: 2.5 in an INTEGER column is reported as real.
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
        // Looks the row up by a bound integer, so the AttributeID written with spaces as " 12 "
        // must have been stored as the number 12.
        Rows r = db->productDB().query(
            "SELECT Value, typeof(Status) AS s, typeof(XMLValue) AS x FROM ProductAttribute WHERE AttributeID = ?",
            {Value(e.attribute)});
        ASSERT_EQ(r.size(), 1u) << e.attribute;
        EXPECT_EQ(r[0].text("Value"), e.value) << e.attribute;
        EXPECT_EQ(r[0].text("s"), e.statusType) << e.attribute;
        EXPECT_EQ(r[0].text("x"), e.xmlType) << e.attribute;
    }
    EXPECT_EQ(query("SELECT XMLValue FROM ProductAttribute WHERE AttributeID = 12")[0].text("XMLValue"), "O'Neil");
    // The quote and the SQL words come back character for character, so the text was stored as
    // data and never run as part of a statement.
    EXPECT_EQ(query("SELECT XMLValue FROM ProductAttribute WHERE AttributeID = 14")[0].text("XMLValue"),
              "x'); DROP TABLE Product; -- \"SELECT\";");
    EXPECT_EQ(query("SELECT XMLValue FROM ProductAttribute WHERE AttributeID = 15")[0].text("XMLValue"), longText);
    EXPECT_EQ(query("SELECT Status FROM ProductAttribute WHERE AttributeID = 15")[0].get("Status"), Value(-4));
}

TEST_F(ImportTest, FailingRowRollsTheWholeTableBackToItsOldRows) {
    // An import begins by removing the old rows. These two show whether that removal is undone as
    // well when a later row fails.
    ASSERT_EQ(db->insertDataFromXML(Table{productRow("OLD-1"), productRow("OLD-2")}.rows(), "Product"), 0);

    struct Case {
        const char* what;
        Fields bad;
        // SQLite's result code, passed on unchanged: 19 is a constraint violation, 1 a general SQL
        // error such as an unknown column. Column names ignore case, so ModelNO and modelno count
        // as the same column named twice.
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
        // The bad row is the fifth of ten, so four good rows have already been inserted when it
        // fails and must disappear again. In the duplicate case it repeats N-1, the first of them.
        for (int i = 1; i <= 10; ++i) table.add(i == 5 ? c.bad : productRow("N-" + std::to_string(i)));
        EXPECT_EQ(db->insertDataFromXML(table.rows(), "Product"), c.code) << c.what;
        EXPECT_EQ(models(), (std::vector<std::string>{"OLD-1", "OLD-2"})) << c.what;
        EXPECT_FALSE(db->productDB().inTransaction()) << c.what;
        const auto lines = app->console.lines();
        // Exactly three lines: the rows before the fifth print nothing, and the import stops there
        // without trying the other five.
        ASSERT_EQ(lines.size(), 3u) << c.what;
        // rfind with position 0 tests whether the line starts with this text. The rest of the
        // line, after the prefix, is left open.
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
    // BEGIN alone takes no lock in SQLite. The SELECT makes the reader hold a shared lock, and the
    // open transaction keeps it until COMMIT.
    ASSERT_EQ(reader.exec("BEGIN; SELECT count(*) FROM Product"), 0);
    app->console.clear();
    EXPECT_EQ(db->insertDataFromXML(Table{productRow("N-1")}.rows(), "Product"), 5);  // SQLITE_BUSY
    EXPECT_FALSE(db->productDB().inTransaction());
    EXPECT_TRUE(console("insert table:Product failed!!!"));
    ASSERT_EQ(reader.exec("COMMIT"), 0);
    EXPECT_EQ(models(), (std::vector<std::string>{"OLD-1", "OLD-2"}));
}

// A number the app cannot compute with is refused with its file, row and field named, and the
// table keeps its rows; words in numeric columns stay text as before.
TEST_F(ImportTest, NumbersThatAreNotFiniteOutOfRangeOrNegativeAreRefused) {
    // A row that would be accepted, with the one named field replaced, so a refusal can only come
    // from that field.
    auto power = [](const std::string& model, const std::string& field, const std::string& value) {
        Fields row = {{"ModelNO", model}, {"DC", "4.5"}, {"AC", "6"}, {"PoE", "true"}, {"MaxW", "7.5"}};
        for (auto& [name, text] : row)
            if (name == field) text = value;
        return row;
    };
    auto lens = [](const std::string& model, const std::string& value) {
        return Fields{{"ModelNO", model}, {"FocalLengthMin", "2.8"}, {"FocalLengthMax", "12"}, {"SensorSize", value}};
    };
    auto recording = [](const std::string& id, const std::string& value) {
        return Fields{{"RecordingID", id}, {"MaxBitRate", value}};
    };
    // Each of the three tables starts with one old row, whose key is what a refused import must
    // leave behind.
    ASSERT_EQ(db->insertDataFromXML(Table{power("OLD", "DC", "4.5")}.rows(), "ProductPower"), 0);
    ASSERT_EQ(db->insertDataFromXML(Table{lens("OLD", "0.33")}.rows(), "ProductLens"), 0);
    ASSERT_EQ(db->insertDataFromXML(Table{recording("1", "4096")}.rows(), "RecordingMode"), 0);

    struct Case {
        const char* table;
        Fields bad;
        // Searched for inside the message, so a case may give the whole text with file and row or
        // only its end. The limits behind the cases: 1e309 is beyond the largest double, about
        // 1.8e308, while 1e308 still fits; 1e19 is beyond the largest 64-bit integer, about
        // 9.2e18. The value is quoted as written, so " -0.5 " keeps its spaces.
        std::string problem;  // empty: accepted
    } cases[] = {
        {"ProductPower", power("N", "MaxW", "1e309"), "ProductPower.xml row 2: <MaxW> 1e309 is not a finite number"},
        {"ProductPower", power("N", "DC", "-1e309"), "<DC> -1e309 is not a finite number"},
        {"ProductPower", power("N", "AC", "inf"), "<AC> inf is not a finite number"},
        {"ProductPower", power("N", "AC", "NaN"), "<AC> NaN is not a finite number"},
        {"ProductPower", power("N", "MaxW", "-5"), "ProductPower.xml row 2: <MaxW> -5 cannot be negative: it is a wattage"},
        {"ProductPower", power("N", "DC", " -0.5 "), "<DC>  -0.5  cannot be negative: it is a wattage"},
        {"ProductLens", lens("N", "-0.25"), "ProductLens.xml row 2: <SensorSize> -0.25 cannot be negative: it is a size"},
        {"RecordingMode", recording("2", "-1"), "<MaxBitRate> -1 cannot be negative: it is a quantity"},
        {"RecordingMode", recording("99999999999999999999", "1"),
         "RecordingMode.xml row 2: <RecordingID> 99999999999999999999 is out of range for a whole number"},
        {"RecordingMode", recording("2", "1e19"), "<MaxBitRate> 1e19 is out of range for a whole number"},
        {"ProductPower", power("N", "PoE", "false"), ""},      // a word stays text
        {"ProductPower", power("N", "MaxW", "-0"), ""},        // zero, however written
        {"ProductPower", power("N", "MaxW", "1e308"), ""},     // large but finite
        {"RecordingMode", recording("2", "Infinity-Plus"), ""},  // not a number at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem.empty() ? std::string(c.table) + " accepted" : c.problem);
        const std::string table = c.table;
        // The good row goes in front, which makes the bad one row 2 as the messages say, and
        // leaves a new row that has to be rolled back.
        const Fields good = table == "ProductPower" ? power("A", "DC", "4.5")
                            : table == "ProductLens" ? lens("A", "0.33")
                                                     : recording("3", "8");
        const std::string key = table == "RecordingMode" ? "RecordingID" : "ModelNO";
        const std::string oldKey = table == "RecordingMode" ? "1" : "OLD";
        app->console.clear();
        const int rc = db->insertDataFromXML(Table{good, c.bad}.rows(), table);
        if (c.problem.empty()) {
            EXPECT_EQ(rc, 0);
            // Must be empty even when the import before this one was refused, so a success clears
            // the earlier message.
            EXPECT_TRUE(db->lastImportProblem().empty()) << db->lastImportProblem();
            // Put the old row back for the cases after this one.
            const Fields old = table == "ProductPower" ? power("OLD", "DC", "4.5")
                               : table == "ProductLens" ? lens("OLD", "0.33")
                                                        : recording("1", "4096");
            // The accepted import has replaced OLD or 1 with its own rows, and later cases on the
            // same table look for that key again.
            ASSERT_EQ(db->insertDataFromXML(Table{old}.rows(), table), 0);
            continue;
        }
        EXPECT_EQ(rc, 1);
        EXPECT_NE(db->lastImportProblem().find(c.problem), std::string::npos) << db->lastImportProblem();
        // The same problem text goes to the console behind the row's number, counted from 1.
        EXPECT_TRUE(console("message[ 2 ] insertCommand: " + db->lastImportProblem()));
        EXPECT_TRUE(console("insert table:" + table + " failed!!!"));
        Rows kept = query("SELECT " + key + " AS k FROM " + table);
        // One row with the old key shows both that the old row is back and that the good row in
        // front of the bad one is gone.
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].text("k"), oldKey);
        EXPECT_FALSE(db->productDB().inTransaction());
    }
}

// A table file declared in a single-byte encoding is stored as UTF-8; one declared in an
// encoding the import cannot read is refused by name and its table keeps its rows.
TEST_F(ImportTest, TableFilesInOtherEncodingsAreStoredAsUtf8) {
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"";
    // Builds the file as raw bytes: the name goes in unconverted, so only the declared encoding
    // decides how its bytes are read.
    auto productFile = [&](const std::string& encoding, const std::string& name) {
        return declaration + encoding + "\"?>\n<Products><Product><ModelNO>E-1</ModelNO><CreateDate>2026-11-02</CreateDate>"
               "<ModifyDate>2026-11-02</ModifyDate><ProductClassID>7</ProductClassID><ProductName>" + name +
               "</ProductName><Status>1</Status><Sort>1</Sort><SpecType>1</SpecType><RowNumber>1</RowNumber>"
               "<QuellonStatus>true</QuellonStatus></Product></Products>";
    };
    struct Case {
        std::string encoding;
        // Some literals are split because a hex escape takes in each hex digit that follows:
        // without the break, \xE7 followed by "ade" would be read as one oversized escape.
        std::string bytes;   // the name as the file holds it
        // Characters above 7F grow in UTF-8. E9 in the single-byte encodings is code point U+00E9
        // and is stored as the two bytes C3 A9.
        std::string stored;  // UTF-8
    } cases[] = {
        {"ISO-8859-1", "Cam\xE9ra Fa\xE7" "ade S\xFC" "d \xB0", "Cam\xC3\xA9ra Fa\xC3\xA7" "ade S\xC3\xBC" "d \xC2\xB0"},
        {"latin1", "\xC5ngstr\xF6m", "\xC3\x85ngstr\xC3\xB6m"},
        {"Windows-1252", "\x80 12 \x96 \x93HD\x94", "\xE2\x82\xAC 12 \xE2\x80\x93 \xE2\x80\x9CHD\xE2\x80\x9D"},
        {"cp1252", "Caf\xE9", "Caf\xC3\xA9"},
        // The range's last byte (Ÿ), and one it leaves undefined, which keeps its code point.
        {"windows-1252", "\x9F \x81", "\xC5\xB8 \xC2\x81"},
        {"UTF-8", "Cam\xC3\xA9ra", "Cam\xC3\xA9ra"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        XmlDocument file = parseXml(productFile(c.encoding, c.bytes));
        ASSERT_TRUE(file.ok()) << file.error();
        // The handles passed here belong to file, which therefore has to stay in scope during the
        // import. Each case reuses the key E-1 without a clash because the import empties the
        // table first.
        ASSERT_EQ(db->insertDataFromXML(file.root().child(), "Product"), 0);
        EXPECT_EQ(query("SELECT ProductName FROM Product")[0].text("ProductName"), c.stored);
    }
    XmlDocument unknown = parseXml(productFile("Shift_JIS", "\x83J\x83\x81\x83\x89"));
    EXPECT_FALSE(unknown.ok());
    // The message names the encoding in lower case, although the file spells it Shift_JIS.
    EXPECT_EQ(unknown.error(),
              "the file declares the encoding \"shift_jis\", which cannot be read (UTF-8, UTF-16, ISO-8859-1 or "
              "Windows-1252)");
    // The row from the last readable case is still there, since a document that fails to parse
    // gives the import nothing to load.
    EXPECT_EQ(models(), (std::vector<std::string>{"E-1"}));
}

TEST_F(ImportTest, EmptyFileEmptiesTheTableAndUnknownTableFails) {
    ASSERT_EQ(db->insertDataFromXML(Table{productRow("OLD-1")}.rows(), "Product"), 0);
    // No rows is a valid import: the old ones are removed, nothing is inserted and the result is
    // 0.
    EXPECT_EQ(db->insertDataFromXML(Table{}.rows(), "Product"), 0);
    EXPECT_TRUE(models().empty());

    app->console.clear();
    // The quote in the name would end a quoted identifier, and the rest would drop Label if it
    // ran. The delete, which comes first, already fails with code 1, and Label is still there
    // afterwards.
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
    // One record after two imports: the second replaced the first instead of being added to it.
    ASSERT_EQ(db->selectAppDBVersion().size(), 1u);
    // Compared as text on purpose: taken as a number, 2.10 would turn into 2.1 and name another
    // version.
    EXPECT_EQ(db->selectAppDBVersion()[0].get("databaseVersion"), Value("2.10"));
    EXPECT_EQ(db->selectAppVersion()[0].text("appVersion"), "1.2.0.0");
    EXPECT_EQ(db->selectAppReleaseDate()[0].text("releaseDate"), "2026-12-20");

    // Four records to refuse: no row at all, a row with two fields instead of three, and an empty
    // or blank second field. Each must leave the version record of before.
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
    // LabelID is never closed, so this file is not well-formed. Together with the empty
    // Product.xml and the removed ProductFPS.xml it gives three different ways for a file to be
    // unreadable.
    writeResource("Label.xml", "<Labels><Label><LabelID>1</Label></Labels>");
    writeResource("Product.xml", "");
    writeResource("ProductSpec.xml",
                  "<Rows><Row><ModelNO> HC-1 </ModelNO><LabelID>68</LabelID><LanguageID>en</LanguageID>"
                  "<Contents>&lt;p&gt;-10&amp;deg;C ~ 50&amp;deg;C&lt;/p&gt;</Contents></Row></Rows>");
    writeResource("version.xml", "<Version><Info><a>1.1.0.100</a><b>3.0</b><c>2026-12-01</c></Info></Version>");
    fs::remove(resources / "update_url" / "ProductFPS.xml");
    std::string failedFile, failure;
    // False although the other tables were loaded: the result tells whether every file was read,
    // not whether the load went on.
    EXPECT_FALSE(db->loadShippedTables(&failedFile, &failure));
    EXPECT_EQ(failedFile + " " + failure, "Label.xml could not be read");  // the first of the three

    EXPECT_EQ(db->getAttributeID("30"), 30);
    // The XML parser turns the contents into <p>-10&deg;C ~ 50&deg;C</p>. The import then drops
    // the tags and the &deg; entity, leaving -10C ~ 50C, and trims the spaces round HC-1.
    EXPECT_EQ(query("SELECT ModelNO, Contents FROM ProductSpec")[0], (Row{{"ModelNO", "HC-1"}, {"Contents", "-10C ~ 50C"}}));
    EXPECT_EQ(db->selectAppDBVersion()[0].text("databaseVersion"), "3.0");
    for (const char* file : {"Label.xml", "Product.xml", "ProductFPS.xml"}) {
        // Any console line holding the file name will do. Product.xml is not part of
        // ProductFPS.xml, so a line about one cannot pass for the other.
        bool named = false;
        for (const auto& line : app->console.lines()) named = named || line.find(file) != std::string::npos;
        EXPECT_TRUE(named) << file;
    }
    EXPECT_TRUE(query("SELECT * FROM Label").empty());
    EXPECT_TRUE(query("SELECT * FROM Product").empty());
}

}  // namespace
}  // namespace quellon
