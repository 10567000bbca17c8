// The whole update against real servers on the loopback interface, with the shipped catalogue
// and the sample feed: success, a process killed in the middle of the import, and a stock
// static file server.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include "ChildProcess.h"
#include "TestSupport.h"
#include "calculators/CalculatorDataController.h"
#include "catalogue/ProductDataController.h"
#include "db/DataBaseController.h"
#include "update/FeedTestSupport.h"
#include "update/ImageController.h"
#include "update/UpdateDataController.h"

namespace quellon::test {
namespace {

std::filesystem::path sampleFeed() { return sourceDir() / "tools" / "quellon-feed-server" / "sample-feed"; }

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A visible check, "YES" to the database question, and the outcome's alert text.
std::string runUpdate(App& app) {
    auto& native = app.native;
    auto settle = [&] {
        EXPECT_TRUE(pumpUntil(app, [&] {
            return native.currentAlert() != nullptr ||
                   (app.UpdateController->isReady() && !app.UpdateController->isUpdating() && !app.http.busy() &&
                    app.clock().pendingTimers() == 0);
        }, 60000));
    };
    app.UpdateController->startCheckUpdate(false);
    settle();
    if (!native.currentAlert()) return "no question";
    if (native.currentAlert()->message != "New database available, download it now?")
        return "unexpected: " + native.currentAlert()->message;
    native.pressAlertButton("YES");
    settle();
    std::string text = native.currentAlert() ? native.currentAlert()->message : "no outcome";
    native.pressAlertButton("OK");
    return text;
}

size_t rowsOf(const std::filesystem::path& file) {
    std::string text = readFile(file).value_or("");
    size_t n = 0;
    for (size_t at = text.find("<Row>"); at != std::string::npos; at = text.find("<Row>", at + 1)) ++n;
    return n;
}

TEST(UpdateReliabilityTest, TheSampleFeedUpdatesTheShippedCatalogueCompletely) {
    TempDir root;
    FeedServerFixture server(sampleFeed(), {}, root / "support.db");
    auto app = makeNetworkApp(root, server.baseUrl());
    ASSERT_TRUE(app->DBController->initDB());
    app->ImageController->initProductImage();
    const std::string history = readFile(root / "documents" / "history.db").value();
    app->CalculatorDataController->PowerData.Quantity = Choice{"7", 7};

    EXPECT_EQ(runUpdate(*app), "Update Complete!");
    // The calculators start again from their defaults on the new catalogue.
    EXPECT_EQ(app->CalculatorDataController->PowerData.Quantity, (Choice{"1", 1}));

    for (const char* file : DataBaseController::updateFileList()) {
        std::string table = std::string(file).substr(0, std::string(file).size() - 4);
        EXPECT_EQ(app->DBController->queryDBWithCommand("SELECT * FROM " + table).size(), rowsOf(sampleFeed() / file))
            << table;
    }
    Rows info = app->DBController->queryDBWithCommand("SELECT * FROM AppInformation");
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].text("databaseVersion"), "1.5.0.0");
    EXPECT_EQ(info[0].text("releaseDate"), "2026-12-20");
    // The added and changed products are in the list the selector shows.
    bool added = false;
    for (const Row& row : app->DataController->getProductListData()) added |= row.text("ModelNO") == "HB-2160";
    EXPECT_TRUE(added);
    Rows changed = app->DBController->queryDBWithCommand("SELECT ProductName FROM Product WHERE ModelNO = 'HF-1102'");
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].text("ProductName"), "D1 Day/Night Box Network Camera with PoE");
    // The pictures that only the server has were fetched.
    for (const char* model : {"HB-2160", "HD-2320", "HS-2370", "HB-5231", "HS-2361"})
        EXPECT_EQ(readFile(root / "documents" / (std::string(model) + ".png")),
                  readFile(sampleFeed() / "image" / "icon_products_app" / (std::string(model) + ".png")))
            << model;
    EXPECT_FALSE(std::filesystem::exists(root / "documents" / "copyproduct.db"));
    EXPECT_EQ(readFile(root / "documents" / "history.db"), history);
}

