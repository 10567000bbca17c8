/*
 * Tests how product pictures reach the documents folder: copied from the app's resources where
 * they were shipped, downloaded from a real local server otherwise. Each test adds product rows,
 * puts pictures in place with ship() or serve(), runs the controller, then looks at the cached
 * files and at the requests the server logged. That log grows over the whole test, so checks of a
 * second run skip the requests of the first. A product counts as done once its cached file is
 * usable, which is why a later run asks only for what is still missing.
 */
#include "update/ImageController.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "db/DataBaseController.h"
#include "update/FeedTestSupport.h"

namespace quellon::test {
namespace {

// Only the first bytes are those of a PNG. The controller's check looks for content and for an
// HTML head, not for a decodable picture.
const std::string kPicture = std::string("\x89PNG\r\n\x1a\n", 8) + "picture";

class ImageControllerTest : public ::testing::Test {
protected:
    // The order matters: the served folder exists before the server starts, the App needs the
    // server's address, and the database must be open before a test adds products.
    void SetUp() override {
        std::filesystem::create_directories(resources_ / "image" / "product");
        std::filesystem::create_directories(feed_ / "image" / "icon_products_app");
        server_ = std::make_unique<FeedServerFixture>(feed_);
        app_ = makeNetworkApp(root_, server_->baseUrl(), {}, resources_);
        ASSERT_TRUE(app_->DBController->initDB());
    }

    // A product row; `thumbnail` false stores NULL.
    void addProduct(const std::string& model, const std::string& status = "true", bool thumbnail = true) {
        // `status` goes to QuellonStatus, the column that decides whether a product is shown. The
        // column named Status is 1 in every row.
        addProductAt(model, thumbnail ? Value(pictureAddress(model + "-trans.png")) : Value(), status);
    }
    std::string pictureAddress(const std::string& file) {
        // The address as a catalogue row holds it. The controller rewrites it to
        // /image/icon_products_app/, where serve() puts its files.
        return "http://" + server_->server().hostPort() + "/web/images/icon_products/" + file;
    }
    void addProductAt(const std::string& model, const Value& address, const std::string& status = "true") {
        // The values are bound, so any model name can be stored. ASSERT only leaves this helper,
        // and the calling test goes on.
        ASSERT_EQ(app_->DBController->execOnProductDB(
                      "INSERT INTO Product (ModelNO, CreateDate, ModifyDate, ProductClassID, ProductName, Thumbnail,"
                      " Status, Sort, SpecType, RowNumber, QuellonStatus) VALUES (?, '2026-01-01', '2026-01-01', 7,"
                      " ?, ?, 1, 1, 1, 1, ?)",
                      {Value(model), Value("Camera " + model), address, Value(status)}),
                  0);
    }
    void ship(const std::string& model, const std::string& bytes = kPicture) {
        writeFile(resources_ / "image" / "product" / (model + ".png"), bytes);
    }
    void serve(const std::string& model, const std::string& bytes) {
        writeFile(feed_ / "image" / "icon_products_app" / (model + ".png"), bytes);
    }
    std::optional<std::string> cached(const std::string& model) {
        return app_->files.read(model + ".png", BaseDir::Documents);
    }
    // Works for answers that come at once as well as later, since pumpUntil checks first. On a
    // timeout it gives result -1, which matches neither the 0 nor the 1 that tests expect.
    ImageCompletion runUpdate() {
        std::optional<ImageCompletion> done;
        app_->ImageController->updateProductImage([&](const ImageCompletion& c) { done = c; });
        EXPECT_TRUE(pumpUntil(*app_, [&] { return done.has_value(); }));
        return done.value_or(ImageCompletion{-1, "no answer"});
    }
    std::vector<std::string> pictureRequests() {
        std::vector<std::string> paths;
        // Keeps picture requests only, in order of arrival, and cuts off the changing ?t= part.
        // Without a '?', find gives npos and the whole path is kept.
        for (const auto& r : server_->server().requests())
            if (r.rfind("/image/", 0) == 0) paths.push_back(r.substr(0, r.find('?')));
        return paths;
    }

