/*
 * Takes pictures from outside into the documents folder under names made here, and later finds and
 * removes them by those names. importFile checks and reads a file, has a PDF's first page drawn,
 * and hands the bytes to importBytes, which stores them. isPictureName guards the way back: pathOf
 * builds a path only for a name that passes it, so a name holding a folder or ".." gives none. The
 * class keeps no list of its pictures; the caller must hold on to the name in Taken.
 */
#include "projects/PlanPictures.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <system_error>

#include "platform/Files.h"
#include "platform/PdfFirstPage.h"
#include "platform/PictureImport.h"

namespace quellon {

namespace {

namespace fs = std::filesystem;

// freshName and isPictureName share the prefix and the digit count; with other values, pictures
// already stored would no longer be recognised.
constexpr std::string_view kPrefix = "plan-";
constexpr size_t kDigits = 16;

// Joins two 32-bit draws into one 64-bit number and pads it with zeros: 0x1a and 0x2b give
// "plan-0000001a0000002b".
std::string freshName() {
    std::random_device device;
    const unsigned long long high = device(), low = device();
    char digits[kDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", (high << 32) ^ low);
    return std::string(kPrefix) + digits;
}

}  // namespace

bool PlanPictures::isPictureName(std::string_view name) {
    if (!name.starts_with(kPrefix)) return false;
    const std::string_view rest = name.substr(kPrefix.size());
    // The length, 16 digits and 4 characters of extension, is tested first because substr throws
    // when the rest is shorter than 16.
    if (rest.size() != kDigits + 4 || (rest.substr(kDigits) != ".png" && rest.substr(kDigits) != ".jpg")) return false;
    for (char c : rest.substr(0, kDigits))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string PlanPictures::documentsName(std::string_view name) { return std::string(kFolder) + "/" + std::string(name); }

std::optional<fs::path> PlanPictures::pathOf(std::string_view name) const {
    if (!isPictureName(name)) return std::nullopt;
    return files_.resolve(documentsName(name), BaseDir::Documents);
}

PlanPictures::Taken PlanPictures::importFile(const fs::path& source) const {
    std::error_code ec;
    const auto size = fs::file_size(source, ec);
    if (ec) return {"The file cannot be read: " + ec.message()};
    if (size > kMaxPictureFileBytes) return {"The picture is larger than 50 MB."};
    std::string reason;
    const std::optional<std::string> bytes = readFile(source, &reason);
    if (!bytes) return {"The file cannot be read: " + reason};
    // The kind is told by the first bytes; the file's extension plays no part.
    const bool picture = bytes->starts_with("\x89PNG") || bytes->starts_with("\xFF\xD8");
    if (!picture && !looksLikePdf(*bytes)) return {"The file is not a PNG, JPEG or PDF file."};
    if (looksLikePdf(*bytes)) {
        // The page is drawn from the source file, and its PNG then passes the same checks as any
        // other picture.
        const PdfPage page = drawPdfFirstPage(source, files_.root(BaseDir::Temporary), kLongestSide);
        if (!page.ok()) return {page.problem};
        return importBytes(page.png);
    }
    return importBytes(*bytes);
}

PlanPictures::Taken PlanPictures::importBytes(std::string_view bytes) const {
    // The checks come before the folder is made, so a refused picture leaves nothing behind.
    std::string problem;
    if (!declaredPicture(bytes, &problem)) return {problem};
    const fs::path folder = files_.root(BaseDir::Documents) / kFolder;
    std::string reason;
    if (!ensureOwnFolder(folder, &reason)) return {"The picture could not be stored: " + reason};
    // A name already there (one chance in 2^64) is never replaced: the import then fails.
    fs::path written;
    const PictureImport taken = importPicture(bytes, folder / (freshName() + ".png"), kLongestSide, &written);
    if (!taken.ok()) return {taken.problem};
    // The name comes from the path importPicture reports, not from the one proposed to it.
    return {"", written.filename().string(), taken.width, taken.height, taken.scaled};
}

// False means a name the app does not give, no such file, or an error while removing it.
bool PlanPictures::remove(std::string_view name) const {
    const std::optional<fs::path> path = pathOf(name);
    if (!path) return false;
    std::error_code ec;
    return fs::remove(*path, ec);
}

// The list must be complete: a picture missing from it is deleted, and an empty list deletes them
// all.
void PlanPictures::removeUnused(const std::vector<std::string>& named) const {
    const fs::path folder = files_.root(BaseDir::Documents) / kFolder;
    std::error_code ec;
    // symlink_status does not follow links, so a link standing in place of the folder is left
    // alone.
    if (!fs::is_directory(fs::symlink_status(folder, ec))) return;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        const bool unused = isPictureName(name) && std::find(named.begin(), named.end(), name) == named.end();
        if (!FileSystem::isUnfinishedName(name) && !unused) continue;
        const fs::file_type type = entry.symlink_status(ec).type();
        // Removing a link leaves its target untouched; folders and other kinds of entry stay.
        if (type == fs::file_type::regular || type == fs::file_type::symlink) fs::remove(entry.path(), ec);
    }
}

}  // namespace quellon
