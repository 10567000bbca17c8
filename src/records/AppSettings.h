#pragma once
// The user's own settings that last across restarts, kept in a small text file in the documents
// folder ("settings.txt", one "key=value" line each). Today one setting: the units lengths are
// shown and typed in. A missing file means the defaults; a line the app does not know is left
// out (the console names its number and length), so a damaged file never stops the start.

#include <cstddef>
#include <string>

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

    Units units() const { return units_; }
    // Applies at once and writes the file; false (with a console line) when the file could not
    // be written, the setting then lasting for this run only.
    bool setUnits(Units units);

    // The file's text for these settings, and the settings a text gives (unknown lines ignored).
    static std::string fileText(Units units);
    static Units unitsFromText(const std::string& text, Console* console);

private:
    const FileSystem& files_;
    Console& console_;
    Units units_ = Units::Metric;
};

// "Metric" / "Imperial", as the About screen shows the setting.
const char* unitsName(Units units);

}  // namespace quellon
