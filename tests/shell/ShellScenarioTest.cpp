// The app shell as a person meets it: the start screen and its loading bar, the navigation bar,
// the slide menu, and moving between screens and back — driven through the headless driver on
// the virtual clock.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ShellSupport.h"
#include "TestSupport.h"
#include "records/CalculatorRecords.h"
#include "catalogue/ProductDataController.h"
#include "db/DataBaseController.h"
#include "records/AppConstant.h"
#include "shell/LoadingBar.h"
#include "start/LogoViewController.h"
#include "shell/SlideMenuViewController.h"
#include "ui/Toast.h"

namespace quellon {
namespace {

namespace fs = std::filesystem;
using test::ShellTest;

std::vector<std::string> linesStartingWith(App& app, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : app.console.lines())
        if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
    return out;
}

size_t probes(App& app) {
    size_t n = 0;
    for (const std::string& url : app.http.requestedUrls())
        if (url == app.options().probeUrl) ++n;
    return n;
}

// --- The start screen ----------------------------------------------------------------------

TEST(StartScreen, AFirstStartWaitsBuildsInStepsHurriesTheBarAndChecksOnceAfterTheSelectorShows) {
    test::TempDir root;
    App app(test::offlineOptions(root));
    app.start();
    app.onSystemEvent("applicationStart");
    app.driver.advance(100);
    EXPECT_TRUE(app.driver.hasText("Initializing Database"));
    EXPECT_TRUE(app.driver.hasText(" Please do not close app "));
    EXPECT_TRUE(app.driver.hasText("during initializing database"));
    EXPECT_FALSE(app.SeceneController->navigationGroup()->isVisible);
    EXPECT_TRUE(app.SeceneController->loadingBar()->isVisible);
    EXPECT_TRUE(app.SeceneController->loadingBar()->isPlaying());

    app.driver.advance(9300);  // 9.4 s: still waiting
    EXPECT_FALSE(fs::exists(root / "documents" / "init.txt"));
    app.driver.advance(200);  // 9.6 s: built
    EXPECT_TRUE(fs::exists(root / "documents" / "init.txt"));
    EXPECT_EQ(linesStartingWith(app, "loading: "),
              (std::vector<std::string>{"Initializing Database", "Download File", "Update Database",
                                        "Initializing Product Data", "Initializing Product Image"}));
    // The work ended near frame 22: the rest of the bar plays in three seconds.
    Sprite& bar = *app.SeceneController->loadingBar();
    EXPECT_LT(bar.frame(), 34);
    EXPECT_GT(bar.timeScale, 2.5f);
    EXPECT_EQ(probes(app), 0u);

    ASSERT_TRUE(test::runUntil(app, [&] { return !bar.isPlaying(); }, 4000));
    const int64_t ended = app.clock().nowMs();
    EXPECT_LE(ended, 9500 + 3000 + 250);
    EXPECT_EQ(bar.timeScale, 1.f);  // reset when the bar ended
    // The marker now exists, so the hand-over follows 350 ms after the bar's end.
    ASSERT_TRUE(test::runUntil(app, [&] { return test::showsScreen(app, "SelectorViewController"); }, 1000));
    EXPECT_NEAR(static_cast<double>(app.clock().nowMs() - ended), 350, 40);
    EXPECT_FALSE(bar.isVisible);
    EXPECT_EQ(app.SeceneController->titleText(), "Selector");
    EXPECT_TRUE(app.SeceneController->button("compare")->isVisible);
    EXPECT_TRUE(app.SeceneController->button("menu")->isVisible);
    EXPECT_FALSE(app.native.activityIndicatorVisible());
    app.driver.advance(2000);
    EXPECT_EQ(probes(app), 1u);
    EXPECT_EQ(app.native.currentAlert(), nullptr);  // the quiet check shows nothing offline
}

TEST(StartScreen, ALaterStartInitialisesAfter350MsAndHandsOver350MsAfterTheBar) {
    test::TempDir root;
    { App first(test::offlineOptions(root)); ASSERT_TRUE(test::startToSelector(first)); }
    App app(test::offlineOptions(root));
    app.start();
    app.onSystemEvent("applicationStart");
    app.driver.advance(300);
    EXPECT_TRUE(app.DataController->getProductListData().empty());
    app.driver.advance(100);
    EXPECT_FALSE(app.DataController->getProductListData().empty());
    EXPECT_EQ(linesStartingWith(app, "loading: "),
              (std::vector<std::string>{"Initializing Database", "Initializing Product Data",
                                        "Initializing Product Image"}));
    // The step's lines, the longest the start shows, lie whole on the screen.
    EXPECT_TRUE(app.driver.hasText("during initializing product image"));
    for (const ShownText& shown : app.driver.texts()) {
        EXPECT_GE(shown.bounds.xMin, 0) << shown.text;
        EXPECT_LE(shown.bounds.xMax, app.screen._W) << shown.text;
    }
    Sprite& bar = *app.SeceneController->loadingBar();
    ASSERT_TRUE(test::runUntil(app, [&] { return !bar.isPlaying(); }, 4000));
    const int64_t ended = app.clock().nowMs();
    EXPECT_LE(ended, 350 + 3000 + 250);
    ASSERT_TRUE(test::runUntil(app, [&] { return test::showsScreen(app, "SelectorViewController"); }, 1000));
    EXPECT_NEAR(static_cast<double>(app.clock().nowMs() - ended), 350, 40);
}

// A history.db that cannot be opened at all (here a folder in its place) is left as it is: the
// start stops with the reason, every line whole on the screen.
TEST(StartScreen, AHistoryThatCannotBeReadStopsTheStartAndIsLeftAsItIs) {
    test::TempDir root;
    fs::create_directories(root / "documents" / "history.db" / "notes");
    App app(test::offlineOptions(root));
    app.start();
    app.onSystemEvent("applicationStart");
    app.driver.advance(12000);
    EXPECT_TRUE(app.driver.hasText("Cannot prepare data")) << app.driver.dump();
    EXPECT_TRUE(app.driver.hasTextContaining("cannot create history.db")) << app.driver.dump();
    for (const ShownText& shown : app.driver.texts()) {
        EXPECT_GE(shown.bounds.xMin, 0) << shown.text;
        EXPECT_LE(shown.bounds.xMax, app.screen._W) << shown.text;
    }
    EXPECT_TRUE(fs::exists(root / "documents" / "history.db" / "notes"));
    EXPECT_TRUE(app.native.alertHistory().empty());
    app.onSystemEvent("applicationExit");
}

TEST(StartScreen, AShippedFileThatCannotBeReadStopsTheStartNamingItAndTheNextStartBuildsAgain) {
    test::TempDir root;
    const fs::path resources = test::emptyCatalogueResources(root / "resources");
    const fs::path label = resources / "update_url" / "Label.xml";
    const auto labelBytes = readFile(label);
    fs::remove(label);
    {
        App app(test::offlineOptions(root, resources));
        app.start();
        app.onSystemEvent("applicationStart");
        app.driver.advance(10000);
        EXPECT_TRUE(app.driver.hasText("Cannot prepare data"));
        EXPECT_TRUE(app.driver.hasText("Label.xml could not be read")) << app.driver.dump();
        EXPECT_EQ(app.DBController->initDBFailureReason(), "Label.xml could not be read");
        EXPECT_TRUE(test::printedLineStarting(app, "the catalogue was not built: the shipped file " + label.string()));
        EXPECT_FALSE(fs::exists(root / "documents" / "init.txt"));
        app.onSystemEvent("applicationExit");
    }
    writeFile(label, *labelBytes);
    App app(test::offlineOptions(root, resources));
    ASSERT_TRUE(test::startToSelector(app)) << app.driver.dump();
    EXPECT_TRUE(fs::exists(root / "documents" / "init.txt"));
    EXPECT_EQ(app.DBController->initDBFailureReason(), "");
}

TEST(StartScreen, TheSheetCutsFortyFramesFromTheBottomUp) {
    SpriteSheet sheet = loadingBar::getSheet();
    ASSERT_EQ(sheet.frames.size(), 40u);
    EXPECT_EQ(sheet.frames[0].y, 782);
    EXPECT_EQ(sheet.frames[39].y, 2);
    EXPECT_EQ(sheet.frames[0].x, 2);
    EXPECT_EQ(sheet.frames[0].sourceX, 39);
    EXPECT_EQ(sheet.frames[0].sourceY, 57);
    EXPECT_EQ(sheet.sheetContentHeight, 802);
    EXPECT_EQ(loadingBar::getFrameIndex("load/0000"), 1);
    EXPECT_EQ(loadingBar::getFrameIndex("load/0039"), 40);
    EXPECT_EQ(loadingBar::getFrameIndex("load/0040"), 0);
}

// --- Two screens to move between ------------------------------------------------------------

// A first-level test screen with a line that opens a deeper one, and a deeper screen that
// shows what it was given and hands a record back.
class NavigationTest : public ShellTest {
protected:
    int tapsOnList = 0;
    std::vector<std::string> deeperGot;
    int deeperUnloaded = 0;

