#include "update/UpdateDataController.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "db/DataBaseController.h"
#include "records/AppConstant.h"
#include "update/FeedTestSupport.h"

namespace quellon::test {
namespace {

// The scene controller as the update sees it; it runs the download as the start screen does.
class SceneStandIn : public UpdateScenes {
public:
    explicit SceneStandIn(App& app) : app_(app) {}
    std::string getCurrentScene() override { return current; }
    void clearCurrentScene() override { ++clears; }
    // Called after YES. It records the parameters, hooks up the step texts, waits 350 ms and then
    // starts the download, whose completion goes back through parameters.onComplete.
    void showLogoViewController(const LogoViewParameters& parameters) override {
        shown.push_back(parameters);
        app_.UpdateController->setUpdateLoadingText([this](const std::string& step) { steps.push_back(step); });
        // parameters is captured by copy, because the reference need not be valid any more when
        // the timer fires. this is captured as a pointer, so the object has to live until the
        // update has ended.
        app_.clock().performWithDelay(350, [this, parameters] {
            app_.UpdateController->startingDownlaodXML([this, parameters](const UpdateCompletion& record) {
                // The step callback points into this object, so it is taken out before the
                // completion is passed on.
                app_.UpdateController->setUpdateLoadingText(nullptr);
                parameters.onComplete(record);
            });
        });
    }

    // Handed out by getCurrentScene() and expected back as nextScene, the screen to return to
    // after the update.
    std::string current = "AboutViewController";
    int clears = 0;
    std::vector<LogoViewParameters> shown;
    std::vector<std::string> steps;

private:
    App& app_;
};

// The members are public because the fault cases below are lambdas outside the class that change
// the fixture through an UpdateTest reference.
class UpdateTest : public ::testing::Test {
public:
    void SetUp() override {
        SmallCatalogue shipped;
        writeSmallCatalogue(resources_ / "update_url", shipped);
        std::filesystem::create_directories(resources_ / "image" / "product");
        // HB-1 has a picture among the shipped resources and none on the server, so the update can
        // complete only if it takes the shipped one. HB-2 and HB-3 are the other way round.
        writeFile(resources_ / "image" / "product" / "HB-1.png", "shipped picture HB-1");
        SmallCatalogue newer;
        newer.databaseVersion = "1.1.0.0";
        newer.releaseDate = "2026-12-01";
        newer.models = {"HB-1", "HB-2", "HB-3"};
        newer.pictureHost = feed::kHostPlaceholder;
        writeSmallCatalogue(feed_, newer);
        std::filesystem::create_directories(feed_ / "image" / "icon_products_app");
        for (const char* m : {"HB-2", "HB-3"})
            writeFile(feed_ / "image" / "icon_products_app" / (std::string(m) + ".png"), std::string("server ") + m);
        writeFile(feed_ / "probe.html", "<html>online</html>");
        // The feed folder is filled first, and the server runs before makeApp(), which needs its
        // base address.
        server_ = std::make_unique<FeedServerFixture>(feed_);
        makeApp();
    }
    // Fresh folders, server and App.
    void reset() {
        // The App goes before the server it talks to, and both go before their folders are
        // deleted. SetUp() then builds everything again from nothing.
        app_.reset();
        server_.reset();
        for (const char* dir : {"documents", "tmp", "feed", "resources"}) std::filesystem::remove_all(root_ / dir);
        SetUp();
    }
    void makeApp() {
        // The old App is destroyed before the new one opens the same folders; a plain assignment
        // would build the second while the first still held the database.
        app_.reset();
        // caps_ and limits_ are handed over here, so a test that changes them has to call
        // makeApp() again for the change to count.
        app_ = makeNetworkApp(root_, server_->baseUrl(), server_->baseUrl() + "/probe.html", resources_, caps_, limits_);
        ASSERT_TRUE(app_->DBController->initDB());
    }
    // Begins from default options each time, so faults do not add up, and a null function clears
    // them all.
    void setFaults(const std::function<void(feed::Options&)>& change) {
        feed::Options faults;
        if (change) change(faults);
        server_->server().setFaults(faults);
    }
    std::filesystem::path documents(const std::string& name) { return root_ / "documents" / name; }
    // A dump of the contents, so two states can be compared as strings.
    std::string catalogue() { return dumpDatabase(documents("product.db")); }
    UpdateDataController& update() { return *app_->UpdateController; }
    const Alert* alert() { return app_->native.currentAlert(); }

