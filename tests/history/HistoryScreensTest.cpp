// The history screens as a person uses them: the menu of the four calculators, the saved
// records of each newest first under their headings, and a system-selector record's parts in
// the record view and back.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "DatabaseLockHolder.h"
#include "ShellSupport.h"
#include "TestSupport.h"
#include "records/CalculatorRecords.h"
#include "db/DataBaseController.h"
#include "history/HistoryViewController.h"
#include "platform/Files.h"
#include "history/SystemSelectorResultViewController.h"
#include "records/AppConstant.h"
#include "ui/NormalTableView.h"

namespace quellon {
namespace {

using Fields = std::vector<std::pair<const char*, Value>>;

// Builds a record from fields in the order given. The order number is raised before use, so the
// first field gets 1, the second 2 and so on. The key is passed in both name positions; the
// screens print other wording for some keys ("MAX(W)" for "MAX", "Hard Drive" for "HardDrive"), so
// the labels checked below don't come from the key text stored here.
ResultRecord record(const Fields& fields) {
    ResultRecord result;
    int order = 0;
    for (const auto& [key, value] : fields) result.set(key, key, value, ++order);
    return result;
}

// Sum follows from the quantity, so two results of one product can be told apart on screen:
// quantity 1 gives 6.5 and quantity 2 gives 13.
ResultRecord powerResult(const std::string& product, int quantity) {
    return record({{"ModelNO", "HB-1"}, {"ProductName", product}, {"DC", 12}, {"AC", 24}, {"PoE", "Yes"},
                   {"MAX", 6.5}, {"Quantity", quantity}, {"Sum", 6.5 * quantity}});
}

// Recording has other values than the two views, plus a hard drive and storage and no graphic
// card, so a test that opened the wrong part would see different text. Live view and matrix are
// equal and can be told apart by title only. The quantity is text here, unlike in the power
// result.
SystemSelectorResult selectorResult(const std::string& product, const std::string& quantity) {
    SystemSelectorResult result;
    result.ModelNO = {product, "HB-1"};
    const Fields view = {{"Operating", "Windows 10"}, {"Processor", "Core i5"}, {"RAM", "8 GB"},
                         {"GraphicCard", "GTX 1050"}, {"NIC", "1 Gbps"},   {"Quantity", quantity}};
    result.LiveView = record(view);
    result.Matrix = record(view);
    result.Recording = record({{"Operating", "Windows Server"}, {"Processor", "Xeon E3"}, {"RAM", "16 GB"},
                               {"HardDrive", "4 TB"}, {"Storage", "12 TB"}, {"NIC", "1 Gbps"},
                               {"Quantity", quantity}});
    return result;
}

// The earlier list holds headings already given out, not bare product names: a third "Cam" after
// "Cam", "Other" and "Cam(1)" becomes "Cam(2)", and the unrelated "Other" doesn't raise the
// number. A product really named "Cam(1)" meets a heading made for a second "Cam" and so becomes
// "Cam(1)(1)".
TEST(HistoryHeading, NumbersLaterRecordsOfOneProductAndNeverRepeatsAHeading) {
    const struct {
        const char* name;
        std::vector<std::string> earlier;
        const char* heading;
    } kCases[] = {
        {"Cam", {}, "Cam"},
        {"Cam", {"Cam"}, "Cam(1)"},
        {"Cam", {"Cam", "Other", "Cam(1)"}, "Cam(2)"},
        {"Other", {"Cam", "Cam(1)"}, "Other"},
        // Names holding "(" would otherwise share one section with an earlier record.
        {"Cam (A)", {"Cam (A)"}, "Cam (A)(1)"},
        {"Cam(1)", {"Cam", "Cam(1)"}, "Cam(1)(1)"},
    };
    for (const auto& c : kCases) EXPECT_EQ(historyHeading(c.name, c.earlier), c.heading) << c.name;
}

class HistoryScreens : public test::ShellTest {
protected:
    // Gives null when the current screen is of another class, so a test checks the result before
    // using it wherever a step may have led elsewhere.
    HistoryViewController* historyScreen() {
        return dynamic_cast<HistoryViewController*>(app->sceneManager.currentGroup());
    }
    // The labels of the listed rows, top to bottom.
    std::vector<std::string> rowLabels() {
        // Needs a history list on screen, since the pointer isn't checked here; call it after
        // openHistory has returned true.
        std::vector<std::string> labels;
        for (const auto& row : historyScreen()->list()->rows()) labels.push_back(row->data.text("name"));
        return labels;
    }
    bool openHistory(const std::string& row) {
        driver().advance(200);  // a save shows the activity indicator for 100 ms
        // Stops at the first step that fails, so no row is tapped unless the menu opened. It also
        // works from the "Viewing History" menu itself, where one press of back from a list leads.
        if (!chooseFromMenu("Viewing History") || !driver().tapText(row)) return false;
        test::settle(*app);
        // All four lists are shown by the same class, so the title is what proves that the wanted
        // one opened.
        return historyScreen() != nullptr && title() == row;
    }
};

TEST_F(HistoryScreens, TheMenuOpensEachCalculatorsListWhichShowsNothingWithoutSavedRecords) {
    ASSERT_TRUE(chooseFromMenu("Viewing History"));
    EXPECT_EQ(screenText(), "Viewing History Bandwidth & Storage Power Lens System Selector");
    saveScreenshot("history-menu.png");
    for (const char* row : {"Bandwidth & Storage", "Power", "Lens", "System Selector"}) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(driver().tapText(row));
        test::settle(*app);
        ASSERT_NE(historyScreen(), nullptr);
        EXPECT_EQ(title(), row);
        EXPECT_TRUE(historyScreen()->list()->rows().empty());
        EXPECT_TRUE(historyScreen()->headings().empty());
        EXPECT_EQ(screenText(), row);  // the title alone
        // Back must land on the menu again, because the next round taps its row there.
        EXPECT_TRUE(driver().pressBack());
        test::settle(*app);
        EXPECT_EQ(title(), "Viewing History");
    }
}

TEST_F(HistoryScreens, TwoPowerResultsOfOneProductShowTwoSectionsNewerFirstAndRowsDoNotReact) {
    ASSERT_EQ(app->DBController->saveRecordOfPower(powerResult("Camera HB-1", 1)), 0);
    ASSERT_EQ(app->DBController->saveRecordOfPower(powerResult("Camera HB-1", 2)), 0);
    ASSERT_TRUE(openHistory("Power"));
    // Headings are numbered in display order, so the newer result takes the plain name and the
    // older one gets "(1)".
    EXPECT_EQ(historyScreen()->headings(), (std::vector<std::string>{"Camera HB-1", "Camera HB-1(1)"}));
    // Quantity 2 and Sum 13 directly after the first heading show that the plain heading belongs
    // to the result saved last; the headings alone couldn't tell.
    EXPECT_TRUE(screenHas("Camera HB-1 DC 12 AC 24 PoE Yes MAX(W) 6.5 Quantity 2 Sum 13")) << screenText();
    saveScreenshot("history-list.png");

    // A row that reacted could change the title, push a scene or alter the text, so all three are
    // compared after the tap.
    const std::string before = screenText();
    ASSERT_TRUE(driver().tapText("Quantity"));
    test::settle(*app);
    EXPECT_EQ(title(), "Power");
    EXPECT_EQ(scenes().sceneStackDepth(), 1u);
    EXPECT_EQ(screenText(), before);
}

// Each record lists its values under its heading: neither the model number nor the record mode,
// and "-" for a value the calculation left absent.
TEST_F(HistoryScreens, ASavedRecordListsItsLabelledValuesOnly) {
    // The model number is longer than the "HB-1" inside the product name. With plain "HB-1" the
    // check for its absence would fail on the heading itself. Hours is set to an empty value to
    // bring out the "-".
    ASSERT_EQ(app->DBController->saveRecordOfBandwidthAndStorage(
                  record({{"ModelNO", "HB-1-NUMBER"}, {"ProductName", "Camera HB-1"}, {"Quantity", 4},
                          {"RecordMode", "Schedule"}, {"Codec", "H.264"}, {"Resolution", "1920x1080"},
                          {"Fps", 30}, {"VideoQuality", "Constant bit rate"}, {"Hours", Value()},
                          {"Bandwidth", "6 Mbps"}, {"Storage", "63.28 GB"}})),
              0);
    // Mounting height, target height, tilt, the limits, dead zone and density levels are not set
    // here, yet their rows are expected below: a field that was never set still gets its row.
    ASSERT_EQ(app->DBController->saveRecordOfLens(
                  record({{"ModelNO", "HB-1-NUMBER"}, {"ProductName", "Camera HB-1"}, {"PNNo", "HL-1"},
                          {"Distance", 10}, {"Height", 2}, {"Width", 3}, {"FocalLength", 4},
                          {"ViewAngleH", 60}, {"ViewAngleV", 40}, {"ObjectWidth", 640},
                          {"ObjectHeight", 480}, {"PPF", 65}})),
              0);
    const struct {
        const char* menuRow;
        std::vector<std::string> labels;
        const char* shown;
    } kCases[] = {
        {"Bandwidth & Storage",
         {"Quantity", "Codec", "Resolution", "FPS", "Video quality", "Hours", "Bandwidth", "Storage"},
         "Camera HB-1 Quantity 4 Codec H.264 Resolution 1920x1080 FPS 30 Video quality Constant bit rate Hours -"},
        {"Lens",
         {"P/N No", "Object real Distance", "Object real Height", "Object real Width", "Focal length",
          "View angle (horizontal)", "View angle (vertical)", "Object width in video (pixels)",
          "Object height in video (pixels)", "PPF", "Mounting height", "Target height", "Tilt", "Near limit",
          "Far limit", "Dead zone", "Density levels"},
         "Camera HB-1 P/N No HL-1 Object real Distance 10"},
    };
    // The labels are compared in full and in order from the row objects, while the screen text is
    // only searched for its opening run, which ties the first values to their labels.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.menuRow);
        ASSERT_TRUE(openHistory(c.menuRow));
        EXPECT_EQ(historyScreen()->headings(), (std::vector<std::string>{"Camera HB-1"}));
        EXPECT_EQ(rowLabels(), c.labels);
        EXPECT_TRUE(screenHas(c.shown)) << screenText();
        EXPECT_FALSE(screenHas("HB-1-NUMBER"));
        EXPECT_FALSE(screenHas("Schedule"));
        EXPECT_TRUE(driver().pressBack());
        test::settle(*app);
    }
}

