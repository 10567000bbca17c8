/*
 * Chooses the app's resource, documents and temporary folders from the environment, and reads,
 * writes, moves and lists files in them. The FileSystem methods that take a file name pass it
 * through resolve(), which refuses names that would leave the chosen folder, and then work on the
 * full path. Free functions below do the work on full paths, and replaceFileWith() builds a hidden
 * file beside the target before renaming it. Failures come back as false, an empty optional or an
 * outcome, with a reason where the caller can take one; path() throws instead.
 */
#include "platform/Files.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quellon {

namespace fs = std::filesystem;

Directories Directories::defaults() {
    Directories dirs;
    std::error_code ec;
    // When the link cannot be read the path is empty, hence not absolute, and defaultResource()
    // goes on to the built-in folder.
    dirs.resource = defaultResource(fs::read_symlink("/proc/self/exe", ec));
    dirs.documents = xdgHome("XDG_DATA_HOME", ".local/share") / "quellon";
    dirs.temporaryBase = defaultTemporaryBase();
    // Comes last, since the temporary folder's name is computed from `documents` and placed in
    // `temporaryBase`.
    dirs.followDocuments();
    return dirs;
}

void Directories::giveTemporary(fs::path folder) {
    temporary = std::move(folder);
    // With no base, followDocuments() leaves the given folder alone and ensureTemporaryDir() skips
    // the base's check.
    temporaryBase.clear();
}

void Directories::followDocuments() {
    if (!temporaryBase.empty()) temporary = temporaryBase / temporaryName(documents);
}

std::string Directories::temporaryName(const fs::path& documents) {
    // One folder however it is written: relative, with "..", a trailing "/", or through a link.
    std::error_code ec;
    fs::path full = fs::absolute(documents, ec);
    // Resolves links in the part of the path that exists, so a documents folder not created yet
    // gets a name too. If that fails, the next line tidies the path by its text alone.
    if (!ec) full = fs::weakly_canonical(full, ec);
    if (ec) full = fs::absolute(documents, ec).lexically_normal();
    // A trailing "/" leaves an empty last part: "/data/docs/" becomes "/data/docs", so both
    // spellings give one digest. The root folder stays as it is.
    if (!full.has_filename() && full.has_parent_path() && full != full.root_path()) full = full.parent_path();
    // 64-bit FNV-1a: the same name on every run and every build.
    uint64_t digest = 14695981039346656037ull;
    // The bytes are taken as unsigned, so that those above 127 are not sign-extended and the
    // digest does not depend on the platform's char.
    for (unsigned char c : full.string()) digest = (digest ^ c) * 1099511628211ull;
    // Sixteen hexadecimal digits and the closing zero.
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(digest));
    return name;
}

fs::path Directories::defaultState() { return xdgHome("XDG_STATE_HOME", ".local/state") / "quellon"; }

fs::path Directories::xdgHome(const char* variable, const char* underHome) {
    const char* value = std::getenv(variable);
    // An empty value fails this test as well, its first character being the closing zero.
    if (value && value[0] == '/') return value;
    const char* home = std::getenv("HOME");
    // Without a usable HOME the path is relative to the current folder.
    return fs::path(home && *home ? home : ".") / underHome;
}

// Reads the text line by line and keeps the last usable entry, as a shell would with repeated
// assignments. For the home "/home/a", the value "$HOME/Papers" gives "/home/a/Papers". Other
// variables are not expanded, so a value that starts with one is ignored.
fs::path Directories::documentsInUserDirs(std::string_view text, const fs::path& home) {
    constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
    fs::path found;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line may lack its newline.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
        if (!line.starts_with(kKey)) continue;
        std::string_view quoted = line.substr(kKey.size());
        // The length is tested first, so that a single quote mark is not taken for both the
        // opening and the closing one.
        if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') continue;
        // The shell's double quotes: a backslash takes the next character as it is.
        std::string value;
        for (size_t i = 1; i + 1 < quoted.size(); ++i) {
            // The index stops short of the closing quote. A backslash just before that quote has
            // nothing left to escape and is kept as a plain character.
            if (quoted[i] == '\\' && i + 2 < quoted.size()) ++i;
            value += quoted[i];
        }
        if (value == "$HOME") found = home;
        else if (value.starts_with("$HOME/")) found = home / value.substr(6);
        else if (value.starts_with('/')) found = value;
        // A relative path means nothing to a program that may run from any folder: ignored.
    }
    return found.empty() ? found : found.lexically_normal();
}

