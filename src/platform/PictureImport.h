#pragma once
// A picture from outside the app (a file the user picked, a phone's photo) checked and taken in:
// only PNG and JPEG; the size its header declares is read before anything is decoded, so a
// decompression bomb is refused without the memory it asks for; a file cut short is refused; the
// picture is decoded, scaled down once to a longest side, and written re-encoded (which also
// drops whatever else the file carried, such as a photo's location) through a hidden name and a
// rename.
//
//     PictureImport taken = importPicture(bytes, folder / "plan-0f3a.png", 4096);
//     if (!taken.ok()) alert(taken.problem);

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quellon {

// What is refused before decoding.
inline constexpr size_t kMaxPictureFileBytes = 50u * 1024 * 1024;
inline constexpr long long kMaxPicturePixels = 100'000'000;

enum class PictureFormat { Png, Jpeg };

struct DeclaredPicture {
    PictureFormat format = PictureFormat::Png;
    int width = 0, height = 0;
};

// The format and size a file's header declares, and that it ends as a whole file of its format
// ends; nothing with the reason in `problem` otherwise.
std::optional<DeclaredPicture> declaredPicture(std::string_view bytes, std::string* problem);

struct PictureImport {
    std::string problem;  // empty when taken
    int width = 0, height = 0;  // as written
    bool scaled = false;        // it was larger than the longest side allowed
    PictureFormat format = PictureFormat::Png;  // as written
    bool ok() const { return problem.empty(); }
};

// The extension a written picture of this format carries: ".png" or ".jpg".
const char* pictureExtension(PictureFormat format);

// Checks the bytes, decodes them, scales the picture to at most `longestSide` pixels on its
// longer side and writes it to `target` with `pictureExtension` of the format written (a JPEG
// stays a JPEG where the platform can write one, else becomes a PNG: `target`'s extension is
// replaced). `written` takes the path. An existing file is never replaced.
PictureImport importPicture(std::string_view bytes, const std::filesystem::path& target, int longestSide,
                            std::filesystem::path* written = nullptr);

}  // namespace quellon
