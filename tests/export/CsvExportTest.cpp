/*
 * Checks how export texts become CSV: quoting, an apostrophe in front of cells that would run as
 * formulas, and a cut at the greatest cell length. The rules are tried on single texts first and
 * then through documentCsv, to show that they reach each column of a whole document. CsvCells::Raw
 * turns off the apostrophe while the cut stays, and the last test ties that mode to the --raw
 * option.
 */
#include <gtest/gtest.h>

#include "export/CsvExport.h"
#include "app/ExportCommand.h"
#include "export/ExportDocument.h"

namespace quellon {
namespace {

// A comma, a double quote, a line feed or a carriage return brings on quoting, and inner quotes
// are doubled, so 1/3" becomes "1/3""". Semicolons, apostrophes and accented letters stay bare. A
// byte that is not valid UTF-8 is replaced by U+FFFD.
TEST(CsvExport, FieldsAreQuotedOnlyWhereTheyMustBe) {
    struct Case {
        std::string text;
        std::string field;
    } cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"1/100,000 s", "\"1/100,000 s\""},
        {"1/3\"", "\"1/3\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\r", "\"cr\r\""},
        {"Cam\xC3\xA9ra; 'x'", "Cam\xC3\xA9ra; 'x'"},
        {"bad \xFF byte", "bad \xEF\xBF\xBD byte"},
    };
    for (const Case& c : cases) EXPECT_EQ(csvField(c.text), c.field) << c.text;
    // An empty last field still gets its comma, so the record keeps three columns, and it ends in
    // CR LF.
    EXPECT_EQ(csvRecord({"a", "b,c", ""}), "a,\"b,c\",\r\n");
}

// The first character decides: =, +, -, @, tab and carriage return bring on the apostrophe, unless
// the whole text is a number or a lone minus. So -1e5 stays as it is, while -1e has no exponent
// digits and is guarded. The apostrophe goes in before quoting and so ends up inside the quotes.
TEST(CsvExport, CellsASpreadsheetWouldRunAsFormulasAreWrittenAsText) {
    struct Case {
        std::string text;
        std::string safe;  // the field as written by default; --raw writes the text as it is
    } cases[] = {
        {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {"+1+2", "'+1+2"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tcmd", "'\tcmd"},
        {"\r=1", "\"'\r=1\""},
        {"-", "-"},
        {"-12.5", "-12.5"},
        {"+7", "+7"},
        {"-.5", "-.5"},
        {"-1e5", "-1e5"},
        {"-1e", "'-1e"},
        {"- 5", "'- 5"},
        {"a=b", "a=b"},
        {"1/3\"", "\"1/3\"\"\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(csvField(c.text), c.safe) << c.text;
        // None of the inputs contains an apostrophe, so finding one would mean that the guard was
        // added in raw mode too.
        EXPECT_EQ(csvField(c.text, CsvCells::Raw).find('\''), std::string::npos) << c.text;
    }

    // Every column of a document is guarded: the section, the group, the label and the values.
    ExportDocument document;
    document.columns = {"Item", "Value"};
    // The section name, group, label and first value each start with a different trigger, so the
    // row shows which column was missed. The Quantity of -12 is a number and has to pass
    // unchanged.
    document.sections = {{"=cmd|' /C calc'!A0", {}, {{"@group", {{"-label", {{"=1+1", {}}}}, {"Quantity", {{"-12", {}}}}}}}}};
    const std::string safe = documentCsv(document);
    EXPECT_NE(safe.find("'=cmd|' /C calc'!A0,'@group,'-label,'=1+1\r\n"), std::string::npos) << safe;
    EXPECT_NE(safe.find(",Quantity,-12\r\n"), std::string::npos) << safe;
    const std::string raw = documentCsv(document, CsvCells::Raw);
    EXPECT_NE(raw.find("=cmd|' /C calc'!A0,@group,-label,=1+1\r\n"), std::string::npos) << raw;
}

// A text longer than a cell holds keeps its first kMostCellCharacters characters, counted as
// characters, not bytes, and ends in an ellipsis.
TEST(CellText, ALongTextIsCutAtACharacterWithAnEllipsis) {
    const size_t n = kMostCellCharacters;
    // std::string's own repeat constructor takes a single byte, and the characters used here can
    // take three or four.
    auto times = [](const std::string& character, size_t count) {
        std::string text;
        for (size_t i = 0; i < count; ++i) text += character;
        return text;
    };
    const std::string han = "\u76D1", camera = "\U0001F4F7", ellipsis = "\u2026";
    struct Case {
        const char* what;
        std::string text;
        std::string shown;
    } cases[] = {
        {"short", "HB-1101", "HB-1101"},
        {"exactly the length", times("a", n), times("a", n)},
        {"one more", times("a", n + 1), times("a", n) + ellipsis},
        {"10 MiB", times("a", 10u << 20), times("a", n) + ellipsis},
        {"three bytes a character", times(han, n + 1), times(han, n) + ellipsis},
        {"four bytes a character, whole", times(camera, n), times(camera, n)},
        {"four bytes a character, one more", times(camera, n + 1), times(camera, n) + ellipsis},
        {"a byte that is not UTF-8 is one character", "\xFF" + times("a", n), "\uFFFD" + times("a", n - 1) + ellipsis},
    };
    for (const Case& c : cases) {
        const std::string shown = cellText(c.text);  // compared whole, told by its size: the texts are long
        EXPECT_TRUE(shown == c.shown) << c.what << ": " << shown.size() << " bytes, not " << c.shown.size();
    }
}

// Every text of a CSV is cut so: the stamp, the section, the group, the label, the values and the
// column heads, raw or not.
TEST(CsvExport, EveryTextIsCutAtTheCellLength) {
    const std::string text(3 * kMostCellCharacters, 'x');
    const std::string cut = std::string(kMostCellCharacters, 'x') + "\u2026";
    ExportDocument document;
    document.columns = {"Item", "Value"};
    document.stamp = {text, "2.0", "2024-01-01", "2024-02-03 04:05"};
    ExportSection section{text, {}, {{text, {{text, {{text, {}}}}}}}};
    // Columns of its own give the section an extra row marked "columns", so these heads are tested
    // as well.
    section.columns = {text, text};
    document.sections = {section};
    for (CsvCells cells : {CsvCells::Safe, CsvCells::Raw}) {
        const std::string csv = documentCsv(document, cells);
        EXPECT_NE(csv.find("Export,,App Version," + cut + "\r\n"), std::string::npos);
        EXPECT_NE(csv.find("\r\n" + cut + ",columns," + cut + "," + cut + "\r\n"), std::string::npos);
        EXPECT_NE(csv.find("\r\n" + cut + "," + cut + "," + cut + "," + cut + "\r\n"), std::string::npos);
        // A run of one x more than the limit anywhere in the output would betray a text that was
        // not cut, even in a column the lines above do not name.
        EXPECT_EQ(csv.find(std::string(kMostCellCharacters + 1, 'x')), std::string::npos);
    }
}

TEST(CsvExport, RawIsAnOptionOfTheExportCommand) {
    for (bool raw : {false, true}) {
        std::vector<std::string> args = {"export", "history", "--out", "x.csv"};
        if (raw) args.push_back("--raw");
        ExportArguments parsed = parseExportArguments(args);
        // request is empty when parsing fails, so this has to hold before it is dereferenced.
        ASSERT_TRUE(parsed.request) << parsed.error;
        EXPECT_EQ(parsed.request->raw, raw);
    }
}

}  // namespace
}  // namespace quellon