    // Destruction runs upwards from the last member: the App goes first, then the server it talks
    // to, and the folder under both of them last.
    TempDir root_;
    std::filesystem::path resources_ = emptyCatalogueResources(root_ / "resources");
    std::filesystem::path feed_ = root_ / "feed";
    std::unique_ptr<FeedServerFixture> server_;
    std::unique_ptr<App> app_;
};

TEST(ImageAddressTest, AddressesAreRewrittenByTheThreeReplacementsInOrder) {
    EXPECT_EQ(ImageController::imageAddress("http://h/web/images/icon_products/HB-1-trans.png"),
              "http://h/image/icon_products_app/HB-1.png");
    // Every occurrence, and "/web/images/" first so that its "/image/" is not touched again.
    EXPECT_EQ(ImageController::imageAddress("/web/images//web/images/a-trans.png-trans.png"),
              "/image//image/a.png.png");
    // An address that holds none of the three patterns is left as it is.
    EXPECT_EQ(ImageController::imageAddress("http://h/pictures/HB-1.jpg"), "http://h/pictures/HB-1.jpg");
}

TEST_F(ImageControllerTest, UsableMeansReadableNotEmptyAndNoHtmlHead) {
    // Each content is put in place as M.png or, for "no file", removed; only the first one may
    // count as usable.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"a picture", kPicture},
        {"an error page", std::string("<html><head><title>404</title></head></html>")},
        {"an empty file", std::string()},
        {"no file", std::nullopt},
    };
    for (const auto& [what, content] : cases) {
        SCOPED_TRACE(what);
        if (content) app_->files.write("M.png", BaseDir::Documents, *content);
        else app_->files.remove("M.png", BaseDir::Documents);
        // Compares pointers, not text, which works because `what` is copied from that same entry.
        EXPECT_EQ(app_->ImageController->fileIsUsable("M.png", BaseDir::Documents), what == cases[0].first);
    }
    EXPECT_FALSE(app_->ImageController->fileIsUsable("../M.png", BaseDir::Documents));
}

TEST_F(ImageControllerTest, InitCopiesMissingShippedPicturesOfShownProductsOnly) {
    addProduct("HB-1");                          // missing: copied
    addProduct("HB-2");                          // cached error page: replaced
    addProduct("HB-3");                          // cached picture: kept
    addProduct("HB-4", "false");                 // hidden
    addProduct("HB-5", "true", false);           // no Thumbnail
    // All five are shipped, so HB-4 and HB-5 stay out because of their rows and not for want of a
    // picture.
    for (const char* m : {"HB-1", "HB-2", "HB-3", "HB-4", "HB-5"}) ship(m);
    app_->files.write("HB-2.png", BaseDir::Documents, "<html><head></head></html>");
    app_->files.write("HB-3.png", BaseDir::Documents, "kept as it is");

    bool called = false;
    app_->ImageController->initProductImage([&] { called = true; });
    // No frame has run since the call, so the callback came before initProductImage returned.
    EXPECT_TRUE(called);
    EXPECT_EQ(cached("HB-1"), kPicture);
    EXPECT_EQ(cached("HB-2"), kPicture);
    EXPECT_EQ(cached("HB-3"), "kept as it is");
    EXPECT_FALSE(cached("HB-4"));
    EXPECT_FALSE(cached("HB-5"));
    app_->ImageController->initProductImage();  // without a callback
    // Covers both runs: initialising never uses the network, even for products it leaves without a
    // picture.
    EXPECT_TRUE(app_->http.requestedUrls().empty());
}

// The two products have their pictures in different ways: HB-1 is shipped but not yet cached, HB-2
// is cached but not shipped. The update copies the first and keeps the second.
TEST_F(ImageControllerTest, UpdateWithEverythingAtHandReportsSuccessWithoutTransfers) {
    addProduct("HB-1");
    addProduct("HB-2");
    ship("HB-1");
    app_->files.write("HB-2.png", BaseDir::Documents, kPicture);
    std::optional<ImageCompletion> done;
    app_->ImageController->updateProductImage([&](const ImageCompletion& c) { done = c; });
    ASSERT_TRUE(done);  // at once
    EXPECT_EQ(done->result, 0);
    EXPECT_TRUE(app_->http.requestedUrls().empty());
    EXPECT_EQ(cached("HB-1"), kPicture);
}

TEST_F(ImageControllerTest, UpdateDownloadsTheRestInOrderWithTheSecondsAppended) {
    // HS-2 is added before HB-1 so that the expected order, that of the rows, differs from the
    // alphabetical one.
    addProduct("HS-2");
    addProduct("HB-1");
    addProduct("HB-9");                                                  // shipped: no download
    ship("HB-9");
    app_->files.write("HB-1.png", BaseDir::Documents, "<head>saved error page</head>");  // fetched again
    serve("HS-2", "server picture 2");
    serve("HB-1", "server picture 1");

    // The times before and after the run enclose the seconds in each address, which avoids
    // guessing the exact moment of a request.
    int64_t before = HttpClient::unixSeconds();
    ImageCompletion done = runUpdate();
    int64_t after = HttpClient::unixSeconds();
    EXPECT_EQ(done.result, 0) << done.message;
    EXPECT_EQ(cached("HS-2"), "server picture 2");
    EXPECT_EQ(cached("HB-1"), "server picture 1");
    EXPECT_EQ(pictureRequests(),
              (std::vector<std::string>{"/image/icon_products_app/HS-2.png", "/image/icon_products_app/HB-1.png"}));
    for (const std::string& url : app_->http.requestedUrls()) {
        auto at = url.find("?t=");
        ASSERT_NE(at, std::string::npos) << url;
        int64_t seconds = std::stoll(url.substr(at + 3));
        EXPECT_GE(seconds, before);
        EXPECT_LE(seconds, after);
    }
    EXPECT_EQ(app_->ImageController->queuePosition(), 0u);
    EXPECT_EQ(app_->ImageController->queueSize(), 0u);
}

TEST_F(ImageControllerTest, AFailedDownloadEndsTheRunAndTheNextRunStartsAfresh) {
    for (const char* m : {"HB-1", "HB-2", "HB-3"}) {
        addProduct(m);
        serve(m, std::string("picture ") + m);
    }
    feed::Options faults;
    // A dropped request counts as a network error, unlike the error statuses in the next test.
    faults.drop.insert("HB-2.png");
    server_->server().setFaults(faults);

    ImageCompletion failed = runUpdate();
    EXPECT_EQ(failed.result, 1);
    EXPECT_EQ(failed.message, "Download Image Failed ,file:HB-2");
    EXPECT_TRUE(app_->console.contains("Network error - download image faild failed"));
    // HB-1 stays because each picture is saved as it arrives. HB-3 comes after the failure and is
    // never asked for.
    EXPECT_EQ(cached("HB-1"), "picture HB-1");  // fetched before the failure: kept
    EXPECT_FALSE(cached("HB-2"));
    EXPECT_FALSE(cached("HB-3"));
    EXPECT_EQ(app_->ImageController->queueSize(), 0u);

    server_->server().setFaults({});
    ImageCompletion done = runUpdate();
    EXPECT_EQ(done.result, 0) << done.message;
    std::vector<std::string> requests = pictureRequests();
    // HB-1 and HB-2 from the first run, then HB-2 and HB-3. HB-1 is cached by then and not
    // requested again.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(requests.begin() + 2, requests.end()),
              (std::vector<std::string>{"/image/icon_products_app/HB-2.png", "/image/icon_products_app/HB-3.png"}));
    EXPECT_EQ(cached("HB-3"), "picture HB-3");

