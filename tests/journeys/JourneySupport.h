#pragma once
// Whole jobs of an installer, done on the running app the way a person does them: started,
// stopped and started again over the same folders, talking to the maker's server where the job
// needs it, and driven only by tapping what shows and reading what shows. Each journey keeps
// its screenshots in build/screenshots/journeys/.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ShellSupport.h"
#include "TestSupport.h"
#include "calculators/CalculatorDataController.h"
#include "calculators/CalculatorScreenSupport.h"
#include "records/AppConstant.h"
#include "update/FeedTestSupport.h"

namespace quellon::test {

// The newer catalogue the maker's server offers in these journeys.
inline std::filesystem::path sampleNewerFeed() {
    return sourceDir() / "tools" / "quellon-feed-server" / "sample-feed";
}

// What the sample newer feed brings: its database version and release date, products it adds
// and products it renames (as the selector names them).
inline constexpr const char* kNewerDatabaseVersion = "1.5.0.0";
inline constexpr const char* kNewerReleaseDate = "2026-12-20";
inline const std::vector<std::string> kAddedProducts = {"5MP WDR Bullet Network Camera with IR",
                                                        "3MP Vandal Dome Network Camera",
                                                        "2MP 30x Speed Dome Network Camera"};
inline const std::vector<std::string> kRenamedProducts = {"D1 Day/Night Box Network Camera with PoE",
                                                          "SVGA Fixed Dome Network Camera, Second Edition"};

// The last row of the selector, in the shipped catalogue and the newer one.
inline constexpr const char* kLastProduct = "8-Channel Rack-mount Video Server";

inline constexpr const char* kNewDatabaseQuestion = "New database available, download it now?";

// A long list read screenful by screenful. Two readings of one list are equal when they showed
// the same lines; where each screenful ends depends on how far the finger's glides went.
struct ListReading {
    std::vector<std::string> screenfuls;  // each one's texts joined by single spaces
    std::set<std::string> lines;

    void add(const std::vector<std::string>& texts, std::string joined) {
        screenfuls.push_back(std::move(joined));
        lines.insert(texts.begin(), texts.end());
    }
    // Whether a screenful shows `text`, which may wrap over lines.
    bool shows(const std::string& text) const {
        for (const std::string& screenful : screenfuls)
            if (screenful.find(text) != std::string::npos) return true;
        return false;
    }
    bool operator==(const ListReading& other) const { return lines == other.lines; }
};

class JourneyTest : public CalculatorScreenTest {
protected:
    // A journey starts the app itself, as often as its job needs.
    void SetUp() override {}

    // The app reaching no server at all.
    AppOptions offline() { return offlineOptions(root); }
    // The app talking to `server` for the catalogue and the connectivity probe.
    AppOptions online(FeedServerFixture& server) {
        AppOptions options = AppOptions::forTest(testDirectories(root.path()));
        options.serverUrl = server.baseUrl();
        options.probeUrl = server.baseUrl() + feed::kSupportFormPath;
        options.storeUrl = "https://store.test/app";
        return options;
    }

    // Starts the app as the program does and waits for the selector; false when it never shows.
    bool startApp(const AppOptions& options) {
        app = std::make_unique<App>(options);
        return startToSelector(*app);
    }
    // Ends the app as the program does when its window closes.
    void exitApp() {
        app->onSystemEvent("applicationExit");
        app.reset();
    }

    // Results an installer saved in an earlier session: a first start, one calculation of each
    // of three calculators for the product it starts with, each saved, and the app closed.
    // (The journey that plans a site saves its results through the calculator screens.)
    void saveResultsInAnEarlierSession() {
        ASSERT_TRUE(startApp(offline()));
        CalculatorDataController& calculators = *app->CalculatorDataController;
        const std::pair<int, int> kinds[] = {{CALCULATE_BANDWIDTH_AND_STORAGE, HISTORY_BANDWIDTH_AND_STORAGE},
                                             {CALCULATE_POWER, HISTORY_POWER},
                                             {CALCULATE_LENS, HISTORY_LENS}};
        for (const auto& [calculator, history] : kinds) {
            calculators.compareCalculatedDataWithCachData(calculator);
            calculators.calculateUserData(history);
            ASSERT_TRUE(calculators.saveCurrentRecord(history).has_value());
        }
        exitApp();
    }

    std::filesystem::path documents(const std::string& name) const { return root.path() / "documents" / name; }
    std::string historyFileBytes() const { return readFile(documents("history.db")).value_or("<no history file>"); }

    // Waits for an alert and gives its message ("" when none came).
    std::string waitForAlert(int64_t limitMs = 30000) {
        if (!runUntil(*app, [&] { return driver().alert() != nullptr; }, limitMs)) return "";
        return driver().alert()->message;
    }
    // The quiet check after a start with the newer feed on the server asks about it: not now.
    void declineTheQuestionAfterTheStart() {
        ASSERT_EQ(waitForAlert(), kNewDatabaseQuestion);
        ASSERT_TRUE(driver().answerAlert("NO"));
    }

