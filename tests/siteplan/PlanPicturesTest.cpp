// The plans' pictures: hostile files are refused with a message and leave nothing in plans/; a
// picture is scaled down once and stored under a name the app gives it.

#include <gtest/gtest.h>

#include <filesystem>

#include "PdfFixture.h"
#include "TestSupport.h"
#include "platform/Files.h"
#include "platform/PictureImport.h"
#include "projects/PlanPictures.h"

namespace quellon {
namespace {

namespace fs = std::filesystem;

// Feeds pictures and PDFs, sound and broken, to PlanPictures and checks both the answer it returns
// and what lies in its folder afterwards. Sample files are read from the source tree, and two
// helpers overwrite the size fields in their headers to make pictures that lie about their size.
// Each test gets its own temporary root, from which the fixture builds the file system and then
// the picture store. The refusal tests look for a telling part of the message, then count the
// folder's entries, so a refusal that leaves a file behind fails too.
std::string fixture(const char* name) {
    return *readFile(test::sourceDir() / "tests/siteplan/pictures" / name);
}

// A PNG whose header declares another size (its checksum no longer matches, which a reader that
// decoded first would find only after allocating the declared size).
std::string pngDeclaring(unsigned width, unsigned height) {
    // The PNG standard puts the header chunk first: 8 bytes of signature, 4 of length and 4 of
    // chunk type, so the width starts at byte 16 and the height at byte 20.
    std::string png = fixture("wide-plan.png");
    for (int i = 0; i < 4; ++i) {
        // Both numbers are big-endian, highest byte first: 20000 is 0x4E20, so the four bytes
        // become 00 00 4E 20.
        png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    return png;
}

// A JPEG whose frame header declares another size.
std::string jpegDeclaring(unsigned width, unsigned height) {
    std::string jpeg = fixture("photo.jpg");
    // Starts behind the two-byte start marker and walks from segment to segment. The bound keeps
    // all bytes touched below, up to i + 8, inside the file.
    for (size_t i = 2; i + 9 < jpeg.size();) {
        const unsigned marker = static_cast<unsigned char>(jpeg[i + 1]);
        const size_t length = static_cast<unsigned char>(jpeg[i + 2]) << 8 | static_cast<unsigned char>(jpeg[i + 3]);
        // C0 opens a baseline frame and C2 a progressive one. After the marker and the length
        // comes one byte of sample precision, then the height before the width, two bytes each, so
        // neither can exceed 65535.
        if (marker == 0xC0 || marker == 0xC2) {
            jpeg[i + 5] = static_cast<char>(height >> 8);
            jpeg[i + 6] = static_cast<char>(height);
            jpeg[i + 7] = static_cast<char>(width >> 8);
            jpeg[i + 8] = static_cast<char>(width);
            return jpeg;
        }
        // The length counts its own two bytes but not the two of the marker, hence the 2 added to
        // reach the next segment.
        i += 2 + length;
    }
    ADD_FAILURE() << "no frame header in photo.jpg";
    return jpeg;
}

class PlanPicturesTest : public testing::Test {
protected:
    // The order of these three matters: members are built from top to bottom, files needs the path
    // of root, and pictures needs files.
    test::TempDir root;
    FileSystem files{test::testDirectories(root.path())};
    PlanPictures pictures{files};

    fs::path folder() const { return files.root(BaseDir::Documents) / PlanPictures::kFolder; }
    // Counts each entry, whatever its name, so an unfinished copy shows up as well as a finished
    // picture. A folder that does not exist sets ec, which ends the loop at once and gives 0.
    size_t storedFiles() const {
        std::error_code ec;
        size_t count = 0;
        for (auto it = fs::directory_iterator(folder(), ec); !ec && it != fs::directory_iterator(); ++it) ++count;
        return count;
    }
    // A temporary folder that was never created counts as empty.
    bool noWorkFiles() const {
        std::error_code ec;
        return !fs::exists(files.root(BaseDir::Temporary), ec) || fs::is_empty(files.root(BaseDir::Temporary), ec);
    }
};

TEST_F(PlanPicturesTest, HostilePicturesAreRefusedAndNothingIsStored) {
    const std::string png = fixture("wide-plan.png"), jpeg = fixture("photo.jpg");
    std::string pngData = png;  // whole header and end, the picture data overwritten
    // Leaves the first 60 and the last 100 bytes alone, so checks of the header and of the file's
    // end still pass and only decoding can find the damage.
    for (size_t i = 60; i + 100 < pngData.size(); ++i) pngData[i] = 'x';
    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"a text file", "Ground floor, drawn by hand\n", "not a PNG or JPEG"},
        {"an empty file", "", "not a PNG or JPEG"},
        {"a PNG cut in half", png.substr(0, png.size() / 2), "cut short"},
        {"a JPEG cut short", jpeg.substr(0, jpeg.size() - 200), "cut short"},
        {"a PNG declaring 20000 x 20000", pngDeclaring(20000, 20000), "100 megapixels"},
        {"a JPEG declaring 60000 x 60000", jpegDeclaring(60000, 60000), "100 megapixels"},
        {"a PNG whose data is not a picture", pngData, "damaged"},
        {"a PNG declaring another size than its data", pngDeclaring(4000, 3000), "damaged"},
        {"a file over 50 MB", png + std::string(kMaxPictureFileBytes, '\0'), "50 MB"},
    };
    // The declared sizes fall on both sides of the limit: 20000 x 20000 is 400 megapixels and
    // refused for its size, while 4000 x 3000 is only 12 and has to be caught as damaged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PlanPictures::Taken taken = pictures.importBytes(c.bytes);
        EXPECT_FALSE(taken.ok());
        EXPECT_NE(taken.problem.find(c.says), std::string::npos) << taken.problem;
        EXPECT_EQ(storedFiles(), 0u);
    }
    // A large file is refused by its size, before it is read.
    const fs::path big = root.path() / "big.png";
    writeFile(big, png);
    // Stretches a sound PNG to one byte over the limit. Its beginning is still that of a real
    // picture, so the size alone is the reason to refuse it.
    fs::resize_file(big, kMaxPictureFileBytes + 1);
    EXPECT_NE(pictures.importFile(big).problem.find("50 MB"), std::string::npos);
    EXPECT_NE(pictures.importFile(root.path() / "missing.png").problem.find("cannot be read"), std::string::npos);
    EXPECT_EQ(storedFiles(), 0u);
}

