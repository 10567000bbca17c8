#pragma once
// ZIP archives in memory, over libzip: writing one from named entries, and reading one that came
// from outside. Reading checks the archive's directory before a byte of any entry is unpacked,
// and refuses, with a message naming what is wrong, an archive a careless reader would get hurt
// by: entries outside its root ("../", absolute paths), links, duplicate names, too many
// entries, a declared size over the limit, or an entry packed more tightly than any honest one
// (a "bomb").

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quellon {

struct ZipEntry {
    std::string name;   // a relative path with "/" between its folders
    std::string bytes;
};

// The archive's bytes (entries deflated, in the order given); nothing with the reason in
// `problem` when libzip fails.
std::optional<std::string> writeZip(const std::vector<ZipEntry>& entries, std::string* problem);

// What a reader accepts at most.
struct ZipLimits {
    size_t entries = 1000;
    uint64_t totalBytes = 200ull * 1000 * 1000;  // declared uncompressed, all entries together
    uint64_t ratio = 100;                         // uncompressed : compressed, per entry
};

class ZipReader {
public:
    // Opens the archive in `bytes` (which must outlive the reader) and checks its directory;
    // nothing with the reason in `problem` when it is not a ZIP archive or is refused.
    static std::unique_ptr<ZipReader> open(std::string_view bytes, const ZipLimits& limits, std::string* problem);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    const std::vector<std::string>& names() const { return names_; }
    bool has(const std::string& name) const;
    // The declared uncompressed size of an entry (0 for one it does not have).
    uint64_t declaredSize(const std::string& name) const;
    // The entry unpacked, at most `limit` bytes; nothing with the reason when it is missing,
    // larger than its directory said or than the limit, or damaged (its checksum fails).
    std::optional<std::string> read(const std::string& name, uint64_t limit, std::string* problem);

private:
    struct Archive;
    explicit ZipReader(std::unique_ptr<Archive> archive);
    std::unique_ptr<Archive> archive_;
    std::vector<std::string> names_;
    std::vector<uint64_t> sizes_;
};

}  // namespace quellon
