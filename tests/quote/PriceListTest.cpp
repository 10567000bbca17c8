// The price list: the CSV files it is read from (every hostile one refused with its line and
// the reason), prices.db's imports as one transaction, and the file it is written back as.

#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "quote/PriceStore.h"

namespace quellon {
namespace {

// These tests drive the CSV reader, the CSV writer and the SQLite store behind the price list,
// comparing whole item lists and exact problem texts. Reader tests feed strings or temporary files
// in and check either the items or the refusal; the export test sends items out and back through
// the same reader. Store tests begin with an empty database, load a list through import, then
// change it and read it back with items(). readMessage returns an empty string for a file that was
// accepted, so a hostile file that slips through shows up as a text mismatch.
std::string readMessage(const std::string& csv) {
    PriceListRead read = readPriceList(csv);
    return read.ok() ? "" : read.message();
}

TEST(PriceListCsvTest, TheFormsAFileMayTakeAllReadAlike) {
    // Prices are whole minor units, so 98.30 is held as 9830, and 12.5 and 12.50 both give 1250.
    const std::vector<PriceItem> expected = {{"D-100", "Dome, outdoor", 9830, "EUR"}, {"MOUNT-W", "Wall mount", 1250, "EUR"}};
    // The variants also cover header aliases in any letter case, a currency written as eur that
    // must come out as EUR, and a last line without a line break. With semicolons as separators,
    // "Dome, outdoor" needs no quotes.
    struct Case {
        const char* what;
        std::string csv;
    } cases[] = {
        {"comma separated", "code,description,unit price,currency\nD-100,\"Dome, outdoor\",98.30,EUR\nMOUNT-W,Wall mount,12.5,EUR\n"},
        {"semicolons and a decimal comma, CRLF",
         "Model number;Description;Unit Price;Currency\r\nD-100;Dome, outdoor;98,30;eur\r\nMOUNT-W;Wall mount;12,50;EUR\r\n"},
        {"semicolons with a decimal point", "item code;name;price;currency\nD-100;Dome, outdoor;98.30;EUR\nMOUNT-W;Wall mount;12.50;EUR"},
        {"byte-order mark, columns reordered, extra column, blank line",
         "\xEF\xBB\xBF" "currency,price,note,code,description\nEUR,98.30,x,D-100,\"Dome, outdoor\"\n\nEUR,12.50,,MOUNT-W,Wall mount\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PriceListRead read = readPriceList(c.csv);
        // Comparing the message instead of ok() puts the reader's reason in the test output when a
        // form is refused.
        EXPECT_EQ(read.message(), "");
        EXPECT_EQ(read.items, expected);
    }
}

TEST(PriceListCsvTest, HostileFilesAreRefusedWithTheirLineAndReason) {
    const std::string header = "code,description,unit price,currency\n";
    std::string tooMany = header;
    for (size_t i = 0; i <= kMaxPriceRows; ++i) tooMany += "X" + std::to_string(i) + ",,1,EUR\n";
    // The doubled comma in most rows is an empty description, which is accepted, so the row gets
    // as far as the check under test. In "A,,12,50,EUR" the extra comma shifts the fields: 12
    // becomes the price and 50 lands in the currency column.
    struct Case {
        std::string csv;
        std::string message;
    } cases[] = {
        {header + "A,,1,EUR\nB,,-2.50,EUR\n", "line 3: the price of \"B\" is negative"},
        {header + "A,,nan,EUR\n", "line 2: the price of \"A\" is not a finite number"},
        {header + "A,,Infinity,EUR\n", "line 2: the price of \"A\" is not a finite number"},
        {header + "A,,12 EUR,EUR\n", "line 2: the price of \"A\" is \"12 EUR\" is not a number"},
        {header + "A,,12.345,EUR\n", "line 2: the price of \"A\" is more than 2 decimals"},
        {header + "A,,,EUR\n", "line 2: the price of \"A\" is missing"},
        {header + "A,,12,50,EUR\n", "line 2: \"50\" is not a currency code (three letters)"},  // a decimal comma needs semicolons
        {header + "A,,1,EUR\nB,,2,EUR\na,,3,EUR\n", "line 4: the code \"a\" is already on line 2"},
        {header + "\"A\nB\",,1,EUR\nC,,2,EUR\nc,,3,EUR\n", "line 5: the code \"c\" is already on line 4"},  // lines counted inside quotes
        {header + ",desc,1,EUR\n", "line 2: no item code"},
        {header + "A,,1,\n", "line 2: no currency"},
        {header + "A,,1,Euro\n", "line 2: \"Euro\" is not a currency code (three letters)"},
        {"code,description,currency\nA,,EUR\n", "line 1: the header has no column unit price"},
        {"description,unit price,currency\n,1,EUR\n", "line 1: the header has no column code (or \"item code\", \"model number\")"},
        {"code,unit price\nA,1\n", "line 1: the header has no column currency"},
        {"", "line 1: the file is empty: no header"},
        {header + "A,,1,EUR\nB,Caf\xE9,1,EUR\n", "line 3: the text is not UTF-8"},  // Latin-1
        {header + "A,\"open,1,EUR\n", "line 2: a quoted field is not closed"},
        {header + "A,say \"hi\",1,EUR\n", "line 2: a quote inside a field that does not begin with one"},
        {tooMany, "line 100002: more than 100,000 rows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(readMessage(c.csv), c.message);
    }
}

TEST(PriceListCsvTest, AFileOverTwentyMegabytesIsRefusedUnread) {
    test::TempDir dir;
    const std::filesystem::path path = dir / "huge.csv";
    { std::ofstream(path) << "code,description,unit price,currency\n"; }
    // One byte past the limit is the smallest size that must be refused. The stream above is a
    // temporary, closed before this line, so the header is on disk when the file is stretched.
    std::filesystem::resize_file(path, kMaxPriceFileBytes + 1);
    EXPECT_EQ(readPriceListFile(path.string()).message(), "the file is over 20 MB");
    // A file that cannot be opened has no line to blame, which problemLine reports as 0.
    EXPECT_EQ(readPriceListFile((dir / "none.csv").string()).problemLine, 0u);
}

// The written list reads back as it was, a formula-like description included; in the file that
// description cannot run in a spreadsheet.
TEST(PriceListCsvTest, TheExportedListIsFormulaSafeAndReadsBack) {
    const std::vector<PriceItem> items = {{"=HYPERLINK(\"x\")", "+1 licence", 100, "EUR"},
                                          {"-5", "Caméra \"Süd\", 4 mm", 0, "USD"},
                                          {"@SUM", "-", 123456, "EUR"}};
    const std::string csv = priceListCsv(items);
    // A leading =, + or @ gets an apostrophe in front, while -5 and a lone - stay as they are.
    // Fields holding a quote or a comma are quoted with inner quotes doubled, and 123456 is
    // written as 1234.56 without grouping.
    EXPECT_EQ(csv,
              "code,description,unit price,currency\r\n"
              "\"'=HYPERLINK(\"\"x\"\")\",'+1 licence,1.00,EUR\r\n"
              "-5,\"Caméra \"\"Süd\"\", 4 mm\",0.00,USD\r\n"
              "'@SUM,-,1234.56,EUR\r\n");
    PriceListRead read = readPriceList(csv);
    EXPECT_EQ(read.message(), "");
    // Equality here means the reader takes the added apostrophes off again.
    EXPECT_EQ(read.items, items);
}

// GoogleTest builds a new fixture object for each test, so no test sees another's prices.
class PriceStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(store.open((dir / PriceStore::kFileName).string()), Database::kOk); }
    // Declared before store and therefore destroyed after it: the database object goes before the
    // directory that holds its file.
    test::TempDir dir;
    PriceStore store;
    // Listed in code order, the order items() returns, because tests compare the two directly.
    const std::vector<PriceItem> first = {{"D-100", "Dome", 9830, "EUR"}, {"SW-8P", "Switch", 14550, "EUR"}};
};

TEST_F(PriceStoreTest, ReplaceTakesTheNewListMergeKeepsTheRest) {
    ASSERT_TRUE(store.import(first, PriceImportMode::Replace).ok());
    // "d-100" matches the stored D-100 and counts as an update: description and price change, the
    // stored spelling stays. CAB is new, and SW-8P is untouched because Merge removes nothing.
    PriceOutcome merged = store.import({{"d-100", "Dome 2", 9900, "EUR"}, {"CAB", "Cable", 58, "EUR"}}, PriceImportMode::Merge);
    EXPECT_TRUE(merged.ok());
    EXPECT_EQ(merged.added, 1u);
    EXPECT_EQ(merged.updated, 1u);
    EXPECT_EQ(store.items(), (std::vector<PriceItem>{{"CAB", "Cable", 58, "EUR"}, {"D-100", "Dome 2", 9900, "EUR"},
                                                     {"SW-8P", "Switch", 14550, "EUR"}}));
    EXPECT_EQ(store.item("d-100")->unitPrice, 9900);  // found without regard to case

    PriceOutcome replaced = store.import({{"LAB", "Labour", 4555, "EUR"}}, PriceImportMode::Replace);
    // The three removed are CAB, D-100 and SW-8P, everything the merge had left.
    EXPECT_EQ(replaced.removed, 3u);
    EXPECT_EQ(store.items(), (std::vector<PriceItem>{{"LAB", "Labour", 4555, "EUR"}}));
}

// An import is one transaction: a write that fails half way (here a trigger refuses the second
// item) leaves the old list whole, and so does a list refused before any write.
TEST_F(PriceStoreTest, AFailedImportKeepsTheOldListWhole) {
    ASSERT_TRUE(store.import(first, PriceImportMode::Replace).ok());
    // RAISE(ABORT) undoes only the failing statement and leaves the transaction open, so the old
    // list survives only if import itself rolls back the earlier writes.
    ASSERT_EQ(store.database().exec("CREATE TRIGGER refuse BEFORE INSERT ON PriceItem WHEN NEW.Code = 'BAD' "
                                    "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              Database::kOk);
    // Replace must also bring back the items it had cleared; Merge must drop NEW again.
    for (PriceImportMode mode : {PriceImportMode::Replace, PriceImportMode::Merge}) {
        PriceOutcome outcome = store.import({{"NEW", "", 1, "EUR"}, {"BAD", "", 1, "EUR"}}, mode);
        EXPECT_FALSE(outcome.ok());
        EXPECT_EQ(store.items(), first);
    }
    // Codes are compared without regard to case within one import too, and the message quotes the
    // later spelling.
    EXPECT_EQ(store.import({{"X", "", 1, "EUR"}, {"x", "", 2, "EUR"}}, PriceImportMode::Replace).problem,
              "The code \"x\" is listed twice");
    EXPECT_EQ(store.import({{"X", "", -1, "EUR"}}, PriceImportMode::Replace).problem, "The price of \"X\" is negative");
    EXPECT_EQ(store.items(), first);
}

TEST_F(PriceStoreTest, ItemsAndRolesAreEditedOneByOne) {
    ASSERT_TRUE(store.import(first, PriceImportMode::Replace).ok());
    EXPECT_EQ(store.setItem({"SW-8P", "Switch 8 ports", 15000, "EUR"}).updated, 1u);
    // setItem wants the currency in capitals, unlike the CSV reader, which turns eur into EUR.
    EXPECT_EQ(store.setItem({"MNT", "Mount", 1250, "eur"}).problem, "\"eur\" is not a currency code (three letters)");
    EXPECT_TRUE(store.removeItem("d-100").ok());
    // The second removal fails because the first, spelled d-100, already took the item.
    EXPECT_EQ(store.removeItem("D-100").problem, "There is no item \"D-100\"");
    EXPECT_EQ(store.items(), (std::vector<PriceItem>{{"SW-8P", "Switch 8 ports", 15000, "EUR"}}));

    ASSERT_TRUE(store.setRole("PoE switch 8 ports", "SW-8P").ok());
    // DISK4 is not in the price list: a role may name a code that has no item.
    ASSERT_TRUE(store.setRole("Disk 4 TB", "DISK4").ok());
    // An empty code deletes the role's entry, so roles() below holds one pair and no blank one.
    ASSERT_TRUE(store.setRole("Disk 4 TB", "").ok());
    EXPECT_EQ(store.roles(), (std::map<std::string, std::string>{{"PoE switch 8 ports", "SW-8P"}}));
}

}  // namespace
}  // namespace quellon