    void SetUp() override {
        ShellTest::SetUp();
        if (HasFatalFailure()) return;
        app->sceneManager.registerScene("TestListScreen", [this](const SceneParams& params) {
            auto screen = app->display.newGroup();
            auto area = app->display.newRect(480, 700);
            area->setReferencePoint(ReferencePoint::TopLeft);
            area->y = 100;
            area->setFillColor({40, 60, 90, 255});
            area->setTapHandler([this](const TouchEvent&) {
                ++tapsOnList;
                return true;
            });
            screen->insert(area);
            auto open = app->display.newText("Open Deeper", Fonts::kSystemFont, 30);
            open->x = 240;
            open->y = 300;
            open->setTapHandler([this](const TouchEvent&) {
                scenes().changeScene({"TestDeeperScreen", "Deeper"}, {{"from", "list"}});
                return true;
            });
            screen->insert(open);
            if (const Value* back = params.value("answer")) {
                auto shown = app->display.newText("Answer " + back->text(), Fonts::kSystemFont, 30);
                shown->x = 240;
                shown->y = 400;
                screen->insert(shown);
            }
            return screen;
        });
        app->sceneManager.registerScene("TestDeeperScreen", [this](const SceneParams& params) {
            deeperGot.push_back(params.get("from").text());
            auto screen = app->display.newGroup();
            auto text = app->display.newText("From " + params.get("from").text(), Fonts::kSystemFont, 30);
            text->x = 240;
            text->y = 300;
            screen->insert(text);
            scenes().toSetUnloadFunction([this] { ++deeperUnloaded; });
            scenes().setBackParamsFunction([] { return SceneParams{{"answer", 42}}; });
            return screen;
        });
        scenes().changeSceneFromMenu({"TestListScreen", "Test List"});
        scenes().toSlideMenu();  // the call above opened the closed menu; close it again
        test::settle(*app);
    }
};

TEST_F(NavigationTest, TwoQuickTapsOpenOneScreenAndTheBarGoesOneLevelDeeper) {
    const ShownText open = *driver().findText("Open Deeper");
    ASSERT_TRUE(driver().tapText("Open Deeper"));
    // 67 ms later, on the same spot (under the activity indicator now), the change still locked.
    driver().tap((open.bounds.xMin + open.bounds.xMax) / 2, (open.bounds.yMin + open.bounds.yMax) / 2);
    test::settle(*app);
    EXPECT_EQ(deeperGot, (std::vector<std::string>{"list"}));
    EXPECT_EQ(scenes().sceneStackDepth(), 1u);
    EXPECT_EQ(title(), "Deeper");
    EXPECT_TRUE(driver().hasText("From list"));
    EXPECT_TRUE(scenes().button("back")->isVisible);
    EXPECT_FALSE(scenes().button("menu")->isVisible);
    EXPECT_FALSE(scenes().button("compare")->isVisible);
}

TEST_F(NavigationTest, ABarPressDuringTheLockDoesNothingAndBackThenReturnsWithTheRecord) {
    ASSERT_TRUE(driver().tapText("Open Deeper"));
    driver().advance(SeceneController::kChangeDelayMs + 100);  // the change was handed over
    ASSERT_TRUE(tapBarButton("back"));
    driver().advance(100);
    EXPECT_EQ(app->sceneManager.currentScene(), "TestDeeperScreen");
    driver().advance(300);
    ASSERT_TRUE(tapBarButton("back"));
    test::settle(*app);
    EXPECT_EQ(app->sceneManager.currentScene(), "TestListScreen");
    EXPECT_EQ(deeperUnloaded, 1);
    EXPECT_TRUE(driver().hasText("Answer 42"));
    EXPECT_EQ(title(), "Test List");
    EXPECT_TRUE(scenes().button("menu")->isVisible);
    EXPECT_FALSE(scenes().button("back")->isVisible);
    EXPECT_TRUE(app->console.contains("to upper scene"));
}

TEST_F(NavigationTest, TheBackKeyStepsBackOnDeeperLevelsOnlyAndIsNotHeldByTheLock) {
    EXPECT_FALSE(driver().pressBack());  // first level: the platform's own handling
    ASSERT_TRUE(driver().tapText("Open Deeper"));
    driver().advance(SeceneController::kChangeDelayMs + 50);
    EXPECT_TRUE(scenes().navigationLocked());
    EXPECT_TRUE(driver().pressBack());
    test::settle(*app);
    EXPECT_EQ(app->sceneManager.currentScene(), "TestListScreen");
    EXPECT_TRUE(driver().hasText("Answer 42"));
    EXPECT_EQ(scenes().sceneStackDepth(), 0u);
}

TEST_F(NavigationTest, TheMenuOpensAndATouchBesideItClosesItAndReachesNothingBeneath) {
    ASSERT_TRUE(openMenu());
    for (const SlideMenuEntry& entry : SlideMenuViewController::entries()) {
        const std::string firstWord = std::string(entry.name).substr(0, std::string(entry.name).find(' '));
        EXPECT_TRUE(driver().hasTextContaining(firstWord)) << entry.name;
    }
    saveScreenshot("shell-slide-menu.png");
    driver().tap(430, 500);  // beside the menu, over the test screen
    driver().advance(300);
    EXPECT_FALSE(scenes().menuOpen());
    EXPECT_EQ(tapsOnList, 0);
    ASSERT_TRUE(openMenu()) << driver().dump();
    // The menu's own background, below its last entry (rows 80 high).
    const std::optional<ShownText> last = driver().findText(SlideMenuViewController::entries().back().name);
    ASSERT_TRUE(last);
    const float lastRowBottom = (last->bounds.yMin + last->bounds.yMax) / 2 + 40;
    ASSERT_LT(lastRowBottom, 799.f);
    driver().tap(100, (lastRowBottom + 800) / 2);
    driver().advance(300);
    EXPECT_TRUE(scenes().menuOpen());
    EXPECT_EQ(tapsOnList, 0);
    Bounds hide = scenes().slideMenu()->hideButton()->contentBounds();
    driver().tap((hide.xMin + hide.xMax) / 2, (hide.yMin + hide.yMax) / 2);
    driver().advance(300);
    EXPECT_FALSE(scenes().menuOpen());
    driver().tap(430, 500);
    EXPECT_EQ(tapsOnList, 1);  // closed, the screen takes taps again
}

TEST_F(NavigationTest, TheLetterboxBordersSwallowEveryTouch) {
    ASSERT_EQ(app->borderBlocks().size(), 4u);
    for (const auto& block : app->borderBlocks()) {
        std::vector<DisplayObject*> hits = app->display.hitTest(block->contentBounds().xMin + 1,
                                                                block->contentBounds().yMin + 1);
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits.front(), block.get());
    }
}

