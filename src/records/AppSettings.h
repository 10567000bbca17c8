#pragma once
// The user's own settings that last across restarts, kept in a small text file in the documents
// folder ("settings.txt", one "key=value" line each): the units lengths are shown and typed in,
// and the edition of IEC 62676-4 whose pixel-density levels the lens pictures, the history and
// the reports grade by. A missing file means the defaults; a line the app does not know is left
// out (the console names its number and length), so a damaged file never stops the start.

#include <cstddef>
#include <string>

#include "records/DensityStandard.h"
#include "records/Units.h"

namespace quellon {

class Console;
class FileSystem;

class AppSettings {
public:
    static constexpr const char* kFileName = "settings.txt";
    // A larger file is not ours (a few short lines are): it is not read, and the defaults apply.
    static constexpr size_t kMaxFileBytes = 64 * 1024;

    // Reads the file, if there is one.
    AppSettings(const FileSystem& files, Console& console);

    // Everything the file keeps.
    struct Values {
        Units units = Units::Metric;
        DensityStandard densityStandard = kDefaultDensityStandard;
        bool operator==(const Values&) const = default;
    };

    Units units() const { return values_.units; }
    DensityStandard densityStandard() const { return values_.densityStandard; }
    // Each applies at once and writes the file; false (with a console line) when the file could
    // not be written, the setting then lasting for this run only.
    bool setUnits(Units units);
    bool setDensityStandard(DensityStandard standard);

    // The file's text for these settings, and the settings a text gives (unknown lines ignored,
    // said on the console when one is given; a setting the text lacks keeps its default).
    static std::string fileText(const Values& values);
    static Values valuesFromText(const std::string& text, Console* console);
    static std::string fileText(Units units) { return fileText(Values{units}); }
    static Units unitsFromText(const std::string& text, Console* console) { return valuesFromText(text, console).units; }

private:
    bool write();

    const FileSystem& files_;
    Console& console_;
    Values values_;
};

// "Metric" / "Imperial", as the About screen shows the setting.
const char* unitsName(Units units);

}  // namespace quellon
