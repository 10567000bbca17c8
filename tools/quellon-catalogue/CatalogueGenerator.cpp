/*
 * Builds a product catalogue from the constant tables below and turns it into XML files, plus a
 * list of the pictures that belong to it. generateCatalogue makes a Builder whose build method
 * walks the product lines once per copy; its add methods append rows to shared member tables, and
 * those are rendered to text only at the end. Random details come from seeded generators, mostly
 * one per model number, so equal options give equal output and a new product leaves the details of
 * the others alone. checkCatalogue parses the rendered text again to test one rule about codec
 * attributes, and writeCatalogue and writePictures put the result on disk. Many identifiers, list
 * orders and texts are repeated between the tables and the code, so they have to be changed
 * together.
 */
#include "CatalogueGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include "platform/Files.h"
#include "platform/Value.h"
#include "platform/Xml.h"

namespace quellon::catalogue {

namespace {

// ------------------------------------------------------------------------------------------
// Building blocks

// Deterministic random numbers (splitmix64): the same sequence on every platform and library.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    // The state moves on by a fixed odd step and wraps at 64 bits, which unsigned arithmetic
    // defines, so it visits every 64-bit value before it repeats. The shifts and multiplications
    // scramble a copy and are not fed back into the state.
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1, so n must be positive: zero would divide by zero, and a negative n would
    // become a huge unsigned divisor. Each call uses up exactly one number of the sequence.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    // Both ends are included: between(1, 28) is 1 + below(28), which runs from 1 to 28.
    int between(int low, int high) { return low + below(high - low + 1); }
    template <class T>
    const T& pick(const std::vector<T>& items) {
        return items[static_cast<size_t>(below(static_cast<int>(items.size())))];
    }

private:
    std::uint64_t state_;
};

// Used instead of std::hash because that one may differ between libraries, and the result seeds
// the random details of each model. The cast to unsigned char matters for the same reason: where
// char is signed, a byte of 128 or more would otherwise be sign-extended and change the hash.
std::uint64_t hashText(std::string_view text) {
    std::uint64_t h = 1469598103934665603ull;
    for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

// One element of a row, with three states to keep apart: a value gives an element with text, an
// empty optional gives a self-closing element, and a column that has no Field at all is missing
// from the row. The code uses all three. Fields are written in the order in which they were added.
struct Field {
    std::string name;
    std::optional<std::string> value;  // nothing: an element without text
};
using XmlRow = std::vector<Field>;

// The name appears twice in the output: as the name attribute of the root element and, with ".xml"
// added, as the file name that build gives the table.
struct Table {
    std::string name;
    std::vector<XmlRow> rows;
};

// Two overloads, so that whole numbers take the exact integer path and measurements the double
// one. An argument of another arithmetic type, such as long or size_t, fits both equally well and
// does not compile without a cast.
std::string num(double value) { return numberText(value); }
std::string num(int value) { return std::to_string(value); }

// Works in one pass over the input, so the ampersands it inserts are not escaped again. The HTML
// of the specification sheets goes through here too and travels as plain text: "&nbsp;" becomes
// "&amp;nbsp;" and turns back into "&nbsp;" when the XML is parsed. Bytes of UTF-8 characters such
// as "°" fall into the default case and stay as they are.
std::string escapeXml(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Only field values are escaped. Table and field names go into the markup as they are, so they
// have to be valid XML names; here they are all literals in the code.
std::string renderTable(const Table& table) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Table name=\"" + table.name + "\">\n";
    for (const XmlRow& row : table.rows) {
        xml += "  <Row>\n";
        for (const Field& field : row) {
            if (field.value)
                xml += "    <" + field.name + ">" + escapeXml(*field.value) + "</" + field.name + ">\n";
            else
                xml += "    <" + field.name + "/>\n";
        }
        xml += "  </Row>\n";
    }
    return xml + "</Table>\n";
}

// ------------------------------------------------------------------------------------------
// Reference data: attributes, labels, classes

// Attribute identifiers the queries and screens rely on.
enum AttributeId {
    // Attributes, their possible answers, codecs, resolutions and frame rates are all written by
    // attributeTable into the one AttributeID column, so they share a single number space. A new
    // identifier must be free in this enum and also in Codec, Category, Value_, kResolutions and
    // kFrameRates. Label identifiers are separate and may overlap.
    A_CATEGORY = 4, A_ENVIRONMENT = 6, A_POE = 7, A_VIEW_ANGLE = 8, A_ZOOM = 9,
    A_IR = 80, A_WHITE_LED = 81, A_DAY_NIGHT = 82, A_AUDIO = 90,
    A_SNV = 93, A_WDR = 94, A_PROGRESSIVE = 95, A_CHANGEABLE = 96, A_VARIFOCAL = 97,
    A_AUTO_IRIS = 98, A_REMOTE_FOCUS = 99, A_EPTZ = 100, A_DIDO = 101, A_STORAGE = 102,
    A_PIR = 103, A_ANALOG_OUT = 104, A_RS485 = 105, A_VANDAL = 106, A_WIRELESS = 107,
    A_RES_CLASS = 112, A_CHANNELS = 117, A_PTZ_RS485 = 121,
    // A camera's codecs as yes/no attributes, for its sheet. The video servers have their own
    // (129-131): the video-server codec search tests no product class and relies on cameras
    // never carrying those.
    A_NC_MJPEG = 126, A_NC_MPEG4 = 127, A_NC_H264 = 128,
    A_VS_MJPEG = 129, A_VS_MPEG4 = 130, A_VS_H264 = 131,
};

// The numbers serve as AttributeID of the codec rows and also as the Compression value in the
// video tables, which is how those rows refer back to the attribute table.
enum Codec { H264 = 23, MJPEG = 24, MPEG4 = 26 };

enum Category { BOX = 74, BULLET = 75, DOME = 76, SPEED = 77, CUBE = 78, PTZ = 79 };

// The answers to the choice attributes. Their numbers say nothing about their order: the answer
// for 1x zoom is 139 and yet comes before 91 and 92, because the order on display follows the
// lists in attributeTable.
enum Value_ {
    V_INDOOR = 83, V_OUTDOOR = 84,
    V_POE1 = 85, V_POE_PLUS = 86, V_POE2 = 109, V_POE3 = 110, V_POE_NONE = 148,
    V_ANGLE_60 = 87, V_ANGLE_120 = 88, V_ANGLE_WIDE = 89,
    V_ZOOM_1 = 139, V_ZOOM_17 = 91, V_ZOOM_18 = 92,
    V_DAY_NIGHT = 135, V_DAY_ONLY = 136, V_NIGHT_ONLY = 137,
    V_HDTV = 113, V_MEGAPIXEL = 114, V_BELOW_1MP = 115,
    V_CH1 = 118, V_CH4 = 119, V_CH8 = 120,
};

struct Resolution {
    int id;
    int width;
    int height;
};

// The identifiers have no gaps and rise with the pixel count. addSystemSelector depends on both:
// it loops from 161 to 172 and compares identifiers as if they were sizes. A size inserted out of
// order would get the bit rates of the wrong group.
const Resolution kResolutions[] = {
    {160, 176, 120},   {161, 352, 240},   {162, 640, 480},   {163, 704, 480},   {164, 800, 600},
    {165, 1280, 720},  {166, 1280, 960},  {167, 1280, 1024}, {168, 1600, 1200}, {169, 1920, 1080},
    {170, 2048, 1536}, {171, 2560, 1920}, {172, 2592, 1944}, {173, 3840, 2160},
};

// Returns a reference into the constant table, so callers may keep it for as long as they like.
const Resolution& resolution(int id) {
    for (const auto& r : kResolutions)
        if (r.id == id) return r;
    // An unknown identifier does not fail but yields the smallest size, 176x120, so a mistyped
    // number in a tier shows up as wrong data and not as an error.
    return kResolutions[0];
}

std::string resolutionName(int id) {
    const auto& r = resolution(id);
    return num(r.width) + "x" + num(r.height);
}

// Frame-rate attributes: identifiers grow with the rate.
const std::pair<int, int> kFrameRates[] = {{180, 5}, {181, 10}, {182, 15}, {183, 20}, {184, 25}, {185, 30}, {186, 60}};

// Finds exact rates only; 12, for instance, has no identifier and gives 0. addVideo passes rates
// that frameRatesUpTo took from the same table, so it does not meet the 0.
int frameRateId(int rate) {
    for (auto [id, r] : kFrameRates)
        if (r == rate) return id;
    return 0;
}

const char* codecName(int codec) { return codec == H264 ? "H.264" : codec == MJPEG ? "MJPEG" : "MPEG4"; }

// Defines every attribute that products can have, together with the answers to choose from. The
// add functions of Builder write only identifiers and texts, so an attribute used there needs its
// definition here.
Table attributeTable() {
    Table t{"Attribute", {}};
    // One counter for the whole table: each row takes the next number, answers included. Inserting
    // or moving a call therefore renumbers the Sort value of everything after it.
    int sort = 0;
    auto add = [&](int id, const std::string& name, const char* type, int up, int cls, const char* group, int w = 0,
                   int h = 0) {
        XmlRow row = {{"AttributeID", num(id)}, {"AttributeName", name}, {"AttributeType", type},
                      {"UpLevel", num(up)},     {"Sort", num(++sort)},   {"ProductClassID", num(cls)}};
        if (group) row.push_back({"GroupName", group});
        // Only the resolution rows pass a width; for all others it stays 0 and both size columns
        // are left out.
        if (w) {
            row.push_back({"ResolutionWidth", num(w)});
            row.push_back({"ResolutionHeight", num(h)});
        }
        t.rows.push_back(std::move(row));
    };
    // Writes the question first and then one row per answer. An answer points to its question
    // through UpLevel and carries the question's name, not its group, as GroupName. For "Category"
    // that is row 4 of type Choice, followed by rows 74 to 79 of type Value with UpLevel 4 and
    // group "Category".
    auto choice = [&](int id, const char* name, int cls, const char* group,
                      std::initializer_list<std::pair<int, const char*>> values) {
        add(id, name, "Choice", 0, cls, group);
        for (auto [value, text] : values) add(value, text, "Value", id, cls, name);
    };
    // A yes/no attribute is a single row without answer rows, since products state the answer as
    // "True" or "False". Inside this function the name hides the free function yesNo, which
    // produces those texts.
    auto yesNo = [&](int id, const char* name, int cls, const char* group) { add(id, name, "Boolean", 0, cls, group); };

    // The answer texts in these lists are typed again in addCamera, addServer and categoryName,
    // where they become the XMLValue of a product. A text changed here has to be changed there as
    // well, or the definition and the products no longer agree.
    choice(A_CATEGORY, "Category", 1, "Product Characteristics",
           {{BOX, "Fixed box"}, {BULLET, "Bullet type"}, {DOME, "Fixed domes"}, {SPEED, "Speed domes"},
            {CUBE, "Cube type"}, {PTZ, "PTZ type"}});
    choice(A_ENVIRONMENT, "Environment", 1, "Basic Filter", {{V_INDOOR, "Indoor"}, {V_OUTDOOR, "Outdoor"}});
    // Class 0 marks an attribute shared by cameras and video servers; audio, DI/DO, local storage
    // and RS485 are the others. Both addCamera and addServer write these, while attributes of
    // class 1 are written by addCamera and those of class 2 by addServer.
    choice(A_POE, "Power over Ethernet", 0, "Basic Filter",
           {{V_POE1, "Class 1"}, {V_POE_PLUS, "PoE Plus"}, {V_POE2, "Class 2"}, {V_POE3, "Class 3"}, {V_POE_NONE, "No"}});
    choice(A_VIEW_ANGLE, "View angle (horizontal)", 1, "Advance Filter",
           {{V_ANGLE_60, "1°-60°"}, {V_ANGLE_120, "61°-120°"}, {V_ANGLE_WIDE, "121° above"}});
    choice(A_ZOOM, "Optical zoom", 1, "Advance Filter", {{V_ZOOM_1, "1x"}, {V_ZOOM_17, "2x-17x"}, {V_ZOOM_18, "18x above"}});
    yesNo(A_IR, "Infrared LED", 1, "Basic Filter");
    yesNo(A_WHITE_LED, "White light LED", 1, "Basic Filter");
    choice(A_DAY_NIGHT, "Day & Night", 1, "Basic Filter",
           {{V_DAY_NIGHT, "Day and Night"}, {V_DAY_ONLY, "Day Only"}, {V_NIGHT_ONLY, "Night Only"}});
    yesNo(A_AUDIO, "Audio support", 0, "Basic Filter");
    yesNo(A_SNV, "Supreme night visibility", 1, "Advance Filter");
    yesNo(A_WDR, "WDR", 1, "Advance Filter");
    yesNo(A_PROGRESSIVE, "Progressive scan", 1, "Advance Filter");
    yesNo(A_CHANGEABLE, "Changable lens", 1, "Advance Filter");
    yesNo(A_VARIFOCAL, "Vari focal", 1, "Advance Filter");
    yesNo(A_AUTO_IRIS, "Auto iris", 1, "Advance Filter");
    yesNo(A_REMOTE_FOCUS, "Remote focus", 1, "Advance Filter");
    yesNo(A_EPTZ, "ePTZ", 1, "Advance Filter");
    yesNo(A_DIDO, "DI/DO", 0, "System");
    yesNo(A_STORAGE, "Local storage", 0, "System");
    yesNo(A_PIR, "PIR sensor", 1, "System");
    yesNo(A_ANALOG_OUT, "Anglog video output", 1, "System");
    yesNo(A_RS485, "RS485", 0, "System");
    yesNo(A_VANDAL, "Vandal resistance", 1, "Housing");
    yesNo(A_WIRELESS, "Wireless", 1, "Connection");
    choice(A_RES_CLASS, "Resolution class", 1, "Basic Filter",
           {{V_HDTV, "HDTV"}, {V_MEGAPIXEL, "Megapixel"}, {V_BELOW_1MP, "Less than 1 MP"}});
    choice(A_CHANNELS, "No. of channels", 2, "Basic Filter", {{V_CH1, "1 channel"}, {V_CH4, "4 channels"}, {V_CH8, "8 channels"}});
    yesNo(A_PTZ_RS485, "PTZ support/RS485", 2, "Advance Filter");
    yesNo(A_NC_MJPEG, "MJPEG", 1, "Basic Filter");
    yesNo(A_NC_MPEG4, "MPEG4", 1, "Basic Filter");
    yesNo(A_NC_H264, "H.264", 1, "Basic Filter");
    yesNo(A_VS_MJPEG, "MJPEG", 2, "Basic Filter");
    yesNo(A_VS_MPEG4, "MPEG4", 2, "Basic Filter");
    yesNo(A_VS_H264, "H.264", 2, "Basic Filter");
    // The codecs, picture sizes and frame rates are defined as attributes too, so that the numbers
    // in the video tables can be looked up by name in the same table.
    for (int codec : {H264, MJPEG, MPEG4}) add(codec, codecName(codec), "Compression", 0, 0, "Compression");
    for (const auto& r : kResolutions) add(r.id, resolutionName(r.id), "Resolution", 0, 0, "Resolution", r.width, r.height);
    for (auto [id, rate] : kFrameRates) add(id, num(rate), "FPS", 0, 0, "Frame rate");
    return t;
}

enum LabelId {
    L_MODEL = 60, L_SENSOR = 61, L_LENS = 62, L_SHUTTER = 63, L_ILLUMINATION = 64, L_COMPRESSION = 65,
    L_RESOLUTION = 66, L_AUDIO = 67, L_ENVIRONMENT = 68, L_WEIGHT = 69, L_DIMENSIONS = 70, L_NETWORK = 71,
    L_PROTOCOLS = 72, L_POWER = 73, L_CERTIFICATIONS = 74, L_ALARM = 75, L_INPUTS = 76, L_HOUSING = 77,
};

// The position in the list decides the order of the labels: Sort counts from 1 and ListSort is ten
// times that, so the third label gets 3 and 30.
Table labelTable() {
    struct L {
        int id;
        const char* name;
        const char* group;
        int cls;  // 0: every product
        bool compare;
    };
    const L labels[] = {
        {L_MODEL, "Model", "General", 0, false},
        {L_SENSOR, "Imagesensor", "Camera", 1, true},
        {L_LENS, "Lens", "Camera", 1, true},
        {L_SHUTTER, "ShutterTime", "Camera", 1, true},
        {L_ILLUMINATION, "MinimumIllumination", "Camera", 1, true},
        {L_COMPRESSION, "VideoCompression", "Video", 0, true},
        {L_RESOLUTION, "Resolution", "Video", 0, true},
        {L_AUDIO, "Audio", "Audio", 0, true},
        {L_ENVIRONMENT, "OperatingEnvironments", "General", 0, true},
        {L_WEIGHT, "Weight", "General", 0, true},
        {L_DIMENSIONS, "Dimensions", "General", 0, false},
        {L_NETWORK, "Network", "Network", 0, false},
        {L_PROTOCOLS, "Protocols", "Network", 0, false},
        {L_POWER, "PowerSource", "Power", 0, true},
        {L_CERTIFICATIONS, "Certifications", "General", 0, false},
        {L_ALARM, "AlarmIO", "System", 0, false},
        {L_INPUTS, "VideoInputs", "Video", 2, true},
        {L_HOUSING, "Housing", "General", 1, false},
    };
    Table t{"Label", {}};
    int sort = 0;
    for (const L& l : labels) {
        ++sort;
        XmlRow row = {{"LabelID", num(l.id)}, {"LabelName", l.name}, {"UpLevel", "0"}, {"LabelType", "Text"}};
        // A label for every product has no ProductClassID element at all. attributeTable does it
        // differently and writes a 0.
        if (l.cls) row.push_back({"ProductClassID", num(l.cls)});
        row.insert(row.end(), {{"IsCompare", l.compare ? "1" : "0"}, {"LabelGroup", l.group}, {"Sort", num(sort)},
                               {"ListSort", num(sort * 10)}});
        t.rows.push_back(std::move(row));
    }
    return t;
}

// Writes one row per class and language. A class with a German name therefore has two rows with
// the same ProductClassID, told apart by LanguageID.
Table classTable(const std::string& baseUrl) {
    struct C {
        int id;
        const char* name;
        int up;  // 0: none
        const char* type;
        const char* description;
        const char* advantages;
        const char* labelName;
        const char* german;  // nothing: English only
    };
    // The class numbers are repeated in code: classOf returns 7 to 11 for cameras, addServer uses
    // 13, 14 and 29, addLens uses 21, and checkCatalogue takes 7 to 11 as the mark of a camera. A
    // further camera class outside that range would escape the check.
    const C classes[] = {
        {1, "Network Cameras", 0, "NC", "Halmora network cameras for every site, from a shop counter to a motorway.",
         "One firmware for all models; open streaming; five-year warranty.", "NetworkCamera", "Netzwerkkameras"},
        {2, "Video Servers", 0, "VS", "Video servers bring analog cameras onto the network.",
         "Keep existing coaxial cameras; add recording and remote view.", "VideoServer", "Videoserver"},
        {3, "Accessories", 0, "AC", "Lenses and mounts for Halmora cameras.", "Matched to the cameras' sensors.",
         "Accessory", nullptr},
        {7, "Fixed Box Cameras", 1, "NC", "Box cameras with interchangeable CS-mount lenses.",
         "The right lens for every scene; housings for indoor and outdoor use.", "BoxCamera", "Boxkameras"},
        {8, "Bullet Cameras", 1, "NC", "Weather-proof bullet cameras with built-in infrared illumination.",
         "Ready for outdoor mounting; no extra housing needed.", "BulletCamera", "Bullet-Kameras"},
        {9, "Dome Cameras", 1, "NC", "Fixed domes and cube cameras for discreet indoor and outdoor surveillance.",
         "Low profile; vandal-resistant versions.", "DomeCamera", "Kuppelkameras"},
        {10, "Speed Dome Cameras", 1, "NC", "High-speed pan, tilt and zoom domes for wide areas.",
         "Presets, tours and auto-tracking.", "SpeedDome", "Speed-Dome-Kameras"},
        {11, "PTZ Cameras", 1, "NC", "Compact pan/tilt/zoom cameras for indoor areas.",
         "One camera covers a whole room.", "PTZCamera", "PTZ-Kameras"},
        {13, "One-Channel Video Servers", 2, "VS", "One analog camera on the network.", "Small and PoE-powered.",
         "VideoServer1", nullptr},
        {14, "Four-Channel Video Servers", 2, "VS", "Four analog cameras on one network port.",
         "Quad view and local recording.", "VideoServer4", nullptr},
        {29, "Eight-Channel Video Servers", 2, "VS", "Rack-mount video servers for eight cameras.",
         "19-inch, 1U, redundant fans.", "VideoServer8", nullptr},
        {21, "Lens Accessories", 3, "AC", "Vari-focal and fixed lenses for Halmora box cameras.",
         "Megapixel optics with DC iris.", "Lens", "Objektive"},
    };
    Table t{"ProductClass", {}};
    int sort = 0;
    for (const C& c : classes) {
        // Counted per class and not per row, so the English and the German row of a class share
        // one position.
        ++sort;
        for (bool german : {false, true}) {
            if (german && !c.german) continue;
            // The German row translates the name and builds its description from it; the
            // advantages stay in English.
            XmlRow row = {{"ProductClassID", num(c.id)}, {"ClassName", german ? c.german : c.name}};
            // Top-level classes have no UpperLayerID element, so the absence of the field is what
            // marks a root of the class tree.
            if (c.up) row.push_back({"UpperLayerID", num(c.up)});
            row.insert(row.end(), {{"ClassType", c.type},
                                   {"LanguageID", german ? "de" : "en"},
                                   {"Description", german ? std::string("Überblick: ") + c.german : c.description},
                                   {"Advantages", c.advantages},
                                   {"LabelName", c.labelName},
                                   {"Pic", baseUrl + "/web/images/class/" + num(c.id) + ".png"},
                                   {"Sort", num(sort)}});
            t.rows.push_back(std::move(row));
        }
    }
    return t;
}

// ------------------------------------------------------------------------------------------
// Products

struct Tier {
    // Begins the product name and the topic of the description of every camera in this tier.
    const char* label;
    std::vector<int> resolutions;  // smallest first; the last is the largest
    // Set by hand and not derived from the pixel count: the 4K tier counts as HDTV, although it
    // has more pixels than the tiers classed as megapixel.
    int resolutionClass;
};

// Indexes kTiers, so both lists need the same order. The number itself also counts: addCamera
// takes the Sort value, part of the power consumption and the minimum illumination from it. A tier
// inserted in the middle would shift all of these for the tiers after it.
enum TierId { VGA, D1, SVGA, HD720, SXGA, HD1080, UXGA, QXGA, MP5, UHD };

const Tier kTiers[] = {
    {"VGA", {160, 161, 162}, V_BELOW_1MP},
    {"D1", {160, 161, 163}, V_BELOW_1MP},
    {"SVGA", {161, 162, 164}, V_BELOW_1MP},
    {"HD 720p", {161, 162, 165}, V_HDTV},
    {"1.3 Megapixel", {161, 162, 165, 167}, V_MEGAPIXEL},
    {"Full HD 1080p", {161, 162, 165, 169}, V_HDTV},
    {"2 Megapixel", {162, 164, 166, 168}, V_MEGAPIXEL},
    {"3 Megapixel", {162, 165, 169, 170}, V_MEGAPIXEL},
    {"5 Megapixel", {162, 165, 169, 172}, V_MEGAPIXEL},
    {"4K Ultra HD", {165, 169, 173}, V_HDTV},
};

enum Generation { OLD, MID, NEW, H264_ONLY, MJPEG_ONLY };

// The order of the codecs matters, not just the selection. addCamera takes the first one for the
// frame rates printed on the sheet and in the description, so for the OLD generation those are the
// MPEG-4 rates and for MID and NEW the H.264 rates.
std::vector<int> codecsOf(Generation g) {
    switch (g) {
        case OLD: return {MPEG4, MJPEG};
        case MID: return {H264, MPEG4, MJPEG};
        case NEW: return {H264, MJPEG};
        case H264_ONLY: return {H264};
        case MJPEG_ONLY: return {MJPEG};
    }
    return {};
}

// With ServerOnly a product has picture addresses and an entry in the picture list, but the entry
// is not marked as shipped. With None it has neither addresses nor an entry.
enum class Pic { Shipped, ServerOnly, None };

// The source data of one camera, from which addCamera derives its rows in all product tables.
// Sizes, names, power and sheet texts are computed from these few values, so a changed flag can
// alter several tables at once.
struct CameraLine {
    const char* model;
    int category;
    TierId tier;
    Generation generation;
    const char* flags;  // space-separated features, see has()
    double focalMin;    // 0: body only, no lens row
    double focalMax;
    double sensor;      // N of a 1/N-inch sensor
    const char* created;
    const char* status;  // nothing: no value
    Pic picture = Pic::Shipped;
};

// Flags: DN day and night, DO day only, NO night only, IR infrared, WLED white light, WDR, SNV
// supreme night visibility, P progressive scan, CL changeable lens, AI auto iris, RF remote
// focus (motorised zoom), EPTZ, AUD audio, DIO, SD local storage, PIR, AVO analog video out,
// 485 RS485, VR vandal resistant, OUT outdoor, WIFI wireless, 60 sixty frames per second.
const CameraLine kCameras[] = {
    // Fixed box cameras
    {"HF-1001", BOX, VGA, OLD, "DO AI CL", 0, 0, 3, "2013-03-18 09:00:00", "true", Pic::None},
    {"HF-1102", BOX, D1, OLD, "DN AI CL AUD DIO", 3.3, 12, 3, "2014-06-02 09:00:00", "true"},
    {"HF-1203", BOX, SVGA, MID, "DN AI CL AUD DIO P", 3, 9, 3, "2015-01-20 09:00:00", "true"},
    {"HF-1304", BOX, HD720, MID, "DN AI CL AUD DIO SD P WDR", 2.8, 12, 3, "2016-04-11 09:00:00", "true"},
    {"HF-1405", BOX, SXGA, MID, "DN AI CL AUD DIO SD P 485 AVO", 3, 9, 3, "2016-09-05 09:00:00", "true"},
    {"HF-2106", BOX, HD1080, NEW, "DN AI CL AUD DIO SD P WDR AVO", 3, 9, 2.8, "2018-02-12 09:00:00", "true"},
    {"HF-2207", BOX, UXGA, NEW, "DN AI CL AUD DIO SD P", 3.1, 8, 2.7, "2019-07-22 09:00:00", "true"},
    {"HF-2308", BOX, HD1080, NEW, "DN AI CL AUD DIO SD P WDR SNV 60", 2.8, 12, 2.8, "2026-11-09 10:00:00", "true"},
    {"HF-3109", BOX, QXGA, NEW, "DN AI CL AUD DIO SD P WDR", 4, 12, 2.5, "2021-03-15 09:00:00", "true"},
    {"HF-5110", BOX, MP5, H264_ONLY, "DN AI CL AUD DIO SD P WDR SNV RF", 3.6, 10, 1.8, "2026-12-07 10:00:00", "true"},
    {"HF-8111", BOX, UHD, NEW, "DN AI CL AUD DIO SD P WDR 485", 3.5, 12, 1.8, "2023-10-02 09:00:00", "true"},
    // Bullet cameras
    {"HB-1101", BULLET, VGA, OLD, "DN IR OUT", 4, 4, 3, "2013-08-19 09:00:00", "true"},
    {"HB-1202", BULLET, D1, MID, "DN IR OUT", 3.6, 3.6, 3, "2014-11-03 09:00:00", "true"},
    {"HB-1303", BULLET, HD720, MID, "DN IR OUT P WDR", 4, 9, 3, "2016-02-29 09:00:00", "true"},
    {"HB-2104", BULLET, HD1080, NEW, "DN IR OUT P WDR VR", 3, 9, 2.8, "2018-05-14 09:00:00", "true"},
    {"HB-2150", BULLET, HD1080, NEW, "DN OUT P WDR CL AI AUD DIO", 2.8, 12, 2.8, "2019-03-04 09:00:00", "true"},
    {"HB-2205", BULLET, UXGA, NEW, "DN IR OUT P VR", 3.3, 12, 2.7, "2019-10-21 09:00:00", "true"},
    {"HB-3122", BULLET, QXGA, NEW, "DN IR OUT P WDR", 3, 9, 2.5, "2021-06-07 09:00:00", "false"},
    {"HB-3206", BULLET, QXGA, NEW, "DN IR OUT P WDR VR SD", 2.8, 12, 2.5, "2026-11-16 10:00:00", "true"},
    {"HB-5207", BULLET, MP5, NEW, "DN IR OUT P WDR VR SD AUD DIO", 4, 4, 2.5, "2022-08-15 09:00:00", "true"},
    {"HB-5231", BULLET, MP5, H264_ONLY, "DN IR OUT P WDR SNV VR SD RF", 3.3, 12, 2.5, "2026-12-14 10:00:00", "true",
     Pic::ServerOnly},
    {"HB-8108", BULLET, UHD, H264_ONLY, "DN IR OUT P WDR SNV VR SD RF 485", 3.6, 11, 1.8, "2024-04-22 09:00:00", "true"},
    // Fixed domes
    {"HD-1101", DOME, VGA, OLD, "DO", 3.6, 3.6, 3, "2012-12-10 09:00:00", "true", Pic::None},
    {"HD-1202", DOME, D1, MID, "DN AUD", 3.6, 3.6, 3, "2014-04-07 09:00:00", "true"},
    {"HD-1303", DOME, HD720, MID, "DN IR P WDR", 2.8, 2.8, 3, "2016-07-18 09:00:00", "true"},
    {"HD-1404", DOME, SXGA, MID, "DN P VR OUT IR", 3.3, 12, 3, "2017-01-09 09:00:00", "true"},
    {"HD-2105", DOME, HD1080, NEW, "DN P WDR VR OUT IR AUD DIO SD", 3, 9, 2.8, "2018-10-29 09:00:00", "true"},
    {"HD-2206", DOME, HD1080, NEW, "DN P EPTZ AUD", 1.05, 1.05, 2.8, "2020-05-11 09:00:00", "true"},
    {"HD-2301", DOME, UXGA, NEW, "DN P WDR VR", 3.1, 8, 2.7, "2020-09-14 09:00:00", "True"},
    {"HD-3107", DOME, QXGA, NEW, "DN P WDR VR OUT IR SD SNV", 2.8, 12, 2.5, "2026-11-23 10:00:00", "true"},
    {"HD-5108", DOME, MP5, H264_ONLY, "DN P WDR VR OUT IR SD RF", 3.6, 10, 2.5, "2022-11-28 09:00:00", "true"},
    {"HD-5209", DOME, MP5, NEW, "DN P EPTZ IR SD AUD", 1.2, 1.2, 2.5, "2023-06-19 09:00:00", "true"},
    {"HD-8110", DOME, UHD, H264_ONLY, "DN P WDR VR OUT IR SD RF SNV AUD DIO", 4.3, 8.6, 1.8, "2025-02-03 09:00:00",
     "true"},
    // Speed domes
    {"HS-1101", SPEED, D1, MID, "DN OUT 485 AUD DIO AI RF", 3.8, 68.4, 3, "2014-09-22 09:00:00", "true"},
    {"HS-1202", SPEED, D1, MID, "DN OUT 485 AUD DIO AI RF AVO", 3.4, 122.4, 3, "2015-05-18 09:00:00", "true"},
    {"HS-1209", SPEED, D1, MID, "DN 485 AI RF AUD", 3.9, 46.8, 3, "2015-10-12 09:00:00", "true"},
    {"HS-1303", SPEED, HD720, MID, "DN OUT 485 AUD DIO AI RF WDR P", 4.7, 94, 3, "2016-12-05 09:00:00", "true"},
    {"HS-2104", SPEED, HD1080, NEW, "DN OUT 485 AUD DIO AI RF WDR P SD", 4.7, 94, 2.8, "2018-08-06 09:00:00", "true"},
    {"HS-2205", SPEED, HD1080, NEW, "DN OUT 485 AUD DIO AI RF WDR P SD IR VR 60", 4.5, 135, 2.8, "2020-02-17 09:00:00",
     "true"},
    {"HS-2210", SPEED, HD1080, NEW, "DN 485 AI RF P WDR", 4.7, 47, 2.8, "2019-01-28 09:00:00", "true"},
    {"HS-2361", SPEED, HD1080, NEW, "DN OUT 485 AUD DIO AI RF WDR P SD IR SNV", 4.5, 148.5, 2.8, "2026-12-02 10:00:00",
     "true", Pic::ServerOnly},
    {"HS-3106", SPEED, QXGA, NEW, "DN OUT 485 AUD DIO AI RF WDR P SD IR", 4.8, 120, 2.5, "2021-11-08 09:00:00", "true"},
    {"HS-5107", SPEED, MP5, H264_ONLY, "DN OUT 485 AUD DIO AI RF WDR P SD IR", 5.2, 104, 2.5, "2023-03-27 09:00:00",
     "true"},
    {"HS-8108", SPEED, UHD, H264_ONLY, "DN OUT 485 AUD DIO AI RF WDR P SD IR SNV VR", 5.1, 127.5, 1.8,
     "2025-06-09 09:00:00", "true"},
    // PTZ cameras
    {"HP-1101", PTZ, VGA, OLD, "DO AUD", 4, 4, 3, "2013-05-06 09:00:00", "true"},
    {"HP-1202", PTZ, D1, MID, "DN AUD DIO 485 AI RF", 4.1, 41, 3, "2014-08-11 09:00:00", "true"},
    {"HP-1303", PTZ, HD720, MID, "DN AUD DIO 485 AI RF P", 4.7, 47, 3, "2016-06-20 09:00:00", "true"},
    {"HP-1404", PTZ, SXGA, MID, "DN AUD DIO 485 AI RF P WDR", 3.5, 35, 3, "2017-04-24 09:00:00", "true"},
    {"HP-2105", PTZ, HD1080, NEW, "DN AUD DIO 485 AI RF P WDR SD", 4.7, 56.4, 2.8, "2018-12-03 09:00:00", "true"},
    {"HP-2206", PTZ, HD1080, NEW, "DN AUD DIO AI RF P WDR SD WIFI", 3.3, 10, 2.8, "2019-11-25 09:00:00", "true"},
    {"HP-2211", PTZ, HD1080, NEW, "DN AUD P WDR SD EPTZ WIFI", 2.8, 2.8, 2.8, "2022-03-21 09:00:00", "true"},
    {"HP-2307", PTZ, HD1080, NEW, "DN AUD DIO 485 AI RF P WDR SD IR", 4.7, 94, 2.8, "2026-11-02 10:00:00", "true"},
    {"HP-3108", PTZ, QXGA, NEW, "DN AUD DIO 485 AI RF P WDR SD", 4.3, 51.6, 2.5, "2021-08-30 09:00:00", "true"},
    {"HP-5109", PTZ, MP5, H264_ONLY, "DN AUD DIO 485 AI RF P WDR SD SNV", 5.1, 51, 2.5, "2023-09-11 09:00:00", "true"},
    {"HP-8110", PTZ, UHD, H264_ONLY, "DN AUD DIO 485 AI RF P WDR SD SNV", 4.4, 44, 1.8, "2025-09-15 09:00:00", "true"},
    // Cube cameras
    {"HC-1101", CUBE, VGA, MJPEG_ONLY, "DO AUD", 4, 4, 4, "2012-11-12 09:00:00", "true"},
    {"HC-1102", CUBE, VGA, OLD, "DO AUD WIFI", 4, 4, 4, "2013-10-14 09:00:00", "true"},
    {"HC-1111", CUBE, D1, OLD, "NO IR AUD", 3.6, 3.6, 3, "2014-02-17 09:00:00", "true"},
    {"HC-1203", CUBE, D1, MID, "DN IR AUD PIR", 3.6, 3.6, 3, "2015-03-09 09:00:00", "true"},
    {"HC-1304", CUBE, HD720, MID, "DN IR AUD PIR WIFI P", 2.8, 2.8, 3, "2016-10-17 09:00:00", "true"},
    {"HC-1305", CUBE, HD720, NEW, "DN WLED AUD PIR P SD", 2.5, 2.5, 3, "2017-06-26 09:00:00", "true"},
    {"HC-2106", CUBE, HD1080, NEW, "DN IR AUD PIR P SD WDR WIFI", 2.8, 2.8, 2.8, "2018-07-09 09:00:00", "true"},
    {"HC-2207", CUBE, HD1080, NEW, "DN WLED IR AUD PIR P SD DIO", 3.6, 3.6, 2.8, "2026-11-30 10:00:00", "true"},
    {"HC-2308", CUBE, HD1080, NEW, "DN IR AUD P SD WIFI EPTZ", 2, 2, 2.8, "2020-12-14 09:00:00", "true"},
    {"HC-3109", CUBE, QXGA, NEW, "DN IR AUD PIR P SD WDR", 2.8, 2.8, 2.5, "2022-01-17 09:00:00", "true"},
    {"HC-5110", CUBE, MP5, H264_ONLY, "DN IR WLED AUD PIR P SD WDR SNV WIFI", 2.8, 2.8, 2.5, "2024-09-30 09:00:00",
     "true"},
};

struct ServerLine {
    const char* model;
    int channels;
    Generation generation;
    const char* flags;  // AUD, DIO, 485, PTZ, SD, POE2, POE3
    const char* created;
    const char* status;
    Pic picture = Pic::Shipped;
};

// The channel count must be 1, 4 or 8, because addServer treats every count other than 1 and 4 as
// 8. The model without a status gets an empty QuellonStatus element.
const ServerLine kServers[] = {
    {"HV-1101", 1, MID, "AUD DIO 485 PTZ", "2014-03-10 09:00:00", "true"},
    {"HV-1102", 1, NEW, "AUD DIO 485 PTZ SD POE2", "2017-05-08 09:00:00", "true"},
    {"HV-1103", 1, OLD, "DIO", "2012-10-01 09:00:00", "true", Pic::None},
    {"HV-1201", 1, NEW, "AUD DIO 485 PTZ SD POE2", "2026-12-01 10:00:00", "true"},
    {"HV-4101", 4, MID, "AUD DIO 485 PTZ", "2014-10-20 09:00:00", "true"},
    {"HV-4102", 4, NEW, "AUD DIO 485 PTZ SD", "2018-03-19 09:00:00", "true"},
    {"HV-4103", 4, NEW, "DIO SD POE3", "2021-04-12 09:00:00", "true"},
    {"HV-4104", 4, OLD, "AUD", "2013-01-21 09:00:00", nullptr},
    {"HV-8101", 8, MID, "AUD DIO 485 PTZ SD", "2015-08-24 09:00:00", "true"},
    {"HV-8102", 8, NEW, "AUD DIO 485 PTZ SD", "2022-06-27 09:00:00", "true"},
};

// A lens needs few values because addLens writes only product, lens and description rows for it.
// The sensor number is also what build compares when it pairs lenses with cameras.
struct LensLine {
    const char* model;
    const char* name;
    double focalMin;
    double focalMax;
    double sensor;
    const char* created;
    const char* status;
};

const LensLine kLenses[] = {
    {"HL-0309", "3-9 mm Vari-focal DC-iris Lens", 3, 9, 3, "2014-01-13 09:00:00", "true"},
    {"HL-2812", "2.8-12 mm Vari-focal DC-iris Lens", 2.8, 12, 3, "2015-02-16 09:00:00", "true"},
    {"HL-0550", "5-50 mm Vari-focal Telephoto Lens", 5, 50, 3, "2016-08-22 09:00:00", "true"},
    {"HL-1040", "10-40 mm Megapixel Telephoto Lens", 10, 40, 2, "2018-09-17 09:00:00", "true"},
    {"HL-0400", "4 mm Fixed Megapixel Lens", 4, 4, 2.7, "2019-04-29 09:00:00", "true"},
    {"HL-0800", "8 mm Fixed Megapixel Lens", 8, 8, 2.7, "2019-04-29 09:00:00", "false"},
    {"HL-1255", "12.5-50 mm 5MP Vari-focal Lens", 12.5, 50, 1.8, "2023-05-15 09:00:00", "true"},
    {"HL-2208", "2.2-8 mm Megapixel Vari-focal Lens", 2.2, 8, 2.5, "2026-11-20 10:00:00", "true"},
};

// Compares whole words between spaces. A plain substring search would go wrong here, since "P" is
// part of "PIR" and "PTZ", and "IR" is part of "PIR".
bool has(const char* flags, std::string_view flag) {
    std::string_view all(flags);
    size_t start = 0;
    // After the last word, start becomes the size plus one and ends the loop. In "DN IR" the words
    // end at 2 and 5, so start goes 0, 3, 6 and the loop stops because 6 is greater than 5.
    while (start <= all.size()) {
        size_t end = all.find(' ', start);
        if (end == std::string_view::npos) end = all.size();
        if (all.substr(start, end - start) == flag) return true;
        start = end + 1;
    }
    return false;
}

// These texts must match the answers that attributeTable lists for the category, since addCamera
// writes them next to the category's identifier.
const char* categoryName(int category) {
    switch (category) {
        case BOX: return "Fixed box";
        case BULLET: return "Bullet type";
        case DOME: return "Fixed domes";
        case SPEED: return "Speed domes";
        case CUBE: return "Cube type";
        default: return "PTZ type";
    }
}

// Cube cameras share class 9 with the domes, so the class alone does not tell them apart; the
// category attribute does.
int classOf(int category) {
    switch (category) {
        case BOX: return 7;
        case BULLET: return 8;
        case DOME:
        case CUBE: return 9;
        case SPEED: return 10;
        default: return 11;
    }
}

Drawing drawingOf(int category) {
    switch (category) {
        case BOX: return Drawing::FixedBox;
        case BULLET: return Drawing::Bullet;
        case DOME: return Drawing::FixedDome;
        case SPEED: return Drawing::SpeedDome;
        case CUBE: return Drawing::Cube;
        default: return Drawing::Ptz;
    }
}

// The highest frame rate of a codec at a picture size.
int maxFrameRate(int codec, int resolutionId, bool sixty) {
    // The limits compare pixel counts, not widths. 1600x1200 has fewer pixels than 1920x1080 and
    // so gets the full H.264 rate. Every result is one of the rates in kFrameRates.
    const auto& r = resolution(resolutionId);
    const long pixels = static_cast<long>(r.width) * r.height;
    if (codec == H264) {
        // Sixty frames need the flag and a size from 1280x720 to 1920x1080. At 640x480 the same
        // camera stays at 30.
        if (pixels <= 1920L * 1080) return sixty && pixels >= 1280L * 720 ? 60 : 30;
        if (pixels <= 2048L * 1536) return 20;
        return 15;
    }
    if (codec == MPEG4) return pixels <= 800L * 600 ? 30 : 15;
    // What is left is MJPEG, which slows down earlier than H.264: 1920x1080 has about 2.07 million
    // pixels, misses the limit of 1280x1024 and ends at 10 frames per second.
    if (pixels <= 800L * 600) return 30;
    if (pixels <= 1280L * 1024) return 15;
    if (pixels <= 2048L * 1536) return 10;
    return 5;
}

// The resolutions a codec offers: MPEG-4 stops at 1.3 megapixels.
std::vector<int> resolutionsFor(int codec, const std::vector<int>& all) {
    std::vector<int> out;
    for (int id : all) {
        const auto& r = resolution(id);
        // The limit itself is still allowed, so 1280x1024 stays in and 1600x1200 is dropped.
        // addSystemSelector applies the same limit on its own and has to be kept in step.
        if (codec == MPEG4 && static_cast<long>(r.width) * r.height > 1280L * 1024) continue;
        out.push_back(id);
    }
    return out;
}

// Returns all standard rates up to and including the limit, lowest first: 15 gives 5, 10 and 15. A
// limit below 5 gives an empty list.
std::vector<int> frameRatesUpTo(int maxRate) {
    std::vector<int> rates;
    for (auto [id, rate] : kFrameRates)
        if (rate <= maxRate) rates.push_back(rate);
    return rates;
}

std::string sensorFormat(double n) { return "1/" + num(n) + "\""; }

// Horizontal view angle in degrees at a focal length, for the sensor and the picture's aspect.
double viewAngle(double focal, double sensor, int width, int height) {
    // The diagonal has to be in the unit of the focal length, which the sheets give in
    // millimetres. For a 1/2.8-inch sensor it is 5.71; at 16:9 the width is about 4.98, and a
    // focal length of 2.8 then gives about 83 degrees.
    double diagonal = 16.0 / sensor;
    double aspect = static_cast<double>(width) / height;
    double sensorHeight = diagonal / std::sqrt(aspect * aspect + 1);
    double sensorWidth = aspect * sensorHeight;
    // The arc tangent gives half the angle in radians, hence the conversion to degrees and the
    // doubling. The focal length must not be 0, which is why addCamera leaves this call out for a
    // camera without a lens.
    return std::atan(sensorWidth / 2 / focal) / M_PI * 180 * 2;
}

// Each limit belongs to the lower class, so 12.95 W is still Class 3. Above 25.5 W the answer is
// "none", which means that the device needs its own supply.
int poeClassFor(double watts) {
    if (watts <= 3.84) return V_POE1;
    if (watts <= 6.49) return V_POE2;
    if (watts <= 12.95) return V_POE3;
    if (watts <= 25.5) return V_POE_PLUS;
    return V_POE_NONE;
}

const char* poeText(int poe) {
    switch (poe) {
        case V_POE1: return "IEEE 802.3af Class 1";
        case V_POE2: return "IEEE 802.3af Class 2";
        case V_POE3: return "IEEE 802.3af Class 3";
        case V_POE_PLUS: return "IEEE 802.3at (PoE Plus)";
        default: return "Not supported";
    }
}

// Capitalised, as the attribute rows use it. The PoE column in addPower has lower-case "true" and
// "false" instead, so this function does not fit there.
std::string yesNo(bool value) { return value ? "True" : "False"; }

// One catalogue being built.
class Builder {
public:
    explicit Builder(const GeneratorOptions& options) : options_(options) {}

    // Can be used once per Builder, because it moves the finished tables and the picture list out
    // of the members.
    Catalogue build();

private:
    // A camera line together with what depends on the copy: the model number with its suffix, the
    // composed name and the creation date. addCamera takes these from here and not from the line,
    // whose own model and date are those of copy 0.
    struct Camera {
        CameraLine line;
        std::string model;
        std::string name;
        std::string created;
        int copy;
    };

    void addProductRow(const std::string& model, const std::string& created, int productClass,
                       const std::string& name, const char* status, Pic picture, int specType, int sort,
                       const char* mounting, const std::optional<std::string>& memo, Drawing drawing);
    void addCamera(const Camera& camera);
    void addServer(const ServerLine& line, const std::string& model, const std::string& created, int copy);
    void addLens(const LensLine& line, const std::string& model, const std::string& created, int copy);
    void addVideo(const std::string& model, const std::vector<int>& codecs, const std::vector<int>& resolutions,
                  bool sixty, int maxCodecRate);
    // Takes the HTML unescaped; renderTable escapes it later. Escaping it here as well would leave
    // visible entities in the text after parsing.
    void addSpec(const std::string& model, int label, const std::string& html) {
        spec_.rows.push_back({{"ModelNO", model}, {"LabelID", num(label)}, {"LanguageID", "en"}, {"Contents", html}});
    }
    // The value is meant for comparison and the text for display. For a choice they differ, such
    // as 74 and "Fixed box"; for a yes/no attribute both are "True" or "False".
    void addAttribute(const std::string& model, int attribute, const std::string& value, const std::string& text) {
        attribute_.rows.push_back(
            {{"ModelNO", model}, {"AttributeID", num(attribute)}, {"Value", value}, {"XMLValue", text}, {"Status", "1"}});
    }
    void addYesNo(const std::string& model, int attribute, bool value) {
        addAttribute(model, attribute, yesNo(value), yesNo(value));
    }
    void addChoice(const std::string& model, int attribute, int value, const std::string& text) {
        addAttribute(model, attribute, num(value), text);
    }
    void addPower(const std::string& model, double dc, double ac, int poe, double watts);
    void addDescription(const std::string& model, const std::string& created, const std::string& topic,
                        const std::string& contents, Random& random);
    void addSystemSelector();
    void addRecordingModes();

    std::string pictureAddress(const std::string& model) const {
        return options_.baseUrl + "/web/images/icon_products/" + model + "-trans.png";
    }
    // Copy 0 keeps the model number, and copy 7 of "HF-1102" becomes "HF-1102-X007". Rows that
    // refer to other products use this function too, so references stay within one copy. The
    // buffer has room for any int.
    static std::string copyModel(const char* model, int copy) {
        if (copy == 0) return model;
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "-X%03d", copy);
        return std::string(model) + suffix;
    }
    // Each model starts a sequence of its own, which depends on the seed and its full number only.
    // Adding, removing or reordering products does not change the random details of the rest, and
    // copies differ because their suffix enters the hash.
    Random randomFor(const std::string& model) const { return Random(options_.seed ^ hashText(model)); }

    // Held by reference, so the options must live as long as the Builder. generateCatalogue meets
    // this by creating and using the Builder within one expression.
    const GeneratorOptions& options_;
    // Filled by the add methods in the order of the products and emptied by build. The names in
    // braces become the names of the XML files.
    Table product_{"Product", {}}, accessory_{"ProductAndAccessory", {}}, attribute_{"ProductAttribute", {}},
        compression_{"ProductCompression", {}}, description_{"ProductDescription", {}}, fps_{"ProductFPS", {}},
        lens_{"ProductLens", {}}, power_{"ProductPower", {}}, recommend_{"ProductRecommend", {}},
        resolution_{"ProductResolution", {}}, spec_{"ProductSpec", {}}, recording_{"RecordingMode", {}},
        selector_{"SystemSelector", {}};
    std::vector<Picture> pictures_;
    // Runs on across cameras, servers, lenses and all copies, so it is unique in the Product
    // table. It is raised before use and starts at 1.
    int rowNumber_ = 0;
};

void Builder::addProductRow(const std::string& model, const std::string& created, int productClass,
                            const std::string& name, const char* status, Pic picture, int specType, int sort,
                            const char* mounting, const std::optional<std::string>& memo, Drawing drawing) {
    // The last letter of the part number follows from the sort value: 6 % 5 is 1, so HF-2106 in
    // the 1080p tier gets "HF-2106-00B". The sort value must not be negative, or the character
    // would fall before 'A'.
    XmlRow row = {{"ModelNO", model},
                  {"CreateDate", created},
                  {"ModifyDate", created},
                  {"ProductClassID", num(productClass)},
                  {"ProductName", name},
                  {"PartNumber", model + "-00" + std::string(1, static_cast<char>('A' + sort % 5))}};
    // Without a picture, both address columns are missing from the row, and writePictures never
    // hears of the product.
    if (picture != Pic::None) {
        row.push_back({"Thumbnail", pictureAddress(model)});
        row.push_back({"Pic", options_.baseUrl + "/web/images/products/" + model + ".jpg"});
        // Hidden products never show a picture, so none ships for them.
        const bool shown = status && std::string_view(status) == "true";
        // The entry is added even when the picture does not ship, so that the list also covers
        // pictures that only the server offers. The comparison with the status is exact, and any
        // text other than "true" leaves the entry unshipped.
        pictures_.push_back({model, drawing, picture == Pic::Shipped && shown});
    }
    row.push_back({"Status", "1"});
    if (memo) row.push_back({"Memo", *memo});
    // A missing status is written as an empty QuellonStatus element rather than left out, which
    // keeps "no value" apart from "no column".
    row.insert(row.end(), {{"Sort", num(sort)},
                           {"SpecType", num(specType)},
                           {"RowNumber", num(++rowNumber_)},
                           {"QuellonStatus", status ? std::optional<std::string>(status) : std::nullopt},
                           {"MountingType", mounting}});
    product_.rows.push_back(std::move(row));
}

// A voltage of 0 stands for a supply the product does not have. The numeric column is still
// written as 0, but the display text is left out: a speed dome has DC 0, no XMLDC, and "24V AC" as
// XMLAC.
void Builder::addPower(const std::string& model, double dc, double ac, int poe, double watts) {
    XmlRow row = {{"ModelNO", model}, {"DC", num(dc)}, {"AC", num(ac)}, {"PoE", poe == V_POE_NONE ? "false" : "true"},
                  {"MaxW", num(watts)}};
    if (dc > 0) row.push_back({"XMLDC", num(dc) + "V DC"});
    if (ac > 0) row.push_back({"XMLAC", num(ac) + "V AC"});
    row.push_back({"XMLPoE", poeText(poe)});
    row.push_back({"XMLMaxW", num(watts) + "W"});
    power_.rows.push_back(std::move(row));
}

// Writes the English description and perhaps a second one. The generator comes by reference and
// continues the caller's sequence; all three callers make this their last draw, so a change here
// leaves their other values untouched.
void Builder::addDescription(const std::string& model, const std::string& created, const std::string& topic,
                             const std::string& contents, Random& random) {
    description_.rows.push_back({{"ModelNO", model},
                                 {"CreateDate", created},
                                 {"ModifyDate", created},
                                 {"LanguageID", "en"},
                                 {"Topic", topic},
                                 {"Contents", contents}});
    // Some products also carry a German or French description.
    int other = random.below(6);
    // One draw out of six values decides: 0 adds German, 1 adds French, and the other four add
    // nothing. At most one further language is written per product.
    if (other == 0)
        description_.rows.push_back({{"ModelNO", model},
                                     {"CreateDate", created},
                                     {"ModifyDate", created},
                                     {"LanguageID", "de"},
                                     {"Topic", "Überwachung für anspruchsvolle Umgebungen"},
                                     {"Contents", "Zuverlässige Bildqualität bei Tag und Nacht; Gehäuse für "
                                                  "Temperaturen von −30 °C bis 50 °C."}});
    else if (other == 1)
        description_.rows.push_back({{"ModelNO", model},
                                     {"CreateDate", created},
                                     {"ModifyDate", created},
                                     {"LanguageID", "fr"},
                                     {"Topic", "Caméra réseau fiable, installation rapide"},
                                     {"Contents", "Image nette de jour comme de nuit ; réglages à distance, mise à "
                                                  "jour du micrologiciel en un clic."}});
}

// Video rows: compressions, resolutions per compression, frame rates per resolution.
void Builder::addVideo(const std::string& model, const std::vector<int>& codecs, const std::vector<int>& resolutions,
                       bool sixty, int maxCodecRate) {
    // Three levels of rows: one per codec, one per codec and size, and one per codec, size and
    // rate. A VGA camera with MPEG-4 and MJPEG has 2, 6 and 36 of them, since all three sizes
    // reach 30 frames with both codecs and so list six rates each.
    for (int codec : codecs) {
        compression_.rows.push_back({{"ModelNO", model}, {"Compression", num(codec)}});
        for (int res : resolutionsFor(codec, resolutions)) {
            resolution_.rows.push_back({{"ModelNO", model}, {"Compression", num(codec)}, {"Resolution", num(res)}});
            // The lower of two limits counts. Cameras pass 60, which changes nothing;
            // eight-channel servers pass 25, which drops the 30 that the small sizes would
            // otherwise reach.
            for (int rate : frameRatesUpTo(std::min(maxFrameRate(codec, res, sixty), maxCodecRate)))
                fps_.rows.push_back({{"ModelNO", model},
                                     {"Compression", num(codec)},
                                     {"Resolution", num(res)},
                                     {"FPS", num(frameRateId(rate))}});
        }
    }
}

// A <style> block now and then, and other HTML habits of the maker's web editor.
std::string styled(const std::string& html, Random& random) {
    // Takes exactly one number from the sequence whatever the outcome. Two of the eight values add
    // markup and the rest return the text unchanged.
    switch (random.below(8)) {
        case 0: return "<style type=\"text/css\">.sheet { font-family: sans-serif; color: #333; }</style>"
                       "<div class=\"sheet\">" + html + "</div>";
        case 1: return "<P>" + html + "</P>";
        default: return html;
    }
}

void Builder::addCamera(const Camera& camera) {
    const CameraLine& c = camera.line;
    const std::string& model = camera.model;
    // The draws further down happen in a fixed order: sensor markup, aperture, temperature layout,
    // weight, weight markup, description. A draw added or moved changes everything after it for
    // every camera, and with it the generated files.
    Random random = randomFor(model);
    const Tier& tier = kTiers[c.tier];
    const auto& largest = resolution(tier.resolutions.back());
    const std::vector<int> codecs = codecsOf(c.generation);
    const bool outdoor = has(c.flags, "OUT");
    const bool ir = has(c.flags, "IR"), whiteLed = has(c.flags, "WLED"), wifi = has(c.flags, "WIFI");
    const bool motorised = has(c.flags, "RF");
    const bool progressive = has(c.flags, "P");
    // The sensor type is not stored in the line: a camera without the progressive scan flag counts
    // as one with an interlaced CCD. The sensor text and the shutter range both follow from this.
    const bool ccd = !progressive;

    // The 1 marks the kind of specification sheet; servers pass 2 and lenses 3. The memo relies on
    // dates starting with the year and month, so that comparing text compares time. Copies do not
    // get it, because build moves their late dates to 2025.
    addProductRow(model, camera.created, classOf(c.category), camera.name, c.status, c.picture, 1,
                  static_cast<int>(c.tier) + 1,
                  c.category == BOX      ? "Wall / ceiling bracket"
                  : c.category == BULLET ? "Wall mount"
                  : c.category == SPEED  ? "Pendant / wall arm"
                  : c.category == CUBE   ? "Desk stand / wall"
                                         : "Ceiling / wall",
                  camera.created >= "2026-11" ? std::optional<std::string>("New in this catalogue") : std::nullopt,
                  drawingOf(c.category));

    // Attributes: every camera has every camera attribute (a body-only camera has no view angle).
    addChoice(model, A_CATEGORY, c.category, categoryName(c.category));
    // Indoor is the default: only the OUT flag makes an outdoor camera, and it also decides
    // temperatures, certifications and, for speed domes, the base power.
    addChoice(model, A_ENVIRONMENT, outdoor ? V_OUTDOOR : V_INDOOR, outdoor ? "Outdoor" : "Indoor");

    // The defaults suit most categories, and the switch overrides a supply only where it differs:
    // a speed dome has no DC input, and a cube runs on 5 V and has no AC input.
    double watts = 0, dc = 12, ac = 24;
    switch (c.category) {
        case BOX: watts = 4.2; break;
        case BULLET: watts = 3.2; break;
        case DOME: watts = 3.0; break;
        case SPEED: watts = outdoor ? 18 : 12, dc = 0; break;
        case CUBE: watts = 2.2, dc = 5, ac = 0; break;
        default: watts = 6.0; break;
    }
    // The features add to the base value of the category. For HB-2104 that is 3.2 for a bullet,
    // 1.5 for the sixth tier and 3.2 for infrared, in total 7.9 W, which makes it PoE Class 3.
    watts += 0.3 * static_cast<int>(c.tier) + (ir ? (c.category == SPEED ? 9 : 3.2) : 0) + (whiteLed ? 0.9 : 0) +
             (wifi ? 1.1 : 0) + (has(c.flags, "SD") ? 0.3 : 0);
    // Has to come before the PoE class is chosen. HS-2205 rises from 28.8 W to 64.8 W here, far
    // above what any of the classes allows.
    if (outdoor && c.category == SPEED && has(c.flags, "VR")) watts += 36;  // heater and blower
    // Rounded before the class is looked up, so that the class is judged by the same figure the
    // power row and the sheet show.
    watts = std::round(watts * 10) / 10;
    // Cameras of the old generation have no PoE however little power they need.
    int poe = c.generation == OLD ? V_POE_NONE : poeClassFor(watts);
    addChoice(model, A_POE, poe,
              poe == V_POE_NONE ? "No" : poe == V_POE_PLUS ? "PoE Plus" : poe == V_POE1 ? "Class 1"
                                                           : poe == V_POE2 ? "Class 2" : "Class 3");

    // Uses the short end of the focal range, which gives the widest view, and the aspect ratio of
    // the largest picture. A camera without a lens gets 0 as a placeholder, and the checks on the
    // focal length keep that value out of the rows.
    double angle = c.focalMin > 0 ? viewAngle(c.focalMin, c.sensor, largest.width, largest.height) : 0;
    // The limits belong to the narrower answer: exactly 60 degrees is still "1°-60°", and exactly
    // 120 is still "61°-120°".
    int angleValue = angle > 120 ? V_ANGLE_WIDE : angle > 60 ? V_ANGLE_120 : V_ANGLE_60;
    if (c.focalMin > 0)
        addChoice(model, A_VIEW_ANGLE, angleValue,
                  angleValue == V_ANGLE_WIDE ? "121° above" : angleValue == V_ANGLE_120 ? "61°-120°" : "1°-60°");
    // Only a motorised lens counts as optical zoom. HF-1102 has a range of 3.3 to 12 mm that is
    // set by hand, so it is listed as 1x and as vari-focal at the same time.
    double ratio = motorised && c.focalMin > 0 ? c.focalMax / c.focalMin : 1;
    // The limits lie a little below 18 and 2 because a quotient of decimal numbers may fall just
    // short of the whole number. HS-1101 with 68.4 / 3.8 thus lands in "18x above" and HD-8110
    // with 8.6 / 4.3 in "2x-17x".
    int zoom = ratio >= 17.5 ? V_ZOOM_18 : ratio >= 1.95 ? V_ZOOM_17 : V_ZOOM_1;
    addChoice(model, A_ZOOM, zoom, zoom == V_ZOOM_18 ? "18x above" : zoom == V_ZOOM_17 ? "2x-17x" : "1x");
    addYesNo(model, A_IR, ir);
    addYesNo(model, A_WHITE_LED, whiteLed);
    // Day and night wins over night only, and everything else is day only. The DO flag itself is
    // not looked at; it merely states in the table what the absence of the other two means.
    int dayNight = has(c.flags, "DN") ? V_DAY_NIGHT : has(c.flags, "NO") ? V_NIGHT_ONLY : V_DAY_ONLY;
    addChoice(model, A_DAY_NIGHT, dayNight,
              dayNight == V_DAY_NIGHT ? "Day and Night" : dayNight == V_NIGHT_ONLY ? "Night Only" : "Day Only");
    addYesNo(model, A_AUDIO, has(c.flags, "AUD"));
    addYesNo(model, A_SNV, has(c.flags, "SNV"));
    addYesNo(model, A_WDR, has(c.flags, "WDR"));
    addYesNo(model, A_PROGRESSIVE, progressive);
    addYesNo(model, A_CHANGEABLE, has(c.flags, "CL"));
    // Compares the two ends of the focal range, so a body-only camera with 0 and 0 gives "False",
    // like a fixed lens.
    addYesNo(model, A_VARIFOCAL, c.focalMax > c.focalMin);
    addYesNo(model, A_AUTO_IRIS, has(c.flags, "AI"));
    addYesNo(model, A_REMOTE_FOCUS, motorised);
    addYesNo(model, A_EPTZ, has(c.flags, "EPTZ"));
    addYesNo(model, A_DIDO, has(c.flags, "DIO"));
    addYesNo(model, A_STORAGE, has(c.flags, "SD"));
    addYesNo(model, A_PIR, has(c.flags, "PIR"));
    addYesNo(model, A_ANALOG_OUT, has(c.flags, "AVO"));
    addYesNo(model, A_RS485, has(c.flags, "485"));
    addYesNo(model, A_VANDAL, has(c.flags, "VR"));
    addYesNo(model, A_WIRELESS, wifi);
    addChoice(model, A_RES_CLASS, tier.resolutionClass,
              tier.resolutionClass == V_HDTV ? "HDTV" : tier.resolutionClass == V_MEGAPIXEL ? "Megapixel"
                                                                                          : "Less than 1 MP");
    // Reads the codec list that addVideo also gets, so the yes/no attributes cannot drift apart
    // from the compression rows.
    auto offers = [&](int codec) { return std::find(codecs.begin(), codecs.end(), codec) != codecs.end(); };
    addYesNo(model, A_NC_MJPEG, offers(MJPEG));
    addYesNo(model, A_NC_MPEG4, offers(MPEG4));
    addYesNo(model, A_NC_H264, offers(H264));

    addVideo(model, codecs, tier.resolutions, has(c.flags, "60"), 60);
    // A body-only camera has no row in the lens table, so a search by focal length does not find
    // it there. It still has a lens entry on its sheet, which says that the lens is not included.
    if (c.focalMin > 0)
        lens_.rows.push_back({{"ModelNO", model}, {"FocalLengthMin", num(c.focalMin)},
                              {"FocalLengthMax", num(c.focalMax)}, {"SensorSize", num(c.sensor)}});
    addPower(model, dc, ac, poe, watts);

    // Specification sheet texts, in the maker's HTML.
    std::string sensorText = sensorFormat(c.sensor) + (ccd ? " interlaced CCD" : " progressive scan CMOS");
    addSpec(model, L_MODEL, "<p><b>" + model + "</b> – " + camera.name + "</p>");
    addSpec(model, L_SENSOR, styled(sensorText, random));
    if (c.focalMin > 0) {
        std::string focal = c.focalMax > c.focalMin ? "f = " + num(c.focalMin) + " ~ " + num(c.focalMax) + " mm"
                                                    : "f = " + num(c.focalMin) + " mm, fixed";
        // The aperture is one of F1.2, F1.4, F1.6 and F1.8. The number is drawn only for cameras
        // with a lens; as each model has its own sequence, this shifts nothing for others.
        std::string lensHtml = "<ul><li>" + focal + "</li><li>Aperture: F" + num(1.2 + 0.2 * random.below(4)) +
                               "</li><li>Horizontal view angle: " + num(std::round(angle)) + "°</li>";
        if (has(c.flags, "CL")) lensHtml += "<li>Mount: CS, interchangeable</li>";
        if (has(c.flags, "AI")) lensHtml += "<li>Iris: DC-iris</li>";
        addSpec(model, L_LENS, lensHtml + "</ul>");
    } else {
        addSpec(model, L_LENS, "<p>Lens not included (CS mount, DC-iris connector)</p>");
    }
    addSpec(model, L_SHUTTER, ccd ? "1/60 s ~ 1/100,000 s" : "1/5 s ~ 1/32,000 s");
    // Falls as the tier rises: 0.5 Lux for VGA, and 0.5 / (1 + 5 * 0.6) = 0.125 Lux for 1080p. The
    // printed value is rounded to three decimals.
    double lux = 0.5 / (1 + static_cast<int>(c.tier) * 0.6);
    std::string illumination = "<p>Color: " + num(std::round(lux * 1000) / 1000) + " Lux @ F1.2</p>";
    // The black-and-white value is a tenth of the colour value: multiplying by 100 and dividing by
    // 1000 does this and the rounding in one step, so 0.5 becomes 0.05. A day-only camera has no
    // such mode and no such line.
    if (dayNight != V_DAY_ONLY)
        illumination += "<p>B/W: " + num(std::round(lux * 100) / 1000) + " Lux @ F1.2</p>";
    if (ir) illumination += "<p>0 Lux with IR illuminator on</p>";
    if (has(c.flags, "SNV"))
        illumination += "<p>Halmora ClearNight&trade; Supreme Night Visibility: below 0.005 Lux (Color)</p>";
    addSpec(model, L_ILLUMINATION, illumination);
    std::string compressionHtml = "<ul>";
    for (int codec : codecs)
        compressionHtml += std::string("<li>") +
                           (codec == H264 ? "H.264 (Baseline / Main / High Profile), SmartStream&reg;"
                            : codec == MPEG4 ? "MPEG-4 Part 2 (Simple Profile)"
                                             : "MJPEG") +
                           "</li>";
    addSpec(model, L_COMPRESSION, compressionHtml + "</ul>");
    std::string table = "<table border=\"1\"><tr><td><b>Resolution</b></td><td><b>Max. frame rate</b></td></tr>";
    // Runs backwards through the sizes so that the largest comes first in the table. The rate is
    // that of the first codec in the list; other codecs of the same camera may be slower.
    for (auto it = tier.resolutions.rbegin(); it != tier.resolutions.rend(); ++it)
        table += "<tr><td>" + resolutionName(*it) + "</td><td>" + num(maxFrameRate(codecs.front(), *it, has(c.flags, "60"))) +
                 "&nbsp;fps</td></tr>";
    addSpec(model, L_RESOLUTION, table + "</table>");
    if (has(c.flags, "AUD"))
        addSpec(model, L_AUDIO, "<ul><li>Two-way, full duplex</li><li>G.711, G.726, AAC</li>"
                                "<li>External microphone in, line out</li></ul>");
    // Outdoor decides first, then the category: an outdoor speed dome reaches down to -40, other
    // outdoor cameras to -30, an indoor cube only to 0 and the rest to -10.
    int low = outdoor ? (c.category == SPEED ? -40 : -30) : (c.category == CUBE ? 0 : -10);
    int high = outdoor ? 50 : (c.category == CUBE ? 40 : 50);
    std::string temperature = num(low) + " ~ " + num(high);
    // The same limits in one of three layouts: with non-breaking spaces, with a humidity line, or
    // plain. The description below uses the plain text in any case.
    switch (random.below(3)) {
        case 0: addSpec(model, L_ENVIRONMENT, "<p>" + num(low) + "&nbsp;~&nbsp;" + num(high) + "</p>"); break;
        case 1: addSpec(model, L_ENVIRONMENT, temperature + "<br />Humidity: 10% ~ 90% RH (non-condensing)"); break;
        default: addSpec(model, L_ENVIRONMENT, temperature); break;
    }
    int grams = 0;
    // Each branch draws exactly once, and both ends of a range can occur.
    switch (c.category) {
        case BOX: grams = random.between(380, 520); break;
        case BULLET: grams = random.between(820, 1480); break;
        case DOME: grams = random.between(420, 980); break;
        case SPEED: grams = random.between(3600, 5400); break;
        case CUBE: grams = random.between(95, 180); break;
        default: grams = random.between(850, 1350); break;
    }
    // The integer division comes first and cuts down to full hundreds: 1480 / 100 is 14, and 14 /
    // 10.0 gives "1.4 kg". Below 1000 the exact grams are shown.
    addSpec(model, L_WEIGHT, styled(grams >= 1000 ? num(grams / 100 / 10.0) + " kg" : num(grams) + " g", random));
    switch (c.category) {
        case BOX: addSpec(model, L_DIMENSIONS, "68 × 59 × 128 mm (without lens)"); break;
        case BULLET: addSpec(model, L_DIMENSIONS, "Ø 88 × 262 mm"); break;
        case DOME: addSpec(model, L_DIMENSIONS, "Ø 132 × 98 mm"); break;
        case SPEED: addSpec(model, L_DIMENSIONS, "Ø 230 × 345 mm"); break;
        case CUBE: addSpec(model, L_DIMENSIONS, "62 × 98 × 35 mm"); break;
        default: addSpec(model, L_DIMENSIONS, "Ø 128 × 141 mm"); break;
    }
    addSpec(model, L_NETWORK, wifi ? "<ul><li>10/100 Mbps Ethernet, RJ-45</li><li>Wi-Fi IEEE 802.11 b/g/n, 2.4 GHz, "
                                     "WPA2</li></ul>"
                                   : "10/100 Mbps Ethernet, RJ-45");
    addSpec(model, L_PROTOCOLS, "<ul><li>IPv4, IPv6, TCP, UDP, ICMP</li><li>HTTP, HTTPS, RTSP/RTP/RTCP, "
                                "multicast</li><li>DHCP, NTP, DNS, DDNS, SMTP, FTP, UPnP</li></ul>");
    // The slash appears only between two supplies, so the text is "12V DC / 24V AC" for most
    // cameras, "24V AC" for a speed dome and "5V DC" for a cube.
    std::string supply = (dc > 0 ? num(dc) + "V DC" : std::string()) +
                         (dc > 0 && ac > 0 ? " / " : "") + (ac > 0 ? num(ac) + "V AC" : std::string());
    addSpec(model, L_POWER, supply + (poe != V_POE_NONE ? std::string("<br />PoE ") + poeText(poe) : "") +
                                "<br />Max. " + num(watts) + " W");
    addSpec(model, L_CERTIFICATIONS, outdoor ? "CE, FCC Class A, RoHS, IP66" : "CE, FCC Class B, RoHS");
    if (has(c.flags, "DIO")) addSpec(model, L_ALARM, "1 digital input, 1 relay output (24V DC, 1 A)");
    // An ordinary indoor camera has no housing entry. An indoor one with the VR flag does, and
    // reads "Indoor, IK10 vandal-resistant".
    if (outdoor || has(c.flags, "VR"))
        addSpec(model, L_HOUSING, std::string(outdoor ? "IP66 weather-proof" : "Indoor") +
                                      (has(c.flags, "VR") ? ", IK10 vandal-resistant" : ""));

    std::string topic = std::string(tier.label) + " " + categoryName(c.category) + " camera";
    addDescription(model, camera.created, topic,
                   camera.name + ". " + sensorText + ", " + resolutionName(tier.resolutions.back()) + " at up to " +
                       num(maxFrameRate(codecs.front(), tier.resolutions.back(), has(c.flags, "60"))) +
                       " fps. Operating temperature " + temperature + " °C.",
                   random);
}

// The counterpart of addCamera for video servers. It writes the attributes shared with cameras and
// those of class 2, but nothing about lenses, sensors or view angles.
void Builder::addServer(const ServerLine& s, const std::string& model, const std::string& created, int copy) {
    Random random = randomFor(model);
    // Here and in the channel attribute below, the last branch takes every count other than 1 and
    // 4, so a server with another count would need both places changed.
    const int productClass = s.channels == 1 ? 13 : s.channels == 4 ? 14 : 29;
    const std::string name = std::to_string(s.channels) + "-Channel " +
                             (s.channels == 8 ? "Rack-mount " : "") + "Video Server" +
                             (has(s.flags, "POE2") || has(s.flags, "POE3") ? " with PoE" : "") +
                             (copy ? " (series " + num(copy) + ")" : "");
    // The channel count doubles as the sort value, which lists servers from small to large and
    // also picks the letter of the part number: 8 % 5 is 3, hence "D".
    addProductRow(model, created, productClass, name, s.status, s.picture, 2, s.channels,
                  s.channels == 8 ? "19-inch rack, 1U" : "Desktop / DIN rail", std::nullopt, Drawing::VideoServer);
    const std::vector<int> codecs = codecsOf(s.generation);
    int poe = has(s.flags, "POE2") ? V_POE2 : has(s.flags, "POE3") ? V_POE3 : V_POE_NONE;
    addChoice(model, A_POE, poe, poe == V_POE2 ? "Class 2" : poe == V_POE3 ? "Class 3" : "No");
    addYesNo(model, A_AUDIO, has(s.flags, "AUD"));
    addYesNo(model, A_DIDO, has(s.flags, "DIO"));
    addYesNo(model, A_STORAGE, has(s.flags, "SD"));
    addYesNo(model, A_RS485, has(s.flags, "485"));
    int channels = s.channels == 1 ? V_CH1 : s.channels == 4 ? V_CH4 : V_CH8;
    addChoice(model, A_CHANNELS, channels, std::to_string(s.channels) + (s.channels == 1 ? " channel" : " channels"));
    addYesNo(model, A_PTZ_RS485, has(s.flags, "PTZ"));
    auto offers = [&](int codec) { return std::find(codecs.begin(), codecs.end(), codec) != codecs.end(); };
    // Uses the identifiers reserved for servers. checkCatalogue reports a camera that carries one
    // of these.
    addYesNo(model, A_VS_MJPEG, offers(MJPEG));
    addYesNo(model, A_VS_MPEG4, offers(MPEG4));
    addYesNo(model, A_VS_H264, offers(H264));
    // All servers offer the same three sizes up to 704x480, and their sheet lists these by hand,
    // so a change here needs the resolution table below changed too.
    addVideo(model, codecs, {160, 161, 163}, false, s.channels == 8 ? 25 : 30);
    double watts = s.channels == 1 ? 3.6 : s.channels == 4 ? 6.2 : 14.5;
    addPower(model, 12, s.channels == 8 ? 0 : 24, poe, watts);

    addSpec(model, L_MODEL, "<p><b>" + model + "</b> – " + name + "</p>");
    addSpec(model, L_INPUTS, "<p>" + std::to_string(s.channels) + " × BNC composite video (NTSC/PAL, auto-detect)</p>");
    std::string compressionHtml = "<ul>";
    for (int codec : codecs) compressionHtml += std::string("<li>") + codecName(codec) + "</li>";
    addSpec(model, L_COMPRESSION, compressionHtml + "</ul>");
    addSpec(model, L_RESOLUTION, "<table><tr><td>D1</td><td>704x480</td></tr><tr><td>CIF</td><td>352x240</td></tr>"
                                 "<tr><td>QCIF</td><td>176x120</td></tr></table>");
    if (has(s.flags, "AUD")) addSpec(model, L_AUDIO, "<ul><li>Line in / line out per channel</li><li>G.711</li></ul>");
    addSpec(model, L_ENVIRONMENT, styled("0 ~ 50<br />Humidity: 90% RH (non-condensing)", random));
    // Only a one-channel server takes a number from the sequence here; the other weights are
    // fixed.
    addSpec(model, L_WEIGHT, num(s.channels == 8 ? 2100 : s.channels == 4 ? 780 : random.between(180, 260)) + " g");
    addSpec(model, L_NETWORK, "10/100 Mbps Ethernet, RJ-45");
    addSpec(model, L_POWER, std::string("12V DC") + (s.channels == 8 ? "" : " / 24V AC") +
                                (poe != V_POE_NONE ? std::string("<br />PoE ") + poeText(poe) : ""));
    // Half as many relays as channels, but at least one: the integer division gives 0 for one
    // channel, which is raised to 1, while 4 and 8 channels give 2 and 4.
    if (has(s.flags, "DIO"))
        addSpec(model, L_ALARM, num(s.channels) + " digital inputs, " + num(std::max(1, s.channels / 2)) +
                                    " relay outputs");
    addDescription(model, created, std::to_string(s.channels) + "-channel video server",
                   name + ": brings " + std::to_string(s.channels) +
                       (s.channels == 1 ? " analog camera" : " analog cameras") + " onto the network.",
                   random);
}

// Writes product, lens and description rows and nothing else, so a lens has neither attributes nor
// a specification sheet. Whether its picture ships is decided by the status: the one with "false"
// gets an unshipped entry.
void Builder::addLens(const LensLine& l, const std::string& model, const std::string& created, int copy) {
    Random random = randomFor(model);
    std::string name = std::string(l.name) + ", " + sensorFormat(l.sensor) + (copy ? " (series " + num(copy) + ")" : "");
    addProductRow(model, created, 21, name, l.status, Pic::Shipped, 3, 1, "CS mount", std::nullopt, Drawing::Lens);
    lens_.rows.push_back({{"ModelNO", model}, {"FocalLengthMin", num(l.focalMin)},
                          {"FocalLengthMax", num(l.focalMax)}, {"SensorSize", num(l.sensor)}});
    addDescription(model, created, "Lens for Halmora box cameras",
                   name + "; covers sensors up to " + sensorFormat(l.sensor) + ".", random);
}

// Reference PCs for live view and matrix view of 16 and 32 channels.
void Builder::addSystemSelector() {
    struct Pc {
        const char* processor;
        const char* ram;
        const char* graphics;
    };
    const Pc tiers[] = {
        {"Dual-core 2.8 GHz", "4 GB DDR4", "Integrated graphics"},
        {"Quad-core 3.2 GHz", "8 GB DDR4", "Discrete graphics, 2 GB"},
        {"Six-core 3.6 GHz", "16 GB DDR4", "Discrete graphics, 4 GB, hardware video decoding"},
        {"Eight-core 3.8 GHz", "32 GB DDR4", "Discrete graphics, 8 GB, hardware video decoding"},
    };
    // Picks three bit rates by identifier instead of pixel count, which works only while the
    // identifiers in kResolutions rise with the size.
    auto bitRates = [](int res) -> std::vector<int> {
        if (res <= 162) return {1, 2, 3};
        if (res <= 164) return {2, 3, 4};
        if (res <= 167) return {2, 4, 6};
        if (res <= 169) return {4, 6, 8};
        if (res == 170) return {6, 8, 10};
        return {8, 12, 16};
    };
    int id = 0;
    for (int channels : {16, 32}) {
        for (const char* mode : {"LiveView", "Matrix"}) {
            for (int codec : {H264, MPEG4}) {
                // The bounds are identifiers: the smallest size, 160, and the largest, 173, are
                // left out of the selection on purpose of this loop's range. Every number between
                // must exist, or resolution would quietly supply 176x120.
                for (int res = 161; res <= 172; ++res) {
                    const auto& r = resolution(res);
                    if (codec == MPEG4 && static_cast<long>(r.width) * r.height > 1280L * 1024) continue;
                    for (int rate : {5, 10, 15, 20, 25, 30}) {
                        for (int bitRate : bitRates(res)) {
                            // Decoding load in megapixels per second; MPEG-4 decodes more cheaply.
                            double load = channels * r.width * static_cast<double>(r.height) * rate / 1e6 *
                                          (codec == MPEG4 ? 0.7 : 1.0);
                            // Sixteen H.264 channels of 1920x1080 at 30 frames come to about 995
                            // megapixels per second and so need the last tier. The result indexes
                            // the four PCs above, so a further limit needs a further entry there.
                            int tier = load < 60 ? 0 : load < 200 ? 1 : load < 600 ? 2 : 3;
                            // A PC is reckoned to carry a load of 1500, and a started one counts
                            // in full: 32 channels of that kind come to about 1991 and need two.
                            int quantity = std::max(1, static_cast<int>(std::ceil(load / 1500)));
                            bool matrix = std::string_view(mode) == "Matrix";
                            // Matrix view needs at least one PC per 16 channels however light the
                            // load, so 32 channels take two even at the smallest size.
                            if (matrix) quantity = std::max(quantity, channels / 16);
                            // The sum of all streams decides the network card. 32 channels at a
                            // bit rate of 16 give 512, which is above 400 and asks for two ports.
                            double traffic = channels * bitRate;
                            selector_.rows.push_back(
                                {{"SystemID", num(++id)},
                                 {"SystemMode", mode},
                                 {"Codec", num(codec)},
                                 {"ResolutionW", num(r.width)},
                                 {"ResolutionH", num(r.height)},
                                 {"FrameRate", num(rate)},
                                 {"BitRate", num(bitRate)},
                                 {"Channel", num(channels)},
                                 {"Operating", "64-bit Windows 10 / 11 or Linux"},
                                 {"Processor", tiers[tier].processor},
                                 {"RAM", tiers[tier].ram},
                                 {"GraphicsCard",
                                  std::string(tiers[tier].graphics) + (matrix ? ", 4 display outputs" : "")},
                                 {"HardDrive", "256 GB SSD"},
                                 {"Storage", "Not required"},
                                 {"NIC", traffic > 800   ? "10 Gigabit Ethernet"
                                         : traffic > 400 ? "2 × Gigabit Ethernet"
                                                         : "1 × Gigabit Ethernet"},
                                 {"Quantity", num(quantity)}});
                        }
                    }
                }
            }
        }
    }
}

// Three fixed rows in order of rising bit rate, each the upper limit that its server can record.
// They do not depend on the products, so one call is enough for all copies.
void Builder::addRecordingModes() {
    struct R {
        int maxBitRate;
        const char* processor;
        const char* ram;
        const char* drives;
        const char* storage;
        const char* nic;
    };
    const R modes[] = {
        {100, "Quad-core 3.0 GHz", "8 GB DDR4 ECC", "4 × 4 TB SATA, RAID 5", "12 TB usable", "1 × Gigabit Ethernet"},
        {200, "Six-core 3.2 GHz", "16 GB DDR4 ECC", "8 × 4 TB SATA, RAID 6", "24 TB usable",
         "2 × Gigabit Ethernet, teamed"},
        {300, "Eight-core 3.4 GHz", "32 GB DDR4 ECC", "12 × 6 TB SAS, RAID 6", "60 TB usable", "10 Gigabit Ethernet"},
    };
    int id = 0;
    for (const R& m : modes)
        recording_.rows.push_back({{"RecordingID", num(++id)},
                                   {"MaxBitRate", num(m.maxBitRate)},
                                   {"Operating", "64-bit Windows Server or Linux"},
                                   {"Processor", m.processor},
                                   {"RAM", m.ram},
                                   {"HardDrive", m.drives},
                                   {"Storage", m.storage},
                                   {"NIC", m.nic}});
}

// Fills the tables copy by copy, adds the two tables that exist once, and only then renders
// everything. Within a copy the cameras come first, then servers, then lenses, which fixes the
// order of RowNumber.
Catalogue Builder::build() {
    // A scale of 0 or less still gives the shipping catalogue.
    const int scale = std::max(1, options_.scale);
    // Copies of the product families: copy 0 is the catalogue that ships.
    for (int copy = 0; copy < scale; ++copy) {
        // Used only for the creation days of the copies, apart from the sequences of the models.
        // The days are drawn in table order, so a new line shifts the days of the lines after it,
        // but not in copy 0, which draws none.
        Random random(options_.seed + static_cast<std::uint64_t>(copy));
        auto createdFor = [&](const char* created) {
            if (copy == 0) return std::string(created);
            // Copies keep the product's year and get a day of their own, never a new one.
            std::string date(created);
            // Dates from September 2026 on keep month and day and move to 2025: "2026-11-09
            // 10:00:00" becomes "2025-11-09 10:00:00". This returns before anything is drawn.
            if (date >= "2026-09") return std::string("2025-") + date.substr(5);
            char day[3];
            std::snprintf(day, sizeof day, "%02d", random.between(1, 28));
            // Replaces the two digits of the day in place: with a 7, "2018-02-12 09:00:00" becomes
            // "2018-02-07 09:00:00". The draw stops at 28 so that the day exists in every month,
            // and the zero padding keeps the text sortable.
            return date.substr(0, 8) + day + date.substr(10);
        };

        std::vector<std::string> boxModels;
        // Composes the name from the tier and the flags in a fixed order. HF-1102 has the tier
        // "D1" and the flag DN, which gives "D1 Day/Night Box Network Camera".
        for (const CameraLine& line : kCameras) {
            Camera camera{line, copyModel(line.model, copy), "", createdFor(line.created), copy};
            const Tier& tier = kTiers[line.tier];
            std::string name = std::string(tier.label) + " ";
            if (has(line.flags, "DN")) name += "Day/Night ";
            if (has(line.flags, "NO")) name += "Black & White ";
            if (has(line.flags, "WDR")) name += "WDR ";
            if (has(line.flags, "IR")) name += "IR ";
            if (has(line.flags, "WIFI")) name += "Wireless ";
            // Digital panning alone does not make a fisheye camera; the focal length must also be
            // below 2 mm. HD-2206 with 1.05 qualifies, while HC-2308 with exactly 2 does not.
            if (has(line.flags, "EPTZ") && line.focalMin < 2) name += "Fisheye ";
            // The zoom factor is rounded to a whole number, so 148.5 / 4.5 appears as "33x".
            if (line.category == SPEED && line.focalMin > 0)
                name += num(std::round(line.focalMax / line.focalMin)) + "x ";
            if (has(line.flags, "VR")) name += "Vandal-proof ";
            switch (line.category) {
                case BOX: name += "Box Network Camera"; break;
                case BULLET: name += "Bullet Network Camera"; break;
                case DOME: name += "Fixed Dome Network Camera"; break;
                case SPEED: name += "Speed Dome Network Camera"; break;
                case CUBE: name += "Cube Network Camera"; break;
                default: name += "PTZ Network Camera"; break;
            }
            camera.name = copy ? name + " (series " + num(copy) + ")" : name;
            addCamera(camera);
        }
        for (const ServerLine& line : kServers)
            addServer(line, copyModel(line.model, copy), createdFor(line.created), copy);
        for (const LensLine& line : kLenses)
            addLens(line, copyModel(line.model, copy), createdFor(line.created), copy);

        // A lens fits a camera with an interchangeable lens when it covers the camera's sensor.
        for (const CameraLine& camera : kCameras) {
            if (!has(camera.flags, "CL")) continue;
            // A larger N is a smaller sensor, so a lens fits when its N is not above the camera's:
            // a 1/2.7-inch lens covers a 1/2.8-inch sensor but not a 1/2.5-inch one. The small
            // tolerance keeps equal formats together.
            for (const LensLine& lens : kLenses)
                if (lens.sensor <= camera.sensor + 1e-9)
                    accessory_.rows.push_back({{"ProductModelNO", copyModel(camera.model, copy)},
                                               {"AccessoryModelNO", copyModel(lens.model, copy)}});
        }

        // Recommended products of the season.
        int sort = 0;
        // These numbers are not checked against the product tables, so a model removed there has
        // to be removed here as well. The counter is declared inside the loop over the copies and
        // starts again at 1 for each.
        for (const char* model : {"HF-2308", "HB-3206", "HD-3107", "HS-2205", "HP-2307", "HC-2207", "HV-4102", "HL-2812"})
            recommend_.rows.push_back({{"ModelNO", copyModel(model, copy)}, {"Sort", num(++sort)}});
    }
    // Outside the loop, because these two tables do not refer to products and would only be
    // repeated with a larger scale.
    addRecordingModes();
    addSystemSelector();

    Catalogue catalogue;
    // The order of these lines is the order of the files in the result. Moving avoids copying
    // large tables, and it leaves the members empty, so no add method may run after this point.
    std::vector<Table> tables;
    tables.push_back(attributeTable());
    tables.push_back(labelTable());
    tables.push_back(std::move(product_));
    tables.push_back(std::move(accessory_));
    tables.push_back(std::move(attribute_));
    tables.push_back(classTable(options_.baseUrl));
    tables.push_back(std::move(compression_));
    tables.push_back(std::move(description_));
    tables.push_back(std::move(fps_));
    tables.push_back(std::move(lens_));
    tables.push_back(std::move(power_));
    tables.push_back(std::move(recommend_));
    tables.push_back(std::move(resolution_));
    tables.push_back(std::move(spec_));
    tables.push_back(std::move(recording_));
    tables.push_back(std::move(selector_));
    // The number of rows is stored beside the text, so callers can know it without parsing the
    // XML.
    for (const Table& table : tables)
        catalogue.files.push_back({table.name + ".xml", renderTable(table), table.rows.size()});

    // Put together by hand because its structure differs from the Table and Row layout of
    // renderTable. The values come from the caller and are therefore escaped.
    std::string version = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Version>\n  <Info>\n"
                          "    <appVersion>" + escapeXml(options_.appVersion) + "</appVersion>\n"
                          "    <databaseVersion>" + escapeXml(options_.databaseVersion) + "</databaseVersion>\n"
                          "    <releaseDate>" + escapeXml(options_.releaseDate) + "</releaseDate>\n"
                          "  </Info>\n</Version>\n";
    catalogue.files.push_back({"version.xml", version, 1});
    catalogue.pictures = std::move(pictures_);
    return catalogue;
}

}  // namespace

