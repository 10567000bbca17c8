// The maker's development server: what it serves and its support form.

#include "FeedServer.h"
#include "SupportForm.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <mutex>

#include "TestSupport.h"
#include "platform/Database.h"
#include "update/FeedTestSupport.h"

namespace quellon::test {
namespace {

// These tests start real feed servers on the loopback interface and check them over HTTP, then
// read the support database file directly to see what was stored. SetUp builds a fresh feed folder
// with bait files and links around it, and starts one server and one client for each fixture test.
// A test that needs the database or the port afterwards destroys the server first. The log,
// support file and option tests further down need other settings, so they use no fixture and set
// up what they need themselves.
class FeedServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(feed_ / "image" / "icon_products_app");
        // The placeholder in the XML must come back replaced by the server's own host and port,
        // while the same placeholder in the picture below must come back untouched.
        writeFile(feed_ / "version.xml", "<v><r><a>1</a><b>2</b><c>http://{{FEED_HOST}}/x</c></r></v>");
        writeFile(feed_ / "image" / "icon_products_app" / "QN-1.png", "PNG{{FEED_HOST}}");
        writeFile(root_ / "secret.txt", "outside the feed");
        // Links inside the feed: one to a file of its own, two that lead out of it.
        std::filesystem::create_symlink(feed_ / "version.xml", feed_ / "alias.xml");
        std::filesystem::create_symlink(root_ / "secret.txt", feed_ / "secret.xml");
        std::filesystem::create_directory_symlink(root_.path(), feed_ / "outside");
        server_ = std::make_unique<FeedServerFixture>(feed_, feed::Options{}, supportDb_);
        client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->server().port());
    }

    // The order of these members matters: feed_ and supportDb_ are built from root_, and since
    // destruction runs in reverse, the client and the server are gone before the temporary folder
    // is.
    TempDir root_;
    std::filesystem::path feed_ = root_ / "feed";
    std::filesystem::path supportDb_ = root_ / "support.db";
    // Held by pointer so that a test can stop the server midway with reset(), before it opens the
    // database or binds the port again.
    std::unique_ptr<FeedServerFixture> server_;
    std::unique_ptr<httplib::Client> client_;
};

TEST_F(FeedServerTest, ServesTheFeedAndPicturesAndNothingOutsideIt) {
    auto version = client_->Get("/web/product/xmlfiles/version.xml?t=1700000000");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->status, 200);
    EXPECT_EQ(version->body, "<v><r><a>1</a><b>2</b><c>http://" + server_->server().hostPort() + "/x</c></r></v>");

    // Pictures are served as they are, placeholder and all.
    auto picture = client_->Get("/image/icon_products_app/QN-1.png?t=1");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    EXPECT_EQ(picture->body, "PNG{{FEED_HOST}}");
    EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");

    auto alias = client_->Get("/web/product/xmlfiles/alias.xml");
    ASSERT_TRUE(alias);
    EXPECT_EQ(alias->status, 200);
    EXPECT_EQ(alias->body, version->body);

    // Nothing.xml is plainly missing; the others aim at the secret file by dot segments, encoded
    // dots or slashes, or links. For example ..%2Fsecret.txt decodes to ../secret.txt, which from
    // the feed folder names the real file in root_. All must look the same to the client: a 404
    // without the file's text.
    for (const char* path : {"/web/product/xmlfiles/Nothing.xml", "/../secret.txt", "/image/../../secret.txt",
                             "/web/product/xmlfiles/..%2Fsecret.txt", "/web/product/xmlfiles/%2e%2e/secret.txt",
                             "/web/product/xmlfiles/secret.xml", "/outside/secret.txt"}) {
        SCOPED_TRACE(path);
        auto res = client_->Get(path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404);
        EXPECT_EQ(res->body.find("outside the feed"), std::string::npos);
    }
    // front() on an empty list is undefined, so this has to stop the test first. The entry keeps
    // the query string, although the query plays no part in finding the file.
    ASSERT_FALSE(server_->server().requests().empty());
    EXPECT_EQ(server_->server().requests().front(), "/web/product/xmlfiles/version.xml?t=1700000000");
}

