/*
 * Gives network tests a real server, an App that talks to it, and data for both ends. A test
 * starts FeedServerFixture on a folder, hands its baseUrl() to makeNetworkApp, starts some work
 * and calls pumpUntil, which moves the App's virtual clock while real sockets do their work. The
 * port helpers supply addresses that refuse connections and tell whether a server is listening.
 * writeSmallCatalogue fills a folder with catalogue files, and dumpDatabase turns a database into
 * text so that two can be compared.
 */
#pragma once
// Helpers for the tests that talk to a real server on the loopback interface.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "FeedServer.h"
#include "TestSupport.h"
#include "platform/Database.h"
#include "platform/HttpClient.h"

namespace quellon::test {

// The maker's server on 127.0.0.1, on a free port, serving `root`; stopped with the object.
class FeedServerFixture {
public:
    // Takes the options by value and overwrites root, port and supportDb, so a caller's settings
    // for these three in `faults` have no effect; the database path has its own parameter.
    explicit FeedServerFixture(const std::filesystem::path& root, feed::Options faults = {},
                               const std::filesystem::path& supportDb = {}) {
        faults.root = root;
        // Port 0 lets the system pick a free one, so several servers can run side by side. The
        // real port is known only after bind, through baseUrl().
        faults.port = 0;
        // The default database lies beside the served folder, not in it: for a root of .../feed it
        // is .../feed-support.db.
        faults.supportDb = supportDb.empty() ? root.parent_path() / (root.filename().string() + "-support.db")
                                             : supportDb;
        server_ = std::make_unique<feed::Server>(faults);
        std::string error;
        bound_ = server_->bind(&error);
        // A constructor cannot use ASSERT, which returns from the function, so a failed bind is
        // recorded here and the server is simply not started.
        EXPECT_TRUE(bound_) << error;
        if (bound_) server_->start();
    }
    // For changing faults and reading the request log while the server runs.
    feed::Server& server() { return *server_; }
    std::string baseUrl() const { return server_->baseUrl(); }

private:
    std::unique_ptr<feed::Server> server_;
    bool bound_ = false;
};

// A port on 127.0.0.1 where nothing listens (it was free a moment ago).
inline int freeLoopbackPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 makes bind choose a free port, which getsockname then reads back into addr.
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // getsockname reads this as the size of the buffer and writes back the size it used, so it
    // must be set first.
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    // The port is stored in network byte order.
    int port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

// An address on 127.0.0.1 where nothing listens.
inline std::string refusedUrl(const std::string& path = "/") {
    // Every call looks for a port afresh, so two calls may give different addresses.
    return "http://127.0.0.1:" + std::to_string(freeLoopbackPort()) + path;
}

// Whether something accepts connections on 127.0.0.1:`port`.
inline bool acceptsConnections(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    // A connect to the loopback interface gets its answer at once: success if something is
    // listening, an error if not. No data is sent.
    bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return connected;
}

// Runs frames of the App's virtual clock, letting the network work between them, until `done`
// holds or `limitMs` of real time passed. False on the time limit.
inline bool pumpUntil(App& app, const std::function<bool()>& done, int limitMs = 15000) {
    // The limit runs on the steady clock because the App's own time is virtual and moves as fast
    // as the loop does.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    // `done` is tested before the limit: a condition that already holds costs no frame, and one
    // met by the last frame counts even if the time has just run out.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        // At 30 frames per second the division gives 33, and adding 1 makes 34, a little more than
        // the 33.3 ms of a frame, so every pass reaches at least one new frame.
        app.virtualClock()->advance(1000 / Clock::kFramesPerSecond + 1);
        // Gives sockets real time to move. Without it the loop would race through virtual time
        // while a transfer is still under way.
        if (app.http.busy()) app.http.waitForActivity(5);
    }
    return true;
}