std::string drawingFile(Drawing drawing) {
    switch (drawing) {
        case Drawing::FixedBox: return "box.png";
        case Drawing::Bullet: return "bullet.png";
        case Drawing::FixedDome: return "dome.png";
        case Drawing::SpeedDome: return "speed-dome.png";
        case Drawing::Cube: return "cube.png";
        case Drawing::Ptz: return "ptz.png";
        case Drawing::VideoServer: return "video-server.png";
        case Drawing::Lens: return "lens.png";
    }
    // Reached only by a number outside the enum, as every drawing has its own case. A new drawing
    // without a case would end up here and look like a box camera.
    return "box.png";
}

Catalogue generateCatalogue(const GeneratorOptions& options) { return Builder(options).build(); }

namespace {
// The pointer leads into the catalogue and stays valid while its file list is not changed. Null
// means that no file has this name.
const GeneratedFile* fileNamed(const Catalogue& catalogue, std::string_view name) {
    for (const GeneratedFile& file : catalogue.files)
        if (file.name == name) return &file;
    return nullptr;
}

// Calls `row` with each row's fields (tag -> text) of a table file.
template <class Visit>
bool eachRow(const GeneratedFile& file, std::vector<std::string>& breaches, Visit row) {
    // The rendered text is parsed instead of looking at the tables, so the check sees what a
    // reader of the file would see, escaping included. If parsing fails, the error joins the
    // breaches and the callback is not called at all.
    XmlDocument document = parseXml(file.xml);
    if (!document.ok()) {
        breaches.push_back(file.name + ": " + document.error());
        return false;
    }
    for (XmlElement element : document.root().child()) {
        // The transparent comparison allows a search with a literal without building a string each
        // time. If a tag occurs twice in a row, emplace keeps the first value; an element without
        // text is stored as an empty string.
        std::map<std::string, std::string, std::less<>> fields;
        for (XmlElement field : element.child())
            fields.emplace(std::string(field.name()), std::string(field.value().value_or("")));
        row(fields);
    }
    return true;
}
}  // namespace