TEST_F(FeedServerTest, SupportFormEscapesWhatItEchoesAndStoresSubmissions) {
    // Decoded, the model is Q<script> and the firmware is 1">1. The quote matters as much as the
    // brackets, because it would end the value attribute it is echoed into.
    auto form = client_->Get("/web/AppForm/TechnicalSupport.aspx?model=Q%3Cscript%3E&firmware=1%22%3E1");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->status, 200);
    EXPECT_NE(form->body.find("<form method=\"post\""), std::string::npos);
    EXPECT_NE(form->body.find("value=\"Q&lt;script&gt;\""), std::string::npos);
    EXPECT_NE(form->body.find("value=\"1&quot;&gt;1\""), std::string::npos);
    EXPECT_EQ(form->body.find("<script>"), std::string::npos);

    httplib::Params fields{{"model", "QuellonforiOS"},
                           {"firmware", "1.1.0.100"},
                           {"name", "O'Neil <b>"},
                           {"email", "o@example.com"},
                           {"subject", "Lens"},
                           {"description", "Lens; DROP TABLE SupportRequest;--"}};
    auto sent = client_->Post("/web/AppForm/TechnicalSupport.aspx", fields);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->status, 200);
    // The number is 1 because each test starts with a new database. The name comes back escaped
    // here, yet the row read below holds it as typed: escaping belongs to the page, not to the
    // stored text.
    EXPECT_NE(sent->body.find("Thank you, O&#39;Neil &lt;b&gt;. Your request number is 1."), std::string::npos);
    EXPECT_NE(sent->body.find("model=QuellonforiOS&amp;firmware=1.1.0.100"), std::string::npos);

    // A submission without the required fields is refused, shows the form again with what was
    // typed, and is not stored.
    auto refused = client_->Post("/web/AppForm/TechnicalSupport.aspx", httplib::Params{{"model", "<m>"}, {"name", " "}});
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
    EXPECT_NE(refused->body.find("Please enter your name."), std::string::npos);
    EXPECT_NE(refused->body.find("value=\"&lt;m&gt;\""), std::string::npos);

    // The server is destroyed before its file is opened, so the rows are read once it has finished
    // with them.
    server_.reset();
    Database db;
    ASSERT_EQ(db.open(supportDb_.string(), Database::OpenMode::ReadOnly), Database::kOk);
    Rows rows = db.query("SELECT model, firmware, name, email, subject, description FROM SupportRequest");
    // One row shows two things: the refused submission left nothing behind, and the DROP TABLE
    // text was stored as data, not run. It also guards the rows[0] reads below.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("name"), "O'Neil <b>");
    EXPECT_EQ(rows[0].text("description"), "Lens; DROP TABLE SupportRequest;--");
    EXPECT_EQ(rows[0].text("firmware"), "1.1.0.100");
}

// Every field at its limit in characters of four bytes is taken in and stored whole; a body
// longer than any such submission is refused before it is read, and nothing of it is stored.
TEST_F(FeedServerTest, TheBodyLimitMatchesTheFieldsAtTheirLimits) {
    // Repeats one character that takes four bytes in UTF-8. The field limits count characters, and
    // form encoding turns each of these bytes into three, so 100 characters become 400 bytes of
    // text and 1200 bytes in the request body. A body limit reckoned from the character counts
    // alone would refuse a valid form.
    auto fill = [](size_t characters) {
        std::string text;
        for (size_t i = 0; i < characters; ++i) text += "\xF0\x9F\x93\xB7";
        return text;
    };
    httplib::Params fields{{"model", fill(feed::kMaxAppFieldLength)},
                           {"firmware", fill(feed::kMaxAppFieldLength)},
                           {"name", fill(feed::kMaxNameLength)},
                           {"email", "ana@example.com"},
                           {"subject", fill(feed::kMaxSubjectLength)},
                           {"description", fill(feed::kMaxDescriptionLength)}};
    auto sent = client_->Post("/web/AppForm/TechnicalSupport.aspx", fields);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->status, 200) << sent->body.substr(0, 300);

    // The padding is by itself as long as the whole body may be, so with its field name and the
    // other fields the body is over the limit whatever that limit is.
    fields.emplace("padding", std::string(feed::supportBodyLimit(), 'x'));
    auto tooLong = client_->Post("/web/AppForm/TechnicalSupport.aspx", fields);
    ASSERT_TRUE(tooLong);
    EXPECT_EQ(tooLong->status, 413);

    server_.reset();
    Database db;
    ASSERT_EQ(db.open(supportDb_.string(), Database::OpenMode::ReadOnly), Database::kOk);
    Rows rows = db.query("SELECT description FROM SupportRequest");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("description"), fill(feed::kMaxDescriptionLength));
}

