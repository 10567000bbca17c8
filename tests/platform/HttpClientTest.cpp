/*
 * Runs the download client against real local HTTP servers and checks the file left on disk, the
 * result handed to the listener and the requests the server saw. Most tests share a fixture that
 * fills a small feed folder, serves it and builds an app aimed at that server. A test sets faults
 * on the server, requests an address, then pumps the app until the listener has run, since answers
 * arrive on a later frame. The remaining tests bring their own servers: one that sends without
 * end, for the rate and time limits, and a TLS one for redirects.
 */
#include "platform/HttpClient.h"

#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <thread>

#include "TestSupport.h"
#include "update/FeedTestSupport.h"

namespace quellon::test {
namespace {

class HttpClientTest : public ::testing::Test {
protected:
    // The server has to exist before the app is built, because the app is given its base URL. The
    // picture is 8 + 5000 = 5008 bytes, and its header has a byte above 127 and both kinds of line
    // end, so any text conversion on the way would show.
    void SetUp() override {
        std::filesystem::create_directories(feed_ / "image");
        writeFile(feed_ / "Label.xml", "<Label><row><LabelID>1</LabelID></row></Label>");
        writeFile(feed_ / "hosted.xml", "<a>http://{{FEED_HOST}}/image/x.png</a>");
        writeFile(feed_ / "image" / "QN-1.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(5000, 'p'));
        server_ = std::make_unique<FeedServerFixture>(feed_);
        app_ = makeNetworkApp(root_, server_->baseUrl());
    }

    // Requests `url` into `name` of the temporary folder and waits for the answer; `maxBytes`
    // below 0 leaves the client's default cap.
    HttpResult fetch(const std::string& url, const std::string& name = "out.xml", int64_t maxBytes = -1) {
        std::optional<HttpResult> result;
        auto listener = [&](const HttpResult& r) { result = r; };
        if (maxBytes < 0) app_->http.request(url, name, BaseDir::Temporary, listener);
        else app_->http.request(url, name, BaseDir::Temporary, listener, maxBytes);
        EXPECT_FALSE(result) << "the answer must come on a later frame";
        EXPECT_TRUE(pumpUntil(*app_, [&] { return result.has_value(); }));
        return result.value_or(HttpResult{true, 0, "no answer", url});
    }
    std::string feedUrl(const std::string& name) { return server_->baseUrl() + feed::kFeedPath + name + "?t=1"; }
    std::optional<std::string> temp(const std::string& name) { return app_->files.read(name, BaseDir::Temporary); }
    // The names in the temporary folder.
    std::vector<std::string> tempNames() {
        std::vector<std::string> names;
        // The iterator throws when the folder does not exist, so something must have been written
        // there first. Its order is unspecified, which is why callers compare against a list of a
        // single name.
        for (const auto& entry : std::filesystem::directory_iterator(root_ / "tmp"))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // Declaration order matters: feed_ is built from root_, and destruction runs backwards, so the
    // app goes first, then the server, and the folder both work in goes last.
    TempDir root_;
    std::filesystem::path feed_ = root_ / "feed";
    std::unique_ptr<FeedServerFixture> server_;
    std::unique_ptr<App> app_;
};

TEST_F(HttpClientTest, DownloadsIntoTheNamedFileReplacingAnEarlierCopy) {
    app_->files.write("out.xml", BaseDir::Temporary, "an earlier copy, longer than the new one");
    HttpResult result = fetch(feedUrl("Label.xml"));
    EXPECT_FALSE(result.isError) << result.reason;
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(temp("out.xml"), "<Label><row><LabelID>1</LabelID></row></Label>");

    // Binary bodies arrive byte for byte; the host placeholder of text files names the server.
    EXPECT_FALSE(fetch(server_->baseUrl() + "/image/QN-1.png?t=5", "QN-1.png").isError);
    EXPECT_EQ(temp("QN-1.png"), readFile(feed_ / "image" / "QN-1.png"));
    EXPECT_FALSE(fetch(feedUrl("hosted.xml")).isError);
    // Only the placeholder changes: the scheme before it and the path after it arrive as they
    // stand in the feed file.
    EXPECT_EQ(temp("out.xml"), "<a>http://" + server_->server().hostPort() + "/image/x.png</a>");
}

TEST_F(HttpClientTest, FailuresAreErrorsAndLeaveTheEarlierCopy) {
    struct Case {
        const char* what;
        std::string url;
        std::string name;
        // A plain function pointer is enough because the lambdas capture nothing; null means the
        // server behaves and the address or the name is what makes the request fail.
        void (*fault)(feed::Options&);
    };
    const Case cases[] = {
        {"dropped connection", feedUrl("Label.xml"), "out.xml", [](feed::Options& o) { o.drop.insert("Label.xml"); }},
        {"body cut short", feedUrl("Label.xml"), "out.xml", [](feed::Options& o) { o.cutShort.insert("Label.xml"); }},
        {"error page", feedUrl("Label.xml"), "out.xml", [](feed::Options& o) { o.errorPage.insert("Label.xml"); }},
        {"missing file (404)", feedUrl("Nothing.xml"), "out.xml", nullptr},
        {"redirect without a Location", feedUrl("Label.xml"), "out.xml",
         [](feed::Options& o) {
             // The two settings work together: the error answer for this file gets status 302, a
             // redirect that gives the client nowhere to go, so it has to count as a failure and
             // not as a finished download.
             o.errorPage.insert("Label.xml");
             o.errorStatus = 302;
         }},
        {"nothing listening", refusedUrl("/web/product/xmlfiles/Label.xml"), "out.xml", nullptr},
        {"not http", "file:///etc/hostname", "out.xml", nullptr},
        {"name outside the folder", feedUrl("Label.xml"), "../escaped.xml", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Faults start from a fresh Options and are handed over even when the case has none, so
        // that no case runs with those of the one before.
        feed::Options faults;
        if (c.fault) c.fault(faults);
        server_->server().setFaults(faults);
        // Written anew for each case, so that a copy damaged by one case cannot affect the next.
        app_->files.write("out.xml", BaseDir::Temporary, "earlier");
        HttpResult result = fetch(c.url, c.name);
        EXPECT_TRUE(result.isError);
        EXPECT_FALSE(result.reason.empty());
        EXPECT_EQ(temp("out.xml"), "earlier");
        // The temporary folder is root_/tmp, so "../escaped.xml" would land exactly here if the
        // name were joined to the folder unchecked.
        EXPECT_FALSE(std::filesystem::exists(root_ / "escaped.xml"));
        // No half-written file is left behind.
        for (const auto& entry : std::filesystem::directory_iterator(root_ / "tmp"))
            EXPECT_EQ(entry.path().filename(), "out.xml");
    }
}

// A server can send without end, with or without announcing a length: the transfer stops at
// its cap, fails, and leaves neither a part file nor a changed earlier copy.
TEST_F(HttpClientTest, AnAnswerPastItsCapIsStoppedAndLeavesTheEarlierCopy) {
    const std::string url = server_->baseUrl() + "/image/QN-1.png?t=1";
    // The cap is inclusive: the picture has 5008 bytes, so a cap of 5007 fails and one of 5008
    // succeeds. The endless answer gets a cap of 1 << 20, or 1048576 bytes, and can only end by
    // being stopped there.
    const int64_t size = static_cast<int64_t>(readFile(feed_ / "image" / "QN-1.png")->size());
    struct Case {
        const char* what;
        bool endless;
        int64_t cap;
        bool fails;
    };
    const Case cases[] = {
        {"announced length over the cap", false, size - 1, true},
        {"announced length at the cap", false, size, false},
        {"no length and no end", true, 1 << 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        feed::Options faults;
        if (c.endless) faults.endless.insert("QN-1.png");
        server_->server().setFaults(faults);
        app_->files.write("pic.png", BaseDir::Temporary, "earlier");
        HttpResult result = fetch(url, "pic.png", c.cap);
        EXPECT_EQ(result.isError, c.fails);
        if (c.fails) {
            // The message quotes the cap of this very request, for example 5007 bytes in the first
            // case.
            EXPECT_EQ(result.reason, "the answer is longer than the limit of " + std::to_string(c.cap) + " bytes");
            EXPECT_EQ(temp("pic.png"), "earlier");
        } else {
            EXPECT_EQ(temp("pic.png"), readFile(feed_ / "image" / "QN-1.png"));
        }
        // Holds for success as well as failure: the part file is either renamed or removed, so one
        // name remains.
        EXPECT_EQ(tempNames(), std::vector<std::string>{"pic.png"});
    }
}

// Where another user can write (a shared temporary folder), links planted under the names a
// download uses must not make it write somewhere else: they are replaced, never followed.
TEST_F(HttpClientTest, APlantedLinkIsReplacedAndNeverWrittenThrough) {
    const std::filesystem::path victim = root_ / "victim.txt";
    writeFile(victim, "the user's own file");
    // The links are planted before any download has run, so the folder may not exist yet; an
    // existing one is no error.
    std::filesystem::create_directories(root_ / "tmp");
    // The first name is that of the part file, a dot, the target name and ".download"; the second
    // is the target itself. A link under either could lead the write to the victim.
    for (const char* name : {".out.xml.download", "out.xml"}) {
        SCOPED_TRACE(name);
        // The first round leaves a real out.xml, and create_symlink throws if the name is taken.
        // In the first round there is nothing to remove, which is no error.
        std::filesystem::remove(root_ / "tmp" / "out.xml");
        std::filesystem::create_symlink(victim, root_ / "tmp" / name);
        HttpResult result = fetch(feedUrl("Label.xml"));
        EXPECT_FALSE(result.isError) << result.reason;
        EXPECT_EQ(readFile(victim), "the user's own file");
        // Reading through a link would give the right bytes too, so the kind of file is checked
        // apart from its content.
        EXPECT_FALSE(std::filesystem::is_symlink(root_ / "tmp" / "out.xml"));
        EXPECT_EQ(temp("out.xml"), readFile(feed_ / "Label.xml"));
        EXPECT_EQ(tempNames(), std::vector<std::string>{"out.xml"});
    }
}

// A download's part file has a longer name than its target; a name whose part file the file
// system cannot hold is refused before anything is sent, as a name and not a network error.
TEST_F(HttpClientTest, ANameTooLongForItsPartFileIsRefusedBeforeAnyTransfer) {
    // With a NAME_MAX of 255 this gives 255 - 1 - 9 = 245 letters, so the part file's name is
    // exactly 255 long. One more letter makes it 256, although the target name alone, at 246,
    // would still fit.
    const std::string fits(NAME_MAX - std::string(".").size() - std::string(".download").size(), 'm');
    const std::string tooLong = fits + "m";
    EXPECT_TRUE(app_->http.canStore(fits, BaseDir::Temporary));
    std::string reason;
    EXPECT_FALSE(app_->http.canStore(tooLong, BaseDir::Temporary, &reason));
    EXPECT_EQ(reason, "\"" + tooLong + "\" is too long for a file name");
    EXPECT_FALSE(app_->http.canStore("../out.xml", BaseDir::Temporary));

    // An unchanged request count proves that the refusal came before the server was contacted;
    // status 0 goes with it, as there was no HTTP answer. The listener is given the same reason
    // that canStore() reports.
    const size_t served = server_->server().requests().size();
    HttpResult refused = fetch(feedUrl("Label.xml"), tooLong);
    EXPECT_TRUE(refused.isError);
    EXPECT_EQ(refused.status, 0);
    EXPECT_EQ(refused.reason, reason);
    EXPECT_EQ(server_->server().requests().size(), served);
    // The longest name allowed must also work in a real download, not just pass the check.
    EXPECT_FALSE(fetch(feedUrl("Label.xml"), fits).isError);
}

// Catalogue addresses are written by people: a space or a non-ASCII letter is sent encoded
// instead of failing the request as a malformed address.
TEST_F(HttpClientTest, BytesAnAddressCannotHoldAreSentPercentEncoded) {
    // The name holds a space and a two-byte UTF-8 letter. On the wire they become %20 and %C3%BC,
    // one escape per byte, and the server has to find the file under its plain name.
    writeFile(feed_ / "image" / "QN 1 \xc3\xbc.png", "picture with a space");
    HttpResult result = fetch(server_->baseUrl() + "/image/QN 1 \xc3\xbc.png?t=1", "QN-1.png");
    EXPECT_FALSE(result.isError) << result.reason;
    EXPECT_EQ(temp("QN-1.png"), "picture with a space");
    EXPECT_EQ(app_->http.requestedUrls().back(), server_->baseUrl() + "/image/QN%201%20%C3%BC.png?t=1");

    // Encoding must leave a finished address alone: the existing %20 does not become %2520, and
    // characters with a meaning in addresses, such as ? & = [ ] ; $ and #, stay. Quotes, braces,
    // the backslash and control bytes are escaped.
    EXPECT_EQ(HttpClient::encodeAddress("http://h/a%20b/<c>\"{|}\\^`\x7f\x01\t?q=1&r=[2];s=$#f"),
              "http://h/a%20b/%3Cc%3E%22%7B%7C%7D%5C%5E%60%7F%01%09?q=1&r=[2];s=$#f");
}

TEST_F(HttpClientTest, RunsOneTransferAtATimeInRequestOrder) {
    feed::Options faults;
    // The delay is on the first request, so if both ran side by side "b" would finish before "a"
    // and the order below would be wrong.
    faults.delayMs["Label.xml"] = 300;
    server_->server().setFaults(faults);
    std::vector<std::string> done;
    app_->http.request(feedUrl("Label.xml"), "a.xml", BaseDir::Temporary, [&](const HttpResult&) {
        done.push_back("a");
    });
    app_->http.request(feedUrl("hosted.xml"), "b.xml", BaseDir::Temporary, [&](const HttpResult&) {
        done.push_back("b");
    });
    EXPECT_TRUE(app_->http.busy());
    ASSERT_TRUE(pumpUntil(*app_, [&] { return done.size() == 2; }));
    // The quick second file waited for the slow first one.
    EXPECT_EQ(done, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(app_->http.busy());
}

// Unlike request(), probe() blocks and returns its answer directly, so nothing is pumped here. A
// refused connection, a 404 and a late page all count as no.
TEST_F(HttpClientTest, ProbeTellsWhetherAPageCameBackInTime) {
    EXPECT_TRUE(app_->http.probe());
    EXPECT_FALSE(app_->http.probe(refusedUrl()));
    EXPECT_FALSE(app_->http.probe(feedUrl("Nothing.xml")));
    feed::Options faults;
    faults.delayMs["Label.xml"] = 800;
    server_->server().setFaults(faults);
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(app_->http.probe(feedUrl("Label.xml"), 200));
    // The server holds its answer for 800 ms, so returning in under 700 ms shows that the probe
    // gave up at its own limit of 200 ms and did not wait for the page.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(700));
}

// A server whose every answer drips: `bytes` bytes after every `gapMs`, for ever.
class DripServer {
public:
    // The library calls the content provider again and again until it returns false, so each call
    // sends one drip. Binding happens here and not on the thread, so the port is known, and url()
    // valid, as soon as the constructor returns.
    DripServer(int bytes, int gapMs) {
        server_.Get("/drip", [this, bytes, gapMs](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [this, bytes, gapMs](size_t, httplib::DataSink& sink) {
                std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
                return !stopping_ && sink.write(std::string(bytes, 'd').data(), bytes);
            });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~DripServer() {
        // The flag goes first: it makes a provider still sending return false, without which its
        // connection could keep the server from finishing. It is atomic because the server's own
        // threads read it. The join must come before the members those threads use are destroyed.
        stopping_ = true;
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/drip"; }

private:
    httplib::Server server_;
    std::atomic<bool> stopping_{false};
    int port_ = 0;
    std::thread thread_;
};

TEST(HttpClientLimitsTest, ADripBelowTheMinimumRateAndATransferPastTheDeadlineFailAndLeaveTheEarlierCopy) {
    TempDir root;
    // A transfer below 100 bytes a second for one second counts as too slow. The drip at 5 bytes a
    // second falls under that, the fast one at 20000 does not.
    auto app = makeNetworkApp(root, "http://127.0.0.1:9", {}, sourceResources(), {},
                              {.minimumBytesPerSecond = 100, .slowSeconds = 1});
    app->files.write("out.txt", BaseDir::Temporary, "earlier");
    auto fetch = [&](const std::string& url) {
        std::optional<HttpResult> result;
        app->http.request(url, "out.txt", BaseDir::Temporary, [&](const HttpResult& r) { result = r; });
        EXPECT_TRUE(pumpUntil(*app, [&] { return result.has_value(); }, 10000));
        // Here a missing answer is turned into a success, so the isError checks below fail on it
        // instead of taking silence for the expected error.
        return result.value_or(HttpResult{false, 0, "no answer", url});
    };
    {
        DripServer drip(1, 200);  // 5 bytes a second
        HttpResult slow = fetch(drip.url());
        EXPECT_TRUE(slow.isError);
        EXPECT_NE(slow.reason.find("too slow"), std::string::npos) << slow.reason;
    }
    {
        DripServer fast(1000, 50);  // 20 kB a second: fast enough, but without end
        // The deadline belongs to the client and not to one transfer: it runs from this call,
        // which is why the second fetch below fails with the same reason though it has only just
        // started.
        app->http.setDeadline(700);
        const auto start = std::chrono::steady_clock::now();
        HttpResult late = fetch(fast.url());
        EXPECT_TRUE(late.isError);
        EXPECT_EQ(late.reason, "the update's downloads took longer than their limit of 700 ms");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
        // Once the deadline passed, a transfer fails before it is sent.
        EXPECT_EQ(fetch(fast.url()).reason, late.reason);
        app->http.clearDeadline();
    }
    EXPECT_EQ(app->files.read("out.txt", BaseDir::Temporary), "earlier");
}

TEST(HttpSettingsTest, EmptySettingsTakeTheDefaultsAndAddressesAreEncoded) {
    // Both trailing slashes are dropped, so that paths can be appended without doubling them, and
    // each empty address takes its default.
    HttpSettings settings = HttpSettings::withDefaults({"http://127.0.0.1:8080//", "", "", {}, {}, {}});
    EXPECT_EQ(settings.serverUrl, "http://127.0.0.1:8080");
    EXPECT_EQ(settings.probeUrl, HttpSettings::defaults().probeUrl);
    EXPECT_EQ(settings.storeUrl, HttpSettings::defaults().storeUrl);
    EXPECT_FALSE(HttpSettings::defaults().serverUrl.empty());

    TempDir root;
    auto app = makeNetworkApp(root, "https://feed.test/");
    EXPECT_EQ(app->http.supportFormUrl("QuellonforAndroid", "1.1.0.100"),
              "https://feed.test/web/AppForm/TechnicalSupport.aspx?model=QuellonforAndroid&firmware=1.1.0.100");
    // Here the values are encoded more strictly than a whole address: & = / ? and # inside a model
    // or firmware would otherwise end the value or start a new part, so "1/2?#" becomes
    // 1%2F2%3F%23.
    EXPECT_EQ(app->http.supportFormUrl("a b&c=d", "1/2?#"),
              "https://feed.test/web/AppForm/TechnicalSupport.aspx?model=a%20b%26c%3Dd&firmware=1%2F2%3F%23");
}

// Somebody on the network path can answer a plain http:// request. A request to an https://
// address must therefore never be redirected onto http://; https redirects are followed.
TEST(HttpsRedirectTest, AnHttpsRequestFollowsOnlyHttpsRedirects) {
    TempDir root;
    const std::filesystem::path key = root / "key.pem";
    const std::filesystem::path cert = root / "cert.pem";
    // The certificate names the IP address because the client connects by address, not by host
    // name. It is signed by its own key, so the client must be given it as its CA file further
    // down.
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                             "-addext subjectAltName=IP:127.0.0.1 -keyout '" + key.string() + "' -out '" +
                             cert.string() + "' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "openssl cannot make a test certificate";

    std::filesystem::create_directories(root / "feed");
    writeFile(root / "feed" / "file.xml", "<plain/>");
    FeedServerFixture plain(root / "feed");
    httplib::SSLServer tls(cert.c_str(), key.c_str());
    // Checked before the serving thread starts: a failed ASSERT returns from the test, and
    // destroying a std::thread that is still joinable would end the whole process.
    ASSERT_TRUE(tls.is_valid());
    const int tlsPort = tls.bind_to_any_port("127.0.0.1");
    const std::string tlsBase = "https://127.0.0.1:" + std::to_string(tlsPort);
    tls.Get("/to-http", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(plain.baseUrl() + "/file.xml");
    });
    tls.Get("/to-https", [&](const httplib::Request&, httplib::Response& res) { res.set_redirect(tlsBase + "/file.xml"); });
    tls.Get("/file.xml", [](const httplib::Request&, httplib::Response& res) { res.set_content("<tls/>", "application/xml"); });
    std::thread serving([&] { tls.listen_after_bind(); });
    while (!tls.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    auto app = makeNetworkApp(root, tlsBase);
    // A second client is built with the app's settings plus the test certificate. It shares the
    // app's clock and files, so pumping the app drives it and its downloads appear in the app's
    // temporary folder.
    HttpSettings settings = app->http.settings();
    settings.caFile = cert.string();
    auto client = std::make_unique<HttpClient>(app->clock(), app->files, app->native, settings);
    auto fetch = [&](const std::string& url) {
        std::optional<HttpResult> result;
        client->request(url, "out.xml", BaseDir::Temporary, [&](const HttpResult& r) { result = r; });
        EXPECT_TRUE(pumpUntil(*app, [&] { return result.has_value(); }));
        return result.value_or(HttpResult{true, 0, "no answer", url});
    };

    HttpResult followed = fetch(tlsBase + "/to-https");
    EXPECT_FALSE(followed.isError) << followed.reason;
    EXPECT_EQ(app->files.read("out.xml", BaseDir::Temporary), "<tls/>");

    HttpResult refused = fetch(tlsBase + "/to-http");
    EXPECT_TRUE(refused.isError);
    // Still the body of the followed redirect; "<plain/>" here would mean the downgrade had gone
    // through. The empty request list then shows that the plain server was not even contacted.
    EXPECT_EQ(app->files.read("out.xml", BaseDir::Temporary), "<tls/>");
    EXPECT_TRUE(plain.server().requests().empty()) << "the plain server was asked";

    client.reset();  // its connection kept alive would hold the server's stop
    tls.stop();
    serving.join();
}

}  // namespace
}  // namespace quellon::test