    // Waits for the check, or the download, to come to rest: an alert is open or nothing runs.
    void settle() {
        // An open alert ends the wait at once, since nothing goes on until it is answered. Without
        // one, the controller has to be ready and idle, no transfer may run and no timer may be
        // pending; a pending timer could still start new work.
        ASSERT_TRUE(pumpUntil(*app_, [&] {
            return alert() != nullptr || (update().isReady() && !update().isUpdating() && !app_->http.busy() &&
                                          app_->clock().pendingTimers() == 0);
        }));
    }
    // A visible check, "YES" to the database question, and the outcome's alert text.
    std::string runUpdate() {
        update().startCheckUpdate(false);
        settle();
        if (!alert()) return "no question";
        // Any other text means that the check ended without offering the database, for instance
        // when version.xml could not be fetched. It is then the outcome, and there is no YES to
        // press.
        if (alert()->message != "New database available, download it now?") {
            std::string text = alert()->message;  // the check itself failed
            app_->native.pressAlertButton("OK");
            return text;
        }
        app_->native.pressAlertButton("YES");
        // The second wait covers the download, the import and the pictures, up to the alert that
        // reports success or failure.
        settle();
        std::string text = alert() ? alert()->message : "no outcome";
        if (alert()) app_->native.pressAlertButton("OK");
        return text;
    }

