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
    if (std::optional<std::string> text = files_.read(kFileName, BaseDir::Documents, &reason))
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
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line == std::string(kUnitsKey) + "=" + kMetricText) units = Units::Metric;
        else if (line == std::string(kUnitsKey) + "=" + kImperialText) units = Units::Imperial;
        else if (console) console->print(std::string(kFileName) + ": ignored the line \"" + line + "\"");
    }
    return units;
}

bool AppSettings::setUnits(Units units) {
    units_ = units;
    std::string reason;
    if (files_.write(kFileName, BaseDir::Documents, fileText(units), &reason)) return true;
    console_.print(std::string("cannot write ") + kFileName + ": " + reason + "; the setting lasts for this run only");
    return false;
}

}  // namespace quellon