// --- The slide menu and the first-level screens -------------------------------------------------

TEST_F(ShellTest, EveryMenuEntryShowsItsScreenUnderItsTitleAndTheSelectorComesBack) {
    for (const SlideMenuEntry& entry : SlideMenuViewController::entries()) {
        if (std::string(entry.scenePath) == "SelectorViewController") continue;
        ASSERT_TRUE(chooseFromMenu(entry.name)) << entry.name;
        EXPECT_EQ(app->sceneManager.currentScene(), entry.scenePath);
        EXPECT_EQ(title(), entry.name);
        EXPECT_TRUE(driver().hasText(entry.name));
        EXPECT_FALSE(scenes().menuOpen());
        EXPECT_EQ(scenes().sceneStackDepth(), 0u);
        EXPECT_TRUE(scenes().button("menu")->isVisible);
    }
    ASSERT_TRUE(chooseFromMenu("Selector"));
    EXPECT_EQ(app->sceneManager.currentScene(), "SelectorViewController");
    EXPECT_TRUE(scenes().button("compare")->isVisible);
}

// For 300 ms after a screen is handed over, a change it asks for is ignored: a tap on the new
// screen's Contact row in that window reaches the row (its change is asked for, with no activity
// indicator in the way) and opens nothing; the same tap afterwards opens the screen.
TEST_F(ShellTest, AChangeAskedForWithin300MsOfAHandOverIsIgnored) {
    ASSERT_TRUE(openMenu());
    scenes().changeSceneFromMenu({"AboutViewController", "About"});  // what the menu's entry does
    const int64_t handedOver = app->clock().nowMs();
    ASSERT_EQ(app->sceneManager.currentScene(), "AboutViewController");
    driver().advance(SeceneController::kMenuSlideMs + 10);  // the menu has slid away
    ASSERT_FALSE(scenes().menuOpen());
    ASSERT_FALSE(app->native.activityIndicatorVisible());
    ASSERT_TRUE(scenes().changeLocked());
    const auto asked = [&] { return linesStartingWith(*app, "change scene!").size(); };
    const size_t before = asked();
    ASSERT_TRUE(driver().tapText("Contact"));
    EXPECT_LT(app->clock().nowMs() - handedOver, SeceneController::kUnlockMs);
    EXPECT_EQ(asked(), before + 1) << "the tap did not reach the Contact row";
    test::settle(*app);
    EXPECT_EQ(app->sceneManager.currentScene(), "AboutViewController");
    EXPECT_EQ(title(), "About");

    ASSERT_TRUE(driver().tapText("Contact"));
    test::settle(*app);
    EXPECT_EQ(app->sceneManager.currentScene(), "ContactViewController");
}