TEST_F(FeedServerTest, ARestartedServerBindsItsPortAgainButTwoNeverShareOne) {
    // Read now, because the server that knows the port is gone by the time it is bound again.
    const int port = server_->server().port();
    // The server closes each answered connection first, so its side waits in TIME_WAIT.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(client_->Get("/web/product/xmlfiles/version.xml"));
    feed::Options options;
    options.root = feed_;
    options.port = port;
    options.supportDb = supportDb_;
    std::string error;
    // The first server is still listening here, so this bind has to fail. An option such as
    // SO_REUSEPORT on both sockets would let it succeed and split the requests between two
    // servers.
    EXPECT_FALSE(feed::Server(options).bind(&error)) << "a second server shares the port";
    // Frees the port, leaving only the closed connections in TIME_WAIT; these must not keep the
    // next bind from succeeding.
    server_.reset();
    feed::Server again(options);
    EXPECT_TRUE(again.bind(&error)) << error;
}

// The web version is served from the site folder at /, beside the feed; the feed's answers (its
// errors too) tell a page of another origin that it may read them, unless switched off.
TEST_F(FeedServerTest, ServesTheWebSiteBesideTheFeedAndLetsOtherOriginsReadTheFeed) {
    const std::filesystem::path site = root_ / "site";
    std::filesystem::create_directories(site);
    writeFile(site / "index.html", "<!doctype html>app");
    writeFile(site / "quellon.wasm", "\0asm");
    // It lies next to the site folder, so /../private.txt would reach it if the path were joined
    // to the site folder unchecked.
    writeFile(root_ / "private.txt", "beside the site");
    feed::Options options;
    options.site = site;
    // The server from SetUp is still running on support.db, so this one gets a database of its
    // own.
    FeedServerFixture withSite(feed_, options, root_ / "site-support.db");
    httplib::Client client("127.0.0.1", withSite.server().port());

    struct Case {
        const char* path;
        int status;
        const char* contentType;  // empty: not checked
        const char* allowOrigin;  // the header's value; empty: none
    } cases[] = {
        {"/", 200, "text/html; charset=utf-8", ""},
        {"/quellon.wasm", 200, "application/wasm", ""},
        {"/web/product/xmlfiles/version.xml?t=1", 200, "application/xml; charset=utf-8", "*"},
        {"/image/icon_products_app/QN-1.png", 200, "image/png", "*"},
        {"/web/product/xmlfiles/Nothing.xml", 404, "", "*"},
        {"/../private.txt", 404, "", "*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto res = client.Get(c.path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        if (*c.contentType) EXPECT_EQ(res->get_header_value("Content-Type"), c.contentType);
        // get_header_value gives an empty string for a missing header, so the empty entries in the
        // table match answers that do not carry it.
        EXPECT_EQ(res->get_header_value("Access-Control-Allow-Origin"), c.allowOrigin);
        EXPECT_EQ(res->body.find("beside the site"), std::string::npos);
    }

    feed::Options closed;
    // The default options sent "*" above; an empty value leaves the header out. The check below
    // uses has_header, since comparing values could not tell a missing header from an empty one.
    closed.allowOrigin = "";
    FeedServerFixture withoutCors(feed_, closed, root_ / "closed-support.db");
    auto res = httplib::Client("127.0.0.1", withoutCors.server().port()).Get("/web/product/xmlfiles/version.xml");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_FALSE(res->has_header("Access-Control-Allow-Origin"));
}

// A request can hold any byte; printed raw, an escape sequence would rewrite the operator's
// terminal.
TEST(FeedServerLogTest, ControlBytesOfARequestArePrintedEscaped) {
    TempDir root;
    std::filesystem::create_directories(root / "feed");
    feed::Options options;
    options.root = root / "feed";
    // Port 0 lets the system choose a free port, so server.port() is only of use after bind.
    options.port = 0;
    options.supportDb = root / "support.db";
    std::mutex mutex;
    std::vector<std::string> lines;
    // The callback may run on a server thread, so the list is filled under a lock.
    feed::Server server(options, [&](const std::string& line) {
        std::lock_guard lock(mutex);
        lines.push_back(line);
    });
    std::string error;
    ASSERT_TRUE(server.bind(&error)) << error;
    server.start();
    // A plain socket sends the bytes exactly as written, with no HTTP client in between to encode
    // or reject them.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(server.port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The path holds ESC [2J, which clears a terminal, then BEL and DEL. "Connection: close" makes
    // the server end the connection, which is what lets the receive loop below finish.
    const std::string request = "GET /a\x1b[2J\x07\x7f HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    ASSERT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    char buffer[4096];
    while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
    }
    ::close(fd);
    // The lines are read below without the lock, so the server has to be stopped first.
    server.stop();
    ASSERT_EQ(lines.size(), 1u);
    // Each control byte becomes four visible characters, so ESC is printed as \x1b, while the
    // printable [2J after it stays as it is.
    EXPECT_EQ(lines[0], "GET /a\\x1b[2J\\x07\\x7f 404");
}

