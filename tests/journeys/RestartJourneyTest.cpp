// The installer closes the app and starts it again the next day: the start is a later one,
// quick, and the updated catalogue, its version and the saved results are all as they were.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JourneySupport.h"

namespace quellon {
namespace {

using test::JourneyTest;

TEST_F(JourneyTest, ARestartKeepsEverything) {
    const std::string journey = "a-restart-keeps-everything";
    saveResultsInAnEarlierSession();
    test::FeedServerFixture server(test::sampleNewerFeed(), {}, root / "support.db");
    ASSERT_TRUE(startApp(online(server)));
    declineTheQuestionAfterTheStart();
    ASSERT_EQ(updateFromAbout(), "Update Complete!");
    const std::string aboutBefore = screenText();
    ASSERT_NE(aboutBefore.find(std::string("Database Version ") + test::kNewerDatabaseVersion), std::string::npos)
        << aboutBefore;
    const std::vector<std::string> historyBefore = readHistory();
    ASSERT_TRUE(showsSavedResults(historyBefore));
    const test::ListReading listBefore = readSelectorList();
    ASSERT_TRUE(listBefore.shows(test::kLastProduct)) << "the list was not read to its end";
    const std::string savedHistory = historyFileBytes();
    exitApp();

    app = std::make_unique<App>(online(server));
    app->start();
    app->onSystemEvent("applicationStart");
    driver().advance(200);
    EXPECT_TRUE(driver().hasText("Initializing Database")) << driver().dump();
    shot(journey, "1-later-start");
    ASSERT_TRUE(test::runUntil(*app, [&] { return test::showsScreen(*app, "SelectorViewController"); }, 20000))
        << driver().dump();
    // A later start builds nothing: 350 ms, the bar hurried to its end in 3 s, 350 ms more.
    EXPECT_LE(app->clock().nowMs(), 350 + 3000 + 350 + 300);
    std::vector<std::string> steps;
    for (const std::string& line : driver().consoleLines())
        if (line.rfind("loading: ", 0) == 0) steps.push_back(line.substr(9));
    EXPECT_EQ(steps, (std::vector<std::string>{"Initializing Database", "Initializing Product Data",
                                               "Initializing Product Image"}));
    // The quiet check finds the server's catalogue installed already: it asks nothing.
    driver().advance(3000);
    EXPECT_EQ(driver().alert(), nullptr) << driver().alert()->message;
    shot(journey, "2-selector");

    const test::ListReading listAfter = readSelectorList();
    EXPECT_TRUE(listAfter == listBefore) << "the selector's list changed";
    for (const std::string& product : test::kAddedProducts) EXPECT_TRUE(listAfter.shows(product)) << product;
    ASSERT_TRUE(chooseFromMenu("About"));
    EXPECT_EQ(screenText(), aboutBefore);
    shot(journey, "3-about");
    EXPECT_EQ(readHistory(), historyBefore);
    EXPECT_TRUE(historyFileBytes() == savedHistory) << "the history file changed";
}

}  // namespace
}  // namespace quellon
