#include "records/AppSettings.h"

#include <sstream>

#include "platform/Console.h"
#include "platform/Files.h"

namespace quellon {

namespace {
constexpr const char* kUnitsKey = "units";
constexpr const char* kMetricText = "metric";
constexpr const char* kImperialText = "imperial";
}  // namespace

const char* unitsName(Units units) { return units == Units::Metric ? "Metric" : "Imperial"; }

AppSettings::AppSettings(const FileSystem& files, Console& console) : files_(files), console_(console) {
    if (!files_.exists(kFileName, BaseDir::Documents)) return;
    std::string reason;
    if (std::optional<std::string> text = files_.read(kFileName, BaseDir::Documents, &reason, kMaxFileBytes))
        units_ = unitsFromText(*text, &console_);
    else
        console_.print(std::string("cannot read ") + kFileName + ": " + reason + "; the defaults apply");
}

std::string AppSettings::fileText(Units units) {
    return std::string(kUnitsKey) + "=" + (units == Units::Metric ? kMetricText : kImperialText) + "\n";
}

Units AppSettings::unitsFromText(const std::string& text, Console* console) {
    Units units = Units::Metric;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line == std::string(kUnitsKey) + "=" + kMetricText) units = Units::Metric;
        else if (line == std::string(kUnitsKey) + "=" + kImperialText) units = Units::Imperial;
        // Only where and how long: the file may be a link to someone else's, whose lines are theirs.
        else if (console)
            console->print(std::string(kFileName) + ": ignored line " + std::to_string(number) + " (" +
                           std::to_string(line.size()) + " bytes), which is not a setting");
    }
    return units;
}

bool AppSettings::setUnits(Units units) {
    units_ = units;
    // A new file under a hidden name renamed into place: a link planted under the name is
    // replaced, never written through, and a cut-off write leaves the old settings whole.
    const ReplaceOutcome written = replaceFile(files_.path(kFileName, BaseDir::Documents), fileText(units), true);
    if (written.ok) return true;
    console_.print(std::string("cannot write ") + kFileName + ": " + written.reason +
                   "; the setting lasts for this run only");
    return false;
}

}  // namespace quellon
