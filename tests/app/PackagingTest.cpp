// The package's changelog and its AppStream metadata describe the same release as the app.

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <pugixml.hpp>

#include "TestSupport.h"

namespace quellon::test {
namespace {

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The newest entry of each (the first) carries the app's version and the same day, and the
// changelog's date is a real one: its weekday is that day's.
TEST(Packaging, ChangelogAndAppStreamReleaseAreTheAppsVersionOnOneDay) {
    const std::filesystem::path generated = binaryDir() / "packaging";
    const std::string changelog = readAll(generated / "changelog");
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

}  // namespace
}  // namespace quellon::test