    TempDir root_;
    std::filesystem::path resources_ = root_ / "resources";
    std::filesystem::path feed_ = root_ / "feed";
    std::unique_ptr<FeedServerFixture> server_;
    std::unique_ptr<App> app_;
    // Original content and name of a feed file that a fault case replaced; an empty name means
    // that there is nothing to put back.
    std::string saved_;
    std::string savedName_;
    DownloadCaps caps_;
    TransferLimits limits_;
};

TEST(VersionDigitsTest, SingleDigitsOfEachPlaceAreTaken) {
    const std::pair<const char*, std::vector<int>> cases[] = {
        {"1.1.0.100", {1, 1, 0, 1}},
        {"1.1.0.199", {1, 1, 0, 1}},
        {"1.1.0.9", {1, 1, 0, 9}},
        {"1.10.0.0", {}},
        {"v2-3-4-5 and 6.7.8.9", {2, 3, 4, 5, 6, 7, 8, 9}},
        {"", {}},
    };
    for (const auto& [text, digits] : cases) EXPECT_EQ(UpdateDataController::versionDigits(text), digits) << text;
}

TEST_F(UpdateTest, CheckComparesAppDigitsThenDatabaseVersionText) {
    struct Case {
        const char* serverApp;
        const char* serverDB;
        bool quiet;
        const char* alert;  // nullptr: nothing shown
    };
    const Case cases[] = {
        {"1.1.0.199", "1.0.0.0", true, nullptr},                            // equal app, same database
        {"1.1.0.199", "1.0.0.0", false, "Latest Version!"},
        {"1.1.0.199", "0.9.0.0", true, "New database available, download it now?"},  // any difference
        {"1.1.0.9", "1.0.0.0", true, "New version of app available, download it now?"},
        {"1.0.0.0", "2.0.0.0", false, "Latest Version!"},                   // installed app newer
        {"1.10.0.0", "2.0.0.0", true, "New database available, download it now?"},  // no digits: equal
        {"", "1.0.0.0", false, "Latest Version!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.serverApp) + " / " + c.serverDB);
        // Three fields in the order the update reads them: app version, database version, release
        // date.
        writeFile(feed_ / "version.xml", std::string("<V><I><a>") + c.serverApp + "</a><d>" + c.serverDB +
                                             "</d><r>2026-12-01</r></I></V>");
        // Remembered so that a quiet check with nothing new can be shown to have added no alert.
        size_t shown = app_->native.alertHistory().size();
        app_->console.clear();
        update().startCheckUpdate(c.quiet);
        settle();
        if (c.alert) {
            ASSERT_TRUE(alert());
            EXPECT_EQ(alert()->message, c.alert);
            EXPECT_EQ(alert()->title, "System");
            // A question keeps the flag cleared until it is answered.
            EXPECT_EQ(update().isReady(), std::string(c.alert).find('?') == std::string::npos);
            app_->native.pressAlertButton(1);  // "NO" or "OK"
        } else {
            EXPECT_EQ(app_->native.alertHistory().size(), shown);
        }
        EXPECT_TRUE(update().isReady());
        EXPECT_TRUE(app_->console.contains("dbAppVersionTable[4]: 1"));
        EXPECT_FALSE(app_->native.activityIndicatorVisible());
    }
    // Every question above was answered with NO, so the store page was never opened.
    EXPECT_TRUE(app_->native.openedUrls().empty());
}

TEST_F(UpdateTest, AVersionFileWithoutItsThreeFieldsOrADatabaseVersionIsRefused) {
    // The first body lacks the release date, the second has an empty database version and the
    // third a blank one. All three files arrive intact, but they are reported like a failed
    // download, and the console line tells the difference.
    for (const char* body : {"<V><I><a>1.1.0.199</a><d>1.0.0.0</d></I></V>",
                             "<V><I><a>1.1.0.199</a><d></d><r>2026-12-01</r></I></V>",
                             "<V><I><a>1.1.0.199</a><d>  </d><r>2026-12-01</r></I></V>"}) {
        SCOPED_TRACE(body);
        writeFile(feed_ / "version.xml", body);
        app_->console.clear();
        update().startCheckUpdate(false);
        settle();
        ASSERT_TRUE(alert());
        EXPECT_EQ(alert()->message, "Update Failed!\nDownload Failed ,file:version.xml");
        EXPECT_TRUE(test::printedLineStarting(*app_, "version.xml is malformed: "));
        app_->native.pressAlertButton("OK");
        EXPECT_TRUE(update().isReady());
    }
}

TEST_F(UpdateTest, NoStoredVersionAsksForTheDatabaseAndYesOpensTheStorePage) {
    // Without the stored row there is no database version to compare with, and that counts as
    // different from whatever the server offers.
    app_->DBController->execOnProductDB("DELETE FROM AppInformation");
    update().startCheckUpdate(true);
    settle();
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message, "New database available, download it now?");
    app_->native.pressAlertButton("NO");

    writeFile(feed_ / "version.xml", "<V><I><a>2.0.0.0</a><d>1</d><r>x</r></I></V>");
    update().startCheckUpdate(true);
    settle();
    ASSERT_TRUE(alert());
    app_->native.pressAlertButton("YES");
    // No download follows, so the controller is ready again as soon as the button has been
    // pressed.
    EXPECT_EQ(app_->native.openedUrls(), std::vector<std::string>{"https://store.test/app"});
    EXPECT_TRUE(update().isReady());
}

TEST_F(UpdateTest, ACheckDoesNothingWhilePendingOrBeforeTheCatalogueWasBuilt) {
    update().startCheckUpdate(true);
    size_t requests = app_->http.requestedUrls().size();
    update().startCheckUpdate(false);  // the first is still pending
    // The count is unchanged, so the second call returned before sending a request.
    EXPECT_EQ(app_->http.requestedUrls().size(), requests);
    settle();
    app_->native.pressAlertButton("NO");

    // Neither marker nor catalogue: a first build that never happened.
    app_->DBController->closeDB();
    std::filesystem::remove(documents("init.txt"));
    std::filesystem::remove(documents("product.db"));
    requests = app_->http.requestedUrls().size();
    update().startCheckUpdate(false);
    EXPECT_EQ(app_->http.requestedUrls().size(), requests);
}

TEST_F(UpdateTest, YesShowsTheStartScreenInUpdateModeAndTheUpdateCompletes) {
    SceneStandIn scenes(*app_);
    update().setScenes(&scenes);
    const std::string history = readFile(documents("history.db")).value();
    // The clock is read before and after the update, which brackets the time stamps in the
    // requests checked below.
    int64_t before = HttpClient::unixSeconds();

    update().startCheckUpdate(true);
    settle();
    ASSERT_TRUE(alert());
    app_->native.pressAlertButton("YES");
    // The check was started quietly, but from YES on the user is waiting, so the outcome has to be
    // shown.
    EXPECT_FALSE(update().isQuiet());
    ASSERT_EQ(scenes.shown.size(), 1u);
    EXPECT_EQ(scenes.clears, 1);
    EXPECT_EQ(scenes.shown[0].loadingMode, 1);
    EXPECT_EQ(scenes.shown[0].nextScene, "AboutViewController");
    settle();
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message, "Update Complete!");
    // Stays false while the outcome is on screen, so no new check can start behind the alert.
    EXPECT_FALSE(update().isReady());
    app_->native.pressAlertButton("OK");
    EXPECT_TRUE(update().isReady());
    int64_t after = HttpClient::unixSeconds();