// A headless, quiet App over fresh folders that talks to `serverUrl`, with the probe at
// `probeUrl` (the server's support form when empty, which no file fault touches), the
// download caps `caps` and the transfer limits `limits`.
inline std::unique_ptr<App> makeNetworkApp(const TempDir& root, const std::string& serverUrl,
                                           const std::string& probeUrl = {},
                                           const std::filesystem::path& resources = sourceResources(),
                                           const DownloadCaps& caps = {}, const TransferLimits& limits = {}) {
    AppOptions options = AppOptions::forTest(testDirectories(root.path(), resources));
    options.downloadCaps = caps;
    options.transferLimits = limits;
    options.serverUrl = serverUrl;
    // Without a probe address of its own, the App probes the same server that holds the feed.
    options.probeUrl = probeUrl.empty() ? serverUrl + feed::kSupportFormPath : probeUrl;
    // The .test domain is reserved and never resolves, so nothing outside can be reached by this
    // address.
    options.storeUrl = "https://store.test/app";
    return std::make_unique<App>(options);
}

}  // namespace quellon::test

namespace quellon::test {

// A small but complete catalogue in the sixteen table files and version.xml: one row per
// table and model, every NOT NULL column filled. Picture addresses name `pictureHost`.
struct SmallCatalogue {
    std::string appVersion = "1.1.0.100";
    std::string databaseVersion = "1.0.0.0";
    std::string releaseDate = "2026-01-01";
    // Sets the number of rows as well: each table gets one row per entry here.
    std::vector<std::string> models = {"HB-1", "HB-2"};
    std::string pictureHost = "www.halmora.example";
};

inline void writeSmallCatalogue(const std::filesystem::path& dir, const SmallCatalogue& c) {
    std::filesystem::create_directories(dir);
    // Writes one table file, calling `row` once per model in order. The text goes in as it is, so
    // models and dates must not contain characters that XML reserves, such as & or <.
    auto table = [&](const std::string& name, const std::function<std::string(const std::string&)>& row) {
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Table>\n";
        for (const std::string& m : c.models) xml += "<Row>" + row(m) + "</Row>\n";
        writeFile(dir / (name + ".xml"), xml + "</Table>\n");
    };
    // Counts rows to give them ids 1, 2 and so on. The row functions capture it by reference, and
    // it is set back to 0 before each further table that uses it.
    int n = 0;
    table("Attribute", [&](const std::string& m) {
        ++n;
        return "<AttributeID>" + std::to_string(n) + "</AttributeID><AttributeName>" + m +
               " attr</AttributeName><AttributeType>T</AttributeType><UpLevel>0</UpLevel><Sort>1</Sort>"
               "<ProductClassID>7</ProductClassID>";
    });
    n = 0;
    table("Label", [&](const std::string& m) {
        ++n;
        return "<LabelID>" + std::to_string(n) + "</LabelID><LabelName>" + m +
               "</LabelName><UpLevel>0</UpLevel><LabelType>T</LabelType><IsCompare>1</IsCompare><Sort>1</Sort>"
               "<ListSort>1</ListSort>";
    });
    // ModifyDate follows releaseDate while CreateDate stays fixed, so catalogues with different
    // release dates also differ in their rows.
    table("Product", [&](const std::string& m) {
        return "<ModelNO>" + m + "</ModelNO><CreateDate>2026-01-01</CreateDate><ModifyDate>" + c.releaseDate +
               "</ModifyDate><ProductClassID>7</ProductClassID><ProductName>Camera " + m +
               "</ProductName><Thumbnail>http://" + c.pictureHost + "/web/images/icon_products/" + m +
               "-trans.png</Thumbnail><Status>1</Status><Sort>1</Sort><SpecType>1</SpecType>"
               "<RowNumber>1</RowNumber><QuellonStatus>true</QuellonStatus>";
    });
    table("ProductAndAccessory", [](const std::string& m) {
        return "<ProductModelNO>" + m + "</ProductModelNO><AccessoryModelNO>HL-1</AccessoryModelNO>";
    });
    table("ProductAttribute", [](const std::string& m) {
        return "<ModelNO>" + m + "</ModelNO><AttributeID>4</AttributeID><Value>74</Value><Status>1</Status>";
    });
    n = 0;
    table("ProductClass", [&](const std::string& m) {
        ++n;
        return "<ProductClassID>" + std::to_string(n) + "</ProductClassID><ClassName>" + m +
               "</ClassName><LanguageID>en</LanguageID><Sort>1</Sort>";
    });
    table("ProductCompression",
          [](const std::string& m) { return "<ModelNO>" + m + "</ModelNO><Compression>23</Compression>"; });
    table("ProductDescription", [&](const std::string& m) {
        return "<ModelNO>" + m + "</ModelNO><CreateDate>2026-01-01</CreateDate><ModifyDate>" + c.releaseDate +
               "</ModifyDate><LanguageID>en</LanguageID><Topic>About " + m + "</Topic>";
    });
    table("ProductFPS", [](const std::string& m) {
        return "<ModelNO>" + m + "</ModelNO><Compression>23</Compression><Resolution>165</Resolution><FPS>185</FPS>";
    });
    table("ProductLens", [](const std::string& m) {
        return "<ModelNO>" + m + "</ModelNO><FocalLengthMin>2.8</FocalLengthMin><FocalLengthMax>12</FocalLengthMax>"
               "<SensorSize>3</SensorSize>";
    });
    table("ProductPower", [](const std::string& m) {
        return "<ModelNO>" + m + "</ModelNO><DC>12</DC><AC>24</AC><PoE>1</PoE><MaxW>6.5</MaxW>";
    });
    table("ProductRecommend", [](const std::string& m) { return "<ModelNO>" + m + "</ModelNO><Sort>1</Sort>"; });
    table("ProductResolution", [](const std::string& m) {
        return "<ModelNO>" + m + "</ModelNO><Compression>23</Compression><Resolution>165</Resolution>";
    });
    // The list tags are escaped so that the XML parser gives them back as text; unescaped, they
    // would be child elements of Contents.
    table("ProductSpec", [](const std::string& m) {
        return "<ModelNO>" + m + "</ModelNO><LabelID>61</LabelID><LanguageID>en</LanguageID>"
               "<Contents>&lt;ul&gt;&lt;li&gt;PoE&lt;/li&gt;&lt;li&gt;WDR&lt;/li&gt;&lt;/ul&gt;</Contents>";
    });
    n = 0;
    // The model is not used, only the count: two models give bit rates of 100 and 200.
    table("RecordingMode", [&](const std::string&) {
        ++n;
        return "<RecordingID>" + std::to_string(n) + "</RecordingID><MaxBitRate>" + std::to_string(100 * n) +
               "</MaxBitRate>";
    });
    n = 0;
    table("SystemSelector", [&](const std::string&) {
        ++n;
        return "<SystemID>" + std::to_string(n) + "</SystemID><SystemMode>LiveView</SystemMode><Codec>23</Codec>"
               "<ResolutionW>1280</ResolutionW><ResolutionH>720</ResolutionH><FrameRate>30</FrameRate>"
               "<BitRate>2</BitRate><Channel>16</Channel><Quantity>1</Quantity>";
    });
    // Written after the tables, so by the time the version file appears, the tables it describes
    // are complete.
    writeFile(dir / "version.xml", "<Version><Info><appVersion>" + c.appVersion + "</appVersion><databaseVersion>" +
                                       c.databaseVersion + "</databaseVersion><releaseDate>" + c.releaseDate +
                                       "</releaseDate></Info></Version>\n");
}

// Every table of a database file, schema and rows, as text: equal dumps are equal catalogues.
inline std::string dumpDatabase(const std::filesystem::path& file) {
    Database db;
    // Failure comes back as text too, so two files that cannot be opened give equal dumps.
    if (db.open(file.string(), Database::OpenMode::ReadOnly) != Database::kOk) return "<cannot open>";
    std::string out;
    // Ordered by name, so the order in which the tables were created does not matter.
    for (const Row& table : db.query("SELECT name, sql FROM sqlite_master ORDER BY name")) {
        out += table.text("sql") + "\n";
        // rfind with position 0 tests for a prefix. The schema also lists indexes and the like,
        // which have no rows of their own to print.
        if (table.text("sql").rfind("CREATE TABLE", 0) != 0) continue;
        std::string name = table.text("name");
        // Rows come in rowid order, so the same rows under differently ordered rowids give
        // different dumps. The quotes allow for unusual table names.
        for (const Row& row : db.query("SELECT * FROM \"" + name + "\" ORDER BY rowid")) {
            out += name + ":";
            // The mark before a value keeps types apart: the text 1 prints as '1 and the number 1
            // as #1, while a null prints as NULL.
            for (const auto& [column, value] : row)
                out += " " + column + "=" + (value.isNull() ? "NULL" : (value.isText() ? "'" : "#") + value.text());
            out += "\n";
        }
    }
    return out;
}

}  // namespace quellon::test