    // Taps the button at the right end of the About screen's "Update" row.
    bool tapAboutUpdate() {
        const std::optional<ShownText> row = driver().findText("Update");
        if (!row) return false;
        driver().tap(static_cast<float>(app->screen._W) - 50, (row->bounds.yMin + row->bounds.yMax) / 2);
        return true;
    }
    // About → Update → YES, and the start screen's update mode to its end: the final alert's
    // message, answered.
    std::string updateFromAbout() {
        if (!chooseFromMenu("About") || !tapAboutUpdate()) return "no update button";
        if (const std::string asked = waitForAlert(); asked != kNewDatabaseQuestion) return "asked: " + asked;
        driver().answerAlert("YES");
        const std::string outcome = waitForAlert(60000);
        driver().answerAlert("OK");
        settle(*app);
        return outcome;
    }

    // The selector's list read from its top to its end by the finger, the way an installer goes
    // down it.
    ListReading readSelectorList() {
        ListReading reading;
        if (!showsScreen(*app, "SelectorViewController") && !chooseFromMenu("Selector")) return reading;
        auto readScreenful = [&] {
            const std::vector<std::string> texts = shownBelowTheBar();
            reading.add(texts, joinTexts(texts));
        };
        readScreenful();
        for (int page = 0; page < 200 && scrollOnePage(); ++page) readScreenful();
        return reading;
    }
    // The texts shown below the navigation bar, top to bottom.
    std::vector<std::string> shownBelowTheBar() {
        std::vector<std::string> texts;
        for (const ShownText& shown : driver().textsInReadingOrder())
            if (shown.bounds.yMin >= app->screen.navigationBarHeight) texts.push_back(shown.text);
        return texts;
    }
    // Drags the selector's list down until its start shows.
    void scrollSelectorToTop() {
        for (int page = 0; page < 200 && scrollOnePage(false); ++page) {
        }
    }