    // The whole sequence of step texts, in order and without repeats.
    EXPECT_EQ(scenes.steps, (std::vector<std::string>{"start", "pause", "complete"}));
    Rows info = app_->DBController->queryDBWithCommand("SELECT * FROM AppInformation");
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].text("databaseVersion"), "1.1.0.0");
    EXPECT_EQ(info[0].text("releaseDate"), "2026-12-01");
    EXPECT_EQ(app_->DBController->queryDBWithCommand("SELECT ModelNO FROM Product").size(), 3u);
    // The data-sheet texts were read with the HTML cleaning.
    Rows sheets = app_->DBController->queryDBWithCommand("SELECT Contents FROM ProductSpec");
    ASSERT_FALSE(sheets.empty());
    EXPECT_EQ(sheets[0].text("Contents"), "*  PoE\n*  WDR");
    EXPECT_EQ(readFile(documents("HB-1.png")), "shipped picture HB-1");
    EXPECT_EQ(readFile(documents("HB-3.png")), "server HB-3");
    // The backup exists only for the length of an update; one left behind would be taken for an
    // interrupted update at the next resume.
    EXPECT_FALSE(std::filesystem::exists(documents("copyproduct.db")));
    EXPECT_EQ(readFile(documents("history.db")), history);
    for (const char* line : {"Attribute has no error!", "SystemSelector has no error!", "Attribute update success",
                             "SystemSelector update success"})
        EXPECT_TRUE(app_->console.contains(line)) << line;

    // Every request carries the seconds of its moment; the table files come in list order.
    std::vector<std::string> feedFiles;
    for (const std::string& target : server_->server().requests()) {
        // The probe address is requested without a time stamp, so it is left out.
        if (target == "/probe.html") continue;
        auto at = target.find("?t=");
        ASSERT_NE(at, std::string::npos) << target;
        // The stamp begins 3 characters after the match, behind "?t=".
        int64_t seconds = std::stoll(target.substr(at + 3));
        EXPECT_GE(seconds, before);
        EXPECT_LE(seconds, after);
        // Pictures lie outside the feed path and are skipped here. For the others, the name is
        // what stands between the path and the "?t=".
        if (target.rfind(feed::kFeedPath, 0) == 0)
            feedFiles.push_back(target.substr(std::string(feed::kFeedPath).size(), at - std::string(feed::kFeedPath).size()));
    }
    // version.xml is expected once, in front: the download uses the copy that the check fetched.
    std::vector<std::string> expected{"version.xml"};
    for (const char* f : DataBaseController::updateFileList()) expected.push_back(f);
    EXPECT_EQ(feedFiles, expected);
}

