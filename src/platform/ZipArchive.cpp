/*
 * Packs named byte strings into a ZIP in memory and unpacks entries from one, with libzip working
 * on buffers instead of files. Opening walks the whole directory once, refuses the archive at the
 * first bad entry, and otherwise fills two parallel vectors of names and sizes. The lookups and
 * reads that follow use those vectors, and an entry's position in them doubles as its libzip
 * index. A failure comes back as an empty result with a sentence in `problem`, which is written
 * without a null check, so callers must pass a string.
 */
#include "platform/ZipArchive.h"

#include <sys/stat.h>
#include <zip.h>

#include <set>

namespace quellon {

namespace {

std::string zipErrorText(zip_error_t* error) { return zip_error_strerror(error); }

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// Why an entry's name would put it outside the folder it is unpacked into; empty when it is a
// plain relative path.
std::string namingProblem(const std::string& name) {
    if (name.empty()) return "the archive holds an entry without a name";
    // The colon test catches drive prefixes such as "C:x"; it also refuses a relative name like
    // "a:b".
    if (name.front() == '/' || name.front() == '\\' || (name.size() >= 2 && name[1] == ':'))
        return "the entry " + quoted(name) + " has an absolute path";
    // Must come before the split below, which knows only "/": "a\..\b" would pass there as one
    // harmless part.
    if (name.find('\\') != std::string::npos) return "the entry " + quoted(name) + " has a \\ in its path";
    size_t start = 0;
    // Compares each part between slashes with "..". For "a/../b" the second round has start 2 and
    // end 4 and matches, while "a..b" is a single part and passes. After a trailing "/" start
    // equals the size, which compare() still accepts as an empty part.
    while (start <= name.size()) {
        const size_t end = std::min(name.find('/', start), name.size());
        if (name.compare(start, end - start, "..") == 0)
            return "the entry " + quoted(name) + " points outside the archive";
        start = end + 1;
    }
    return "";
}

bool isLink(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
    // Unix keeps the file's mode in the high half; other systems' attributes have no links.
    return system == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16);
}

// Rounds up, so 200,000,001 bytes read as 201 MB and a refused total does not look equal to a
// limit of 200 MB.
std::string megabytes(uint64_t bytes) { return std::to_string((bytes + 999'999) / 1'000'000) + " MB"; }

}  // namespace

struct ZipReader::Archive {
    zip_t* zip = nullptr;
    // Discarding closes the archive without writing anything back, and releases the source it was
    // opened from.
    ~Archive() {
        if (zip) zip_discard(zip);
    }
};

ZipReader::ZipReader(std::unique_ptr<Archive> archive) : archive_(std::move(archive)) {}
// Defaulted here because unique_ptr can destroy an Archive only where that type is complete.
ZipReader::~ZipReader() = default;

std::optional<std::string> writeZip(const std::vector<ZipEntry>& entries, std::string* problem) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!target) {
        *problem = zipErrorText(&error);
        zip_error_fini(&error);
        return std::nullopt;
    }
    zip_source_keep(target);  // read back after the archive is closed
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    // Captures `archive` by reference, so it acts on the handle's value at the time of the
    // failure: null before opening and again after a successful close.
    auto fail = [&](std::string reason) {
        *problem = std::move(reason);
        if (archive) zip_discard(archive);
        zip_source_free(target);
        zip_error_fini(&error);
        return std::nullopt;
    };
    if (!archive) return fail(zipErrorText(&error));
    for (const ZipEntry& entry : entries) {
        // The 0 leaves the bytes owned by the caller: libzip neither copies nor frees them, so
        // `entries` must stay unchanged until zip_close has read them.
        zip_source_t* data = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        if (!data) return fail(zip_strerror(archive));
        // On success the archive owns `data`; only after a failure is it still ours to free.
        // Without an overwrite flag, a name added twice fails here.
        if (zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(data);
            return fail(zip_strerror(archive));
        }
    }
    // The compressing and writing happen in this call. When it fails the archive stays open, so
    // fail() still has to discard it.
    if (zip_close(archive) != 0) return fail(zip_strerror(archive));
    // The close freed the handle; left set, a later fail() would discard it a second time.
    archive = nullptr;

    std::string bytes;
    if (zip_source_open(target) != 0) return fail(zipErrorText(zip_source_error(target)));
    char buffer[65536];
    for (zip_int64_t n; (n = zip_source_read(target, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<size_t>(n));
    zip_source_close(target);
    zip_source_free(target);
    zip_error_fini(&error);
    return bytes;
}

std::unique_ptr<ZipReader> ZipReader::open(std::string_view bytes, const ZipLimits& limits, std::string* problem) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    auto archive = std::make_unique<Archive>();
    if (source) archive->zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive->zip) {
        const int code = zip_error_code_zip(&error);
        *problem = code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS ? "it is not a ZIP archive"
                                                                 : "it cannot be read as a ZIP archive (" + zipErrorText(&error) + ")";
        // An opened archive takes the source over, so it is freed by hand only when opening
        // failed.
        if (source) zip_source_free(source);
        zip_error_fini(&error);
        return nullptr;
    }
    zip_error_fini(&error);

    // The reader owns the archive from here on, so each early return below also closes it. The
    // constructor is private, which rules out make_unique.
    std::unique_ptr<ZipReader> reader(new ZipReader(std::move(archive)));
    zip_t* zip = reader->archive_->zip;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    if (count < 0 || static_cast<uint64_t>(count) > limits.entries) {
        *problem = "the archive has " + std::to_string(count) + " entries (at most " + std::to_string(limits.entries) + ")";
        return nullptr;
    }
    std::set<std::string> seen;
    uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const zip_uint64_t index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) {
            *problem = "the archive's directory cannot be read (" + std::string(zip_strerror(zip)) + ")";
            return nullptr;
        }
        const std::string name = stat.name;
        if (std::string naming = namingProblem(name); !naming.empty()) {
            *problem = naming;
            return nullptr;
        }
        if (isLink(zip, index)) {
            *problem = "the entry " + quoted(name) + " is a symbolic link";
            return nullptr;
        }
        if (!seen.insert(name).second) {
            *problem = "the archive holds " + quoted(name) + " twice";
            return nullptr;
        }
        total += stat.size;
        if (total > limits.totalBytes) {
            *problem = "the archive declares " + megabytes(total) + " unpacked (at most " + megabytes(limits.totalBytes) + ")";
            return nullptr;
        }
        // The zero test comes first to keep the division defined. The division drops the
        // remainder: at a ratio of 100, 10,099 bytes from 100 still pass and 10,100 are refused.
        // Empty entries skip the check.
        if (stat.size > 0 && (stat.comp_size == 0 || stat.size / stat.comp_size > limits.ratio)) {
            *problem = "the entry " + quoted(name) + " is packed more than " + std::to_string(limits.ratio) +
                       " : 1 (a ZIP bomb)";
            return nullptr;
        }
        // No entry is skipped without refusing the archive, so position i here stays libzip's
        // index i, which read() relies on.
        reader->names_.push_back(name);
        reader->sizes_.push_back(stat.size);
    }
    return reader;
}

