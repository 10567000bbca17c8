// The About and contact screens as a person uses them: the version rows, the update on demand
// against the maker's server (up and down), and the support form in the web pop-up with the
// platform in its address, closed before any other screen shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ShellSupport.h"
#include "TestSupport.h"
#include "about/AboutViewController.h"
#include "about/ContactViewController.h"
#include "catalogue/ProductDataController.h"
#include "db/DataBaseController.h"
#include "platform/Button.h"
#include "records/AppConstant.h"

namespace quellon {
namespace {

namespace fs = std::filesystem;
using test::ShellTest;

fs::path sampleFeed() { return test::sourceDir() / "tools" / "quellon-feed-server" / "sample-feed"; }

// Shows a first-level screen the way the slide menu does.
void showFromMenu(App& app, const std::string& scenePath, const std::string& title) {
    // Calls the scene controller directly instead of tapping, so it also serves the tests that
    // hold a plain App and lack the fixture's chooseFromMenu.
    app.SeceneController->changeSceneFromMenu({scenePath, title});
    app.SeceneController->toSlideMenu();  // it was closed: the call above opened it
    test::settle(app);
}

// Null while another screen shows, because the cast then fails. Ask again after every change of
// screen: an update leaves the About screen and shows it anew, so a kept pointer could go stale.
AboutViewController* aboutScreen(App& app) {
    return dynamic_cast<AboutViewController*>(app.sceneManager.currentGroup());
}

// Taps the About screen's "update" button where it shows.
bool tapUpdate(App& app) {
    // The tap goes to the middle of the button's bounds through the driver, as a finger's would.
    // True means only that the tap was sent, not that a check began; the double tap in the update
    // test relies on this.
    AboutViewController* about = aboutScreen(app);
    if (!about || !about->updateButton() || !about->updateButton()->isShown()) return false;
    const Bounds box = about->updateButton()->contentBounds();
    app.driver.tap((box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2);
    return true;
}

// Counts the update checks that got as far as asking for the version file. Earlier requests stay
// in the list, so a test compares with a count taken beforehand.
size_t versionFileRequests(App& app) {
    size_t n = 0;
    for (const std::string& url : app.http.requestedUrls())
        if (url.find("/version.xml?t=") != std::string::npos) ++n;
    return n;
}

// Read from the database and not from the screen, so that the screen can be compared with it.
// Empty when there is no version record.
std::string installedDatabaseVersion(App& app) {
    const Rows rows = app.DBController->selectAppDBVersion();
    return rows.empty() ? std::string() : rows.front().text("databaseVersion");
}

// --- The rows -------------------------------------------------------------------------------

TEST_F(ShellTest, AboutShowsTheInstalledVersionsAndNoDataWithoutAVersionRecord) {
    ASSERT_TRUE(chooseFromMenu("About"));
    EXPECT_EQ(title(), "About");
    const std::string version = installedDatabaseVersion(*app);
    const Rows dates = app->DBController->selectAppReleaseDate();
    // An empty version would let the search for "Database Version " succeed with any value behind
    // it, and front() below needs at least one row.
    ASSERT_FALSE(version.empty());
    ASSERT_FALSE(dates.empty());
    EXPECT_TRUE(screenHas("App Version 1.1.0.100")) << screenText();
    EXPECT_TRUE(screenHas("Database Version " + version)) << screenText();
    EXPECT_TRUE(screenHas("Database Release Date " + dates.front().text("releaseDate"))) << screenText();
    EXPECT_TRUE(screenHas("Contact"));
    EXPECT_TRUE(screenHas("Update"));
    saveScreenshot("about.png");

    // Only the contact row reacts to a tap.
    for (const char* row : {"Database Version", "App Version", "Update"}) {
        ASSERT_TRUE(driver().tapText(row)) << row;
        test::settle(*app);
        EXPECT_EQ(title(), "About") << row;
        // Depth 0 means that no further screen was opened on top of this one, which the title
        // alone would not prove.
        EXPECT_EQ(scenes().sceneStackDepth(), 0u) << row;
    }

    // Takes away the version record while the app runs; 0 is SQLite's code for success.
    ASSERT_EQ(app->DBController->execOnProductDB("DELETE FROM AppInformation"), 0);
    // Going to the selector and back builds the About screen again, so its rows are read from the
    // emptied table. The app version must survive this, as it does not come from that table.
    showFromMenu(*app, "SelectorViewController", "Selector");
    showFromMenu(*app, "AboutViewController", "About");
    EXPECT_TRUE(screenHas("App Version 1.1.0.100")) << screenText();
    EXPECT_TRUE(screenHas("Database Version No data")) << screenText();
    EXPECT_TRUE(screenHas("Database Release Date No data")) << screenText();
}

// --- Update on demand -------------------------------------------------------------------------

TEST_F(ShellTest, UpdateWithTheServerDownShowsTheFailureAndChangesNothing) {
    ASSERT_TRUE(chooseFromMenu("About"));
    // A dump of the whole database, so the comparison after the failure covers every table and not
    // just the version.
    const std::string before = test::dumpDatabase(root / "documents" / "product.db");
    ASSERT_TRUE(tapUpdate(*app));
    // The fixture's server address refuses connections, so the check fails without waiting for a
    // timeout and 200 ms of virtual time are enough.
    driver().advance(200);
    const auto& lines = app->console.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Checking Update"), lines.end());
    // A quiet check would hide its failure, so the alert also shows that the button starts a
    // visible one.
    ASSERT_NE(driver().alert(), nullptr);
    EXPECT_EQ(driver().alert()->title, "System");
    EXPECT_EQ(driver().alert()->message, "Update Failed!\nPlease connect to the internet and try again");
    ASSERT_TRUE(driver().answerAlert("OK"));
    EXPECT_EQ(test::dumpDatabase(root / "documents" / "product.db"), before);
    EXPECT_EQ(title(), "About");
    EXPECT_TRUE(screenHas("Database Version " + installedDatabaseVersion(*app)));
    // Answered, the next tap checks again.
    ASSERT_TRUE(tapUpdate(*app));
    driver().advance(200);
    ASSERT_NE(driver().alert(), nullptr);
    // One alert for each tap: the quiet check at the start failed too but left nothing in the
    // history.
    EXPECT_EQ(app->native.alertHistory().size(), 2u);
}

TEST(AboutUpdate, AcceptedItRunsTheStartScreensUpdateModeAndShowsTheNewCatalogue) {
    test::TempDir root;
    feed::Options faults;
    faults.delayMs["version.xml"] = 300;  // real milliseconds: the check is still pending on a second tap
    // Declared after the folder and before the app, so at the end the app goes first, then the
    // server, and last the folder that both use.
    test::FeedServerFixture server(sampleFeed(), faults, root / "support.db");
    auto app = test::makeNetworkApp(root, server.baseUrl());
    ASSERT_TRUE(test::startToSelector(*app));
    // The quiet check after the start asks already; not now.
    ASSERT_TRUE(test::waitForAlert(*app));
    // The question has to be answered: while it is open the controller counts as busy, and the
    // button's check below would do nothing.
    ASSERT_TRUE(app->driver.answerAlert("NO"));
    // With an empty list the check that HB-2160 is absent would pass without proving anything.
    ASSERT_FALSE(app->DataController->getProductListData().empty());
    auto hasModel = [&](const std::string& model) {
        for (const Row& product : app->DataController->getProductListData())
            if (product.text("ModelNO") == model) return true;
        return false;
    };
    EXPECT_FALSE(hasModel("HB-2160"));

    showFromMenu(*app, "AboutViewController", "About");
    const std::string oldVersion = installedDatabaseVersion(*app);
    ASSERT_NE(oldVersion, "1.5.0.0");
    const size_t checksBefore = versionFileRequests(*app);
    ASSERT_TRUE(tapUpdate(*app));
    ASSERT_TRUE(tapUpdate(*app));  // while the first check waits for the server: nothing
    ASSERT_TRUE(test::waitForAlert(*app));
    // Two taps but one more request: startCheckUpdate ignores the second tap while the first check
    // is pending.
    EXPECT_EQ(versionFileRequests(*app), checksBefore + 1);
    EXPECT_EQ(app->native.currentAlert()->message, "New database available, download it now?");
    ASSERT_TRUE(app->driver.answerAlert("YES"));
    app->driver.advance(100);
    EXPECT_EQ(app->sceneManager.currentScene(), "LogoViewController");
    EXPECT_TRUE(app->driver.hasText("Download File"));

    // showsScreen also wants the transition over and the navigation bar visible, so this waits
    // through the download, the import and the return from the start screen.
    ASSERT_TRUE(test::runUntil(*app, [&] { return test::showsScreen(*app, "AboutViewController"); }, 60000))
        << app->driver.dump();
    ASSERT_NE(app->native.currentAlert(), nullptr);
    EXPECT_EQ(app->native.currentAlert()->message, "Update Complete!");
    ASSERT_TRUE(app->driver.answerAlert("OK"));
    EXPECT_EQ(app->SeceneController->titleText(), "About");
    EXPECT_TRUE(app->driver.hasText("1.5.0.0")) << app->driver.dump();
    EXPECT_TRUE(app->driver.hasText("2026-12-20")) << app->driver.dump();
    // Asks the running app's product list, which has to be read afresh after the import; a new
    // database file alone would not satisfy this.
    EXPECT_TRUE(hasModel("HB-2160"));
    EXPECT_TRUE(hasModel("HD-2320"));

    // Nothing newer now: the visible check says so.
    ASSERT_TRUE(tapUpdate(*app));
    ASSERT_TRUE(test::waitForAlert(*app));
    EXPECT_EQ(app->native.currentAlert()->message, "Latest Version!");
}

// --- Contact --------------------------------------------------------------------------------

TEST(ContactScreen, OpensTheSupportFormBelowTheTitleBarWithThePlatformsModel) {
    struct Case {
        const char* platform;  // "" : the real one
        const char* model;
    };
    // Only "Android" selects the Android model; "iPhone OS" and the real platform of the test
    // machine are both expected to give the iOS one.
    for (const Case& c : {Case{"Android", "QuellonforAndroid"}, Case{"iPhone OS", "QuellonforiOS"},
                          Case{"", "QuellonforiOS"}}) {
        SCOPED_TRACE(c.platform);
        test::TempDir root;
        AppOptions options = test::offlineOptions(root);
        options.platform = c.platform;
        App app(options);
        ASSERT_TRUE(test::startToSelector(app));
        showFromMenu(app, "AboutViewController", "About");
        ASSERT_TRUE(app.driver.tapText("Contact"));
        // The screen changes after 100 ms and the form opens 200 ms later, at 300 ms. This stops
        // at 250 ms, just before it, and the next advance reaches 350 ms, just after.
        app.driver.advance(100 + ContactViewController::kOpenDelayMs - 50);
        EXPECT_EQ(app.sceneManager.currentScene(), "ContactViewController");
        EXPECT_EQ(app.native.webPopup(), "");  // not before 200 ms
        app.driver.advance(100);
        EXPECT_EQ(app.SeceneController->titleText(), "Contact");
        EXPECT_EQ(app.native.webPopup(), app.options().serverUrl + "/web/AppForm/TechnicalSupport.aspx?model=" +
                                             c.model + "&firmware=1.1.0.100");
        // Over the whole width from the title bar's lower edge to the bottom.
        const float top = SeceneController::kBarTop + static_cast<float>(app.screen.navigationBarHeight - 20);
        // The height is what remains of 800 below the top edge, so the form ends at the bottom
        // whatever the bar's height.
        EXPECT_EQ(app.native.webPopupArea(), (WebPopupArea{0, top, 480, 800 - top}));
        EXPECT_TRUE(app.SeceneController->button("back")->isShown());
        if (std::string(c.platform) == "Android") {
            test::settle(app);
            std::string reason;
            const fs::path shot = test::binaryDir() / "screenshots" / "contact.png";
            fs::create_directories(shot.parent_path());
            EXPECT_TRUE(app.driver.screenshot(shot.string(), &reason)) << reason;
        }
    }
}

// Leaving by the back button or the back key closes the form before the About screen is built;
// leaving within the 200 ms opens no form at all.
TEST_F(ShellTest, LeavingTheContactScreenClosesTheFormBeforeTheNextScreenShows) {
    std::vector<std::string> popupWhenAboutBuilt;
    // Registering the name again puts this factory in place of the app's own. It notes the form's
    // address at the moment the About screen is built, then builds the screen as usual.
    app->sceneManager.registerScene("AboutViewController", [&](const SceneParams& params) {
        popupWhenAboutBuilt.push_back(app->native.webPopup());
        return AboutViewController::create(app->screenContext(), *app->DataController, *app->UpdateController, params);
    });
    ASSERT_TRUE(chooseFromMenu("About"));
    struct Way {
        const char* name;
        int64_t stayMs;
    };
    // The stay counts from the change of screen, 100 ms after the tap. 800 is long past the form's
    // opening at 200; 100 leaves while the opening is still pending.
    for (const Way& way : {Way{"back", 800}, Way{"key", 800}, Way{"back", 100}}) {
        SCOPED_TRACE(std::string(way.name) + " after " + std::to_string(way.stayMs));
        // Drops the entry from the previous building of the About screen, so that the list holds
        // this round's alone.
        popupWhenAboutBuilt.clear();
        const size_t opened = app->native.webPopupHistory().size();
        ASSERT_TRUE(driver().tapText("Contact"));
        driver().advance(100 + way.stayMs);
        ASSERT_EQ(app->sceneManager.currentScene(), "ContactViewController");
        // True on both sides for the stay of 100 (no form yet), false on both for 800 (form open).
        EXPECT_EQ(app->native.webPopup().empty(), way.stayMs < 300);
        if (std::string(way.name) == "key") EXPECT_TRUE(driver().pressBack());
        else {
            // The navigation lock lasts 300 ms after a change; the back key is not held by it.
            if (way.stayMs < 300) EXPECT_TRUE(driver().pressBack());
            else EXPECT_TRUE(tapBarButton("back"));
        }
        test::settle(*app);
        EXPECT_EQ(title(), "About");
        // Exactly one entry, and an empty one: the About screen was built once and the form was
        // already closed by then.
        EXPECT_EQ(popupWhenAboutBuilt, (std::vector<std::string>{""}));
        EXPECT_EQ(app->native.webPopup(), "");
        // The settling above ran 800 ms, well past the time of a pending opening, so an unchanged
        // count for the short stay shows that leaving cancelled it.
        EXPECT_EQ(app->native.webPopupHistory().size(), opened + (way.stayMs < 300 ? 0u : 1u));
    }
}

TEST(ContactScreen, TheUpdateModeClosesTheFormFirstAndEndsOnTheAboutScreen) {
    test::TempDir root;
    test::FeedServerFixture server(sampleFeed(), {}, root / "support.db");
    auto app = test::makeNetworkApp(root, server.baseUrl());
    ASSERT_TRUE(test::startToSelector(*app));
    ASSERT_TRUE(test::waitForAlert(*app));
    ASSERT_TRUE(app->driver.answerAlert("NO"));
    showFromMenu(*app, "AboutViewController", "About");
    ASSERT_TRUE(app->driver.tapText("Contact"));
    test::settle(*app);
    ASSERT_FALSE(app->native.webPopup().empty());

    // A resume checks quietly and asks; YES leaves the contact screen for the start screen.
    app->driver.systemEvent("applicationResume");
    ASSERT_TRUE(test::waitForAlert(*app));
    ASSERT_TRUE(app->driver.answerAlert("YES"));
    // Checked before the clock moves on: the form has to close within the answer itself, not with
    // the later change of screen.
    EXPECT_EQ(app->native.webPopup(), "");
    app->driver.advance(100);
    EXPECT_EQ(app->sceneManager.currentScene(), "LogoViewController");
    // The update was accepted on the contact screen, yet it ends on About, the start screen's
    // default next scene in update mode.
    ASSERT_TRUE(test::runUntil(*app, [&] { return test::showsScreen(*app, "AboutViewController"); }, 60000))
        << app->driver.dump();
    EXPECT_EQ(app->native.webPopup(), "");
    EXPECT_EQ(app->SeceneController->titleText(), "About");
}

}  // namespace
}  // namespace quellon