fs::path Directories::userDocuments() {
    const char* documents = std::getenv("XDG_DOCUMENTS_DIR");
    if (documents && documents[0] == '/') return documents;
    const char* homeVariable = std::getenv("HOME");
    const fs::path home = homeVariable && *homeVariable ? homeVariable : ".";
    constexpr size_t kMostUserDirsBytes = 64 * 1024;  // a few lines; a larger file is not one
    // No reason is asked for: a missing, unreadable or oversized file simply leads to the usual
    // folder under HOME.
    if (auto text = readFile(xdgHome("XDG_CONFIG_HOME", ".config") / "user-dirs.dirs", nullptr, kMostUserDirsBytes))
        if (fs::path named = documentsInUserDirs(*text, home); !named.empty()) return named;
    return home / "Documents";
}

fs::path Directories::defaultResource(const fs::path& executable) {
    // Installed (cmake --install): PREFIX/bin/quellon reads PREFIX/share/quellon.
    if (executable.is_absolute()) {
        std::error_code ec;
        fs::path installed = executable.parent_path().parent_path() / "share" / "quellon";
        // The folder must exist, so an executable started from elsewhere, such as a build folder,
        // does not get a path with nothing behind it.
        if (fs::is_directory(installed, ec)) return installed;
    }
#ifdef QUELLON_DEFAULT_RESOURCES
    return QUELLON_DEFAULT_RESOURCES;
#else
    return "resources";
#endif
}

fs::path Directories::defaultTemporaryBase() {
    // Only an absolute setting is taken: a relative one would depend on where the app starts.
    auto absoluteSetting = [](const char* name) -> std::optional<fs::path> {
        const char* value = std::getenv(name);
        if (!value || !*value || value[0] != '/') return std::nullopt;
        return fs::path(value);
    };
    if (auto runtime = absoluteSetting("XDG_RUNTIME_DIR")) return *runtime / "quellon";
    fs::path base = absoluteSetting("TMPDIR").value_or("/tmp");
    // The user id keeps users apart where they share one folder such as /tmp.
    return base / ("quellon-" + std::to_string(::getuid()));
}

FileSystem::FileSystem(Directories dirs) : dirs_(std::move(dirs)) {}

const fs::path& FileSystem::root(BaseDir dir) const {
    switch (dir) {
        case BaseDir::Resource: return dirs_.resource;
        case BaseDir::Documents: return dirs_.documents;
        // Leaves the switch for the return below, which also covers a value outside the enum.
        case BaseDir::Temporary: break;
    }
    return dirs_.temporary;
}

std::optional<fs::path> FileSystem::resolve(std::string_view name, BaseDir dir) const {
    // A zero byte would end the name early in the system calls that take c_str(), so the file
    // opened would not be the one checked here.
    if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
    fs::path relative(name);
    if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory()) return std::nullopt;
    // Whole parts are compared: "a..b" is accepted, while "a/../b" is refused even though it would
    // stay inside the folder. Links are not looked at, since only the text of the name is checked.
    for (const auto& part : relative)
        if (part == ".." || part == ".") return std::nullopt;
    return root(dir) / relative;
}

fs::path FileSystem::path(std::string_view name, BaseDir dir) const {
    auto resolved = resolve(name, dir);
    if (!resolved) throw std::invalid_argument("file name refused: " + std::string(name));
    return *resolved;
}

bool FileSystem::exists(std::string_view name, BaseDir dir) const {
    auto p = resolve(name, dir);
    std::error_code ec;
    // A link counts when it leads to a regular file; a folder does not count.
    return p && fs::is_regular_file(*p, ec);
}