TEST_F(ShellTest, RightHandButtonsFollowTheScreen) {
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Filter", "clear"}, {"Bandwidth & Storage", "submit"}, {"Power", "submit"}, {"Lens", "submit"},
        {"System Selector", "submit"}, {"Viewing History", ""}, {"About", ""}, {"Selector", "compare"}};
    for (const auto& [entry, shown] : expected) {
        ASSERT_TRUE(chooseFromMenu(entry));
        for (const char* id : {"compare", "submit", "save", "clear"})
            EXPECT_EQ(scenes().button(id)->isVisible, shown == id) << entry << " / " << id;
    }
}

TEST_F(ShellTest, ChoosingTheScreenAlreadyShownOnlyClosesTheMenu) {
    scenes().setTableViewPosition(250);
    ASSERT_TRUE(openMenu());
    // The menu's entry: the bar's title "Selector" lies under the menu's header, out of reach.
    ASSERT_TRUE(driver().tapText("Selector"));
    test::settle(*app);
    EXPECT_FALSE(scenes().menuOpen());
    EXPECT_EQ(app->sceneManager.currentScene(), "SelectorViewController");
    EXPECT_FALSE(scenes().getTableViewPosition());  // the menu forgets the list position
}

TEST_F(ShellTest, AChangeFromTheMenuForgetsTheListPositionButKeepsTheFilters) {
    scenes().setTableViewPosition(120);
    scenes().setTableViewPositionOfFilter(-340);
    ASSERT_TRUE(chooseFromMenu("Power"));
    EXPECT_FALSE(scenes().getTableViewPosition());
    EXPECT_EQ(scenes().getTableViewPositionOfFilter(), -340);
}