// Every fault leaves the catalogue and the history exactly as they were, says why, and the
// next update succeeds.
TEST_F(UpdateTest, EveryFaultLeavesTheCatalogueAsItWasAndTheNextUpdateSucceeds) {
    struct Case {
        // Shown in the trace when a check fails, and also used below to pick out the probe case.
        const char* what;
        // Applied to the server; null when the fault lies in the feed's content or in the folders.
        std::function<void(feed::Options&)> faults;
        std::function<void(UpdateTest&)> prepare;  // a change to the feed or the folders
        // The text after "Update Failed!" and its line break, compared in full.
        const char* reason;
        const char* line = nullptr;  // a console line that must name the cause
    };
    // Builds a prepare step that keeps the present file in saved_ before overwriting it. The
    // capture is by copy because the returned function runs long after this call has ended.
    auto replaceFeedFile = [](const char* name, std::string content) {
        return [=](UpdateTest& t) {
            t.saved_ = readFile(t.feed_ / name).value();
            t.savedName_ = name;
            writeFile(t.feed_ / name, content);
        };
    };
    // The App takes its caps when it is built, so the change is followed by makeApp(). withLimits
    // works the same way.
    auto withCaps = [](std::function<void(DownloadCaps&)> change) {
        return [=](UpdateTest& t) {
            change(t.caps_);
            t.makeApp();
        };
    };
    auto withLimits = [](TransferLimits limits) {
        return [=](UpdateTest& t) {
            t.limits_ = limits;
            t.makeApp();
        };
    };
    // 200000 opening tags and as many closing ones: well-formed, so the file passes verification
    // and fails at the import instead.
    std::string nested;
    for (int i = 0; i < 200000; ++i) nested += "<V>";
    for (int i = 0; i < 200000; ++i) nested += "</V>";
    const Case cases[] = {
        {"no connection at the probe", [](feed::Options& o) { o.errorPage.insert("probe.html"); }, nullptr,
         "Please connect to the internet and try again"},
        {"version file dropped", [](feed::Options& o) { o.drop.insert("version.xml"); }, nullptr,
         "Download Failed ,file:version.xml"},
        {"1st table file dropped", [](feed::Options& o) { o.drop.insert("Attribute.xml"); }, nullptr,
         "Download Failed ,file:Attribute.xml"},
        {"9th table file dropped", [](feed::Options& o) { o.drop.insert("ProductFPS.xml"); }, nullptr,
         "Download Failed ,file:ProductFPS.xml"},
        {"16th table file dropped", [](feed::Options& o) { o.drop.insert("SystemSelector.xml"); }, nullptr,
         "Download Failed ,file:SystemSelector.xml"},
        {"table file is an error page", [](feed::Options& o) { o.errorPage.insert("Label.xml"); }, nullptr,
         "Download Failed ,file:Label.xml"},
        {"table file is an error page with status 200",
         [](feed::Options& o) {
             // With status 200 the transfer itself succeeds, so it is the verification of the
             // content that has to refuse the page.
             o.errorPage.insert("Label.xml");
             o.errorStatus = 200;
         },
         nullptr, "Verify Faile:Label"},
        {"table file cut short", [](feed::Options& o) { o.cutShort.insert("Product.xml"); }, nullptr,
         "Download Failed ,file:Product.xml"},
        {"table file without rows", nullptr, replaceFeedFile("ProductLens.xml", "<Table></Table>"),
         "Verify Faile:ProductLens"},
        {"ninth import fails", nullptr,
         replaceFeedFile("ProductFPS.xml", "<Table><Row><ModelNO>HB-1</ModelNO><Compression>23</Compression></Row></Table>"),
         "update Faile:ProductFPS"},
        {"a negative wattage", nullptr,
         replaceFeedFile("ProductPower.xml", "<Table><Row><ModelNO>HB-1</ModelNO><DC>4</DC><AC>5</AC><PoE>true</PoE>"
                                             "<MaxW>-5</MaxW></Row></Table>"),
         "update Faile:ProductPower", "ProductPower.xml row 1: <MaxW> -5 cannot be negative: it is a wattage"},
        {"a number that is not finite", nullptr,
         replaceFeedFile("ProductLens.xml", "<Table><Row><ModelNO>HB-1</ModelNO><FocalLengthMin>2.8</FocalLengthMin>"
                                            "<FocalLengthMax>1e309</FocalLengthMax><SensorSize>0.33</SensorSize></Row>"
                                            "</Table>"),
         "update Faile:ProductLens", "ProductLens.xml row 1: <FocalLengthMax> 1e309 is not a finite number"},
        {"a table file in an encoding the import cannot read", nullptr,
         replaceFeedFile("Label.xml", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><Table><Row><LabelID>1</LabelID>"
                                      "</Row></Table>"),
         "Verify Faile:Label", "the file declares the encoding \"shift_jis\""},
        {"version record has too few fields", nullptr,
         [](UpdateTest& t) {
             // The check reads the server's file; the import reads the copy the check left.
             t.app_->clock().addFrameListener([&t](int64_t) {
                 // Index 16 is reached with the last table file. From then on each frame
                 // overwrites the copy in tmp with a record of one field, so the check has already
                 // passed and the import of AppInformation is what fails.
                 if (t.update().fileIndex() == 16)
                     writeFile(t.root_ / "tmp" / "version.xml", "<V><I><a>1.1.0.100</a></I></V>");
             });
         },
         "update Faile: AppInformation"},
        {"picture download fails", [](feed::Options& o) { o.drop.insert("HB-3.png"); }, nullptr,
         "Download Image Failed ,file:HB-3"},
        {"table file nested 200,000 levels deep", nullptr, replaceFeedFile("ProductLens.xml", nested),
         "update Faile:ProductLens"},
        {"version file without end", [](feed::Options& o) { o.endless.insert("version.xml"); }, nullptr,
         "Download Failed ,file:version.xml", "the answer is longer than the limit of 65536 bytes"},
        {"table file without end", [](feed::Options& o) { o.endless.insert("Product.xml"); },
         withCaps([](DownloadCaps& c) { c.tableFile = 100000; }), "Download Failed ,file:Product.xml",
         "the answer is longer than the limit of 100000 bytes"},
        {"picture without end", [](feed::Options& o) { o.endless.insert("HB-3.png"); },
         withCaps([](DownloadCaps& c) { c.picture = 100000; }), "Download Image Failed ,file:HB-3",
         "the answer is longer than the limit of 100000 bytes"},
        {"backup cannot be made", nullptr,
         [](UpdateTest& t) { std::filesystem::create_directories(t.documents("copyproduct.db") / "x"); },
         "The catalogue could not be backed up"},
        {"table file slower than the minimum rate", [](feed::Options& o) { o.delayMs["Label.xml"] = 4000; },
         withLimits({.minimumBytesPerSecond = 100, .slowSeconds = 1}), "Download Failed ,file:Label.xml",
         "Operation too slow"},
        {"downloads past the update's deadline", [](feed::Options& o) { o.delayMs["Attribute.xml"] = 5000; },
         withLimits({.updateSeconds = 2}), "Download Failed ,file:Attribute.xml",
         "the update's downloads took longer than their limit of 2 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh folders and a fresh server, so that what one fault leaves behind cannot affect the
        // next.
        reset();
        const std::string catalogueBefore = catalogue();
        const std::string historyBefore = readFile(documents("history.db")).value();
        // Set after reset(), which replaces the server, and before prepare, which may rebuild the
        // App.
        setFaults(c.faults);
        if (c.prepare) c.prepare(*this);

        std::string outcome;
        if (std::string(c.what) == "no connection at the probe") {
            update().startCheckUpdate(false);
            settle();
            outcome = alert() ? alert()->message : "no alert";
            app_->native.pressAlertButton("OK");
        } else {
            outcome = runUpdate();
        }
        // The alert also shows which stage failed: a download, the verification, an import, a
        // picture or the backup.
        EXPECT_EQ(outcome, std::string("Update Failed!\n") + c.reason);
        if (c.line) {
            bool named = false;
            for (const std::string& line : app_->console.lines()) named |= line.find(c.line) != std::string::npos;
            EXPECT_TRUE(named) << c.line;
        }
        // Compared inside EXPECT_TRUE, so a failure prints the short message and not two whole
        // dumps.
        EXPECT_TRUE(catalogue() == catalogueBefore) << "the catalogue changed";
        EXPECT_EQ(readFile(documents("history.db")), historyBefore);
        // A failed update has to leave the controller ready, or the retry below could not start.
        EXPECT_TRUE(update().isReady());
        EXPECT_FALSE(update().isUpdating());

        // Undo the fault: the next update goes through.
        setFaults(nullptr);
        // Puts the replaced feed file back. The name is then cleared, so that a later case without
        // a replacement does not write an old file into the new feed.
        if (!savedName_.empty()) writeFile(feed_ / savedName_, saved_);
        savedName_.clear();
        caps_ = {};
        limits_ = {};
        // Takes away the folder that blocked the backup's name in one of the cases; in the others
        // there is normally nothing to remove.
        std::filesystem::remove_all(documents("copyproduct.db"));
        // Rebuilt so that the default caps and limits take effect. The new App opens the catalogue
        // that the failed update left, which shows that it is still usable.
        makeApp();
        EXPECT_EQ(runUpdate(), "Update Complete!");
        EXPECT_EQ(app_->DBController->queryDBWithCommand("SELECT ModelNO FROM Product").size(), 3u);
    }
}

TEST_F(UpdateTest, AResumeDuringTheUpdateLeavesItsBackupAlone) {
    // Holds back the ninth table file for 400 ms, which gives the test time to act in the middle
    // of the downloads.
    setFaults([](feed::Options& o) { o.delayMs["ProductFPS.xml"] = 400; });
    update().startCheckUpdate(false);
    settle();
    app_->native.pressAlertButton("YES");
    // Index 9 means that the delayed file is the current one; the backup has been made by then and
    // the update is still running.
    ASSERT_TRUE(pumpUntil(*app_, [&] { return update().fileIndex() == 9; }));
    ASSERT_TRUE(std::filesystem::exists(documents("copyproduct.db")));
    app_->onSystemEvent("applicationResume");
    EXPECT_TRUE(std::filesystem::exists(documents("copyproduct.db")));
    EXPECT_TRUE(app_->console.contains("an update is running; its backup stays as it is"));
    settle();
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message, "Update Complete!");
    // That message belongs to the restore after an interrupted update. The history is searched
    // because such an alert could have come and gone.
    for (const Alert& a : app_->native.alertHistory()) EXPECT_NE(a.message, "Last update has been canceled.");
}