bool FileSystem::isReadable(std::string_view name, BaseDir dir) const {
    auto p = resolve(name, dir);
    if (!p) return false;
    std::ifstream in(*p, std::ios::binary);
    std::error_code ec;
    // Opening a folder for reading can succeed on Linux, so the stream alone does not prove that
    // this is a file.
    return in.good() && fs::is_regular_file(*p, ec);
}

std::optional<std::string> FileSystem::read(std::string_view name, BaseDir dir, std::string* reason,
                                            size_t maxBytes) const {
    auto p = resolve(name, dir);
    if (!p) {
        if (reason) *reason = "file name refused";
        return std::nullopt;
    }
    return readFile(*p, reason, maxBytes);
}

bool FileSystem::write(std::string_view name, BaseDir dir, std::string_view bytes, std::string* reason) const {
    auto p = resolve(name, dir);
    if (!p) {
        if (reason) *reason = "file name refused";
        return false;
    }
    return writeFile(*p, bytes, reason);
}

bool FileSystem::remove(std::string_view name, BaseDir dir, std::string* reason) const {
    auto p = resolve(name, dir);
    if (!p) {
        if (reason) *reason = "file name refused";
        return false;
    }
    if (std::remove(p->c_str()) == 0) return true;
    if (reason) *reason = p->string() + ": " + std::strerror(errno);
    return false;
}

bool FileSystem::move(std::string_view from, BaseDir fromDir, std::string_view to, BaseDir toDir,
                      std::string* reason) const {
    auto source = resolve(from, fromDir);
    auto target = resolve(to, toDir);
    if (!source || !target) {
        if (reason) *reason = "file name refused";
        return false;
    }
    std::error_code ec;
    // An existing target file is replaced. A rename cannot cross file systems, and only that error
    // leads to the copy below.
    fs::rename(*source, *target, ec);
    if (!ec) return true;
    if (ec == std::errc::cross_device_link) {
        fs::copy_file(*source, *target, fs::copy_options::overwrite_existing, ec);
        // The source is deleted only after the copy has succeeded. If the deletion fails, the call
        // returns false and both files remain.
        if (!ec && fs::remove(*source, ec)) return true;
    }
    if (reason) *reason = ec.message();
    return false;
}