TEST_F(ShellTest, CompareShowsTheToastOfItsCodeOrOpensTheComparison) {
    int code = 1;
    scenes().setCompareFunction([&] { return CompareOutcome{std::nullopt, code}; });
    ASSERT_TRUE(tapBarButton("compare"));
    driver().advance(400);
    EXPECT_EQ(toastText(), "Please select two products at least");
    app->Toast->clearToast();
    driver().advance(400);  // past the bar's lock
    code = 2;
    ASSERT_TRUE(tapBarButton("compare"));
    driver().advance(400);
    EXPECT_EQ(toastText(), "Please select two same type of products");

    std::vector<std::string> compared;
    app->sceneManager.registerScene("ProductCompareViewController", [&](const SceneParams& params) {
        if (const auto* names = params.find<std::vector<std::string>>("productName")) compared = *names;
        return app->display.newGroup();
    });
    scenes().setCompareFunction([] {
        SceneParams record;
        record.set("productData", ProductCompareData{});
        record.set("productName", std::vector<std::string>{"HM-1", "HM-2"});
        return CompareOutcome{record, 0};
    });
    driver().advance(400);
    ASSERT_TRUE(tapBarButton("compare"));
    test::settle(*app);
    EXPECT_EQ(compared, (std::vector<std::string>{"HM-1", "HM-2"}));
    EXPECT_EQ(title(), "Compare");
    EXPECT_EQ(toastText(), "");  // cleared by the change
}