    // No HTTP answer at all (nothing listening at the picture's address) is a network error too.
    addProduct("HB-4");
    // Points the row at a port that refuses. The other three are cached by now, so HB-4 is the
    // only download of this run.
    ASSERT_EQ(app_->DBController->execOnProductDB("UPDATE Product SET Thumbnail = ? WHERE ModelNO = 'HB-4'",
                                                  {Value(refusedUrl("/web/images/icon_products/HB-4-trans.png"))}),
              0);
    failed = runUpdate();
    EXPECT_EQ(failed.result, 1);
    EXPECT_EQ(failed.message, "Download Image Failed ,file:HB-4");
}

// Only a network error ends the run: an answer that is no picture (an error status) leaves the
// picture missing, to be fetched again on the next run, and the queue goes on.
TEST_F(ImageControllerTest, AnErrorAnswerLeavesThePictureMissingAndTheRunGoesOn) {
    for (const char* m : {"HB-1", "HB-2", "HB-3"}) addProduct(m);
    serve("HB-1", "picture HB-1");  // HB-2 is not on the server: 404
    serve("HB-3", "picture HB-3");
    feed::Options faults;
    faults.errorPage.insert("HB-3.png");  // 500
    server_->server().setFaults(faults);

    ImageCompletion done = runUpdate();
    EXPECT_EQ(done.result, 0) << done.message;
    EXPECT_EQ(cached("HB-1"), "picture HB-1");
    EXPECT_FALSE(app_->ImageController->fileIsUsable("HB-2.png", BaseDir::Documents));
    EXPECT_FALSE(app_->ImageController->fileIsUsable("HB-3.png", BaseDir::Documents));
    // All three were asked for, so neither the 404 nor the 500 stopped the queue.
    EXPECT_EQ(pictureRequests().size(), 3u);

    server_->server().setFaults({});
    // HB-2 is still not on the server, and the run again ends with 0.
    EXPECT_EQ(runUpdate().result, 0);
    std::vector<std::string> requests = pictureRequests();
    // The first three requests belong to the first run. HB-1 is absent from the second because its
    // picture is cached.
    EXPECT_EQ(std::vector<std::string>(requests.begin() + 3, requests.end()),
              (std::vector<std::string>{"/image/icon_products_app/HB-2.png", "/image/icon_products_app/HB-3.png"}));
    EXPECT_EQ(cached("HB-3"), "picture HB-3");
}