TEST_F(PlanPicturesTest, APictureIsScaledDownOnceAndNamedByTheApp) {
    const PlanPictures::Taken wide = pictures.importFile(test::sourceDir() / "tests/siteplan/pictures/wide-plan.png");
    ASSERT_TRUE(wide.ok()) << wide.problem;
    EXPECT_TRUE(wide.scaled);
    EXPECT_EQ(wide.width, 4096);
    EXPECT_EQ(wide.height, 819);  // 1000 x 4096 / 5000
    EXPECT_TRUE(PlanPictures::isPictureName(wide.name)) << wide.name;
    // The stored file is read back and its own header asked for the width, so the check does not
    // rest on the numbers importFile reported.
    const std::optional<std::string> stored = readFile(*pictures.pathOf(wide.name));
    ASSERT_TRUE(stored);
    const std::optional<DeclaredPicture> again = declaredPicture(*stored, nullptr);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->width, 4096);

    const PlanPictures::Taken photo = pictures.importBytes(fixture("photo.jpg"));
    ASSERT_TRUE(photo.ok()) << photo.problem;
    // At 320 pixels wide the photo is already below the 4096 limit, so it is kept at its size and
    // stays a JPEG.
    EXPECT_FALSE(photo.scaled);
    EXPECT_EQ(photo.width, 320);
    EXPECT_TRUE(photo.name.ends_with(".jpg")) << photo.name;
    EXPECT_NE(photo.name, wide.name);
    EXPECT_EQ(storedFiles(), 2u);  // and no unfinished file beside them

    EXPECT_TRUE(pictures.remove(photo.name));
    EXPECT_EQ(storedFiles(), 1u);
}