    // One product row of the selector on screen: its name (the lines of a wrapped one joined)
    // and the height of its middle.
    struct SelectorRow {
        std::string name;
        float top = 0, bottom = 0;
        float middle() const { return (top + bottom) / 2; }
    };
    // The selector's product rows shown whole, top to bottom; the section headings, which stand
    // at the left edge, are left out.
    std::vector<SelectorRow> selectorRows() {
        constexpr float kLineGap = 8;  // the lines of one name touch; two rows' names lie apart
        constexpr float kHeadingRight = 40;
        std::vector<SelectorRow> rows;
        for (const ShownText& shown : driver().textsInReadingOrder()) {
            if (shown.bounds.xMin < kHeadingRight) continue;
            if (shown.bounds.yMin < app->screen.navigationBarHeight + 40 || shown.bounds.yMax > Display::kContentHeight)
                continue;  // under the stuck heading or cut off at the bottom
            if (!rows.empty() && shown.bounds.yMin - rows.back().bottom < kLineGap) {
                rows.back().name = joined(rows.back().name, shown.text);
                rows.back().bottom = shown.bounds.yMax;
                continue;
            }
            rows.push_back({joined("", shown.text), shown.bounds.yMin, shown.bounds.yMax});
        }
        return rows;
    }
    // A tap on a row's name selects it, or unselects a selected one.
    void tapSelectorRow(const SelectorRow& row) {
        driver().tap(180, row.middle());
        driver().advance(100);
    }
    // The detail button at the row's right end opens the product's sheet.
    bool tapDetailButton(const SelectorRow& row) {
        driver().tap(static_cast<float>(app->screen._W) - 37, row.middle());
        settle(*app);
        return app->sceneManager.currentScene() == "ProductDetailViewController";
    }
    // The lines the comparison shows above its first section for the left (0) or right (1)
    // product: its name, then its model number.
    std::vector<std::string> compareHeader(int side) {
        const std::optional<ShownText> firstSection = driver().findText("Sensor");
        const float end = firstSection ? firstSection->bounds.yMin : static_cast<float>(app->screen._H);
        std::vector<std::string> lines;
        for (const ShownText& shown : driver().textsInReadingOrder()) {
            if (shown.bounds.yMin < app->screen.navigationBarHeight || shown.bounds.yMax > end) continue;
            const bool right = (shown.bounds.xMin + shown.bounds.xMax) / 2 > app->screen._W / 2.f;
            if (right == (side == 1)) lines.push_back(shown.text);
        }
        return lines;
    }
    // The product's name in the header, its lines joined (the model number under it left out).
    std::string compareHeading(int side) {
        std::vector<std::string> lines = compareHeader(side);
        if (!lines.empty()) lines.pop_back();
        std::string name;
        for (const std::string& line : lines) name = joined(name, line);
        return name;
    }
    // The model number the header shows under the product's name.
    std::string compareModel(int side) {
        const std::vector<std::string> lines = compareHeader(side);
        return lines.empty() ? "" : lines.back();
    }
    // Whether a shown name is the product's, whole or cut short with "...".
    static ::testing::AssertionResult namesTheProduct(const std::string& shown, const std::string& name) {
        std::string start = shown;
        const bool cut = start.size() >= 3 && start.compare(start.size() - 3, 3, "...") == 0;
        if (cut) start.resize(start.size() - 3);
        while (!start.empty() && start.back() == ' ') start.pop_back();
        if (!start.empty() && (cut ? name.rfind(start, 0) == 0 : name == start)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "\"" << shown << "\" does not name " << name;
    }
    // Taps the check box at the right end of a settings row.
    bool tapCheckBox(const std::string& label) {
        if (!scrollToRow(label)) return false;
        const ShownText shown = *rowLabel(label);
        driver().tap(static_cast<float>(app->screen._W) - 39, (shown.bounds.yMin + shown.bounds.yMax) / 2);
        driver().advance(100);
        return true;
    }
    // Presses the result screen's Save and reads the toast it gives, then waits it out.
    std::string saveResult() {
        if (!tapBarButton("save")) return "no save button";
        driver().advance(Toast::kFadeMs + 100);
        const std::string shown = toastText();
        waitOutToast();
        return shown;
    }
    // Submit on a calculator: the result screen pictured, its rows read off it, Save pressed,
    // and back to the calculator, whose bar has the menu.
    std::vector<ShownRow> submitReadAndSave(const std::string& journey, const std::string& step) {
        if (!submit()) {
            ADD_FAILURE() << "Submit showed no result: " << driver().dump();
            return {};
        }
        shot(journey, step);
        std::vector<ShownRow> rows = resultRows();
        EXPECT_EQ(saveResult(), "Saved in viewing history successfully");
        EXPECT_TRUE(tapBarButton("back"));
        settle(*app);
        return rows;
    }
    static std::string valueOf(const std::vector<ShownRow>& rows, const std::string& label) {
        for (const ShownRow& row : rows)
            if (row.first == label) return row.second;
        return "<no row " + label + ">";
    }
    // Whether every value `listed` shows appears among the values `shown` showed, in the same
    // order: a history list labels some rows in its own words and leaves some out.
    static ::testing::AssertionResult valuesAppearInOrder(const std::vector<ShownRow>& listed,
                                                          const std::vector<ShownRow>& shown) {
        if (listed.empty()) return ::testing::AssertionFailure() << "nothing is listed";
        size_t next = 0;
        for (const ShownRow& row : listed) {
            while (next < shown.size() && shown[next].second != row.second) ++next;
            if (next == shown.size())
                return ::testing::AssertionFailure() << row.first << " " << row.second << " was not shown in order";
            ++next;
        }
        return ::testing::AssertionSuccess();
    }

    // A slow drag up (or down) by a third of the screen, so that the list glides little and no
    // row passes unseen; false when the list moves no more. A drag that starts on a section heading does not
    // move the list, so a second one starts lower down.
    bool scrollOnePage(bool up = true) {
        const std::vector<std::string> before = shownBelowTheBar();
        for (float from : {up ? 600.f : 300.f, up ? 700.f : 400.f}) {
            driver().drag(240, from, 240, up ? from - 280 : from + 280, 900);
            driver().advance(1500);  // the glide and any bounce come to rest
            if (shownBelowTheBar() != before) return true;
        }
        return false;
    }

    // What each calculator's history list shows, opened from Viewing History one after the other.
    std::vector<std::string> readHistory() {
        std::vector<std::string> lists;
        for (const char* calculator : {"Bandwidth & Storage", "Power", "Lens", "System Selector"}) {
            driver().advance(200);
            if (!chooseFromMenu("Viewing History") || !driver().tapText(calculator)) return {"no history menu"};
            settle(*app);
            lists.push_back(screenText());
            driver().pressBack();
            settle(*app);
        }
        return lists;
    }

    // Whether the lists of the three calculators an earlier session used hold a record each
    // (a list without one shows its title alone).
    static ::testing::AssertionResult showsSavedResults(const std::vector<std::string>& lists) {
        const char* kTitles[] = {"Bandwidth & Storage", "Power", "Lens"};
        if (lists.size() != 4) return ::testing::AssertionFailure() << "the history could not be read";
        for (size_t i = 0; i < 3; ++i)
            if (lists[i] == kTitles[i]) return ::testing::AssertionFailure() << kTitles[i] << " holds no result";
        return ::testing::AssertionSuccess();
    }

    void shot(const std::string& journey, const std::string& step) {
        saveScreenshot("journeys/" + journey + "/" + step + ".png");
    }
};

}  // namespace quellon::test
