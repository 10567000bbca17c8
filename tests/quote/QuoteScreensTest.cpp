// The quote on the running app: the project screen's quote section shows the priced lines, the
// total and how many items have no price, and follows a term typed in; the Prices screen lists
// the list and takes an item for a derived line and a new price.

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "ShellSupport.h"
#include "calculators/CalculatorScreenSupport.h"
#include "catalogue/ProductDataController.h"
#include "projects/ProjectDataController.h"
#include "projects/ProjectViewController.h"
#include "quote/PricesViewController.h"
#include "quote/QuoteDataController.h"
#include "quote/QuoteSection.h"

namespace quellon {
namespace {

class QuoteScreens : public test::CalculatorScreenTest {
protected:
    void SetUp() override {
        CalculatorScreenTest::SetUp();
        ProjectDataController& projects = *app->ProjectDataController;
        ASSERT_TRUE(projects.ensureOpen());
        const Row& product = app->DataController->getProductListData().front();
        model = product.text("ModelNO");
        StoreOutcome created = projects.createProject("Harbour depot");
        ASSERT_TRUE(created.ok());
        projectId = created.id;
        ProjectGroup cameras;
        cameras.modelNo = model;
        cameras.productName = product.text("ProductName");
        cameras.productClass = "Network Camera";
        cameras.quantity = 8;
        ASSERT_TRUE(projects.addGroup(projectId, cameras).ok());

        QuoteDataController& quotes = *app->QuoteDataController;
        ASSERT_TRUE(quotes.ensureOpen());
        ASSERT_TRUE(quotes.prices()
                        .import({{model, "Dome camera", 10000, "EUR"}, {"CAB-M", "Network cable, per metre", 58, "EUR"}},
                                PriceImportMode::Replace)
                        .ok());
        QuoteSettings s = *quoteSettings();
        s.marginHundredths = 1000;
        s.cableMetresPerCameraMilli = 25'000;
        ASSERT_EQ(quotes.storeSettings(s), "");
        projects.showProject(projectId);
        scenes().changeScene({"ProjectViewController", "Harbour depot"}, {});
        test::settle(*app);
    }
    std::optional<QuoteSettings> quoteSettings() {
        std::optional<Quote> q = app->QuoteDataController->quoteOf(projectId);
        return q ? std::optional<QuoteSettings>(q->settings) : std::nullopt;
    }
    // The project screen is longer than scrollToRow looks: drag on until the row shows.
    bool reach(const std::string& label) {
        if (labelInView(label)) return true;
        scrollToTop();
        for (int page = 0; page < 40; ++page) {
            if (labelInView(label)) return true;
            const double before = listY();
            slowDrag(600, 300);
            if (listY() == before) return labelInView(label);
        }
        return false;
    }
    // Whether the project screen shows `text` anywhere, dragging through it from its start.
    bool seen(const std::string& text) {
        scrollToTop();
        for (int page = 0; page < 40; ++page) {
            if (screenHas(text)) return true;
            const double before = listY();
            slowDrag(600, 300);
            if (listY() == before) return screenHas(text);
        }
        return false;
    }
    std::optional<std::string> valueOf(const std::string& label) {
        if (!reach(label)) return std::nullopt;
        return valueBeside(*rowLabel(label), 40);
    }
    bool tapFar(const std::string& label) {
        if (!reach(label)) return false;
        tapCentre(*rowLabel(label)->object);
        test::settle(*app);
        return true;
    }
    bool typeInto(const std::string& row, const std::string& text) {
        if (!tapFar(row) || !popUp()) return false;
        popUp()->field->setText("");
        return typeAndOK(text);
    }

