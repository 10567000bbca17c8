// The technical-support form in a real browser: Debian's chromium, headless, driven by
// support-form.js (puppeteer-core) through the form at the address the app builds, served by the
// maker's server running in this process. Checks what was stored and the pages the browser showed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "SupportForm.h"
#include "TestSupport.h"
#include "about/ContactViewController.h"
#include "platform/Database.h"
#include "platform/Value.h"
#include "records/AppConstant.h"
#include "update/FeedTestSupport.h"

namespace quellon::test {
namespace {

// The first executable file called `name` in a folder of PATH; empty when there is none.
std::filesystem::path findInPath(const std::string& name) {
    // PATH may be unset, and a stream can't be built from a null pointer, so it then reads as
    // empty text, the loop body never runs and the result is the empty path.
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        std::filesystem::path candidate = std::filesystem::path(folder) / name;
        // An empty entry, as between the colons of "/bin::/usr/bin", is passed over: joined with
        // the name it would give a bare relative path, looked up in the current folder.
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

using Fields = std::vector<std::pair<std::string, std::string>>;

// One submission and the page it must lead to. The name also names the driver's files under out_
// ("sent.result", "sent.txt", "sent.html"), so it has to be unique and fit for a file name.
struct BrowserCase {
    std::string name;
    Fields fields;
    bool direct;     // set the values into the page with the browser's own checks off
    int status;      // of the page shown after sending
    std::vector<std::string> shownText;  // each is in the text of that page
    std::vector<std::string> shownHtml;  // each is in its markup (values kept in the form)
};

// Lays the changes over a form the server accepts, so a case spells out just what it is about.
// Fields keep their place and are matched by name: {{"name", "   "}} blanks the name and leaves
// the other three, while a change under a name not in the list is dropped without notice.
Fields completeFields(Fields changes) {
    Fields fields = {{"name", "Ana Ruiz"},
                     {"email", "ana@example.com"},
                     {"subject", "Lens for a car park"},
                     {"description", "Which lens covers 20 m at the gate?\nThe camera hangs 4 m high."}};
    for (auto& [name, value] : changes)
        for (auto& field : fields)
            if (field.first == name) field.second = value;
    return fields;
}

// The script name and subject are typed in, looked for in the page's text and compared with the
// stored row, hence one constant for all three uses.
const std::string kScriptName = "<script>alert('name')</script>";
const std::string kScriptSubject = "<img src=x onerror=alert(1)> & \"quotes\"";
// Starts by closing the textarea it is put back into: written into the page unescaped, the script
// behind it would become markup and run.
const std::string kScriptDescription = "</textarea><script>alert(3)</script>";

const std::vector<BrowserCase>& cases() {
    // The order counts: refused requests take no number, so "sent" shows 1 and "script" shows 2
    // although two refused cases stand between them. "oversized" is one character over the limit,
    // 4000 + 1 = 4001, and its expected text has both numbers written out, so it must change along
    // with kMaxDescriptionLength.
    static const std::vector<BrowserCase> table = {
        {"sent", completeFields({}), false, 200,
         {"Thank you, Ana Ruiz. Your request number is 1.", "We will answer at ana@example.com.",
          "Lens for a car park", "QuellonforAndroid 1.1.0.100"},
         {}},
        {"empty-name", completeFields({{"name", "   "}, {"description", kScriptDescription}}), true, 400,
         {"The request was not sent.", "Please enter your name."},
         {"value=\"ana@example.com\"", "&lt;/textarea&gt;&lt;script&gt;alert(3)&lt;/script&gt;</textarea>"}},
        {"oversized", completeFields({{"description", std::string(feed::kMaxDescriptionLength + 1, 'x')}}), true, 400,
         {"Description is too long: 4001 characters, at most 4000."},
         {}},
        {"script", completeFields({{"name", kScriptName}, {"subject", kScriptSubject}}), false, 200,
         {"Thank you, " + kScriptName + ". Your request number is 2.", kScriptSubject},
         {}},
    };
    return table;
}

// Reads "key=value" lines, splitting at the first '=', so a value may hold further ones: "a=b=c"
// gives "b=c" under "a". Lines without '=' are ignored, a repeated key keeps its last value, and a
// file that can't be read gives an empty map.
std::map<std::string, std::string> readResult(const std::filesystem::path& file) {
    std::map<std::string, std::string> result;
    std::stringstream lines(readFile(file).value_or(""));
    std::string line;
    while (std::getline(lines, line)) {
        auto equals = line.find('=');
        if (equals != std::string::npos) result[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return result;
}

class SupportFormBrowserTest : public ::testing::Test {
protected:
    // A missing chromium skips the test, while a missing node or puppeteer-core fails it; either
    // way gtest leaves out the test body, so runDriver is not reached with an empty program path.
    void SetUp() override {
        chromium_ = findInPath("chromium");
        if (chromium_.empty()) chromium_ = findInPath("chromium-browser");
        if (chromium_.empty())
            GTEST_SKIP() << "chromium is not installed (scripts/bootstrap.sh installs it): the support form was not "
                            "tried in a browser";
        node_ = findInPath("node");
        ASSERT_FALSE(node_.empty()) << "node is not installed: run scripts/bootstrap.sh";
        ASSERT_TRUE(std::filesystem::exists(modules_ / "puppeteer-core"))
            << "puppeteer-core is missing from " << modules_ << ": the ctest browser.setup installs it";
    }

    // Sends every case through the browser; the driver's log, or "" when it ran through.
    std::string runDriver(const std::string& url) {
        std::string json = "[";
        for (const BrowserCase& c : cases()) {
            // A length above 1 means that an object already follows the "[", so a comma is due.
            if (json.size() > 1) json += ",";
            json += "{\"name\":" + jsonString(c.name) + ",\"direct\":" + (c.direct ? "true" : "false");
            // There is one screenshot path, so one case alone is given it.
            if (c.name == "sent") json += ",\"screenshot\":" + jsonString(screenshot_.string());
            json += ",\"fields\":{";
            for (size_t i = 0; i < c.fields.size(); ++i)
                json += (i ? "," : "") + jsonString(c.fields[i].first) + ":" + jsonString(c.fields[i].second);
            json += "}}";
        }
        writeFile(root_ / "cases.json", json + "]");
        std::filesystem::create_directories(screenshot_.parent_path());
        const std::filesystem::path log = root_ / "driver.log";
        // NODE_PATH lets node find puppeteer-core in the build folder; by itself it would look in
        // node_modules folders beside and above the script.
        int status = runProgram({node_.string(), (sourceDir() / "tests" / "browser" / "support-form.js").string(),
                                 "--chromium", chromium_.string(), "--url", url, "--cases",
                                 (root_ / "cases.json").string(), "--out", out_.string()},
                                log, {"NODE_PATH=" + modules_.string()});
        // The text starts with the status, so a failure can't pass for success even when the log
        // is empty or unreadable.
        return status == 0 ? "" : "driver status " + std::to_string(status) + ": " + readFile(log).value_or("");
    }

    // Declared first because members are initialised in order of declaration and out_ is built
    // from it. modules_ and screenshot_ lie under the build folder instead.
    TempDir root_;
    std::filesystem::path out_ = root_ / "shown";
    std::filesystem::path modules_ = binaryDir() / "browser" / "node_modules";
    std::filesystem::path screenshot_ = binaryDir() / "screenshots" / "support-form.png";
    std::filesystem::path chromium_;
    std::filesystem::path node_;
};

TEST_F(SupportFormBrowserTest, FormFilledFromTheAppsAddressStoresWhatPassesAndEscapesEverything) {
    std::filesystem::create_directories(root_ / "feed");
    const std::filesystem::path supportDb = root_ / "support.db";
    // Held by pointer so that the test can end the server before it reads the database.
    auto server = std::make_unique<FeedServerFixture>(root_ / "feed", feed::Options{}, supportDb);

    AppOptions options = AppOptions::forTest(testDirectories(root_.path()));
    options.serverUrl = server->baseUrl();
    // Has to be set before App is built from the options; the form's model is expected to end in
    // this name, "QuellonforAndroid".
    options.platform = "Android";
    App app(options);
    app.start();  // takes the platform name
    const std::string url = ContactViewController::supportFormAddress(app.screen, *app.DataController, app.http);

    // The checks below read the driver's files, so a failed run ends the test here, with the log
    // in the message.
    ASSERT_EQ(runDriver(url), "");
    for (const BrowserCase& c : cases()) {
        SCOPED_TRACE(c.name);
        // Not const, because operator[] adds an absent key with empty text. A missing entry
        // therefore fails its check: "" equals neither a status nor "0".
        auto result = readResult(out_ / (c.name + ".result"));
        EXPECT_EQ(result["formModel"], "QuellonforAndroid");
        EXPECT_EQ(result["formFirmware"], HALMORA_APP_VERSION);
        EXPECT_EQ(result["status"], std::to_string(c.status));
        EXPECT_EQ(result["dialogs"], "0");
        EXPECT_EQ(result["injected"], "0");
        const std::string text = readFile(out_ / (c.name + ".txt")).value_or("");
        for (const std::string& shown : c.shownText) EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
        const std::string html = readFile(out_ / (c.name + ".html")).value_or("");
        for (const std::string& shown : c.shownHtml) EXPECT_NE(html.find(shown), std::string::npos) << shown << "\n" << html;
    }
    EXPECT_TRUE(std::filesystem::exists(screenshot_));

    // Only the two accepted submissions are stored, exactly as typed, and outlive the server.
    server.reset();
    Database db;
    ASSERT_EQ(db.open(supportDb.string(), Database::OpenMode::ReadOnly), Database::kOk);
    // Ordering by id fixes which row is which: rows[0] is "sent" and rows[1] is "script".
    Rows rows = db.query("SELECT model, firmware, name, email, subject, description FROM SupportRequest ORDER BY id");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text("model"), "QuellonforAndroid");
    EXPECT_EQ(rows[0].text("firmware"), HALMORA_APP_VERSION);
    EXPECT_EQ(rows[0].text("name"), "Ana Ruiz");
    // A browser submits a textarea's line break as CR LF, so this also requires that the break is
    // stored as LF alone.
    EXPECT_EQ(rows[0].text("description"), "Which lens covers 20 m at the gate?\nThe camera hangs 4 m high.");
    // Compared with the raw text: escaping belongs to writing the page, and an "&lt;" in the
    // database would fail here.
    EXPECT_EQ(rows[1].text("name"), kScriptName);
    EXPECT_EQ(rows[1].text("subject"), kScriptSubject);
}

}  // namespace
}  // namespace quellon::test