TEST_F(HistoryScreens, RecordingUnderTheSecondSectionOpensTheSecondNewestRecordAndBackReturnsToTheList) {
    ASSERT_EQ(app->DBController->saveRecordOfSystemSelector(selectorResult("Camera HB-1", "1")), 0);
    ASSERT_EQ(app->DBController->saveRecordOfSystemSelector(selectorResult("Camera HB-2", "2")), 0);
    ASSERT_TRUE(openHistory("System Selector"));
    EXPECT_EQ(historyScreen()->headings(), (std::vector<std::string>{"Camera HB-2", "Camera HB-1"}));
    // Each saved result gives three rows, so two results give six, with the part names repeating
    // under each heading.
    EXPECT_EQ(rowLabels(), (std::vector<std::string>{"Live View", "Matrix View", "Recording", "Live View",
                                                     "Matrix View", "Recording"}));
    EXPECT_TRUE(screenHas("Camera HB-2 Live View Matrix View Recording Camera HB-1")) << screenText();
    saveScreenshot("history-system-selector.png");

    // The index counts from 0, so 1 picks the second "Recording", the one under "Camera HB-1",
    // which was saved first.
    ASSERT_TRUE(driver().tapText("Recording", 1));
    test::settle(*app);
    EXPECT_EQ(app->sceneManager.currentScene(), "SystemSelectorResultViewController");
    EXPECT_EQ(title(), "Recording");
    auto* recordView = dynamic_cast<SystemSelectorResultViewController*>(app->sceneManager.currentGroup());
    ASSERT_NE(recordView, nullptr);
    std::vector<std::string> shown;
    // Category carries the product the part belongs to. Together with "Quantity 1" it shows that
    // the tap reached the older result and not the one at the top.
    for (const auto& row : recordView->list()->rows()) {
        EXPECT_EQ(row->data.text("category"), "Camera HB-1");
        shown.push_back(row->data.text("name") + " " + row->data.text("value"));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Operating Windows Server", "Processor Xeon E3", "RAM 16 GB",
                                               "Hard Drive 4 TB", "Storage 12 TB", "NIC 1 Gbps", "Quantity 1"}));
    EXPECT_TRUE(screenHas("Camera HB-1 Operating Windows Server Processor Xeon E3")) << screenText();

    ASSERT_TRUE(tapBarButton("back"));
    test::settle(*app);
    ASSERT_NE(historyScreen(), nullptr);
    // The kind is checked as well as the class, since a list of another calculator would pass the
    // cast too.
    EXPECT_EQ(historyScreen()->historyType(), HISTORY_SYSTEM_SELECTOR);
    EXPECT_EQ(title(), "System Selector");
    EXPECT_EQ(historyScreen()->headings(), (std::vector<std::string>{"Camera HB-2", "Camera HB-1"}));

    // The newest record's live view, by the back key this time.
    ASSERT_TRUE(driver().tapText("Live View"));
    test::settle(*app);
    EXPECT_EQ(title(), "Live View");
    EXPECT_TRUE(screenHas("Camera HB-2 Operating Windows 10 Processor Core i5 RAM 8 GB Graphic card GTX 1050"))
        << screenText();
    EXPECT_TRUE(driver().pressBack());
    test::settle(*app);
    EXPECT_EQ(title(), "System Selector");
    // A depth of 1 after two visits to the record view shows that going there and back leaves no
    // extra scene behind.
    EXPECT_EQ(scenes().sceneStackDepth(), 1u);
}