// A catalogue row chooses the name its picture is saved under (the model number, ".", and the
// address's last three characters, or the whole address when it is shorter). No row may reach
// one of the app's own files, make a sub-folder or fail on a name the folder cannot hold: such
// a product gets no picture, and the others get theirs.
TEST_F(ImageControllerTest, ARowThatCannotNameAPictureFileGetsNoPictureAndTheOthersDo) {
    const std::filesystem::path documents = root_ / "documents";
    // Read before the run, to show afterwards that the file was not changed by a single byte.
    const std::string history = readFile(documents / "history.db").value();
    const std::string longModel(250, 'L');
    struct Case {
        std::string model;
        std::string address;
        std::string reason;  // of the console line; empty: downloaded
    };
    // The address "db" is shorter than three characters and is used whole, giving history.db,
    // while one ending in init.txt gives init.txt. The long model makes a name of 250 + 4 = 254
    // characters.
    const Case cases[] = {
        {"history", "db", "\"history.db\" is not the name of a picture file"},
        {"copyproduct", "db", "\"copyproduct.db\" is not the name of a picture file"},
        {"init", pictureAddress("init.txt"), "\"init.txt\" is not the name of a picture file"},
        {"sub/HB-9", pictureAddress("HB-9-trans.png"), "it cannot name a file"},
        {longModel, pictureAddress(longModel + "-trans.png"), "it cannot name a file"},
        {"HB 1", pictureAddress("HB 1-trans.png"), ""},
        {"HB-2", pictureAddress("HB-2-trans.png"), ""},
    };
    for (const Case& c : cases) addProductAt(c.model, Value(c.address));
    serve("HB 1", "picture HB 1");
    serve("HB-2", "picture HB-2");
    // Makes a download of init.txt possible, so the check that the marker is still empty can only
    // pass if the name was refused.
    writeFile(feed_ / "image" / "icon_products_app" / "init.txt", "served in place of the marker");

    // The five refused rows do not turn the result into a failure.
    EXPECT_EQ(runUpdate().result, 0);
    EXPECT_EQ(readFile(documents / "history.db"), history);
    EXPECT_EQ(readFile(documents / "init.txt"), "");
    EXPECT_FALSE(std::filesystem::exists(documents / "copyproduct.db"));
    EXPECT_FALSE(std::filesystem::exists(documents / "sub"));
    EXPECT_EQ(cached("HB 1"), "picture HB 1");
    EXPECT_EQ(cached("HB-2"), "picture HB-2");
    // Refused rows send no request at all. A space is sent as %20 in the address but stays a space
    // in the name of the cached file.
    EXPECT_EQ(pictureRequests(), (std::vector<std::string>{"/image/icon_products_app/HB%201.png",
                                                           "/image/icon_products_app/HB-2.png"}));
    for (const Case& c : cases)
        if (!c.reason.empty())
            EXPECT_TRUE(app_->console.contains("no picture for model \"" + c.model + "\": " + c.reason)) << c.model;
}

TEST_F(ImageControllerTest, AModelNumberThatCannotNameAFileIsSkipped) {
    addProduct("../escape");
    addProduct("HB-1");
    serve("HB-1", "picture");
    EXPECT_EQ(runUpdate().result, 0);
    EXPECT_TRUE(app_->console.contains("no picture for model \"../escape\": it cannot name a file"));
    EXPECT_EQ(pictureRequests(), (std::vector<std::string>{"/image/icon_products_app/HB-1.png"}));
    // The documents folder is directly below root_, so "../escape.png" would have landed here.
    EXPECT_FALSE(std::filesystem::exists(root_ / "escape.png"));
}

}  // namespace
}  // namespace quellon::test