// A PDF plan's first page becomes the picture, its long side 4096 pixels (a landscape first page
// before a portrait one shows which page was drawn); pdftoppm's work files do not stay.
TEST_F(PlanPicturesTest, APdfPlansFirstPageBecomesThePicture) {
    const fs::path pdf = root.path() / "ground floor.pdf";
    ASSERT_TRUE(writeFile(pdf, test::pdfOfPages({{600, 300}, {300, 600}})));
    const PlanPictures::Taken taken = pictures.importFile(pdf);
    ASSERT_TRUE(taken.ok()) << taken.problem;
    EXPECT_EQ(taken.width, 4096);
    // The 600 x 300 page keeps its proportions: 4096 x 300 / 600 = 2048. The second page would
    // have given 2048 x 4096.
    EXPECT_EQ(taken.height, 2048);
    EXPECT_TRUE(PlanPictures::isPictureName(taken.name)) << taken.name;
    const std::optional<DeclaredPicture> stored = declaredPicture(*readFile(*pictures.pathOf(taken.name)), nullptr);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->width, 4096);
    EXPECT_EQ(storedFiles(), 1u);
    EXPECT_TRUE(noWorkFiles());
}

TEST_F(PlanPicturesTest, HostilePdfsAreRefusedAndNothingIsStored) {
    // A sound PDF of which the last case keeps only the first 15 bytes.
    const std::string sound = test::pdfOfPages({{600, 300}});
    const std::string noPages = "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                                "2 0 obj<</Type/Pages/Kids[]/Count 0>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n";
    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"a text file named .pdf", "Ground floor, drawn by hand\n", "not a PNG, JPEG or PDF"},
        {"a PDF header and nothing of a PDF after it", "%PDF-1.7\ngarbage\n", "damaged"},
        {"a PDF without pages", noPages, "no pages"},
        {"a PDF cut off before its pages", sound.substr(0, 15), "damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path pdf = root.path() / "plan.pdf";
        // Each round overwrites the same plan.pdf, so the ending is the same throughout and only
        // the content differs.
        ASSERT_TRUE(writeFile(pdf, c.bytes));
        const PlanPictures::Taken taken = pictures.importFile(pdf);
        EXPECT_FALSE(taken.ok());
        EXPECT_NE(taken.problem.find(c.says), std::string::npos) << taken.problem;
        EXPECT_EQ(storedFiles(), 0u);
        EXPECT_TRUE(noWorkFiles());
    }
}

// Only names of the app's own form are followed or removed; unfinished and unused pictures go.
TEST_F(PlanPicturesTest, OnlyNamesTheAppGivesAreFollowed) {
    // Besides foreign names, the list holds near misses: a good name with a path behind it,
    // capital hex digits, four digits instead of sixteen, and another ending.
    for (const char* name : {"../projects.db", "plan-0123456789abcdef.png/../../x", "plan-0123456789ABCDEF.png",
                             "plan-0123.png", "notes.txt", "", "plan-0123456789abcdef.gif"})
        EXPECT_FALSE(pictures.pathOf(name)) << name;
    // No such file was written: pathOf judges the form of a name, not whether the picture exists.
    EXPECT_TRUE(pictures.pathOf("plan-0123456789abcdef.jpg"));
    fs::create_directories(folder());
    writeFile(folder() / ".plan-0123456789abcdef.png.copy-Ab12Cd", "half a picture");
    writeFile(folder() / "plan-0123456789abcdef.png", "kept");
    writeFile(folder() / "plan-00000000000000ff.jpg", "no plan names it");
    writeFile(folder() / "notes.txt", "not the app's");
    // The argument lists the pictures still in use. The half copy and the unnamed .jpg must go,
    // while notes.txt stays because its name is not of the app's form.
    pictures.removeUnused({"plan-0123456789abcdef.png"});
    EXPECT_TRUE(fs::exists(folder() / "plan-0123456789abcdef.png"));
    EXPECT_TRUE(fs::exists(folder() / "notes.txt"));
    EXPECT_EQ(storedFiles(), 2u);
}

}  // namespace
}  // namespace quellon
