#pragma once
// The plans' pictures: files in the documents folder's plans/ folder, named by the app
// ("plan-" and 16 random hexadecimal digits, never anything the user typed), written through a
// hidden name and a rename. A picture is taken in only after platform/PictureImport's checks,
// scaled down once to kLongestSide pixels.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quellon {

class FileSystem;

class PlanPictures {
public:
    static constexpr const char* kFolder = "plans";
    static constexpr int kLongestSide = 4096;

    explicit PlanPictures(const FileSystem& files) : files_(files) {}

    struct Taken {
        std::string problem;  // empty when taken
        std::string name;     // the file's name in plans/
        int width = 0, height = 0;
        bool scaled = false;
        bool ok() const { return problem.empty(); }
    };
    // A picture file from outside: its size is checked before it is read. A PDF file's first
    // page becomes the picture.
    Taken importFile(const std::filesystem::path& source) const;
    Taken importBytes(std::string_view bytes) const;

    // Where a stored picture is; nothing for a name the app does not give.
    std::optional<std::filesystem::path> pathOf(std::string_view name) const;
    // The name relative to the documents folder ("plans/plan-....png"), for the picture cache.
    static std::string documentsName(std::string_view name);
    bool remove(std::string_view name) const;
    // Whether a name is one the app gives its pictures.
    static bool isPictureName(std::string_view name);
    // Removes the unfinished files that a run killed while writing a picture left in plans/,
    // and the pictures no plan names any more (a replaced picture, a deleted project's).
    void removeUnused(const std::vector<std::string>& named) const;

private:
    const FileSystem& files_;
};

}  // namespace quellon
