/*
 * Reads the settings file once, in the constructor, and writes it whole again after each setter.
 * Parsing and formatting are static functions over a plain Values, so what fileText writes comes
 * back from valuesFromText as equal values. A setter changes the values in memory before it
 * writes, so a failed write still leaves the new setting in force.
 */
#include "records/AppSettings.h"

#include <sstream>

#include "platform/Console.h"
#include "platform/Files.h"

namespace quellon {

namespace {
constexpr const char* kUnitsKey = "units";
constexpr const char* kMetricText = "metric";
constexpr const char* kImperialText = "imperial";
constexpr const char* kDensityKey = "density-levels";

std::string keyLine(const std::string& key, std::string_view value) { return key + "=" + std::string(value); }
}  // namespace

const char* unitsName(Units units) { return units == Units::Metric ? "Metric" : "Imperial"; }

AppSettings::AppSettings(const FileSystem& files, Console& console) : files_(files), console_(console) {
    // A missing file is an ordinary start, so nothing is printed; values_ keeps the defaults of
    // its member initialisers.
    if (!files_.exists(kFileName, BaseDir::Documents)) return;
    std::string reason;
    if (std::optional<std::string> text = files_.read(kFileName, BaseDir::Documents, &reason, kMaxFileBytes))
        values_ = valuesFromText(*text, &console_);
    else
        console_.print(std::string("cannot read ") + kFileName + ": " + reason + "; the defaults apply");
}

std::string AppSettings::fileText(const Values& values) {
    return keyLine(kUnitsKey, values.units == Units::Metric ? kMetricText : kImperialText) + "\n" +
           keyLine(kDensityKey, densityStandardName(values.densityStandard)) + "\n";
}

AppSettings::Values AppSettings::valuesFromText(const std::string& text, Console* console) {
    Values values;
    std::istringstream lines(text);
    std::string line;
    const std::string densityPrefix = std::string(kDensityKey) + "=";
    // Blank lines are counted too, so the number on the console is the line's real place in the
    // file.
    for (int number = 1; std::getline(lines, line); ++number) {
        // getline splits at the line feed only. In a file with CRLF ends, "units=metric" would
        // keep a trailing carriage return and match no setting.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const std::optional<DensityStandard> standard =
            line.starts_with(densityPrefix) ? densityStandardFromName(std::string_view(line).substr(densityPrefix.size()))
                                            : std::nullopt;
        // Whole lines are compared, so "units = metric" with spaces is ignored as unknown. When a
        // key is repeated, the last line that is understood wins.
        if (line == keyLine(kUnitsKey, kMetricText)) values.units = Units::Metric;
        else if (line == keyLine(kUnitsKey, kImperialText)) values.units = Units::Imperial;
        else if (standard) values.densityStandard = *standard;
        // Only where and how long: the file may be a link to someone else's, whose lines are theirs.
        else if (console)
            console->print(std::string(kFileName) + ": ignored line " + std::to_string(number) + " (" +
                           std::to_string(line.size()) + " bytes), which is not a setting");
    }
    return values;
}

bool AppSettings::setUnits(Units units) {
    values_.units = units;
    return write();
}

bool AppSettings::setDensityStandard(DensityStandard standard) {
    values_.densityStandard = standard;
    return write();
}

bool AppSettings::write() {
    // A new file under a hidden name renamed into place: a link planted under the name is
    // replaced, never written through, and a cut-off write leaves the old settings whole.
    const ReplaceOutcome written = replaceFile(files_.path(kFileName, BaseDir::Documents), fileText(values_), true);
    if (written.ok) return true;
    console_.print(std::string("cannot write ") + kFileName + ": " + written.reason +
                   "; the setting lasts for this run only");
    return false;
}

}  // namespace quellon