    std::string model;
    long long projectId = 0;
};

TEST_F(QuoteScreens, TheQuoteSectionShowsThePricedLinesAndFollowsATerm) {
    // 8 cameras at 100.00 + 10 %; the PoE switches the totals count and the cable (220 m with the
    // slack) have no item chosen yet.
    EXPECT_EQ(valueOf("Total"), "880.00 EUR");
    EXPECT_TRUE(seen("8 × "));
    EXPECT_TRUE(seen(model + " · 110.00 each · 880.00 EUR"));
    EXPECT_TRUE(seen("2 × PoE switch 8 ports"));
    slowDrag(500, 400);  // the lines and the sums under them
    saveScreenshot("quote/project-quote-section.png");
    EXPECT_TRUE(seen("220 m × Cable (m)"));
    EXPECT_TRUE(seen("no item chosen · price on request"));
    EXPECT_TRUE(seen("2 items have no price"));


    ASSERT_TRUE(typeInto("Margin on cost (%)", "25.5"));
    test::settle(*app);
    EXPECT_EQ(quoteSettings()->marginHundredths, 2550);
    EXPECT_EQ(valueOf("Total"), "1,004.00 EUR");  // 125.50 each

    // A term that cannot be taken is refused in the pop-up and nothing changes.
    ASSERT_TRUE(typeInto("Discount (%)", "101"));
    EXPECT_TRUE(popUp());
    EXPECT_EQ(toastText(), "A percentage from 0 to 100 (two decimals at most)");
    EXPECT_EQ(quoteSettings()->discountHundredths, 0);
    popUp()->field->setText("");
    ASSERT_TRUE(typeAndOK("5"));
    test::settle(*app);

    // Export quote writes the customer's PDF among the reports and opens it.
    const std::filesystem::path documents = root / "My Documents";
    test::ScopedEnv folder("XDG_DOCUMENTS_DIR", documents.string());
    ASSERT_TRUE(tapFar(ProjectViewController::kExportQuoteLabel));
    const std::filesystem::path written = documents / "Quellon" / "Harbour depot quote.pdf";
    EXPECT_TRUE(std::filesystem::is_regular_file(written));
    ASSERT_FALSE(app->native.openedDocuments().empty());
    EXPECT_EQ(app->native.openedDocuments().back(), written.string());
}

TEST_F(QuoteScreens, ThePricesScreenMapsADerivedLineAndEditsAPrice) {
    ASSERT_TRUE(tapFar(QuoteSection::kPricesLabel));
    ASSERT_EQ(app->sceneManager.currentScene(), PricesViewController::kScenePath);
    EXPECT_EQ(rowValue("Items on the list"), "2");
    EXPECT_EQ(rowValue("Cable (m)"), "none");

    ASSERT_TRUE(typeInto("Cable (m)", "NO-SUCH"));
    EXPECT_EQ(toastText(), "The list has no item \"NO-SUCH\"");
    popUp()->field->setText("");
    ASSERT_TRUE(typeAndOK("cab-m"));  // the list's own spelling is kept
    test::settle(*app);
    EXPECT_EQ(rowValue("Cable (m)"), "CAB-M");
    waitOutToast();
    saveScreenshot("quote/prices.png");

    ASSERT_TRUE(tapRow(model));
    ASSERT_TRUE(app->native.currentAlert());
    ASSERT_TRUE(app->native.pressAlertButton("Price"));
    driver().advance(100);
    ASSERT_TRUE(popUp());
    popUp()->field->setText("");
    ASSERT_TRUE(typeAndOK("-5"));
    EXPECT_EQ(toastText(), "The price is negative");
    popUp()->field->setText("");
    ASSERT_TRUE(typeAndOK("120,50"));
    test::settle(*app);
    EXPECT_EQ(app->QuoteDataController->prices().item(model)->unitPrice, 12050);

    // Back on the project: the cable is priced now; only the switches are without a price.
    ASSERT_TRUE(tapBarButton("back"));
    test::settle(*app);
    ASSERT_EQ(app->sceneManager.currentScene(), "ProjectViewController");
    EXPECT_EQ(valueOf("Total"), "1,201.20 EUR");  // 8 x 132.55 + 220 x 0.64
    EXPECT_TRUE(seen("1 item has no price"));
}

// Import from the screen: a refused file says its line and reason and changes nothing; a good
// one merged keeps the items it does not name.
TEST_F(QuoteScreens, ThePricesScreenImportsAFileOrSaysWhyNot) {
    const std::filesystem::path bad = root / "bad.csv";
    const std::filesystem::path good = root / "good.csv";
    {
        std::ofstream(bad) << "code;unit price;currency\nMNT;12,50;EUR\nMNT;13,00;EUR\n";
        std::ofstream(good) << "code;description;unit price;currency\nMNT;Wall mount;12,50;EUR\n";
    }
    ASSERT_TRUE(tapFar(QuoteSection::kPricesLabel));
    for (const auto& [file, button] : {std::pair{bad, "Replace"}, std::pair{good, "Merge"}}) {
        SCOPED_TRACE(file.filename().string());
        ASSERT_TRUE(tapFar("Import CSV…"));
        ASSERT_TRUE(popUp());
        ASSERT_TRUE(typeAndOK(file.string()));
        test::settle(*app);
        ASSERT_TRUE(app->native.currentAlert());
        ASSERT_TRUE(app->native.pressAlertButton(button));
        test::settle(*app);
        if (file != bad) continue;
        ASSERT_TRUE(app->native.currentAlert());
        EXPECT_EQ(app->native.currentAlert()->message,
                  "Nothing was imported: line 3: the code \"MNT\" is already on line 2");
        EXPECT_EQ(app->QuoteDataController->prices().itemCount(), 2u);
        ASSERT_TRUE(app->native.pressAlertButton("OK"));
    }
    EXPECT_EQ(app->QuoteDataController->prices().itemCount(), 3u);  // the two, and the mount merged
    EXPECT_EQ(valueOf("Items on the list"), "3");
}

// Where the platform shares files (the browser), both of the quote's documents are handed to it
// as PDFs under the project's name, and nothing is written among the reports or opened.
TEST_F(QuoteScreens, WhereThePlatformSharesFilesTheQuoteAndTheInternalSheetAreHandedToIt) {
    const std::filesystem::path documents = root / "My Documents";
    test::ScopedEnv folder("XDG_DOCUMENTS_DIR", documents.string());
    std::map<std::string, std::string> shared;
    app->native.setFileSharer([&shared](const std::string& name, const std::string& mime, const std::string& bytes) {
        shared[name + " " + mime] = bytes;
    });
    ASSERT_TRUE(tapFar(ProjectViewController::kExportQuoteLabel));
    ASSERT_TRUE(tapFar(ProjectViewController::kExportInternalLabel));
    ASSERT_EQ(shared.size(), 2u);
    EXPECT_EQ(shared["Harbour depot quote.pdf application/pdf"].substr(0, 5), "%PDF-");
    EXPECT_EQ(shared["Harbour depot internal sheet.pdf application/pdf"].substr(0, 5), "%PDF-");
    EXPECT_FALSE(std::filesystem::exists(documents / "Quellon"));
    EXPECT_TRUE(app->native.openedDocuments().empty());
}

}  // namespace
}  // namespace quellon
