// The quote's two documents read back: the customer's PDF through pdftotext and its CSV through
// Python's csv module hold the lines and the totals and nothing of cost or margin; the internal
// sheet holds both; a quote in two currencies is not written.

#include <fstream>
#include <sstream>

#include "app/ExportCommand.h"
#include "export/ExportRun.h"
#include "export/ExportSources.h"
#include "export/ProjectExport.h"
#include "export/QuoteExport.h"
#include "quote/QuoteFixture.h"

namespace quellon {
namespace {

namespace fs = std::filesystem;

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

class QuoteDocumentTest : public test::QuoteFixture {
protected:
    int exportTo(const fs::path& out, bool internal) {
        ExportRequest request;
        request.subject = ExportRequest::Subject::Quote;
        request.project = "harbour depot ";
        request.internal = internal;
        return test::exportInto(std::move(request), out, root.path(), lastError);
    }
    std::string pdfText(const fs::path& pdf) { return test::pdfText(pdf, root / "program.log"); }
    // Every row of the CSV as Python's csv module reads it, its cells joined by "|", without the
    // empty cells that pad a short row to the widest table.
    std::string csvCells(const fs::path& csv) {
        const char* script =
            "import csv, sys\n"
            "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
            "    for row in csv.reader(f, strict=True):\n"
            "        while row and row[-1] == '': row.pop()\n"
            "        print('|'.join(row))\n";
        return test::programOutput({"/usr/bin/python3", "-c", script, csv.string()}, root / "program.log");
    }