// The submissions hold people's names and addresses: their file is the user's own.
TEST(FeedServerSupportFileTest, LivesInTheUsersOwnFolderReadableByNobodyElse) {
    TempDir root;
    std::filesystem::create_directories(root / "feed");
    {
        ScopedEnv data("XDG_DATA_HOME", (root / "data").string());
        EXPECT_EQ(feed::defaultSupportDb(), root / "data" / "quellon-feed-server" / "support.db");
    }
    // Binding is enough to create the folder and the file, so the server is never started. It is
    // destroyed on return, and what it made stays on disk to be inspected.
    auto bindWith = [&](const std::filesystem::path& supportDb, std::string* error) {
        feed::Options options;
        options.root = root / "feed";
        options.port = 0;
        options.supportDb = supportDb;
        feed::Server server(options);
        return server.bind(error);
    };
    std::string error;
    const std::filesystem::path made = root / "made" / "support.db";
    ASSERT_TRUE(bindWith(made, &error)) << error;
    struct stat st {};
    ASSERT_EQ(::stat(made.parent_path().c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries, leaving just the permissions:
    // all for the owner on the folder, read and write on the file, nothing for anyone else.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(made.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A folder another user made first, or a link planted in its place, is refused.
    const std::filesystem::path foreign = foreignFolder(root);
    ASSERT_FALSE(foreign.empty());
    // The link points to the folder that was accepted just above, so its refusal can only come
    // from its being a link, not from the target's owner or mode.
    std::filesystem::create_directory_symlink(root / "made", root / "planted");
    struct Case {
        std::filesystem::path folder;
        const char* problem;
    } cases[] = {{foreign, "belongs to another user"}, {root / "planted", "is a symbolic link"}};
    for (const Case& c : cases) {
        EXPECT_FALSE(bindWith(c.folder / "support.db", &error)) << c.folder;
        // rfind with position 0 is a test for a prefix: the message must begin with the folder and
        // the problem, and may go on after that.
        EXPECT_EQ(error.rfind("the support file's folder " + c.folder.string() + " " + c.problem, 0), 0u) << error;
    }
}

TEST(FeedServerOptionsTest, FlagsParseAndRefuseBadValues) {
    feed::Options options;
    std::string error;
    EXPECT_TRUE(options.applyFlag("--drop", "Product.xml", &error));
    // A delay is given as file:milliseconds. Without a file name, as in the next line, it is
    // stored under "*".
    EXPECT_TRUE(options.applyFlag("--delay", "Label.xml:250", &error));
    EXPECT_TRUE(options.applyFlag("--delay", "40", &error));
    EXPECT_TRUE(options.applyFlag("--error-status", "503", &error));
    EXPECT_EQ(options.drop.count("Product.xml"), 1u);
    EXPECT_EQ(options.delayMs["Label.xml"], 250);
    EXPECT_EQ(options.delayMs["*"], 40);
    EXPECT_EQ(options.errorStatus, 503);
    // The refused values are a delay that is not a number, a status below 100, where HTTP codes
    // begin, and a flag that does not exist.
    for (auto [flag, value] : {std::pair{"--delay", "x:abc"}, {"--error-status", "99"}, {"--bogus", "1"}})
        EXPECT_FALSE(options.applyFlag(flag, value, &error)) << flag << " " << value;
}

}  // namespace
}  // namespace quellon::test