// A resume while the check runs, while its question is open, or between "YES" and the start of
// the download starts no second check: the update completes and its question is asked once.
TEST_F(UpdateTest, AResumeDuringACheckOrAnAcceptedUpdateDoesNothing) {
    SceneStandIn scenes(*app_);
    update().setScenes(&scenes);
    update().startCheckUpdate(true);
    // First resume: the check has been started but has not come to rest.
    app_->onSystemEvent("applicationResume");
    settle();
    ASSERT_TRUE(alert());
    // Second resume: the question is open and unanswered.
    app_->onSystemEvent("applicationResume");
    app_->native.pressAlertButton("YES");
    app_->onSystemEvent("applicationResume");  // the download starts 350 ms later
    settle();
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message, "Update Complete!");
    // After the outcome is answered, another wait gives a check that was merely put off the chance
    // to show itself.
    app_->native.pressAlertButton("OK");
    settle();
    EXPECT_FALSE(alert());
    // One request for version.xml means one check in all: neither the three resumes nor the
    // download fetched it again.
    size_t versionRequests = 0;
    for (const std::string& target : server_->server().requests())
        if (target.find("version.xml") != std::string::npos) ++versionRequests;
    EXPECT_EQ(versionRequests, 1u);
    size_t questions = 0;
    for (const Alert& a : app_->native.alertHistory())
        if (a.message == "New database available, download it now?") ++questions;
    EXPECT_EQ(questions, 1u);
    EXPECT_EQ(scenes.shown.size(), 1u);
}