    std::string lastError;
    // What only the reseller may read: the words, the unit costs of the lines with a margin,
    // the cost and the profit in total.
    const std::vector<std::string> internalOnly = {"cost", "margin", "profit", "98.30", "210.00", "89.90",
                                                   "145.50", "899.00", "0.58", "3902.37", "596.13"};
};

TEST_F(QuoteDocumentTest, TheCustomersPdfHasTheQuoteAndNoCostOrMargin) {
    const fs::path pdf = root / "quote.pdf";
    ASSERT_EQ(exportTo(pdf, false), 0) << lastError;
    const std::string text = pdfText(pdf);
    const QuoteSettings s = quote().settings;
    for (const std::string& shown : {quoteNumberText(s), std::string("Port of Harbour Ltd"), std::string("Valid until"),
                                     validUntil(s), std::string("price on request"), std::string("Car park dome"),
                                     std::string("122.88"), std::string("983.04"), std::string("358 m"), std::string("7.5 h"),
                                     std::string("4837.10"), std::string("338.60"), std::string("854.72"),
                                     std::string("5353.22"), std::string("1 item has no price")})
        EXPECT_NE(text.find(shown), std::string::npos) << shown;
    for (const std::string& hidden : internalOnly) EXPECT_EQ(lower(text).find(hidden), std::string::npos) << hidden;
    // The first page, as a picture for the gallery.
    const fs::path picture = test::binaryDir() / "screenshots" / "quote" / "quote-pdf";
    fs::create_directories(picture.parent_path());
    EXPECT_EQ(test::runProgram({"/usr/bin/pdftoppm", "-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile",
                                pdf.string(), picture.string()},
                               root / "pdftoppm.log"),
              0);
}

TEST_F(QuoteDocumentTest, TheCustomersCsvHasTheQuoteAndNoCostOrMargin) {
    const fs::path csv = root / "quote.csv";
    ASSERT_EQ(exportTo(csv, false), 0) << lastError;
    const std::string cells = csvCells(csv);
    for (const char* row : {"Lines|columns|Item|Description|Quantity|Unit price (EUR)|Line total (EUR)",
                            "Lines||D-100|Car park dome|8|122.88|983.04",
                            "Lines||P-300|Gate PTZ|1|price on request|price on request",
                            "Lines||CAB-M|Network cable Cat 6, per metre|358 m|0.73|261.34",
                            "Totals||Discount (7 %) (EUR)|338.60", "Totals||Tax (19 %) (EUR)|854.72",
                            "Totals||Total (EUR)|5353.22"})
        EXPECT_NE(cells.find(std::string(row) + "\n"), std::string::npos) << row;
    for (const std::string& hidden : internalOnly) EXPECT_EQ(lower(cells).find(hidden), std::string::npos) << hidden;
}

TEST_F(QuoteDocumentTest, TheInternalSheetHasCostMarginAndProfit) {
    const fs::path csv = root / "internal.csv";
    ASSERT_EQ(exportTo(csv, true), 0) << lastError;
    const std::string cells = csvCells(csv);
    for (const char* row : {"Lines||D-100|Car park dome|8|98.30|25|122.88|786.40|983.04|196.64",
                            "Lines||B-200|Fence bullet|4|210.00|30|273.00|840.00|1092.00|252.00",
                            "Totals||Cost (EUR)|3902.37", "Totals||Profit (EUR)|596.13"})
        EXPECT_NE(cells.find(std::string(row) + "\n"), std::string::npos) << row;
    const fs::path pdf = root / "internal.pdf";
    ASSERT_EQ(exportTo(pdf, true), 0) << lastError;
    EXPECT_NE(pdfText(pdf).find("596.13"), std::string::npos);
}

TEST_F(QuoteDocumentTest, AQuoteInTwoCurrenciesIsNotWritten) {
    ASSERT_TRUE(quotes.prices().setItem({"HDD-4", "Disk", 9900, "USD"}).ok());
    const fs::path pdf = root / "quote.pdf";
    EXPECT_EQ(exportTo(pdf, false), 1);
    EXPECT_EQ(lastError,
              "quellon export: the quote of \"Harbour depot\" cannot be written: HDD-4 is priced in USD, the quote is in "
              "EUR\n");
    EXPECT_FALSE(fs::exists(pdf));
}

// Writing the quote among the reports: a file the system refuses (here a path longer than it
// takes, in a documents folder nested that deep) comes back as the reason, not as an exception
// out of the project screen; a folder where the file would go is left alone.
TEST_F(QuoteDocumentTest, AQuoteThatCannotBeWrittenAmongTheReportsGivesTheReason) {
    fs::path deep = root.path();
    // The reports folder (documents/Quellon) still fits the system's path limit; the quote's file
    // in it does not.
    while (deep.string().size() + 200 < 4060) deep /= std::string(199, 'd');
    deep /= std::string(4070 - deep.string().size() - 1, 'e');
    fs::create_directories(deep);
    const fs::path inPlace = root / "docs" / "Quellon" / "Harbour depot quote.pdf";
    fs::create_directories(inPlace);
    struct Case {
        const char* what;
        fs::path documents;
        std::string problemStart;
    } cases[] = {
        {"path too long", deep, "cannot write " + (deep / "Quellon" / "Harbour depot quote.pdf").string() + ": "},
        {"folder in place", root / "docs", inPlace.string() + " is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScopedEnv folder("XDG_DOCUMENTS_DIR", c.documents.string());
        std::string problem;
        std::optional<fs::path> written;
        EXPECT_NO_THROW(written = exportProjectQuote(app->exportSources(), projectId, QuoteAudience::Customer, &problem));
        EXPECT_FALSE(written);
        EXPECT_EQ(problem.substr(0, c.problemStart.size()), c.problemStart);
    }
    EXPECT_TRUE(fs::is_directory(inPlace));
    EXPECT_TRUE(app->native.openedDocuments().empty());
}

TEST(QuoteArgumentsTest, QuoteTakesOneNameAndInternalBelongsToIt) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
        bool internal;
    } cases[] = {
        {{"export", "quote", "Harbour depot", "--internal", "--out", "q.pdf"}, "", true},
        {{"export", "quote", "Harbour depot", "--out", "q.csv"}, "", false},
        {{"export", "quote", "--out", "q.csv"}, "quote takes one project name (in quotes when it has blanks)", false},
        {{"export", "project", "Harbour depot", "--internal", "--out", "q.csv"}, "--internal belongs to quote", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        ExportArguments parsed = parseExportArguments(c.args);
        EXPECT_EQ(parsed.error, c.error);
        if (c.error.empty()) {
            ASSERT_TRUE(parsed.request);
            EXPECT_EQ(parsed.request->subject, ExportRequest::Subject::Quote);
            EXPECT_EQ(parsed.request->internal, c.internal);
        }
    }
}

}  // namespace
}  // namespace quellon
