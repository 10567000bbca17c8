// The app's folders: where the temporary folder lies by default, and the checks that run before
// any database work.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "TestSupport.h"
#include "platform/Files.h"

namespace quellon {
namespace {

namespace fs = std::filesystem;

// The default temporary folder is the documents folder's own, in a base of the user's own.
TEST(Directories, TheDefaultTemporaryFolderBelongsToTheUser) {
    const std::string uid = std::to_string(::getuid());
    struct Case {
        std::optional<std::string> runtimeDir, tmpDir;
        std::string expected;
    } cases[] = {
        {"/run/user/5", "/var/tmp", "/run/user/5/quellon"},
        {std::nullopt, "/var/tmp", "/var/tmp/quellon-" + uid},
        {std::nullopt, std::nullopt, "/tmp/quellon-" + uid},
        {"", "", "/tmp/quellon-" + uid},
        {"relative/run", "relative/tmp", "/tmp/quellon-" + uid},
    };
    for (const Case& c : cases) {
        test::ScopedEnv runtime("XDG_RUNTIME_DIR", c.runtimeDir);
        test::ScopedEnv tmp("TMPDIR", c.tmpDir);
        const Directories dirs = Directories::defaults();
        EXPECT_EQ(dirs.temporaryBase, fs::path(c.expected))
            << c.runtimeDir.value_or("(unset)") << " " << c.tmpDir.value_or("(unset)");
        EXPECT_EQ(dirs.temporary, dirs.temporaryBase / Directories::temporaryName(dirs.documents));
    }
}

// Each documents folder has a temporary folder of its own, whichever way it is written, so that
// a start finds what a killed run on the same folder left and never what another app's is.
TEST(Directories, EachDocumentsFolderHasItsOwnTemporaryFolder) {
    test::TempDir root;
    fs::create_directories(root / "real");
    fs::create_directory_symlink(root / "real", root / "link");
    const std::string docs = Directories::temporaryName(root / "docs");
    for (const fs::path& spelling : {root / "docs/", root / "other" / ".." / "docs", root / "." / "docs"})
        EXPECT_EQ(Directories::temporaryName(spelling), docs) << spelling;
    EXPECT_EQ(Directories::temporaryName(root / "link"), Directories::temporaryName(root / "real"));
    for (const fs::path& other : {root / "docs2", root / "real", root / "docs" / "docs", root.path()})
        EXPECT_NE(Directories::temporaryName(other), docs) << other;

    // A later --documents moves a default temporary folder along; a given one stays.
    test::ScopedEnv runtime("XDG_RUNTIME_DIR", (root / "run").string());
    Directories dirs = Directories::defaults();
    dirs.documents = root / "docs";
    dirs.followDocuments();
    EXPECT_EQ(dirs.temporary, root / "run" / "quellon" / docs);
    dirs.giveTemporary(root / "given");
    dirs.documents = root / "docs2";
    dirs.followDocuments();
    EXPECT_EQ(dirs.temporary, root / "given");
    EXPECT_TRUE(dirs.temporaryBase.empty());
}

// The documents and the console log follow XDG_DATA_HOME and XDG_STATE_HOME when they hold an
// absolute path; an empty or relative value is ignored, as the XDG rules say.
TEST(Directories, TheDataAndStateFoldersFollowOnlyAbsoluteXdgSettings) {
    struct Case {
        std::optional<std::string> setting;
        std::string documents, state;
    } cases[] = {
        {"/xdg", "/xdg/quellon", "/xdg/quellon"},
        {std::nullopt, "/home/u/.local/share/quellon", "/home/u/.local/state/quellon"},
        {"", "/home/u/.local/share/quellon", "/home/u/.local/state/quellon"},
        {"relative/xdg", "/home/u/.local/share/quellon", "/home/u/.local/state/quellon"},
    };
    test::ScopedEnv home("HOME", std::string("/home/u"));
    for (const Case& c : cases) {
        test::ScopedEnv data("XDG_DATA_HOME", c.setting);
        test::ScopedEnv state("XDG_STATE_HOME", c.setting);
        EXPECT_EQ(Directories::defaults().documents, fs::path(c.documents)) << c.setting.value_or("(unset)");
        EXPECT_EQ(Directories::defaultState(), fs::path(c.state)) << c.setting.value_or("(unset)");
    }
}

// The user's documents folder, for reports, as the desktop names it: an absolute
// XDG_DOCUMENTS_DIR, else the line of user-dirs.dirs, else ~/Documents; a relative path in
// either place is ignored.
TEST(Directories, TheUsersDocumentsFolderIsTheDesktopsAbsoluteOneOrDocumentsAtHome) {
    test::TempDir root;
    const std::string home = (root / "home").string();
    struct Case {
        std::optional<std::string> variable;
        std::optional<std::string> userDirs;  // the text of user-dirs.dirs, when there is one
        std::string expected;
    } cases[] = {
        {"/srv/papers", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "/srv/papers"},
        {std::nullopt, std::nullopt, home + "/Documents"},
        {"Documents", std::nullopt, home + "/Documents"},
        {"Documents", "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                      "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", home + "/Dokumente"},
        {std::nullopt, "XDG_DOCUMENTS_DIR=\"/data/docs\"\r\n", "/data/docs"},
        {std::nullopt, "XDG_DOCUMENTS_DIR=\"$HOME\"\n", home},
        {std::nullopt, "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"quoted\\\" docs\"\n", home + "/My \"quoted\" docs"},
        {std::nullopt, "XDG_DOCUMENTS_DIR=\"Dokumente\"\n", home + "/Documents"},
        {std::nullopt, "XDG_DOCUMENTS_DIR=\"../elsewhere\"\n", home + "/Documents"},
    };
    test::ScopedEnv homeVariable("HOME", home);
    test::ScopedEnv config("XDG_CONFIG_HOME", (root / "config").string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable.value_or("(unset)") + " / " + c.userDirs.value_or("(no file)"));
        fs::remove_all(root / "config");
        if (c.userDirs) {
            fs::create_directories(root / "config");
            writeFile(root / "config" / "user-dirs.dirs", *c.userDirs);
        }
        test::ScopedEnv documents("XDG_DOCUMENTS_DIR", c.variable);
        EXPECT_EQ(Directories::userDocuments(), fs::path(c.expected));
    }
}

TEST(Directories, BothFoldersAreCreatedPrivate) {
    test::TempDir root;
    FileSystem files(test::testDirectories(root.path()));
    std::string reason;
    ASSERT_TRUE(files.ensureWritableDirs(&reason)) << reason;
    for (const char* folder : {"tmp", "documents"}) {
        struct stat st {};
        ASSERT_EQ(::stat((root / folder).c_str(), &st), 0) << folder;
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << folder;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
    // The write check leaves nothing behind.
    EXPECT_TRUE(fs::is_empty(root / "tmp"));
    EXPECT_TRUE(fs::is_empty(root / "documents"));
}

TEST(Directories, FoldersThatCannotBeUsedAreRefusedWithTheirName) {
    test::TempDir root;
    writeFile(root / "plain-file", "x");
    const fs::path foreign = test::foreignFolder(root);
    ASSERT_FALSE(foreign.empty());
    fs::create_directories(root / "mine");
    fs::create_directory_symlink(root / "mine", root / "planted-link");
    // root writes into read-only folders, but not into /sys.
    fs::path readOnly = "/sys";
    if (::geteuid() != 0) {
        readOnly = root / "read-only";
        fs::create_directories(readOnly);
        fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    }
    struct Case {
        const char* what;
        fs::path documents, temporary;
        std::string reason;
        fs::path temporaryBase = {};
    } cases[] = {
        {"documents below a plain file", root / "plain-file" / "docs", root / "tmp",
         "the documents folder " + (root / "plain-file" / "docs").string() + " cannot be created"},
        {"documents not writable", readOnly, root / "tmp",
         "the documents folder " + readOnly.string() + " cannot be written"},
        {"temporary folder of another user", root / "docs", foreign,
         "the temporary folder " + foreign.string() + " belongs to another user"},
        {"temporary folder is a planted link", root / "docs", root / "planted-link",
         "the temporary folder " + (root / "planted-link").string() + " is a symbolic link"},
        // Whoever owns the base could move the user's own folder in it aside and plant another.
        {"default temporary folder in another user's base", root / "docs", foreign / "0123456789abcdef",
         "the temporary folder " + foreign.string() + " belongs to another user", foreign},
        {"default temporary folder in a planted link", root / "docs", root / "planted-link" / "0123456789abcdef",
         "the temporary folder " + (root / "planted-link").string() + " is a symbolic link", root / "planted-link"},
    };
    for (const Case& c : cases) {
        FileSystem files(Directories{root / "res", c.documents, c.temporary, c.temporaryBase});
        std::string reason;
        EXPECT_FALSE(files.ensureWritableDirs(&reason)) << c.what;
        EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << c.what << ": " << reason;
    }
    std::error_code ec;
    fs::permissions(root / "read-only", fs::perms::owner_all, fs::perm_options::replace, ec);
}

}  // namespace
}  // namespace quellon
