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
#include "shell/AppConstant.h"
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

class JourneyTest : public ShellTest {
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
        driver().tap(static_cast<float>(app->_W) - 50, (row->bounds.yMin + row->bounds.yMax) / 2);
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
            if (shown.bounds.yMin >= app->navigationBarHeight) texts.push_back(shown.text);
        return texts;
    }
    // A slow drag up by a third of the screen, so that the list glides little and no row passes
    // unseen; false when the list moves no more. A drag that starts on a section heading does not
    // move the list, so a second one starts lower down.
    bool scrollOnePage() {
        const std::vector<std::string> before = shownBelowTheBar();
        for (float from : {600.f, 700.f}) {
            driver().drag(240, from, 240, from - 280, 900);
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
