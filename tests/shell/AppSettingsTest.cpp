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
        // A line that is not ours is named by its number and length, never shown.
        for (const std::string& line : console.lines()) EXPECT_EQ(line.find("furlongs"), std::string::npos) << line;
    }
    Console console(false);
    AppSettings::unitsFromText("units=metric\npassword=hunter2\n", &console);
    EXPECT_EQ(console.lines(), std::vector<std::string>{"settings.txt: ignored line 2 (16 bytes), which is not a setting"});
    for (Units units : {Units::Metric, Units::Imperial})
        EXPECT_EQ(AppSettings::unitsFromText(AppSettings::fileText(units), nullptr), units);
}

// The density levels' edition: today's by default, the other one when the file names it; a line
// naming no edition is left out and the other settings still apply.
TEST(AppSettingsFile, DensityLevelsComeFromTheFile) {
    using Values = AppSettings::Values;
    struct Case {
        const char* text;
        Values values;
        bool complains;
    } cases[] = {
        {"", {Units::Metric, DensityStandard::Iec62676_2025}, false},
        {"units=imperial\n", {Units::Imperial, DensityStandard::Iec62676_2025}, false},
        {"density-levels=IEC 62676-4:2014\r\n", {Units::Metric, DensityStandard::Iec62676_2014}, false},
        {"density-levels=IEC 62676-4:2014\ndensity-levels=IEC 62676-4:2025\n",
         {Units::Metric, DensityStandard::Iec62676_2025}, false},
        {"density-levels=DORI\nunits=imperial\n", {Units::Imperial, DensityStandard::Iec62676_2025}, true},
        {"density-levels=\n", {Units::Metric, DensityStandard::Iec62676_2025}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Console console(false);
        const Values read = AppSettings::valuesFromText(c.text, &console);
        EXPECT_EQ(read.units, c.values.units);
        EXPECT_EQ(read.densityStandard, c.values.densityStandard);
        EXPECT_EQ(!console.lines().empty(), c.complains);
    }
    for (Units units : {Units::Metric, Units::Imperial})
        for (DensityStandard standard : {DensityStandard::Iec62676_2025, DensityStandard::Iec62676_2014})
            EXPECT_TRUE(AppSettings::valuesFromText(AppSettings::fileText(Values{units, standard}), nullptr) ==
                        (Values{units, standard}));
}

// A setting is written at once and read by the next start; a folder that cannot take the file
// keeps the setting for this run and says so.
TEST(AppSettingsFile, ASettingLastsUntilTheNextStartOrForThisRunWhenItCannotBeWritten) {
    test::TempDir root;
    FileSystem files(test::testDirectories(root.path()));
    ASSERT_TRUE(files.ensureWritableDirs());
    Console console(false);
    AppSettings settings(files, console);
    EXPECT_EQ(settings.units(), Units::Metric);
    EXPECT_EQ(settings.densityStandard(), DensityStandard::Iec62676_2025);
    EXPECT_TRUE(settings.setUnits(Units::Imperial));
    EXPECT_EQ(*files.read(AppSettings::kFileName, BaseDir::Documents),
              "units=imperial\ndensity-levels=IEC 62676-4:2025\n");
    EXPECT_EQ(AppSettings(files, console).units(), Units::Imperial);
    EXPECT_TRUE(settings.setDensityStandard(DensityStandard::Iec62676_2014));
    const AppSettings restarted(files, console);
    EXPECT_EQ(restarted.units(), Units::Imperial);
    EXPECT_EQ(restarted.densityStandard(), DensityStandard::Iec62676_2014);
    EXPECT_TRUE(console.lines().empty());

    std::filesystem::remove_all(files.root(BaseDir::Documents));
    EXPECT_FALSE(settings.setUnits(Units::Metric));
    EXPECT_EQ(settings.units(), Units::Metric);
    ASSERT_EQ(console.lines().size(), 1u);
    EXPECT_NE(console.lines()[0].find("lasts for this run only"), std::string::npos) << console.lines()[0];
}

// The file is replaced, not written through: a link planted under its name (to a file of
// someone else's) is replaced by the settings, and the file it pointed to is left as it was.
TEST(AppSettingsFile, ASettingReplacesALinkPlantedUnderTheFileNeverItsTarget) {
    test::TempDir root;
    FileSystem files(test::testDirectories(root.path()));
    ASSERT_TRUE(files.ensureWritableDirs());
    const std::filesystem::path other = root / "someone-elses.txt", settingsFile = files.path(AppSettings::kFileName, BaseDir::Documents);
    writeFile(other, "not a setting\n");
    std::filesystem::create_symlink(other, settingsFile);
    Console console(false);
    AppSettings settings(files, console);
    EXPECT_TRUE(settings.setUnits(Units::Imperial));
    EXPECT_EQ(*readFile(other), "not a setting\n");
    EXPECT_FALSE(std::filesystem::is_symlink(settingsFile));
    EXPECT_EQ(*readFile(settingsFile), AppSettings::fileText(Units::Imperial));
}

// A file far larger than settings ever are is not read: the defaults, and one line that says why.
TEST(AppSettingsFile, AFileLargerThanSettingsCanBeIsNotReadAndTheDefaultsApply) {
    test::TempDir root;
    FileSystem files(test::testDirectories(root.path()));
    ASSERT_TRUE(files.ensureWritableDirs());
    const std::string ours = AppSettings::fileText(Units::Imperial);
    struct Case {
        size_t size;
        Units units;
    } cases[] = {{AppSettings::kMaxFileBytes, Units::Imperial}, {AppSettings::kMaxFileBytes + 1, Units::Metric}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // Our line, then blank lines up to the size.
        writeFile(files.path(AppSettings::kFileName, BaseDir::Documents), ours + std::string(c.size - ours.size(), '\n'));
        Console console(false);
        EXPECT_EQ(AppSettings(files, console).units(), c.units);
        EXPECT_EQ(console.lines().size(), c.units == Units::Metric ? 1u : 0u);
        if (!console.lines().empty()) EXPECT_NE(console.lines()[0].find("is larger than 65536 bytes"), std::string::npos) << console.lines()[0];
    }
}

}  // namespace
}  // namespace quellon