bool ZipReader::has(const std::string& name) const {
    for (const std::string& entry : names_)
        if (entry == name) return true;
    return false;
}

// An empty entry gives 0 as well; has() tells the two cases apart.
uint64_t ZipReader::declaredSize(const std::string& name) const {
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return sizes_[i];
    return 0;
}

std::optional<std::string> ZipReader::read(const std::string& name, uint64_t limit, std::string* problem) {
    size_t index = 0;
    while (index < names_.size() && names_[index] != name) ++index;
    if (index == names_.size()) {
        *problem = "the archive holds no " + name;
        return std::nullopt;
    }
    const uint64_t declared = sizes_[index];
    // Tested on the declared size, so an entry over the limit is refused before anything is
    // unpacked.
    if (declared > limit) {
        *problem = name + " is larger than " + megabytes(limit);
        return std::nullopt;
    }
    zip_file_t* file = zip_fopen_index(archive_->zip, index, 0);
    if (!file) {
        *problem = name + " cannot be unpacked (" + std::string(zip_strerror(archive_->zip)) + ")";
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    zip_int64_t n = 0;
    // Never more than the directory declared: libzip stops there, and its checksum then tells a
    // damaged entry.
    while ((n = zip_fread(file, buffer, sizeof buffer)) > 0) {
        bytes.append(buffer, static_cast<size_t>(n));
        if (bytes.size() > declared) break;
    }
    // Copied before the close, which frees the file and the error text with it.
    std::string failure = n < 0 ? zip_file_strerror(file) : "";
    zip_fclose(file);
    if (n < 0) {
        *problem = name + " is damaged (" + failure + ")";
        return std::nullopt;
    }
    // Catches an entry that ends early as well as one that ran past its declared size and left the
    // loop by the break.
    if (bytes.size() != declared) {
        *problem = name + " is not the size its archive declares";
        return std::nullopt;
    }
    return bytes;
}

}  // namespace quellon
