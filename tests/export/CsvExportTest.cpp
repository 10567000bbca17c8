#include <gtest/gtest.h>

#include "export/CsvExport.h"
#include "app/ExportCommand.h"
#include "export/ExportDocument.h"

namespace quellon {
namespace {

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
    EXPECT_EQ(csvRecord({"a", "b,c", ""}), "a,\"b,c\",\r\n");
}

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
        EXPECT_EQ(csvField(c.text, CsvCells::Raw).find('\''), std::string::npos) << c.text;
    }

    // Every column of a document is guarded: the section, the group, the label and the values.
    ExportDocument document;
    document.columns = {"Item", "Value"};
    document.sections = {{"=cmd|' /C calc'!A0", {}, {{"@group", {{"-label", {{"=1+1", {}}}}, {"Quantity", {{"-12", {}}}}}}}}};
    const std::string safe = documentCsv(document);
    EXPECT_NE(safe.find("'=cmd|' /C calc'!A0,'@group,'-label,'=1+1\r\n"), std::string::npos) << safe;
    EXPECT_NE(safe.find(",Quantity,-12\r\n"), std::string::npos) << safe;
    const std::string raw = documentCsv(document, CsvCells::Raw);
    EXPECT_NE(raw.find("=cmd|' /C calc'!A0,@group,-label,=1+1\r\n"), std::string::npos) << raw;
}

TEST(CsvExport, RawIsAnOptionOfTheExportCommand) {
    for (bool raw : {false, true}) {
        std::vector<std::string> args = {"export", "history", "--out", "x.csv"};
        if (raw) args.push_back("--raw");
        ExportArguments parsed = parseExportArguments(args);
        ASSERT_TRUE(parsed.request) << parsed.error;
        EXPECT_EQ(parsed.request->raw, raw);
    }
}

}  // namespace
}  // namespace quellon