TEST(UpdateReliabilityTest, AProcessKilledDuringTheImportIsUndoneOnTheNextStart) {
    TempDir root;
    // A ninth table large enough that the import is surely still running when the test, having
    // read that the eighth is in, kills the process.
    std::filesystem::path feed = root / "feed";
    std::filesystem::copy(sampleFeed(), feed, std::filesystem::copy_options::recursive);
    std::string fps = "<?xml version=\"1.0\"?>\n<Table>\n";
    for (int i = 0; i < 150000; ++i)
        fps += "<Row><ModelNO>ZZ-" + std::to_string(i) +
               "</ModelNO><Compression>23</Compression><Resolution>165</Resolution><FPS>185</FPS></Row>\n";
    writeFile(feed / "ProductFPS.xml", fps + "</Table>\n");
    FeedServerFixture server(feed, {}, root / "support.db");

    std::string before;
    {
        auto app = makeNetworkApp(root, server.baseUrl());
        ASSERT_TRUE(app->DBController->initDB());
        app->onSystemEvent("applicationExit");
        before = dumpDatabase(root / "documents" / "product.db");
    }
    const std::string history = readFile(root / "documents" / "history.db").value();

    Child child([&] {
        AppOptions options = AppOptions::forTest(testDirectories(root.path()));
        options.echoConsole = true;
        options.serverUrl = server.baseUrl();
        options.probeUrl = server.baseUrl() + feed::kSupportFormPath;
        App app(options);
        app.DBController->initDB();
        runUpdate(app);
    });
    bool eighthImported = false;
    while (auto line = child.readLine()) {
        if (*line == "ProductFPS update success") break;  // too late: the kill would miss the import
        if (*line == "ProductDescription update success") {
            eighthImported = true;
            break;
        }
    }
    // Kill inside the ninth table's transaction, once its rollback journal is on disk.
    auto journal = root / "documents" / "product.db-journal";
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(journal) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    int status = child.kill();
    EXPECT_TRUE(std::filesystem::exists(journal));
    ASSERT_TRUE(eighthImported);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(std::filesystem::exists(root / "documents" / "copyproduct.db"));

    // The next start: the interrupted-update check runs before the databases are opened.
    auto app = makeNetworkApp(root, server.baseUrl());
    app->onSystemEvent("applicationStart");
    ASSERT_TRUE(app->native.currentAlert());
    EXPECT_EQ(app->native.currentAlert()->message, "Last update has been canceled.");
    ASSERT_TRUE(app->DBController->initDB());
    EXPECT_TRUE(dumpDatabase(root / "documents" / "product.db") == before) << "the catalogue is not as before";
    EXPECT_FALSE(std::filesystem::exists(root / "documents" / "copyproduct.db"));
    EXPECT_EQ(readFile(root / "documents" / "history.db"), history);
    EXPECT_EQ(app->DBController->queryDBWithCommand("PRAGMA integrity_check").front().text("integrity_check"), "ok");
}

// A process killed inside a transaction that had already written to the catalogue leaves a hot
// rollback journal; restoring the backup must not let SQLite play it back into the copy.
TEST(UpdateReliabilityTest, TheRestoreIgnoresTheJournalOfAKilledTransaction) {
    TempDir root;
    const auto documents = root / "documents";
    {
        auto app = makeApp(root);
        ASSERT_TRUE(app->DBController->initDB());
        ASSERT_TRUE(app->DBController->dbCopyBeforeInsert());
        // The catalogue moves on after the backup, as the import's first tables do.
        ASSERT_EQ(app->DBController->execOnProductDB("UPDATE ProductAttribute SET XMLValue = 'imported'"), 0);
        app->onSystemEvent("applicationExit");
    }
    const std::string backup = dumpDatabase(documents / "copyproduct.db");
    pid_t pid = ::fork();
    if (pid == 0) {
        Database db;
        db.open((documents / "product.db").string(), Database::OpenMode::ReadWrite);
        // A tiny page cache makes SQLite sync the journal and write into the file mid-transaction.
        db.exec("PRAGMA cache_size = 1");
        db.exec("BEGIN");
        db.exec("DELETE FROM ProductAttribute");
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(std::filesystem::exists(documents / "product.db-journal"));

    auto app = makeApp(root);
    app->onSystemEvent("applicationStart");
    ASSERT_TRUE(app->DBController->initDB());
    EXPECT_TRUE(dumpDatabase(documents / "product.db") == backup) << "the catalogue is not the backup";
    EXPECT_EQ(app->DBController->queryDBWithCommand("PRAGMA integrity_check").front().text("integrity_check"), "ok");
}

// A catalogue that the shipped files would not build again: what an update leaves, and what a
// restore from a bad backup, followed by a rebuild, would lose. The padding makes a copy of it
// take long enough to be cut off.
std::string buildUpdatedCatalogue(const TempDir& root, size_t paddingBytes) {
    auto app = makeApp(root);
    EXPECT_TRUE(app->DBController->initDB());
    EXPECT_EQ(app->DBController->execOnProductDB("CREATE TABLE Padding (data BLOB)"), 0);
    EXPECT_EQ(app->DBController->execOnProductDB("INSERT INTO Padding VALUES (zeroblob(?))",
                                                 {Value(static_cast<long long>(paddingBytes))}),
              0);
    app->onSystemEvent("applicationExit");
    return dumpDatabase(root / "documents" / "product.db");
}

// The files of the documents folder that are on their way to a real name.
std::vector<std::string> unfinishedFiles(const std::filesystem::path& documents) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(documents))
        if (FileSystem::isUnfinishedName(entry.path().filename().string())) names.push_back(entry.path().filename());
    return names;
}

