#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/Console.h"
#include "platform/Files.h"
#include "records/AppSettings.h"

namespace quellon {
namespace {

// The settings file: what it says is what applies; a line it does not know is left out.
TEST(AppSettingsFile, UnitsComeFromTheFileAndUnknownLinesAreIgnored) {
    struct Case {
        const char* text;
        Units units;
        bool complains;
    } cases[] = {
        {"units=imperial\n", Units::Imperial, false},
        {"units=metric\r\n", Units::Metric, false},
        {"", Units::Metric, false},
        {"units=furlongs\nunits=imperial\n", Units::Imperial, true},
        {"\x01garbage", Units::Metric, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Console console(false);
        EXPECT_EQ(AppSettings::unitsFromText(c.text, &console), c.units);
        EXPECT_EQ(!console.lines().empty(), c.complains);
    }
    for (Units units : {Units::Metric, Units::Imperial})
        EXPECT_EQ(AppSettings::unitsFromText(AppSettings::fileText(units), nullptr), units);
}

// A setting is written at once and read by the next start; a folder that cannot take the file
// keeps the setting for this run and says so.
TEST(AppSettingsFile, ASetUnitLastsUntilTheNextStartOrForThisRunWhenItCannotBeWritten) {
    test::TempDir root;
    FileSystem files(test::testDirectories(root.path()));
    ASSERT_TRUE(files.ensureWritableDirs());
    Console console(false);
    AppSettings settings(files, console);
    EXPECT_EQ(settings.units(), Units::Metric);
    EXPECT_TRUE(settings.setUnits(Units::Imperial));
    EXPECT_EQ(*files.read(AppSettings::kFileName, BaseDir::Documents), "units=imperial\n");
    EXPECT_EQ(AppSettings(files, console).units(), Units::Imperial);
    EXPECT_TRUE(console.lines().empty());

    std::filesystem::remove_all(files.root(BaseDir::Documents));
    EXPECT_FALSE(settings.setUnits(Units::Metric));
    EXPECT_EQ(settings.units(), Units::Metric);
    ASSERT_EQ(console.lines().size(), 1u);
    EXPECT_NE(console.lines()[0].find("lasts for this run only"), std::string::npos) << console.lines()[0];
}

}  // namespace
}  // namespace quellon