// Another program holds history.db past the wait: a list read then, and a tap on a part of a
// listed result, say so on screen instead of showing the saved results as gone; the list
// stays as it was and nothing is written. Once the lock goes the records show again.
TEST_F(HistoryScreens, AHistoryLockedElsewhereIsSaidOnScreenAndChangesNothing) {
    ASSERT_EQ(app->DBController->saveRecordOfPower(powerResult("Camera HB-1", 1)), 0);
    ASSERT_EQ(app->DBController->saveRecordOfSystemSelector(selectorResult("Camera HB-2", "2")), 0);
    ASSERT_TRUE(openHistory("System Selector"));
    const std::filesystem::path file = root / "documents" / "history.db";
    // The file's bytes are kept from before the lock, to be compared once it is released.
    const auto before = readFile(file);
    const std::string locked = "history.db is in use by another program (database is locked); nothing was changed";
    // Shortens the wait for a locked database, so the blocked reads below give up while the other
    // holder still has the lock.
    app->DBController->historyDB().setBusyTimeout(200);
    test::DatabaseLockHolder holder(file, 3000);
    // Without the lock the reads would succeed and the checks below would say nothing about a
    // locked file.
    ASSERT_TRUE(holder.held());

    // Opening a part needs a read of its own. When that fails no record view opens: the title and
    // heading stay and an alert appears over the list.
    ASSERT_TRUE(driver().tapText("Recording"));
    test::settle(*app);
    EXPECT_EQ(title(), "System Selector");
    ASSERT_NE(historyScreen(), nullptr);
    EXPECT_EQ(historyScreen()->headings(), std::vector<std::string>{"Camera HB-2"});
    ASSERT_NE(app->native.currentAlert(), nullptr);
    EXPECT_EQ(app->native.currentAlert()->message, locked);
    // The alert must be closed before going on, so that the one found after the next read is a new
    // one.
    ASSERT_TRUE(app->native.pressAlertButton("OK"));

    ASSERT_TRUE(driver().pressBack());
    test::settle(*app);
    ASSERT_TRUE(driver().tapText("Power"));
    test::settle(*app);
    ASSERT_NE(historyScreen(), nullptr);
    // One power result is saved, so the empty list comes from the failed read; the alert is what
    // sets it apart from a history without records.
    EXPECT_TRUE(historyScreen()->list()->rows().empty());
    ASSERT_NE(app->native.currentAlert(), nullptr);
    EXPECT_EQ(app->native.currentAlert()->message, locked);
    EXPECT_TRUE(app->console.contains(locked));
    saveScreenshot("history-locked.png");
    ASSERT_TRUE(app->native.pressAlertButton("OK"));

    ASSERT_TRUE(holder.release());
    EXPECT_EQ(readFile(file), before);
    // Leaving the list and opening it again makes a new read, which now finds the power result and
    // raises no alert.
    ASSERT_TRUE(driver().pressBack());
    test::settle(*app);
    ASSERT_TRUE(driver().tapText("Power"));
    test::settle(*app);
    ASSERT_NE(historyScreen(), nullptr);
    EXPECT_EQ(historyScreen()->headings(), std::vector<std::string>{"Camera HB-1"});
    EXPECT_EQ(app->native.currentAlert(), nullptr);
}