TEST(UpdateReliabilityTest, ABackupCutShortIsRemovedAndTheCatalogueKept) {
    TempDir root;
    const auto documents = root / "documents";
    const std::string before = buildUpdatedCatalogue(root, 64 * 1024);
    std::string whole;
    long long pageSize = 0;
    {
        auto app = makeApp(root);
        ASSERT_TRUE(app->DBController->initDB());
        ASSERT_TRUE(app->DBController->dbCopyBeforeInsert());
        pageSize = app->DBController->queryDBWithCommand("PRAGMA page_size").at(0).get("page_size").toInteger();
        app->onSystemEvent("applicationExit");
        whole = readFile(documents / "copyproduct.db").value();
    }
    struct Case {
        const char* what;
        size_t bytes;
    } cases[] = {
        {"empty", 0},
        {"half", whole.size() / 2},
        {"all but the last page", whole.size() - static_cast<size_t>(pageSize)},
    };
    for (const Case& c : cases) {
        writeFile(documents / "copyproduct.db", whole.substr(0, c.bytes));
        auto app = makeApp(root);
        app->start();
        EXPECT_TRUE(printedLineStarting(*app, "copyproduct.db is not a whole catalogue")) << c.what;
        EXPECT_FALSE(std::filesystem::exists(documents / "copyproduct.db")) << c.what;
        app->onSystemEvent("applicationExit");
        EXPECT_TRUE(dumpDatabase(documents / "product.db") == before) << c.what << ": the catalogue changed";
    }
}

TEST(UpdateReliabilityTest, AProcessKilledWhileTheBackupIsWrittenLeavesTheCatalogueWhole) {
    TempDir root;
    const auto documents = root / "documents";
    const std::string before = buildUpdatedCatalogue(root, 48 * 1024 * 1024);
    // The child backs the catalogue up again and again, so that the kill lands inside a copy.
    Child child([&] {
        App app(AppOptions::forTest(testDirectories(root.path())));
        app.DBController->initDB();
        std::printf("copying\n");
        std::fflush(stdout);
        while (true) {
            app.DBController->dbCopyBeforeInsert();
            app.DBController->dbControlAfterInsert(false);
        }
    });
    ASSERT_EQ(child.readLine(), std::optional<std::string>("copying"));
    // Killed as soon as a copy has started writing.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(documents / "copyproduct.db") && unfinishedFiles(documents).empty() &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    ASSERT_TRUE(WIFSIGNALED(child.kill()));
    // Whatever the kill cut off is hidden; a backup under the real name is a whole one.
    if (std::filesystem::exists(documents / "copyproduct.db")) {
        EXPECT_TRUE(dumpDatabase(documents / "copyproduct.db") == before) << "a torn backup is under the real name";
    }

    auto app = makeApp(root);
    app->start();
    app->onSystemEvent("applicationStart");
    app->onSystemEvent("applicationExit");
    EXPECT_TRUE(dumpDatabase(documents / "product.db") == before) << "the catalogue changed";
    EXPECT_EQ(unfinishedFiles(documents), std::vector<std::string>{});
}

