// The package's changelog and its AppStream metadata describe the same release as the app, and
// `quellon --help` and the manual page quellon(1) name every form of `quellon export` and
// `quellon import` (from the tables their parsers read); the manual names every option and
// documents-folder file the help names.

#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <set>
#include <string>

#include <pugixml.hpp>

#include "TestSupport.h"
#include "app/ExportCommand.h"
#include "app/ImportCommand.h"

namespace quellon::test {
namespace {

// The newest entry of each (the first) carries the app's version and the same day, and the
// changelog's date is a real one: its weekday is that day's.
TEST(Packaging, ChangelogAndAppStreamReleaseAreTheAppsVersionOnOneDay) {
    const std::filesystem::path generated = binaryDir() / "packaging";
    const std::string changelog = slurp(generated / "changelog");
    std::smatch head, trailer;
    ASSERT_TRUE(std::regex_search(changelog, head, std::regex(R"(^quellon \(([^)]+)\) )"))) << changelog;
    ASSERT_TRUE(std::regex_search(changelog, trailer, std::regex(R"(\n -- [^\n]+>  ([^\n]+))"))) << changelog;
    const std::string stamp = trailer[1];

    std::tm parsed{};
    const char* end = strptime(stamp.c_str(), "%a, %d %b %Y %H:%M:%S %z", &parsed);
    ASSERT_TRUE(end && *end == '\0') << "not an RFC 2822 date: " << stamp;
    const std::time_t when = timegm(&parsed);
    std::tm day{};
    gmtime_r(&when, &day);
    char weekday[8], isoDay[16];
    std::strftime(weekday, sizeof weekday, "%a", &day);
    std::strftime(isoDay, sizeof isoDay, "%Y-%m-%d", &day);
    EXPECT_EQ(stamp.substr(0, 3), weekday) << stamp;

    pugi::xml_document metainfo;
    ASSERT_TRUE(metainfo.load_file((generated / "example.halmora.Quellon.metainfo.xml").c_str()));
    pugi::xml_node release = metainfo.child("component").child("releases").child("release");
    ASSERT_TRUE(release);

    EXPECT_EQ(head[1].str(), QUELLON_VERSION);
    EXPECT_STREQ(release.attribute("version").value(), QUELLON_VERSION);
    EXPECT_STREQ(release.attribute("date").value(), isoDay);
}

// The manual's source writes a dash as "\-".
std::string asRoff(std::string text) {
    std::string escaped;
    for (char c : text) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    return escaped;
}

TEST(CommandHelp, HelpAndManualNameEveryExportAndImportFormOptionAndFile) {
    TempDir dir;
    const std::string help = programOutput({(binaryDir() / "quellon").string(), "--help"}, dir.path() / "help.txt");
    const std::string manual = slurp(sourceDir() / "packaging" / "man" / "quellon.1");

    std::vector<CommandForm> forms = exportForms();
    forms.insert(forms.end(), importForms().begin(), importForms().end());
    for (const CommandForm& form : forms) {
        const std::string line = std::string("quellon ") + form.command + " " + form.word + " " + form.arguments;
        EXPECT_NE(help.find(line + "\n"), std::string::npos) << line;
        EXPECT_NE(manual.find(asRoff(std::string(".B quellon ") + form.command + " " + form.word)), std::string::npos)
            << form.command << " " << form.word;
    }

    // Every option the help names, and every file of its documents-folder list.
    std::set<std::string> named;
    const std::regex option(R"(--[a-z][a-z-]*)");
    for (auto it = std::sregex_iterator(help.begin(), help.end(), option); it != std::sregex_iterator(); ++it)
        named.insert(it->str());
    const std::regex file(R"(\n  ([^ \n]+) )");
    for (auto it = std::sregex_iterator(help.begin(), help.end(), file); it != std::sregex_iterator(); ++it)
        named.insert((*it)[1].str());
    EXPECT_GT(named.size(), 25u);
    for (const std::string& name : named) EXPECT_NE(manual.find(asRoff(name)), std::string::npos) << name;
}

}  // namespace
}  // namespace quellon::test