// Returns one line per breach, so an empty list means that the files could be read and the codec
// rule holds. It covers that rule only and says nothing about other relations between the tables.
std::vector<std::string> checkCatalogue(const Catalogue& catalogue) {
    std::vector<std::string> breaches;
    const GeneratedFile* products = fileNamed(catalogue, "Product.xml");
    const GeneratedFile* attributes = fileNamed(catalogue, "ProductAttribute.xml");
    // Without one of the two files there is nothing to compare, so this message is returned alone.
    if (!products || !attributes) return {"the catalogue lacks Product.xml or ProductAttribute.xml"};

    std::set<std::string> cameras;
    // Has to run first: it collects the models of the camera classes, and the second pass looks
    // them up. Rows without a class or a model number are passed over.
    eachRow(*products, breaches, [&](const auto& fields) {
        auto cls = fields.find("ProductClassID");
        auto model = fields.find("ModelNO");
        if (cls == fields.end() || model == fields.end()) return;
        // atoi gives 0 for text that is not a number, which lies outside the range below, so such
        // a row does not count as a camera.
        const int id = std::atoi(cls->second.c_str());
        if (id >= 7 && id <= 11) cameras.insert(model->second);
    });
    // Runs even if the products could not be parsed. The set is then empty and this pass finds
    // nothing, but the parse error is already in the list, so the result is not mistaken for a
    // pass.
    eachRow(*attributes, breaches, [&](const auto& fields) {
        auto model = fields.find("ModelNO");
        auto attribute = fields.find("AttributeID");
        if (model == fields.end() || attribute == fields.end() || !cameras.count(model->second)) return;
        const int id = std::atoi(attribute->second.c_str());
        if (id == A_VS_MJPEG || id == A_VS_MPEG4 || id == A_VS_H264)
            breaches.push_back("ProductAttribute.xml: camera " + model->second + " has attribute " +
                               attribute->second + ", a video server's codec");
    });
    return breaches;
}