namespace {

// Creates `dir` (and its parents) when missing, the folder itself 0700.
bool createFolder(const fs::path& dir, std::string& why) {
    std::error_code ec;
    if (dir.has_parent_path()) fs::create_directories(dir.parent_path(), ec);
    if (ec) {
        why = "cannot be created: " + ec.message();
        return false;
    }
    // The mode is given at creation, so the folder is at no moment open to others. EEXIST is
    // accepted whatever bears the name, even a file or a link; the checks that callers run
    // afterwards tell these apart.
    if (::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) return true;
    why = std::string("cannot be created: ") + std::strerror(errno);
    return false;
}

// A folder that only this user controls: a directory itself (not a link to one), owned by us.
bool isOwnFolder(const fs::path& dir, std::string& why) {
    struct stat st {};
    // Looks at the entry itself; stat() would follow a link and report the folder behind it.
    if (::lstat(dir.c_str(), &st) != 0) {
        why = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    if (S_ISLNK(st.st_mode)) {
        why = "is a symbolic link, not a folder of this user's own";
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        why = "is not a folder";
        return false;
    }
    // The effective user is compared, as that is the one who owns the files this process creates.
    if (st.st_uid != ::geteuid()) {
        why = "belongs to another user (uid " + std::to_string(st.st_uid) + ")";
        return false;
    }
    return true;
}

// Creates and removes a file in `dir`: the one sure test that the app can write there.
bool canWriteIn(const fs::path& dir, std::string& why) {
    // mkstemp writes the chosen letters over the X's, so the string must be writable and
    // afterwards holds the name to delete.
    std::string probe = (dir / ".quellon-write-check-XXXXXX").string();
    int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        why = std::string("cannot be written: ") + std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

}  // namespace

namespace {

// Holds the path by reference, so an entry must not outlive the path it was made from.
struct Folder {
    const char* role;
    const fs::path& path;
    bool mustBeOwn;
    bool optional = false;  // an empty path: no such folder
};

// Creates each folder (0700) when missing and checks it; false with the first problem.
bool ensureFolders(std::initializer_list<Folder> folders, std::string* reason) {
    for (const Folder& folder : folders) {
        if (folder.optional && folder.path.empty()) continue;
        std::string why;
        // The order matters: the folder must exist before its owner can be read, and the owner is
        // checked before a probe file is written there. The first failing step ends the chain, so
        // `why` describes that step.
        bool ok = createFolder(folder.path, why) && (!folder.mustBeOwn || isOwnFolder(folder.path, why)) &&
                  canWriteIn(folder.path, why);
        if (!ok) {
            if (reason) *reason = std::string("the ") + folder.role + " folder " + folder.path.string() + " " + why;
            return false;
        }
    }
    return true;
}

}  // namespace

// The documents folder need not be the user's own, so a link or a shared folder is accepted if it
// can be written.
bool FileSystem::ensureWritableDirs(std::string* reason) const {
    // Both folders are created 0700: saved projects are the installer's own business.
    return ensureFolders({Folder{"documents", dirs_.documents, false}}, reason) && ensureTemporaryDir(reason);
}

// The base is listed first so that it is created 0700 itself; as a mere parent of the temporary
// folder it would get the default mode.
bool FileSystem::ensureTemporaryDir(std::string* reason) const {
    // The temporary folder, which may lie in a folder every user can write, must be the user's
    // own, and so must the default one's base, whose owner could swap the folders in it.
    return ensureFolders({Folder{"temporary", dirs_.temporaryBase, true, true}, Folder{"temporary", dirs_.temporary, true}},
                         reason);
}

// Unlike ensureFolders(), this does not test whether a file can be written there.
bool ensureOwnFolder(const fs::path& dir, std::string* reason) {
    std::string why;
    if (createFolder(dir, why) && isOwnFolder(dir, why)) return true;
    if (reason) *reason = dir.string() + " " + why;
    return false;
}

std::string FileSystem::partFileName(std::string_view fileName) { return "." + std::string(fileName) + ".download"; }

namespace {
constexpr std::string_view kCopyMark = ".copy-";
constexpr size_t kCopySuffixLength = 6;  // mkstemp's XXXXXX
}  // namespace

// With a limit of 255 bytes, the leading dot, the mark and the six letters take 1 + 6 + 6 = 13,
// which leaves 242. A limit of 13 or less leaves 0.
size_t longestReplaceableName(const fs::path& folder) {
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    const size_t nameMax = limit > 0 ? static_cast<size_t>(limit) : 255;
    const size_t hidden = 1 + kCopyMark.size() + kCopySuffixLength;  // ".NAME.copy-XXXXXX"
    return nameMax > hidden ? nameMax - hidden : 0;
}

std::string nameWithin(std::string_view stem, std::string_view ending, size_t maxBytes) {
    if (stem.size() + ending.size() > maxBytes) {
        // For "photo" and ".png" in 8 bytes the cut is 4, giving "phot.png". The cut is less than
        // the stem's length here, so the byte looked at below exists.
        size_t cut = maxBytes > ending.size() ? maxBytes - ending.size() : 0;
        // A UTF-8 continuation byte (10xxxxxx) never begins a character: step back to one that does.
        while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;
        stem = stem.substr(0, cut);
    }
    return std::string(stem) + std::string(ending);
}

bool FileSystem::isUnfinishedName(std::string_view name) {
    if (name.size() < 2 || name.front() != '.') return false;
    if (name.ends_with(".download")) return true;
    // The mark is looked for only at its fixed distance from the end: in ".a.txt.copy-Ab12Cd", 18
    // bytes long, it must start at 18 - 12 = 6. The name must be longer than those 12 bytes, so
    // ".copy-Ab12Cd" alone does not count.
    return name.size() > kCopyMark.size() + kCopySuffixLength &&
           name.substr(name.size() - kCopySuffixLength - kCopyMark.size(), kCopyMark.size()) == kCopyMark;
}

std::unordered_set<std::string> FileSystem::listNames(std::string_view folder, BaseDir dir) const {
    std::unordered_set<std::string> names;
    // resolve() refuses an empty name, so the folder itself is taken from root().
    auto path = folder.empty() ? std::optional<fs::path>(root(dir)) : resolve(folder, dir);
    if (!path) return names;
    std::error_code ec;
    // An error while stepping ends the loop without an exception, and the names gathered so far
    // are returned.
    for (fs::directory_iterator it(*path, ec), end; !ec && it != end; it.increment(ec))
        names.insert(it->path().filename().string());
    return names;
}

// Goes by the names alone and cannot tell an abandoned file from one still being written, so it
// must run before downloads or copies into `dir` begin.
std::vector<fs::path> FileSystem::removeUnfinishedFiles(BaseDir dir) const {
    std::vector<fs::path> removed;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root(dir), ec)) {
        if (!isUnfinishedName(entry.path().filename().string())) continue;
        // A link is removed itself, never what it points to; folders are left alone.
        auto type = entry.symlink_status(ec).type();
        if (type != fs::file_type::regular && type != fs::file_type::symlink) continue;
        if (fs::remove(entry.path(), ec)) removed.push_back(entry.path());
    }
    return removed;
}