// Back from a record view the system-selector list stands where it was left; another history
// list opened from the menu starts at its top.
TEST_F(HistoryScreens, TheSystemSelectorListKeepsItsPlaceAcrossTheRecordViewOnly) {
    // Ten results of three rows each make the list long enough to scroll.
    for (int n = 1; n <= 10; ++n)
        ASSERT_EQ(app->DBController->saveRecordOfSystemSelector(selectorResult("Camera " + std::to_string(n), "1")), 0);
    ASSERT_TRUE(openHistory("System Selector"));
    driver().drag(240, 700, 240, 300, 400);
    driver().advance(2000);  // the glide ends
    const double left = historyScreen()->list()->y;
    // An unscrolled list has its y at the navigation bar's height, and scrolling up makes y
    // smaller. Requiring more than 200 of travel keeps the later comparison from passing on a list
    // that never moved.
    ASSERT_LT(left, app->screen.navigationBarHeight - 200.0);
    ASSERT_TRUE(driver().tapText("Recording"));
    test::settle(*app);
    ASSERT_EQ(app->sceneManager.currentScene(), "SystemSelectorResultViewController");
    ASSERT_TRUE(driver().pressBack());
    test::settle(*app);
    ASSERT_NE(historyScreen(), nullptr);
    EXPECT_DOUBLE_EQ(historyScreen()->list()->y, left);

    ASSERT_TRUE(driver().pressBack());
    test::settle(*app);
    ASSERT_TRUE(openHistory("Power"));
    // The power list is new, so it must not take over the y the system-selector list was left at.
    EXPECT_DOUBLE_EQ(historyScreen()->list()->y, app->screen.navigationBarHeight);
}

