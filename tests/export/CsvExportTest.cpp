#include <gtest/gtest.h>

#include "export/CsvExport.h"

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

}  // namespace
}  // namespace quellon