TEST_F(ShellTest, SubmitOnTheLensCalculatorOpensTheResultWithItsKind) {
    std::optional<long long> kind;
    bool hasResult = false;
    app->sceneManager.registerScene("SubmitViewController", [&](const SceneParams& params) {
        if (const Value* type = params.value("submitType")) kind = type->toInteger();
        hasResult = params.find<std::shared_ptr<const CalculatedResult>>("submitData") != nullptr;
        return app->display.newGroup();
    });
    ASSERT_TRUE(chooseFromMenu("Lens"));
    ASSERT_TRUE(tapBarButton("submit"));
    test::settle(*app);
    EXPECT_EQ(kind, HISTORY_LENS);
    EXPECT_TRUE(hasResult);
    EXPECT_EQ(title(), "Result");
    EXPECT_TRUE(scenes().button("save")->isVisible);
}

TEST_F(ShellTest, PickerOkHandsTheChoiceBackAndHidesOk) {
    std::vector<std::string> settings;
    app->sceneManager.registerScene("TestSettingScreen", [&](const SceneParams& params) {
        if (const Row* setting = params.find<Row>("settingData")) settings.push_back(setting->text("name"));
        return app->display.newGroup();
    });
    scenes().changeSceneFromMenu({"TestSettingScreen", "Setting"});
    scenes().toSlideMenu();
    test::settle(*app);
    Choices items = {{"H.264", 1}, {"MPEG4", 2}, {"MJPEG", 3}};
    scenes().changeScene({"PickWheelViewController", "Codec"}, {{"items", items}, {"itemType", 5}, {"itemPosition", 3}});
    test::settle(*app);
    EXPECT_TRUE(scenes().button("ok")->isVisible);
    ASSERT_TRUE(tapBarButton("ok"));
    test::settle(*app);
    EXPECT_EQ(settings, (std::vector<std::string>{"MJPEG"}));
    EXPECT_FALSE(scenes().button("ok")->isVisible);
}

TEST_F(ShellTest, AMissingOrMistypedParameterIsAConsoleLineAndAnEmptyPicker) {
    scenes().changeScene({"PickWheelViewController", "Codec"}, {{"items", "not a list"}});
    test::settle(*app);
    EXPECT_TRUE(app->console.contains("PickWheelViewController: parameter items is not a list of choices"));
    EXPECT_EQ(app->sceneManager.currentScene(), "PickWheelViewController");
}

// The title as drawn, and whether it keeps clear of every button the bar shows.
struct DrawnTitle {
    std::string text;
    Bounds bounds;
    bool clearOfButtons = true;
};

DrawnTitle drawnTitle(App& app) {
    DrawnTitle drawn;
    const Text* title = app.SeceneController->titleObject();
    drawn.text = title->text();
    drawn.bounds = title->contentBounds();
    for (const char* id : {"menu", "back", "ok", "compare", "submit", "save", "clear"}) {
        const Button* button = app.SeceneController->button(id);
        if (!button || !button->isVisible) continue;
        const Bounds b = button->contentBounds();
        if (drawn.bounds.xMax > b.xMin && drawn.bounds.xMin < b.xMax) drawn.clearOfButtons = false;
    }
    return drawn;
}