bool writeCatalogue(const Catalogue& catalogue, const std::filesystem::path& folder, std::string* reason) {
    // With an error code the call reports trouble without throwing, and a folder that already
    // exists is no error.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        if (reason) *reason = folder.string() + ": " + ec.message();
        return false;
    }
    // Stops at the first file that cannot be written. Files written before it stay in the folder,
    // so after a failure the folder may hold a mixture of new and old files.
    for (const GeneratedFile& file : catalogue.files)
        if (!writeFile(folder / file.name, file.xml, reason)) return false;
    return true;
}

bool writePictures(const Catalogue& catalogue, const std::filesystem::path& drawings,
                   const std::filesystem::path& folder, bool shippedOnly, std::string* reason) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        if (reason) *reason = folder.string() + ": " + ec.message();
        return false;
    }
    // Keeps each drawing in memory once read. Many products share the same few drawings, so each
    // image file is read at most once per call and then written under many names.
    std::map<Drawing, std::string> loaded;
    for (const Picture& picture : catalogue.pictures) {
        // Comes before the drawing is looked up, so a drawing that only skipped pictures need is
        // not read and may even be missing.
        if (shippedOnly && !picture.shipped) continue;
        auto found = loaded.find(picture.drawing);
        if (found == loaded.end()) {
            // A missing or unreadable drawing ends the whole call, and pictures written up to then
            // stay. On success the bytes move into the map, and the iterator from emplace lets the
            // write below treat a new and a known drawing alike.
            auto bytes = readFile(drawings / drawingFile(picture.drawing), reason);
            if (!bytes) return false;
            found = loaded.emplace(picture.drawing, std::move(*bytes)).first;
        }
        if (!writeFile(folder / (picture.modelNO + ".png"), found->second, reason)) return false;
    }
    return true;
}

}  // namespace quellon::catalogue
