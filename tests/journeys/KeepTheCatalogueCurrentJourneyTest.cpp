// The installer keeps the catalogue current: the maker's server offers a newer catalogue, the
// installer updates from the About screen, and finds the new products in the selector, the new
// version on the About screen, and the results saved earlier untouched.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JourneySupport.h"

namespace quellon {
namespace {

using test::JourneyTest;

// Takes three readings before the update (the history file's bytes, the history rows and the
// selector's list) and compares each with the same reading afterwards. The fixture server lives in
// the test body, so it outlasts the requests the app makes during the update. Alerts are answered
// in the order they come up: the question after the start, the one the update button raises, then
// the completion notice.
TEST_F(JourneyTest, KeepTheCatalogueCurrent) {
    const std::string journey = "keep-the-catalogue-current";
    saveResultsInAnEarlierSession();
    // Read before the app starts, so a rewrite of the file during the start would also show in the
    // last check.
    const std::string savedHistory = historyFileBytes();

    test::FeedServerFixture server(test::sampleNewerFeed(), {}, root / "support.db");
    ASSERT_TRUE(startApp(online(server)));
    // Declining here leaves the old catalogue in place, which the readings below and the update
    // from About depend on.
    declineTheQuestionAfterTheStart();
    const std::vector<std::string> historyBefore = readHistory();
    ASSERT_TRUE(showsSavedResults(historyBefore));
    const test::ListReading listBefore = readSelectorList();
    // Without this absence check, finding the same products later would not show that the update
    // brought them.
    for (const auto* products : {&test::kAddedProducts, &test::kRenamedProducts})
        for (const std::string& product : *products) EXPECT_FALSE(listBefore.shows(product)) << product;

    ASSERT_TRUE(chooseFromMenu("About"));
    EXPECT_FALSE(screenHas(std::string("Database Version ") + test::kNewerDatabaseVersion)) << screenText();
    shot(journey, "1-about-before");

    ASSERT_TRUE(tapAboutUpdate());
    EXPECT_EQ(waitForAlert(), test::kNewDatabaseQuestion);
    shot(journey, "2-asked");
    ASSERT_TRUE(driver().answerAlert("YES"));
    // A short step, so the progress texts are read while the update is still running.
    driver().advance(200);
    EXPECT_TRUE(driver().hasText("Download File")) << driver().dump();
    EXPECT_TRUE(driver().hasText(" Please do not close app ")) << driver().dump();
    shot(journey, "3-update-mode");

    EXPECT_EQ(waitForAlert(60000), "Update Complete!");
    shot(journey, "4-update-complete");
    ASSERT_TRUE(driver().answerAlert("OK"));
    test::settle(*app);
    EXPECT_EQ(title(), "About");
    EXPECT_TRUE(screenHas(std::string("Database Version ") + test::kNewerDatabaseVersion)) << screenText();
    EXPECT_TRUE(screenHas(std::string("Database Release Date ") + test::kNewerReleaseDate)) << screenText();
    EXPECT_TRUE(screenHas("App Version 1.1.0.100")) << screenText();
    shot(journey, "5-about-after");

    ASSERT_TRUE(chooseFromMenu("Selector"));
    shot(journey, "6-selector-after");
    const test::ListReading listAfter = readSelectorList();
    for (const auto* products : {&test::kAddedProducts, &test::kRenamedProducts})
        for (const std::string& product : *products) EXPECT_TRUE(listAfter.shows(product)) << product;
    EXPECT_TRUE(listAfter.shows(test::kLastProduct)) << "the list was not read to its end";
    // A reading cut short would differ too, so this inequality counts only together with the last
    // product check above.
    EXPECT_FALSE(listAfter == listBefore);

    EXPECT_EQ(readHistory(), historyBefore);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both files' bytes.
    EXPECT_TRUE(historyFileBytes() == savedHistory) << "the history file changed";
}

}  // namespace
}  // namespace quellon