// Missing or mistyped parameters are a console line each; the screen shows an empty list.
TEST_F(HistoryScreens, AMissingOrMistypedParameterIsAConsoleLineAndAnEmptyList) {
    const struct {
        const char* scenePath;
        SceneParams params;
        const char* line;
    } kCases[] = {
        {"HistoryViewController", {}, "HistoryViewController: parameter historyType is missing"},
        {"HistoryViewController",
         {{"historyType", 99}},
         "HistoryViewController: parameter historyType is not a history kind"},
        {"SystemSelectorResultViewController",
         {},
         "SystemSelectorResultViewController: parameter selectedData is missing"},
        {"SystemSelectorResultViewController", {{"selectedData", 5}},
         "SystemSelectorResultViewController: parameter selectedData is not a saved system-selector part"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.line);
        // Opens the scene directly, without the menu, which is how a missing or wrong parameter
        // can reach it. "History" is the title and, with an empty list, the whole screen text.
        scenes().changeScene({c.scenePath, "History"}, c.params);
        test::settle(*app);
        EXPECT_EQ(app->sceneManager.currentScene(), c.scenePath);
        const auto& lines = app->console.lines();
        // Looks for a whole line, not a part of one. The console keeps lines from earlier rounds,
        // but the four expected lines all differ, so none can stand in for another.
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end());
        EXPECT_EQ(screenText(), "History");
        EXPECT_TRUE(driver().pressBack());
        test::settle(*app);
    }
}

}  // namespace
}  // namespace quellon
