// The installer updates over a bad network: the maker's server goes away while the catalogue
// downloads. The update fails and says why, the selector lists the catalogue as it was, and
// the results saved earlier are untouched.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "JourneySupport.h"

namespace quellon {
namespace {

using test::JourneyTest;

TEST_F(JourneyTest, ABadNetwork) {
    const std::string journey = "a-bad-network";
    saveResultsInAnEarlierSession();
    const std::string savedHistory = historyFileBytes();

    // The ninth of the sixteen table files is slow to come: the server is stopped while it
    // prepares it.
    feed::Options slowNinthFile;
    slowNinthFile.delayMs["ProductFPS.xml"] = 500;
    test::FeedServerFixture server(test::sampleNewerFeed(), slowNinthFile, root / "support.db");
    ASSERT_TRUE(startApp(online(server)));
    declineTheQuestionAfterTheStart();
    const std::vector<std::string> historyBefore = readHistory();
    ASSERT_TRUE(showsSavedResults(historyBefore));
    const test::ListReading listBefore = readSelectorList();
    ASSERT_TRUE(listBefore.shows(test::kLastProduct)) << "the list was not read to its end";
    ASSERT_TRUE(chooseFromMenu("About"));
    const std::string aboutBefore = screenText();

    ASSERT_TRUE(tapAboutUpdate());
    ASSERT_EQ(waitForAlert(), test::kNewDatabaseQuestion);
    ASSERT_TRUE(driver().answerAlert("YES"));
    auto requested = [&](const std::string& file) {
        const std::vector<std::string> requests = server.server().requests();
        return std::any_of(requests.begin(), requests.end(),
                           [&](const std::string& target) { return target.find(file) != std::string::npos; });
    };
    ASSERT_TRUE(test::runUntil(*app, [&] { return requested("ProductFPS.xml"); }, 30000)) << driver().dump();
    EXPECT_TRUE(driver().hasText("Download File"));
    shot(journey, "1-downloading");
    server.server().stop();

    // The file being sent when the server stopped still arrives whole; the next one cannot.
    EXPECT_EQ(waitForAlert(60000), "Update Failed!\nDownload Failed ,file:ProductLens.xml");
    shot(journey, "2-update-failed");
    ASSERT_TRUE(driver().answerAlert("OK"));
    test::settle(*app);
    EXPECT_EQ(title(), "About");
    EXPECT_EQ(screenText(), aboutBefore);

    ASSERT_TRUE(chooseFromMenu("Selector"));
    shot(journey, "3-selector-as-before");
    EXPECT_TRUE(readSelectorList() == listBefore) << "the selector's list changed";
    for (const auto* products : {&test::kAddedProducts, &test::kRenamedProducts})
        for (const std::string& product : *products) EXPECT_FALSE(listBefore.shows(product)) << product;
    EXPECT_EQ(readHistory(), historyBefore);
    EXPECT_TRUE(historyFileBytes() == savedHistory) << "the history file changed";
}

}  // namespace
}  // namespace quellon