TEST(UpdateReliabilityTest, AStockStaticFileServerServesTheUpdateAsWell) {
    if (std::system("python3 --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
    TempDir root;
    std::filesystem::path site = root / "site";
    std::filesystem::create_directories(site / "web" / "product" / "xmlfiles");
    Child python([&] {
        int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, STDERR_FILENO);
        ::execlp("python3", "python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory",
                 site.c_str(), static_cast<char*>(nullptr));
    });
    auto first = python.readLine(10000);
    ASSERT_TRUE(first) << "python3 -m http.server did not start";
    auto at = first->find(" port ");
    ASSERT_NE(at, std::string::npos) << *first;
    const std::string host = "127.0.0.1:" + std::to_string(std::stoi(first->substr(at + 6)));

    // The feed laid out as a plain folder tree, its addresses naming this server.
    for (const auto& entry : std::filesystem::directory_iterator(sampleFeed())) {
        if (entry.path().extension() != ".xml") continue;
        writeFile(site / "web" / "product" / "xmlfiles" / entry.path().filename(),
                  replaceAll(readFile(entry.path()).value(), feed::kHostPlaceholder, host));
    }
    std::filesystem::copy(sampleFeed() / "image", site / "image", std::filesystem::copy_options::recursive);

    auto app = makeNetworkApp(root, "http://" + host, "http://" + host + "/web/product/xmlfiles/version.xml");
    ASSERT_TRUE(app->DBController->initDB());
    EXPECT_EQ(runUpdate(*app), "Update Complete!");
    Rows version = app->DBController->selectAppDBVersion();
    ASSERT_EQ(version.size(), 1u);
    EXPECT_EQ(version[0].text("databaseVersion"), "1.5.0.0");
    EXPECT_TRUE(std::filesystem::exists(root / "documents" / "HB-2160.png"));
}

// The path of an installed program, also in the sbin folders a user's PATH may lack; empty
// when there is none.
std::filesystem::path installedProgram(const std::string& name) {
    const char* env = std::getenv("PATH");
    const std::string folders = std::string(env ? env : "") + ":/usr/local/sbin:/usr/sbin:/sbin";
    for (size_t start = 0; start < folders.size();) {
        size_t end = std::min(folders.find(':', start), folders.size());
        std::filesystem::path candidate = std::filesystem::path(folders.substr(start, end - start)) / name;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

// Certificates made with the openssl tool in `dir`: two certificate authorities ("ca", and
// "other" that nobody asked to trust) and a server certificate for the host name "localhost"
// only, signed by "ca".
bool makeTestCertificates(const std::filesystem::path& openssl, const std::filesystem::path& dir) {
    const std::string tool = "'" + openssl.string() + "' ", at = "'" + dir.string() + "/";
    const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    writeFile(dir / "server.ext", "subjectAltName = DNS:localhost\nbasicConstraints = CA:FALSE\n"
                                  "extendedKeyUsage = serverAuth\n");
    const std::string commands[] = {
        tool + "req -x509" + key + " -keyout " + at + "ca.key' -out " + at + "ca.pem' -days 2 -subj /CN=Quellon-Test-CA",
        tool + "req -x509" + key + " -keyout " + at + "other.key' -out " + at + "other.pem' -days 2 -subj /CN=Other-CA",
        tool + "req" + key + " -keyout " + at + "server.key' -out " + at + "server.csr' -subj /CN=localhost",
        tool + "x509 -req -in " + at + "server.csr' -CA " + at + "ca.pem' -CAkey " + at + "ca.key' -set_serial 2" +
            " -days 2 -extfile " + at + "server.ext' -out " + at + "server.pem'",
    };
    for (const std::string& command : commands)
        if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) return false;
    return true;
}

// nginx serving `site` over TLS on 127.0.0.1:`port` with the test server certificate of
// `certificates`, as one process in the foreground, stopped with the object.
std::unique_ptr<Child> startNginx(const std::filesystem::path& nginx, const std::filesystem::path& prefix,
                                  const std::filesystem::path& site, const std::filesystem::path& certificates,
                                  int port) {
    std::filesystem::create_directories(prefix / "temp");
    const std::string temp = (prefix / "temp").string();
    writeFile(prefix / "nginx.conf",
              "daemon off;\nmaster_process off;\nworker_processes 1;\npid " + (prefix / "nginx.pid").string() +
                  ";\nerror_log " + (prefix / "error.log").string() + " warn;\nevents { worker_connections 64; }\n"
                  "http {\n  access_log off;\n  client_body_temp_path " + temp + "/body;\n  proxy_temp_path " +
                  temp + "/proxy;\n  fastcgi_temp_path " + temp + "/fastcgi;\n  uwsgi_temp_path " + temp +
                  "/uwsgi;\n  scgi_temp_path " + temp + "/scgi;\n"
                  "  types { application/xml xml; image/png png; }\n"
                  "  server {\n    listen 127.0.0.1:" + std::to_string(port) + " ssl;\n    server_name localhost;\n"
                  "    ssl_certificate " + (certificates / "server.pem").string() + ";\n    ssl_certificate_key " +
                  (certificates / "server.key").string() + ";\n    root " + site.string() + ";\n  }\n}\n");
    auto child = std::make_unique<Child>([&] {
        int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, STDERR_FILENO);
        ::execl(nginx.c_str(), "nginx", "-e", (prefix / "error.log").c_str(), "-p", prefix.c_str(), "-c",
                (prefix / "nginx.conf").c_str(), static_cast<char*>(nullptr));
    });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!acceptsConnections(port) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return child;
}

TEST(UpdateReliabilityTest, TheUpdateOverTlsTrustsOnlyItsCertificateAuthorityAndTheRightHost) {
    const std::filesystem::path nginx = installedProgram("nginx"), openssl = installedProgram("openssl");
    if (nginx.empty()) GTEST_SKIP() << "nginx is not installed (scripts/bootstrap.sh installs it)";
    if (openssl.empty()) GTEST_SKIP() << "the openssl tool is not installed (scripts/bootstrap.sh installs it)";
    TempDir root;
    const std::filesystem::path certificates = root / "certificates", site = root / "site";
    std::filesystem::create_directories(certificates);
    ASSERT_TRUE(makeTestCertificates(openssl, certificates)) << "openssl could not make the test certificates";

    // The feed as a plain folder tree, its picture addresses naming this server over TLS.
    const int port = freeLoopbackPort();
    const std::string host = "localhost:" + std::to_string(port);
    std::filesystem::create_directories(site / "web" / "product" / "xmlfiles");
    for (const auto& entry : std::filesystem::directory_iterator(sampleFeed())) {
        if (entry.path().extension() != ".xml") continue;
        writeFile(site / "web" / "product" / "xmlfiles" / entry.path().filename(),
                  replaceAll(readFile(entry.path()).value(), std::string("http://") + feed::kHostPlaceholder,
                             "https://" + host));
    }
    std::filesystem::copy(sampleFeed() / "image", site / "image", std::filesystem::copy_options::recursive);
    auto server = startNginx(nginx, root / "nginx", site, certificates, port);
    ASSERT_TRUE(acceptsConnections(port)) << "nginx did not start: " << readFile(root / "nginx" / "error.log").value_or("");
    // The connectivity probe is a plain page elsewhere, so that each case gets as far as the feed.
    std::filesystem::create_directories(root / "probe");
    FeedServerFixture probe(root / "probe", {}, root / "probe-support.db");

    struct Case {
        const char* what;
        std::string server;
        std::filesystem::path caFile;
        const char* reason;  // in the console line of the refused download; null: the update completes
    } cases[] = {
        {"a certificate authority nobody trusts", "https://" + host, certificates / "other.pem",
         "SSL certificate problem: unable to get local issuer certificate"},
        {"the system's certificate store", "https://" + host, {},
         "SSL certificate problem: unable to get local issuer certificate"},
        {"a certificate for another host name", "https://127.0.0.1:" + std::to_string(port), certificates / "ca.pem",
         "no alternative certificate subject name matches target host name '127.0.0.1'"},
        {"the trusted certificate authority", "https://" + host, certificates / "ca.pem", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folders;
        AppOptions options = AppOptions::forTest(testDirectories(folders.path()));
        options.serverUrl = c.server;
        options.probeUrl = probe.baseUrl() + feed::kSupportFormPath;
        options.caFile = c.caFile.string();
        App app(options);
        ASSERT_TRUE(app.DBController->initDB());
        const std::string before = dumpDatabase(folders / "documents" / "product.db");
        const std::string outcome = runUpdate(app);
        if (!c.reason) {
            EXPECT_EQ(outcome, "Update Complete!");
            Rows version = app.DBController->selectAppDBVersion();
            ASSERT_EQ(version.size(), 1u);
            EXPECT_EQ(version[0].text("databaseVersion"), "1.5.0.0");
            EXPECT_TRUE(std::filesystem::exists(folders / "documents" / "HB-2160.png"));  // a picture over TLS
            continue;
        }
        app.onSystemEvent("applicationExit");
        EXPECT_EQ(outcome, "unexpected: Update Failed!\nDownload Failed ,file:version.xml");
        EXPECT_TRUE(printedLineStarting(app, c.server + "/web/product/xmlfiles/version.xml"));
        bool named = false;
        for (const std::string& line : app.console.lines()) named |= line.find(c.reason) != std::string::npos;
        EXPECT_TRUE(named) << "no console line gives the reason \"" << c.reason << "\"";
        EXPECT_TRUE(dumpDatabase(folders / "documents" / "product.db") == before) << "the catalogue changed";
    }
}

}  // namespace
}  // namespace quellon::test