TEST_F(ShellTest, TitlesStayWholeAndClearOfTheBarButtons) {
    const float fullSize = scenes().titleObject()->size();
    for (const char* entry : {"Bandwidth & Storage", "System Selector", "Viewing History", "Selector"}) {
        ASSERT_TRUE(chooseFromMenu(entry));
        const DrawnTitle drawn = drawnTitle(*app);
        EXPECT_EQ(drawn.text, entry);
        EXPECT_TRUE(drawn.clearOfButtons) << entry << " spans " << drawn.bounds.xMin << ".." << drawn.bounds.xMax;
    }
    EXPECT_EQ(scenes().titleObject()->size(), fullSize);  // a short title keeps the full size

    driver().tap(443, 176);  // the first product's detail button: its name is the title
    test::settle(*app);
    ASSERT_EQ(app->sceneManager.currentScene(), "ProductDetailViewController");
    const DrawnTitle drawn = drawnTitle(*app);
    ASSERT_GT(drawn.text.size(), 30u) << "the first product's name is long";
    EXPECT_TRUE(driver().hasText(drawn.text));  // the whole name, not cut short
    EXPECT_TRUE(drawn.clearOfButtons) << drawn.bounds.xMin << ".." << drawn.bounds.xMax;
    EXPECT_GE(scenes().titleObject()->size(), SeceneController::kTitleMinSize);

    ASSERT_TRUE(driver().pressBack());
    test::settle(*app);
    EXPECT_EQ(title(), "Selector");
    EXPECT_EQ(scenes().titleObject()->size(), fullSize);
    EXPECT_EQ(scenes().titleObject()->xScale, 1);
}

}  // namespace
}  // namespace quellon

