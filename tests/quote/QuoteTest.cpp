// A project's quote: lines from the bill of materials and the totals, priced from the list, with
// the worked example of docs/quote.md reproduced through a real project.

#include "quote/QuoteFixture.h"

namespace quellon {
namespace {

class QuoteTest : public test::QuoteFixture {};

TEST_F(QuoteTest, TheWorkedExampleProjectGivesTheDocumentedQuote) {
    const Quote q = quote();
    struct Expected {
        const char* key;
        const char* description;
        long long quantityMilli;
        std::optional<MinorUnits> lineTotal;
    } expected[] = {
        {"model:D-100", "Car park dome", 8000, 98304},
        {"model:B-200", "Fence bullet", 4000, 109200},
        {"model:P-300", "Gate PTZ", 1000, {}},
        {"Disk 4 TB", "Surveillance disk 4 TB", 6000, 67428},
        {"PoE switch 8 ports", "PoE switch, 8 ports, 120 W", 2000, 36376},
        {"Recording PC 100 Mbps", "Recording PC, 100 Mbps", 1000, 112375},
        {kCableRole, "Network cable Cat 6, per metre", 358000, 26134},
        {kLabourRole, "Installation, per hour", 7500, 33893},
    };
    ASSERT_EQ(q.lines.size(), std::size(expected));
    for (size_t i = 0; i < q.lines.size(); ++i) {
        SCOPED_TRACE(expected[i].key);
        const QuoteLine& line = q.lines[i];
        EXPECT_EQ(line.key, expected[i].key);
        EXPECT_EQ(line.description, expected[i].description);
        EXPECT_EQ(line.quantityMilli, expected[i].quantityMilli);
        EXPECT_EQ(line.priced.onRequest, !expected[i].lineTotal);
        if (expected[i].lineTotal) EXPECT_EQ(line.priced.lineTotal, *expected[i].lineTotal);
    }
    EXPECT_EQ(q.currency, "EUR");
    EXPECT_TRUE(q.ok());
    EXPECT_EQ(q.sums.subtotal, 483710);
    EXPECT_EQ(q.sums.discount, 33860);
    EXPECT_EQ(q.sums.tax, 85472);
    EXPECT_EQ(q.sums.total, 535322);
    EXPECT_EQ(q.sums.profit, 59613);
    EXPECT_EQ(withoutPriceText(q.sums.onRequest), "1 item has no price");
}

// The derived lines are the totals' own counts: more domes need more disks and switches, another
// layout other disks, a larger disk another item (which has no price yet).
TEST_F(QuoteTest, DerivedLinesFollowTheTotals) {
    auto quantityOf = [&](const std::string& key) -> long long {
        const Quote q = quote();
        const QuoteLine* line = lineOf(q, key);
        return line ? line->quantityMilli / 1000 : 0;
    };
    ProjectGroup domes = projects.view(projectId)->groups.front();
    domes.quantity = 16;
    ASSERT_TRUE(projects.updateGroup(domes).ok());
    const ProjectTotals totals = projects.view(projectId)->totals;
    EXPECT_EQ(quantityOf("Disk 4 TB"), totals.hardware.disks);
    EXPECT_GT(totals.hardware.disks, 6);
    EXPECT_EQ(quantityOf("PoE switch 8 ports"), totals.hardware.switches);
    EXPECT_EQ(totals.hardware.switches, 3);  // 20 PoE cameras, 7 device ports a switch
    EXPECT_EQ(quantityOf("model:D-100"), 16);
    EXPECT_EQ(quantityOf(kCableRole), 578);  // 21 x 25 m x 1.1 = 577.5, rounded up

    Project p = *projects.project(projectId);
    p.raid = RaidLevel::Raid6;
    p.hotSpares = 2;
    ASSERT_TRUE(projects.updateProject(p).ok());
    EXPECT_EQ(quantityOf("Disk 4 TB"), projects.view(projectId)->totals.hardware.disks);

    p.diskTB = 8;
    ASSERT_TRUE(projects.updateProject(p).ok());
    const Quote q = quote();
    EXPECT_FALSE(lineOf(q, "Disk 4 TB"));
    const QuoteLine* disks = lineOf(q, "Disk 8 TB");
    ASSERT_TRUE(disks);
    EXPECT_TRUE(disks->priced.onRequest);
    EXPECT_EQ(disks->description, "Disk 8 TB");
    // The PTZ, the 8 TB disk, and the recording PC, which 103 Mbps puts in the 200 Mbps tier.
    EXPECT_TRUE(lineOf(q, "Recording PC 200 Mbps"));
    EXPECT_EQ(withoutPriceText(q.sums.onRequest), "3 items have no price");
}

TEST_F(QuoteTest, AnotherCurrencyIsRefusedNeverConverted) {
    ASSERT_TRUE(quotes.prices().setItem({"SW-8P", "PoE switch", 16000, "USD"}).ok());
    Quote q = quote();
    EXPECT_FALSE(q.ok());
    EXPECT_EQ(q.problems, std::vector<std::string>{"SW-8P is priced in USD, the quote is in EUR"});
    const QuoteLine* switches = lineOf(q, "PoE switch 8 ports");
    ASSERT_TRUE(switches);
    EXPECT_FALSE(switches->unitCost);
    EXPECT_EQ(q.sums.subtotal, 483710 - 36376);  // not summed, not converted
    EXPECT_EQ(q.sums.onRequest, 1);              // and not counted as without price

    // The quote's own currency decides, not the first line's.
    QuoteSettings s = q.settings;
    s.currency = "USD";
    ASSERT_EQ(quotes.storeSettings(s), "");
    q = quote();
    EXPECT_EQ(q.currency, "USD");
    EXPECT_EQ(q.problems.size(), 6u);  // every EUR item
    s.currency = "usd";
    EXPECT_EQ(quotes.storeSettings(s), "\"usd\" is not a currency code (three letters)");
}

// Numbers run per year through the documents folder, and a file made before quotes numbers its
// projects in the order they were made when it is opened.
TEST_F(QuoteTest, QuoteNumbersRunThroughTheFolder) {
    const QuoteSettings first = quote().settings;
    EXPECT_EQ(first.number, 1);
    EXPECT_EQ(quoteNumberText(first), "Q-" + std::to_string(first.year) + "-0001");
    ASSERT_TRUE(projects.createProject("Second site").ok());
    EXPECT_EQ(quotes.quoteOf(projects.projectNamed("Second site")->id)->settings.number, 2);
    // A copy of a project is a new quote with the source's terms; a deleted project's number is
    // not given again.
    StoreOutcome copy = projects.duplicateProject(projectId, "Harbour depot, phase 2");
    ASSERT_TRUE(copy.ok()) << copy.problem;
    const QuoteSettings copied = quotes.quoteOf(copy.id)->settings;
    EXPECT_EQ(copied.number, 3);
    EXPECT_EQ(copied.marginHundredths, 2500);
    EXPECT_EQ(copied.lineMargins, first.lineMargins);
    ASSERT_TRUE(projects.deleteProject(copy.id).ok());
    ASSERT_TRUE(projects.createProject("Third site").ok());
    EXPECT_EQ(quotes.quoteOf(projects.projectNamed("Third site")->id)->settings.number, 4);
    EXPECT_EQ(quoteNumberText(QuoteSettings{0, 2027, 42}), "Q-2027-0042");
    EXPECT_EQ(quoteNumberText(QuoteSettings{0, 2027, 12345}), "Q-2027-12345");

    // A file of the version before quotes: the quote tables gone and the schema version one back.
    Database& db = projects.database();
    ASSERT_EQ(db.exec("DROP TABLE ProjectQuote; DROP TABLE QuoteLineMargin; PRAGMA user_version = 2"), Database::kOk);
    projects.close();
    ASSERT_TRUE(projects.ensureOpen());
    EXPECT_EQ(projects.database().query("PRAGMA user_version").front().get("user_version").toInteger(), 3);
    EXPECT_EQ(quote().settings.number, 1);
    EXPECT_EQ(quotes.quoteOf(projects.projectNamed("Second site")->id)->settings.number, 2);
    EXPECT_EQ(quotes.quoteOf(projects.projectNamed("Third site")->id)->settings.number, 3);  // numbered afresh
}

}  // namespace
}  // namespace quellon