namespace {

// Gives the unfinished file the target's name unless that name is taken.
bool renameWithoutReplacing(const fs::path& unfinished, const fs::path& target) {
#ifdef __EMSCRIPTEN__
    // In a browser the file system lives in this page's memory and runs on its one thread:
    // nothing can take the name between the look and the rename.
    struct stat existing;
    // lstat also finds a link whose target is gone, which takes the name just the same.
    if (::lstat(target.c_str(), &existing) == 0) {
        // Reports the same error as the system's own rename, from which replaceFileWith() sets
        // `existed`.
        errno = EEXIST;
        return false;
    }
    return ::rename(unfinished.c_str(), target.c_str()) == 0;
#else
    // The kernel checks the name and renames in one step, so another process cannot create the
    // target in between.
    if (::renameat2(AT_FDCWD, unfinished.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
    // These two mean that the rename is not supported here. Other errors, EEXIST among them, are
    // final and stay in errno for the caller.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without that rename: a hard link fails as well when the name is taken.
    if (::link(unfinished.c_str(), target.c_str()) != 0) return false;
    ::unlink(unfinished.c_str());
    return true;
#endif
}

}  // namespace

bool writeAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // One call may take only part of the bytes: if 4096 of 10000 are taken, the next call
        // starts at 4096 with 5904 left.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A signal interrupted the call before anything was written, so the same part is tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        // A result of zero also ends the loop, which could otherwise turn forever without
        // progress.
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool syncFile(const fs::path& path, std::string* reason) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    bool synced = fd >= 0 && ::fsync(fd) == 0;
    // The reason is built before the close, which may change errno.
    if (!synced && reason) *reason = path.string() + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return synced;
}

ReplaceOutcome replaceFile(const fs::path& target, std::string_view bytes, bool durable, bool keepExisting) {
    return replaceFileWith(target, [bytes](int fd) { return writeAll(fd, bytes); }, durable, keepExisting);
}

// Creates the hidden file, has `write` fill it, closes it and renames it. Each failure after its
// creation deletes it again, and the target is not touched before the rename.
ReplaceOutcome replaceFileWith(const fs::path& target, const std::function<bool(int fd)>& write, bool durable,
                               bool keepExisting) {
    ReplaceOutcome outcome;
    // Takes its text from errno, so the failing paths below put the saved error back after their
    // clean-up calls.
    auto failed = [&](const fs::path& what, bool notOpened) {
        outcome.notOpened = notOpened;
        outcome.reason = what.string() + ": " + std::strerror(errno);
        return outcome;
    };
    // The hidden file must lie in the target's own folder, because a rename works only within one
    // file system. A bare file name means the current folder.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string unfinished =
        (folder / ("." + target.filename().string() + std::string(kCopyMark) + "XXXXXX")).string();
    // mkstemp creates the file with mode 0600 and the rename keeps it: the target ends up with
    // that mode, not its old one, unless `write` changes it.
    int fd = ::mkstemp(unfinished.data());
    if (fd < 0) return failed(target, true);  // the hidden name means nothing to a reader
    // The data is synced before the rename; in the other order, a power cut could leave the
    // target's name on a file whose contents never reached the disk.
    bool written = write(fd) && (!durable || ::fsync(fd) == 0);
    int writeErrno = errno;
    // The close stands first in the expression, so the descriptor is released after a failed write
    // too. A failed close makes the whole write count as failed.
    written = (::close(fd) == 0) && written;
    if (!written) {
        ::unlink(unfinished.c_str());
        errno = writeErrno;
        return failed(target, false);
    }
    bool renamed = keepExisting ? renameWithoutReplacing(unfinished, target)
                                : ::rename(unfinished.c_str(), target.c_str()) == 0;
    if (!renamed) {
        int renameErrno = errno;
        // With keepExisting this tells a taken name from other failures, so the caller can choose
        // another name.
        outcome.existed = renameErrno == EEXIST;
        ::unlink(unfinished.c_str());
        errno = renameErrno;
        return failed(target, true);
    }
    if (durable) {
        // The rename itself is on the disk once the folder is synced.
        int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        if (dirFd >= 0) {
            ::fsync(dirFd);
            ::close(dirFd);
        }
    }
    outcome.ok = true;
    return outcome;
}

std::optional<std::string> readFile(const fs::path& path, std::string* reason, size_t maxBytes) {
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        if (reason) *reason = path.string() + ": " + why;
        return std::nullopt;
    };
    std::error_code ec;
    // Tested first to give a clear reason, as a stream may open a folder and fail only on reading.
    if (fs::is_directory(path, ec)) return fail("is a directory, not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(std::strerror(errno));
    // One read of the file's size, so that the text takes no more memory than the file; then
    // whatever follows, for a file whose size is not known beforehand.
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // A pipe, for example, cannot be asked for its size. The error flags are cleared, since a
    // failed stream reads nothing, and the loop below then reads the whole contents.
    if (!in || size < 0) {
        in.clear();
        size = 0;
    }
    auto tooLarge = [&](size_t bytes) {
        return fail("is larger than " + std::to_string(maxBytes) + " bytes (" + std::to_string(bytes) + " or more)");
    };
    // Refused before the buffer is allocated, so a huge file costs no memory.
    if (static_cast<size_t>(size) > maxBytes) return tooLarge(static_cast<size_t>(size));
    std::string bytes(static_cast<size_t>(size), '\0');
    in.read(bytes.data(), size);
    // Keeps only what was read, in case the file shrank after its size was taken.
    bytes.resize(static_cast<size_t>(in.gcount()));
    char chunk[65536];
    // The last, partial chunk makes read() fail although it delivered bytes, hence the second
    // test. With 70000 bytes to come, the rounds bring 65536 and 4464, and the third brings none
    // and ends the loop.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.append(chunk, static_cast<size_t>(in.gcount()));
        // Checked after each chunk, so an endless source is stopped at most one chunk past the
        // limit.
        if (bytes.size() > maxBytes) return tooLarge(bytes.size());
    }
    // Reaching the end also sets the fail flag; only the bad flag marks a real read error.
    if (in.bad()) return fail("read error");
    return bytes;
}

// Empties the target and writes into it directly, so a failure midway leaves a partial file. Use
// replaceFile() where the old contents must survive.
bool writeFile(const fs::path& path, std::string_view bytes, std::string* reason) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        if (reason) *reason = path.string() + ": " + std::strerror(errno);
        return false;
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Brings out errors of the buffered bytes now; left to the destructor, they would go
    // unreported.
    out.flush();
    if (!out) {
        if (reason) *reason = path.string() + ": write error";
        return false;
    }
    return true;
}

}  // namespace quellon
