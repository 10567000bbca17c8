/*
 * Gives a test a project priced from a known list under known terms, so that exact sums can be
 * asserted. SetUp() makes the project first, because settings and line margins belong to its id,
 * and imports the items before roles name their codes.
 */
#pragma once
// The worked example's project (docs/projects.md) with the price list and quote settings of
// docs/quote.md's worked example.

#include "projects/ProjectFixture.h"
#include "quote/QuoteDataController.h"

namespace quellon::test {

class QuoteFixture : public ProjectFixture {
protected:
    QuoteDataController& quotes = *app->QuoteDataController;
    long long projectId = 0;

    void SetUp() override {
        ProjectFixture::SetUp();
        ASSERT_TRUE(quotes.ensureOpen()) << quotes.problem();
        projectId = makeProject("Harbour depot", sampleGroups());
        Project p = *projects.project(projectId);
        p.customer = "Port of Harbour Ltd";
        ASSERT_TRUE(projects.updateProject(p).ok());
        // Unit prices are in minor units: 9830 is 98.30 EUR. The project's P-300 gets no item
        // here, which leaves its line on request.
        ASSERT_TRUE(quotes.prices()
                        .import({{"D-100", "Car park dome", 9830, "EUR"},
                                 {"B-200", "Fence bullet", 21000, "EUR"},
                                 {"HDD-4", "Surveillance disk 4 TB", 8990, "EUR"},
                                 {"SW-8P", "PoE switch, 8 ports, 120 W", 14550, "EUR"},
                                 {"NVR-100", "Recording PC, 100 Mbps", 89900, "EUR"},
                                 {"CAB-M", "Network cable Cat 6, per metre", 58, "EUR"},
                                 {"LAB-H", "Installation, per hour", 4519, "EUR"}},
                                PriceImportMode::Replace)
                        .ok());
        PriceStore& prices = quotes.prices();
        ASSERT_TRUE(prices.setRole("Disk 4 TB", "HDD-4").ok());
        ASSERT_TRUE(prices.setRole("PoE switch 8 ports", "SW-8P").ok());
        ASSERT_TRUE(prices.setRole("Recording PC 100 Mbps", "NVR-100").ok());
        ASSERT_TRUE(prices.setRole(kCableRole, "CAB-M").ok());
        ASSERT_TRUE(prices.setRole(kLabourRole, "LAB-H").ok());

        QuoteSettings s = quote().settings;
        // Percentages are in hundredths, metres and hours in thousandths: 2500 is 25 %, 7500 is
        // 7.5 h.
        s.marginHundredths = 2500;
        s.discountHundredths = 700;
        s.taxHundredths = 1900;
        s.cableMetresPerCameraMilli = 25'000;
        s.cableSlackHundredths = 1000;
        s.labourHoursMilli = 7500;
        ASSERT_EQ(quotes.storeSettings(s), "");
        // Takes the place of the general 25 % on this line: 21000 x 1.30 = 27300 a camera. Labour,
        // at 0, stays at cost.
        ASSERT_EQ(quotes.setLineMargin(projectId, "model:B-200", 3000), "");
        ASSERT_EQ(quotes.setLineMargin(projectId, kLabourRole, 0), "");
    }

    Quote quote() {
        std::optional<Quote> q = quotes.quoteOf(projectId);
        EXPECT_TRUE(q);
        return q ? *q : Quote{};
    }

    // The pointer goes into quote.lines, so the caller must keep the Quote in a variable while
    // using it; null means no such line.
    static const QuoteLine* lineOf(const Quote& quote, const std::string& key) {
        for (const QuoteLine& line : quote.lines)
            if (line.key == key) return &line;
        return nullptr;
    }
};

}  // namespace quellon::test