TEST_F(UpdateTest, ABackupLeftByADeadProcessIsRestoredOnResume) {
    const std::string before = catalogue();
    // Makes the backup as an update would and then changes the catalogue, which is the state a
    // process leaves when it dies during an import.
    ASSERT_TRUE(app_->DBController->dbCopyBeforeInsert());
    app_->DBController->execOnProductDB("DELETE FROM Product");
    // Makes sure that the catalogue really differs, since otherwise the comparison after the
    // resume would prove nothing.
    ASSERT_NE(catalogue(), before);
    app_->onSystemEvent("applicationResume");
    // No settle() is needed: the restore is complete and its alert open when the resume event
    // returns.
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message, "Last update has been canceled.");
    EXPECT_TRUE(catalogue() == before) << "the catalogue is not the backup";
    EXPECT_FALSE(std::filesystem::exists(documents("copyproduct.db")));
    EXPECT_TRUE(update().isReady()) << "a restore on resume starts no update check";
}

TEST_F(UpdateTest, AResumeWithoutABackupChecksQuietlyAndShowsNothingWhenNothingIsNew) {
    app_->testMode = true;  // the shipped version file: nothing is newer
    app_->onSystemEvent("applicationResume");
    // Read straight after the event: the flag drops as soon as a check starts, which tells a
    // silent check from none at all.
    EXPECT_FALSE(update().isReady()) << "no check started";
    EXPECT_TRUE(update().isQuiet());
    settle();
    EXPECT_TRUE(update().isReady());
    EXPECT_TRUE(app_->native.alertHistory().empty());
}

TEST_F(UpdateTest, TestModeReadsTheShippedFilesButStillTransfersThem) {
    app_->testMode = true;
    update().startCheckUpdate(false);
    settle();
    // The server offers 1.1.0.0, but the shipped version file says 1.0.0.0: nothing is newer.
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message, "Latest Version!");
    // The transfer did take place: tmp holds the server's version file, although the decision
    // above came from the shipped one.
    EXPECT_EQ(readFile(root_ / "tmp" / "version.xml"), readFile(feed_ / "version.xml"));
}

}  // namespace
}  // namespace quellon::test
