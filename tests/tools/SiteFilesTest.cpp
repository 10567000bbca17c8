// The feed server's web site: its files compressed as the browser accepts, and the validators
// that let a browser that holds a file keep it without downloading it again.

#include "SiteFiles.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "FeedServer.h"
#include "TestSupport.h"
#include "update/FeedTestSupport.h"

namespace quellon::test {
namespace {

using feed::ContentCoding;

TEST(SiteFilesCodingTest, TheAcceptedCodingOfHigherWeightWinsAndZeroRefuses) {
    struct Case {
        const char* acceptEncoding;
        bool brotliReady;
        ContentCoding expected;
    } cases[] = {
        {"", true, ContentCoding::Identity},
        {"identity", true, ContentCoding::Identity},
        {"gzip, deflate, br", true, ContentCoding::Brotli},
        {"gzip, deflate, br", false, ContentCoding::Gzip},  // brotli not made yet
        {"br", false, ContentCoding::Identity},
        {"GZIP", true, ContentCoding::Gzip},
        {"br;q=0, gzip", true, ContentCoding::Gzip},
        {"gzip;q=0", true, ContentCoding::Identity},
        {"br;q=0.5, gzip;q=0.8", true, ContentCoding::Gzip},
        {"*", true, ContentCoding::Brotli},
        {"*;q=0", true, ContentCoding::Identity},
        {"gzip;q=0, *", false, ContentCoding::Identity},
        {"x-gzip", true, ContentCoding::Gzip},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.acceptEncoding);
        EXPECT_EQ(feed::acceptedCoding(c.acceptEncoding, c.brotliReady), c.expected);
    }
}

class SiteServingTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(root_ / "feed");
        std::filesystem::create_directories(site_);
        std::string script;
        for (int i = 0; i < 2000; ++i) script += "console.log('line " + std::to_string(i % 37) + "');\n";
        script_ = script;
        writeFile(site_ / "app.js", script_);
        writeFile(site_ / "icon.png", std::string(4000, 'p'));
        feed::Options options;
        options.site = site_;
        server_ = std::make_unique<FeedServerFixture>(root_ / "feed", options, root_ / "support.db");
        client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->server().port());
        client_->set_decompress(true);
    }

    httplib::Result get(const std::string& path, httplib::Headers headers) {
        return client_->Get(path.c_str(), headers);
    }
    // The answer for `acceptEncoding` once the server's brotli copies are made (a moment for files
    // this small).
    httplib::Result whenBrotliIsReady(const std::string& path) {
        for (int i = 0; i < 200; ++i) {
            auto res = get(path, {{"Accept-Encoding", "br, gzip"}});
            if (!res || res->get_header_value("Content-Encoding") == "br") return res;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return get(path, {{"Accept-Encoding", "br, gzip"}});
    }

    TempDir root_;
    std::filesystem::path site_ = root_ / "site";
    std::string script_;
    std::unique_ptr<FeedServerFixture> server_;
    std::unique_ptr<httplib::Client> client_;
};

TEST_F(SiteServingTest, SendsFilesCompressedAsAcceptedAndPicturesAsTheyAre) {
    struct Case {
        const char* path;
        const char* acceptEncoding;
        const char* contentEncoding;  // empty: none
        const char* etagTail;
    } cases[] = {
        {"/app.js", "gzip, deflate", "gzip", "-gzip\""},
        {"/app.js", "identity", "", "\""},
        {"/icon.png", "gzip, deflate", "", "\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.acceptEncoding);
        auto res = get(c.path, {{"Accept-Encoding", c.acceptEncoding}});
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->get_header_value("Content-Encoding"), c.contentEncoding);
        EXPECT_EQ(res->body, std::string(c.path) == "/app.js" ? script_ : std::string(4000, 'p'));
        const std::string etag = res->get_header_value("ETag");
        EXPECT_EQ(etag.front(), '"') << "a strong tag: " << etag;
        EXPECT_TRUE(etag.size() > 32 && etag.compare(etag.size() - std::strlen(c.etagTail), std::string::npos,
                                                     c.etagTail) == 0) << etag;
        EXPECT_FALSE(res->get_header_value("Last-Modified").empty());
        if (*c.contentEncoding)
            EXPECT_LT(std::stoul(res->get_header_value("Content-Length")), script_.size() / 10);
    }
    auto gzip = get("/app.js", {{"Accept-Encoding", "gzip"}});
    ASSERT_TRUE(gzip);
    EXPECT_EQ(gzip->get_header_value("Vary"), "Accept-Encoding");

    auto brotli = whenBrotliIsReady("/app.js");
    ASSERT_TRUE(brotli);
    EXPECT_EQ(brotli->get_header_value("Content-Encoding"), "br");
    EXPECT_EQ(brotli->body, script_);
    EXPECT_NE(brotli->get_header_value("ETag"), gzip->get_header_value("ETag"));
}

TEST_F(SiteServingTest, AnswersNotModifiedWhileTheBrowsersCopyIsCurrent) {
    auto first = get("/app.js", {{"Accept-Encoding", "gzip"}});
    ASSERT_TRUE(first);
    const std::string etag = first->get_header_value("ETag");
    const std::string modified = first->get_header_value("Last-Modified");
    struct Case {
        const char* what;
        httplib::Headers headers;
        int status;
    } cases[] = {
        {"its tag", {{"If-None-Match", etag}}, 304},
        {"its tag in a list, weakly", {{"If-None-Match", "\"other\", W/" + etag}}, 304},
        {"any tag", {{"If-None-Match", "*"}}, 304},
        {"another tag", {{"If-None-Match", "\"0123\""}}, 200},
        {"the tag of another coding", {{"If-None-Match", etag}, {"Accept-Encoding", "identity"}}, 200},
        {"its time", {{"If-Modified-Since", modified}}, 304},
        {"an earlier time", {{"If-Modified-Since", "Mon, 01 Jan 2001 00:00:00 GMT"}}, 200},
        {"a time that is no date", {{"If-Modified-Since", "yesterday"}}, 200},
        {"another tag and its time: the tag decides", {{"If-None-Match", "\"0123\""}, {"If-Modified-Since", modified}},
         200},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.headers.count("Accept-Encoding")) c.headers.emplace("Accept-Encoding", "gzip");
        auto res = get("/app.js", c.headers);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        EXPECT_EQ(res->body.empty(), c.status == 304);
        EXPECT_FALSE(res->get_header_value("ETag").empty());
    }

    // A new build of the file: a new tag, and the old one no longer holds.
    writeFile(site_ / "app.js", script_ + "console.log('new');\n");
    auto changed = get("/app.js", {{"Accept-Encoding", "gzip"}, {"If-None-Match", etag}});
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->status, 200);
    EXPECT_EQ(changed->body, script_ + "console.log('new');\n");
    EXPECT_NE(changed->get_header_value("ETag"), etag);

    // The same bytes written again (a rebuild with no change) keep their tag.
    const std::string tag = changed->get_header_value("ETag");
    writeFile(site_ / "app.js", script_ + "console.log('new');\n");
    auto rewritten = get("/app.js", {{"Accept-Encoding", "gzip"}, {"If-None-Match", tag}});
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(rewritten->status, 304);
}

}  // namespace
}  // namespace quellon::test