namespace quellon {
namespace {

std::filesystem::path sampleFeed() { return test::sourceDir() / "tools" / "quellon-feed-server" / "sample-feed"; }

// The update's own start screen: accepted on the About screen, it runs the download on the
// start screen (the bar waiting at frame 34 while the server is slow), shows the outcome and
// ends on the screen it was started from.
TEST(UpdateMode, RunsOnTheStartScreenWaitsAtFrame34WhileSlowAndEndsOnTheScreenItLeft) {
    test::TempDir root;
    feed::Options faults;
    faults.delayMs["Product.xml"] = 6000;  // real milliseconds: the bar reaches frame 34 meanwhile
    test::FeedServerFixture server(sampleFeed(), faults, root / "support.db");
    auto app = test::makeNetworkApp(root, server.baseUrl());
    ASSERT_TRUE(test::startToSelector(*app));
    ASSERT_TRUE(test::waitForAlert(*app));
    EXPECT_EQ(app->native.currentAlert()->message, "New database available, download it now?");
    ASSERT_TRUE(app->driver.answerAlert("NO"));

    // Moved to About, the next check (on resume) asks again; YES starts the update there.
    app->SeceneController->changeSceneFromMenu({"AboutViewController", "About"});
    app->SeceneController->toSlideMenu();
    test::settle(*app);
    app->driver.systemEvent("applicationResume");
    ASSERT_TRUE(test::waitForAlert(*app));
    ASSERT_TRUE(app->driver.answerAlert("YES"));
    app->driver.advance(100);
    EXPECT_EQ(app->sceneManager.currentScene(), "LogoViewController");
    EXPECT_TRUE(app->driver.hasText("Download File"));
    EXPECT_FALSE(app->SeceneController->navigationGroup()->isVisible);

    Sprite& bar = *app->SeceneController->loadingBar();
    ASSERT_TRUE(test::runUntil(*app, [&] { return bar.frame() == 34 && !bar.isPlaying(); }, 30000))
        << "frame " << bar.frame();
    // It waits for the work: as long as the download runs, the bar stays at frame 34. (How long
    // that is in virtual time depends on how busy the machine is.)
    for (int i = 0; i < 60 && app->driver.hasText("Download File"); ++i) {
        EXPECT_EQ(bar.frame(), 34);
        app->driver.advance(1000 / Clock::kFramesPerSecond);
        if (app->http.busy()) app->http.waitForActivity(5);
    }

    ASSERT_TRUE(test::runUntil(*app, [&] { return test::showsScreen(*app, "AboutViewController"); }, 60000))
        << app->driver.dump();
    ASSERT_NE(app->native.currentAlert(), nullptr);
    EXPECT_EQ(app->native.currentAlert()->message, "Update Complete!");
    EXPECT_EQ(app->SeceneController->titleText(), "About");
    EXPECT_FALSE(bar.isVisible);
}

// The driver's wait for idle (a script's `wait idle`) returns only once nothing is pending: not
// while the start screen's bar plays on without a timer, nor while the check's download runs.
TEST(DriverIdle, WaitsOutTheStartScreensBarAndTheChecksDownload) {
    test::TempDir root;
    feed::Options faults;
    faults.delayMs["version.xml"] = 1500;  // real milliseconds
    test::FeedServerFixture server(sampleFeed(), faults, root / "support.db");
    auto app = test::makeNetworkApp(root, server.baseUrl());
    app->start();
    app->onSystemEvent("applicationStart");
    app->driver.advanceUntilIdle();
    EXPECT_TRUE(test::showsScreen(*app, "SelectorViewController")) << app->driver.dump();
    EXPECT_FALSE(app->SeceneController->loadingBar()->isPlaying());
    ASSERT_NE(app->native.currentAlert(), nullptr) << "returned before the check's answer";
    EXPECT_EQ(app->native.currentAlert()->message, "New database available, download it now?");
}

// While "Download File" shows, the bar plays on and stops first at frame 34, where it waits; it
// never stops on an earlier frame (a later step restarts the bar, which would hide that).
TEST(UpdateMode, TheBarNeverStopsBeforeFrame34WhileTheFilesDownload) {
    test::TempDir root;
    feed::Options faults;
    // Real milliseconds: the bar reaches its wait meanwhile (about 460 frames of a few real
    // milliseconds each), with room for a slow machine.
    faults.delayMs["Product.xml"] = 10000;
    test::FeedServerFixture server(sampleFeed(), faults, root / "support.db");
    auto app = test::makeNetworkApp(root, server.baseUrl());
    ASSERT_TRUE(test::startToSelector(*app));
    ASSERT_TRUE(test::waitForAlert(*app));
    ASSERT_TRUE(app->driver.answerAlert("YES"));
    app->driver.advance(100);
    ASSERT_TRUE(app->driver.hasText("Download File")) << app->driver.dump();

    Sprite& bar = *app->SeceneController->loadingBar();
    int stoppedAt = 0, framesAtTheWait = 0;
    for (int i = 0; i < 3000 && app->driver.hasText("Download File") && framesAtTheWait < 10; ++i) {
        app->driver.advance(1000 / Clock::kFramesPerSecond);
        if (!app->driver.hasText("Download File")) break;
        if (!bar.isPlaying() && stoppedAt == 0) stoppedAt = bar.frame();
        if (stoppedAt) {
            EXPECT_EQ(bar.frame(), stoppedAt);  // it waits where it stopped
            ++framesAtTheWait;
        }
    }
    EXPECT_EQ(stoppedAt, 34);
    EXPECT_EQ(framesAtTheWait, 10) << "the download ended before the bar reached its wait";
}

// A deeper screen cannot be rebuilt without its parameters, and its data came from the old
// catalogue: an update accepted there ends on the first-level screen beneath it.
TEST(UpdateMode, AcceptedOnADeeperScreenEndsOnItsFirstLevelScreen) {
    test::TempDir root;
    test::FeedServerFixture server(sampleFeed(), {}, root / "support.db");
    auto app = test::makeNetworkApp(root, server.baseUrl());
    ASSERT_TRUE(test::startToSelector(*app));
    ASSERT_TRUE(test::waitForAlert(*app));
    ASSERT_TRUE(app->driver.answerAlert("NO"));
    app->SeceneController->changeScene({"PickWheelViewController", "Codec"},
                                       {{"items", Choices{{"H.264", 1}}}, {"itemType", 5}});
    test::settle(*app);
    ASSERT_EQ(app->SeceneController->sceneStackDepth(), 1u);
    app->driver.systemEvent("applicationResume");
    ASSERT_TRUE(test::waitForAlert(*app));
    ASSERT_TRUE(app->driver.answerAlert("YES"));
    ASSERT_TRUE(test::runUntil(*app, [&] { return test::showsScreen(*app, "SelectorViewController"); }, 60000))
        << app->driver.dump();
    EXPECT_EQ(app->SeceneController->sceneStackDepth(), 0u);
    EXPECT_EQ(app->SeceneController->titleText(), "Selector");
    EXPECT_TRUE(app->SeceneController->button("menu")->isVisible);
    EXPECT_FALSE(app->SeceneController->button("back")->isVisible);
    EXPECT_FALSE(app->SeceneController->button("ok")->isVisible);
    EXPECT_TRUE(app->SeceneController->button("compare")->isVisible);
}

}  // namespace
}  // namespace quellon
