#pragma once
// The three directories the app works in, and whole-file reads and writes by name.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace quellon {

enum class BaseDir { Resource, Documents, Temporary };

struct Directories {
    std::filesystem::path resource;   // read-only: update_url/, image/, sound/ (fonts/ in the browser)
    std::filesystem::path documents;  // persistent: product.db, history.db, cached pictures
    std::filesystem::path temporary;  // downloads in progress
    // Set while `temporary` is the default: the folder of the user's own that holds the
    // temporary folder of every documents folder, and must itself be the user's own. Empty when
    // the temporary folder was given, which is then used as it is.
    std::filesystem::path temporaryBase = {};

    // Defaults: the resource folder (defaultResource() of the running executable),
    // $XDG_DATA_HOME/quellon (or ~/.local/share/quellon, when XDG_DATA_HOME is unset, empty or
    // relative)
    // and that documents folder's own temporary folder in defaultTemporaryBase().
    static Directories defaults();
    // share/quellon beside the executable's bin/ folder, where an install puts it, when that
    // folder exists; else the source tree's resources/ that the build compiled in.
    static std::filesystem::path defaultResource(const std::filesystem::path& executable);
    // A folder of the user's own: $XDG_RUNTIME_DIR/quellon, or ${TMPDIR:-/tmp}/quellon-<uid>.
    static std::filesystem::path defaultTemporaryBase();
    // The name of `documents`' own temporary folder in the base: a digest of the folder's full
    // path, so that apps on two documents folders never touch each other's downloads, and each
    // run on one folder finds what an earlier, killed run on it left.
    static std::string temporaryName(const std::filesystem::path& documents);
    // A given temporary folder: used as it is.
    void giveTemporary(std::filesystem::path folder);
    // While the temporary folder is the default, makes it the documents folder's own; called
    // once the documents folder is chosen.
    void followDocuments();
    // $XDG_STATE_HOME/quellon, or ~/.local/state/quellon: where the console log is kept.
    static std::filesystem::path defaultState();
    // A base folder of the XDG rules: `variable`'s value when it is an absolute path (a relative
    // one is ignored, as the rules say), else $HOME/`underHome`.
    static std::filesystem::path xdgHome(const char* variable, const char* underHome);
    // The user's documents folder as the desktop names it: $XDG_DOCUMENTS_DIR when it is an
    // absolute path, else the XDG_DOCUMENTS_DIR line of $XDG_CONFIG_HOME/user-dirs.dirs (a path
    // under "$HOME/" or an absolute one; relative ones are ignored), else $HOME/Documents.
    static std::filesystem::path userDocuments();
    // The folder the XDG_DOCUMENTS_DIR line of a user-dirs.dirs text names for `home`; empty when
    // the text has none, or only one that is not absolute.
    static std::filesystem::path documentsInUserDirs(std::string_view text, const std::filesystem::path& home);
};

class FileSystem {
public:
    explicit FileSystem(Directories dirs);

    const Directories& directories() const { return dirs_; }
    const std::filesystem::path& root(BaseDir dir) const;

    // The path of `name` in `dir`. `name` may hold sub-folders ("update_url/Product.xml") but is
    // refused (nothing returned) when it is empty, absolute, or steps out with "..", so a name
    // that came from outside can never reach another folder.
    std::optional<std::filesystem::path> resolve(std::string_view name, BaseDir dir) const;
    // resolve() that the caller knows to succeed (names built into the app); throws otherwise.
    std::filesystem::path path(std::string_view name, BaseDir dir) const;

    bool exists(std::string_view name, BaseDir dir) const;
    // A file that can be opened for reading.
    bool isReadable(std::string_view name, BaseDir dir) const;
    std::optional<std::string> read(std::string_view name, BaseDir dir, std::string* reason = nullptr,
                                    size_t maxBytes = SIZE_MAX) const;
    bool write(std::string_view name, BaseDir dir, std::string_view bytes, std::string* reason = nullptr) const;
    // Deletes a file; on failure `reason` gets the system's explanation.
    bool remove(std::string_view name, BaseDir dir, std::string* reason = nullptr) const;
    // Moves a file within or across folders (rename, or copy and delete across devices).
    bool move(std::string_view from, BaseDir fromDir, std::string_view to, BaseDir toDir,
              std::string* reason = nullptr) const;

