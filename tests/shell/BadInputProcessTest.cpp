// A first start that cannot build the catalogue because of what it is given: a disk that fills
// up, a shipped table file with numbers the app cannot compute with. Each case: the start screen
// names the cause, nothing is left half made, and the next start (space freed, file mended)
// builds the catalogue and a history with all its tables.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Database.h"
#include "TestSupport.h"

namespace quellon {
namespace {

namespace fs = std::filesystem;

using test::slurp;

// Quotes a word for sh.
std::string shellWord(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

struct Case {
    const char* what;
    bool fullDisk;                // the documents folder on a 300 KiB tmpfs (about a third of the catalogue)
    const char* file;             // a shipped table file to replace for the first start, or nullptr
    std::string badContents;
    std::string message;          // on the start screen
    const char* shot;             // the folder of its screenshot under build-*/screenshots/bad-input/
};

TEST(BadInputProcess, AFirstBuildThatCannotFinishSaysWhyAndTheNextStartBuildsClean) {
    const std::string power = "<ProductPowers><ProductPower><ModelNO>HB-1101</ModelNO><DC>4.5</DC><AC>6</AC>"
                              "<PoE>true</PoE><MaxW>-5</MaxW></ProductPower></ProductPowers>";
    const std::string lens = "<ProductLenses><ProductLens><ModelNO>HB-1101</ModelNO><FocalLengthMin>1e309"
                             "</FocalLengthMin><FocalLengthMax>12</FocalLengthMax><SensorSize>0.33</SensorSize>"
                             "</ProductLens></ProductLenses>";
    // The full disk last: without a namespace to mount a tmpfs in, it alone is skipped.
    const Case cases[] = {
        {"a negative wattage", false, "ProductPower.xml", power,
         "ProductPower.xml could not be imported: row 1: <MaxW> -5 cannot be negative: it is a wattage", "negative-wattage"},
        {"a number that is not finite", false, "ProductLens.xml", lens,
         "ProductLens.xml could not be imported: row 1: <FocalLengthMin> 1e309 is not a finite number", "not-finite"},
        {"a full disk", true, nullptr, "", "could not be imported: the disk holding the documents folder is full", "full-disk"},
    };
    const std::string quellon = (test::binaryDir() / "quellon").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir root;
        const fs::path resources = root / "resources", kept = root / "kept";
        fs::copy(test::sourceResources(), resources, fs::copy_options::recursive);
        const fs::path shipped = c.file ? resources / "update_url" / c.file : fs::path();
        const std::string good = c.file ? slurp(shipped) : "";
        if (c.file) writeFile(shipped, c.badContents);
        writeFile(root / "first.script", "wait 30000\nexpect \"Cannot prepare data\"\nexpect \"" + c.message +
                                             "\"\nscreenshot first-start\n");
        writeFile(root / "second.script", "wait 30000\nexpect \"Selector\"\nscreenshot next-start\n");

        const fs::path docs = c.fullDisk ? root / "small" / "documents" : root / "documents";
        auto start = [&](const char* script) {
            return quellon + " --headless --resources " + shellWord(resources.string()) + " --documents " +
                   shellWord(docs.string()) + " --temp " + shellWord((root / "tmp").string()) + " --script " +
                   shellWord((root / script).string()) + " --screenshots " +
                   shellWord((test::binaryDir() / "screenshots" / "bad-input" / c.shot).string());
        };
        std::string steps = "mkdir -p " + shellWord((root / "small").string()) + " && ";
        if (c.fullDisk)
            steps += "mount -t tmpfs -o size=300k tmpfs " + shellWord((root / "small").string()) + " && ";
        steps += start("first.script") + " > " + shellWord((root / "first.txt").string()) + " 2>&1; ";
        steps += "echo $? > " + shellWord((root / "first.status").string()) + "; ";
        if (c.fullDisk) steps += "mount -o remount,size=64m " + shellWord((root / "small").string()) + "; ";
        if (c.file) steps += "cp " + shellWord((root / "good.xml").string()) + " " + shellWord(shipped.string()) + "; ";
        steps += start("second.script") + " > " + shellWord((root / "second.txt").string()) + " 2>&1; ";
        steps += "echo $? > " + shellWord((root / "second.status").string()) + "; ";
        steps += "cp -a " + shellWord(docs.string()) + " " + shellWord(kept.string());
        if (c.file) writeFile(root / "good.xml", good);

        // A mount of its own, in a user and mount namespace that ends with the shell.
        std::vector<std::string> args = {"/bin/sh", "-c", steps};
        if (c.fullDisk) args.insert(args.begin(), {"/usr/bin/unshare", "-rm"});
        fs::create_directories(root / "probe");
        if (c.fullDisk && test::runProgram({"/usr/bin/unshare", "-rm", "/bin/mount", "-t", "tmpfs", "-o", "size=64k",
                                            "tmpfs", (root / "probe").string()},
                                           root / "probe.txt") != 0)
            GTEST_SKIP() << "no user and mount namespace to mount a small tmpfs in: " << slurp(root / "probe.txt");
        ASSERT_EQ(test::runProgram(args, root / "shell.txt"), 0) << slurp(root / "shell.txt");

        EXPECT_EQ(slurp(root / "first.status"), "0\n") << slurp(root / "first.txt").substr(0, 4000);
        EXPECT_EQ(slurp(root / "second.status"), "0\n") << slurp(root / "second.txt").substr(0, 4000);
        EXPECT_TRUE(fs::exists(kept / "init.txt"));
        // Every table of the history is there for a save, none left out by the full disk.
        Database history;
        ASSERT_EQ(history.open((kept / "history.db").string(), Database::OpenMode::ReadOnly), Database::kOk);
        EXPECT_EQ(history.query("SELECT count(*) AS n FROM sqlite_master WHERE type = 'table' AND name IN "
                                "('BSHistory', 'LensHistory', 'LiveView', 'MatrixView', 'PowerHistory', "
                                "'Recording', 'SystemSelectorHistory')")[0]
                      .get("n"),
                  Value(7));
    }
}

}  // namespace
}  // namespace quellon