    // Creates the documents and temporary folders when missing (mode 0700) and checks that a
    // file can be written in each. The temporary folder must be a real folder of this user: one
    // that another user made (or a symbolic link planted in its place) could swap the downloads.
    // On failure `reason` is one line naming the folder and the problem.
    bool ensureWritableDirs(std::string* reason = nullptr) const;
    // The temporary folder's part of ensureWritableDirs, for a run that only reads the documents
    // folder (the export): it too removes what a killed run left in the temporary folder.
    bool ensureTemporaryDir(std::string* reason = nullptr) const;

    // The names of the entries directly in the folder `folder` of `dir` ("" for `dir` itself),
    // read once; empty when the folder is missing or refused. A name not listed needs no look-up.
    std::unordered_set<std::string> listNames(std::string_view folder, BaseDir dir) const;

    // Files on their way to their real name are hidden beside it: a download's part file
    // ".<name>.download" and a copy's ".<name>.copy-XXXXXX". Only whole files carry the name.
    static std::string partFileName(std::string_view fileName);
    static bool isUnfinishedName(std::string_view fileName);
    // Removes the unfinished files that a process killed while writing them left directly in
    // `dir`; returns their paths.
    std::vector<std::filesystem::path> removeUnfinishedFiles(BaseDir dir) const;

private:
    Directories dirs_;
};

// Creates `dir` (mode 0700, parents as usual) when missing and requires it to be a folder of
// this user's own, not a symbolic link; otherwise false, and `reason` is "<dir> <problem>".
bool ensureOwnFolder(const std::filesystem::path& dir, std::string* reason = nullptr);

// The longest name, in bytes, that replaceFile can give a file in `folder`: the file system's
// limit for one name (255 when it cannot be asked) less what the unfinished file's hidden name
// adds to it.
size_t longestReplaceableName(const std::filesystem::path& folder);
// `stem` followed by `ending` in at most `maxBytes` bytes: `stem` is cut at a UTF-8 character
// boundary, so the ending (an extension, a number) is always kept whole.
std::string nameWithin(std::string_view stem, std::string_view ending, size_t maxBytes);

// Reads and writes by full path, for the tools and tests. A file larger than `maxBytes` is not
// read: nothing, and `reason` says how large it is.
std::optional<std::string> readFile(const std::filesystem::path& path, std::string* reason = nullptr,
                                    size_t maxBytes = SIZE_MAX);
bool writeFile(const std::filesystem::path& path, std::string_view bytes, std::string* reason = nullptr);
// Writes all of `bytes` to the descriptor, short writes continued; false, with errno set, when a
// write failed.
bool writeAll(int fd, std::string_view bytes);

// Puts the file's written data on the disk (fsync); false, with the system's reason, when it
// cannot be opened or synced.
bool syncFile(const std::filesystem::path& path, std::string* reason = nullptr);

// What replaceFile reports: whether the target could not be created or replaced at all (as
// opposed to a failed write), and the system's reason.
struct ReplaceOutcome {
    bool ok = false;
    bool notOpened = false;
    bool existed = false;  // keepExisting was asked for and the target is there
    std::string reason;
};

// Writes `bytes` into a new unfinished file beside `target` and renames it into place, so that
// `target` is always either its old self or the whole new file, also when the process is killed
// midway. `durable`: the data and the rename are on the disk before it returns. `keepExisting`:
// an existing target is left as it is and the call fails.
ReplaceOutcome replaceFile(const std::filesystem::path& target, std::string_view bytes, bool durable,
                           bool keepExisting = false);
// The same with the contents written by `write` into the unfinished file's descriptor (it
// returns false, with errno set, when writing failed). The unfinished file is created
// exclusively, so nothing is ever written through a symbolic link planted under either name.
ReplaceOutcome replaceFileWith(const std::filesystem::path& target, const std::function<bool(int fd)>& write,
                               bool durable, bool keepExisting = false);

}  // namespace quellon
