/*
 * Turns a project into the bytes of a ZIP archive and such bytes back into a project. Writing
 * builds one JSON document from the structs and packs it with the plans' pictures. Reading goes
 * from the outside in: path, archive, JSON text, schema, and only then the structs, because the
 * field readers use at() and get(), which throw on a missing key or a wrong type. A refusal is a
 * result with no content and a message. A placed camera names its group by position, so the order
 * of the groups has to survive both ways.
 */
#include "projects/ProjectFile.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "platform/JsonSchema.h"
#include "platform/ZipArchive.h"
#include "records/AppConstant.h"

namespace quellon {

namespace {

using nlohmann::json;

// The settings a group keeps, by the names project.json gives them.
struct SettingName {
    // The same number marks the setting in the rows that encodeSettings gives and decodeSettings
    // takes.
    int item;
    const char* key;
};
// Drives writing and reading alike. An encoded item with no row here is left out of the file, and
// a key listed here has to be present when a file is read, since none of these is optional. A new
// row therefore also needs its key in isOptionalSetting if files without it are to stay readable.
constexpr SettingName kBandwidthSettings[] = {
    {DATA_TYPE, "type"},
    {DATA_CATEGORY, "category"},
    {DATA_CODECTYPE, "codec"},
    {DATA_RESOLUTION, "resolution"},
    {DATA_FRAMERATE, "frameRate"},
    {DATA_VIDEO_QUALITY, "videoQuality"},
    {DATA_CBR, "constantBitRate"},
    {DATA_FIXED_QUALITY, "fixedQuality"},
    {DATA_USER_DEFINED, "userDefinedBitRate"},
    {DATA_RECORD_MODE, "recordMode"},
    {RECORD_SCHEDULE_HOURS, "scheduleHoursPerDay"},
    {RECORD_SCHEDULE_DAYS, "scheduleDays"},
    {RECORD_MOTION_SECONDS, "motionSecondsPerEvent"},
    {RECORD_MOTION_TIMES, "motionEventsPerHour"},
    {RECORD_MOTION_HOURS, "motionHoursPerDay"},
    {RECORD_MOTION_DAYS, "motionDays"},
};
// The aim distance has no row, so a group's lens is written without it; each placed camera carries
// its own in planJson.
constexpr SettingName kLensSettings[] = {
    {LENS_AVAILABLE_LENS, "lens"},
    {LENS_DISTANCE, "distance"},
    {LENS_HEIGHT, "height"},
    {LENS_WIDTH, "width"},
    {LENS_FOCAL_LENGTH, "focalLength"},
    {LENS_MOUNTING_HEIGHT, "mountingHeight"},
    {LENS_TARGET_HEIGHT, "targetHeight"},
    {LENS_TILT, "tilt"},
};
// A project file written before the mounting was kept has a lens without these: it reads as
// mounted at the target height with no tilt.
bool isOptionalSetting(const char* key) {
    // As a string_view, == compares the characters; on the bare pointers it would compare
    // addresses.
    const std::string_view name = key;
    return name == "mountingHeight" || name == "targetHeight" || name == "tilt";
}

struct LayoutName {
    RaidLevel level;
    const char* key;
};
// The first row is what layoutKey falls back to, so None has to stay first to match the fallback
// of layoutOf.
constexpr LayoutName kLayouts[] = {{RaidLevel::None, "none"},
                                   {RaidLevel::Raid1, "raid1"},
                                   {RaidLevel::Raid5, "raid5"},
                                   {RaidLevel::Raid6, "raid6"},
                                   {RaidLevel::Raid10, "raid10"}};

struct StandardName {
    PoeStandard standard;
    const char* key;
};
// These keys are stored in files: after renaming one here, standardOf would no longer find the old
// spelling and would give At for it.
constexpr StandardName kStandards[] = {{PoeStandard::Af, "802.3af"},
                                       {PoeStandard::At, "802.3at"},
                                       {PoeStandard::Bt3, "802.3bt-type3"},
                                       {PoeStandard::Bt4, "802.3bt-type4"}};

const char* standardKey(PoeStandard standard) {
    for (const StandardName& name : kStandards)
        if (name.standard == standard) return name.key;
    // The key of At, which is also what standardOf falls back to, so a standard without a row
    // reads back as At.
    return "802.3at";
}

PoeStandard standardOf(const std::string& key) {
    for (const StandardName& name : kStandards)
        if (key == name.key) return name.standard;
    return PoeStandard::At;
}

// Keeps integers and reals apart in the text: the integer 15 is written as 15 and the real 15.0 as
// 15.0, so valueOf gives back the same kind. A value of no listed kind becomes null, which valueOf
// turns into a default Value.
json valueJson(const Value& value) {
    if (value.isInteger()) return value.toInteger();
    if (value.isReal()) return value.toReal();
    if (value.isText()) return *value.textPtr();
    return nullptr;
}

Value valueOf(const json& value) {
    // Has to come before is_number, which is true for integers too: with the tests swapped, 25
    // would come back as the real 25.0.
    if (value.is_number_integer()) return Value(value.get<long long>());
    if (value.is_number()) return Value(value.get<double>());
    if (value.is_string()) return Value(value.get<std::string>());
    return Value();
}

// Picks from the encoded rows those the table names, each as an object with a name and a value. An
// item that was not encoded leaves its key out, and of two rows for the same item the later one
// wins, as it overwrites the key.
json settingsJson(const std::vector<std::pair<int, Choice>>& encoded, const SettingName* names, size_t count) {
    json object = json::object();
    for (size_t i = 0; i < count; ++i)
        for (const auto& [item, choice] : encoded)
            if (item == names[i].item) object[names[i].key] = {{"name", choice.name}, {"value", valueJson(choice.value)}};
    return object;
}

// Appends to `rows` rather than replacing them, so that groupFrom can gather the bandwidth and the
// lens settings in one list. The order is the table's, whatever order the file has.
void settingsFrom(const json& object, const SettingName* names, size_t count, std::vector<std::pair<int, Choice>>& rows) {
    for (size_t i = 0; i < count; ++i) {
        // No row is added for an absent optional setting. For the other keys the at() below throws
        // when the key is missing.
        if (isOptionalSetting(names[i].key) && !object.contains(names[i].key)) continue;
        const json& choice = object.at(names[i].key);
        rows.emplace_back(names[i].item, Choice{choice.at("name").get<std::string>(), valueOf(choice.at("value"))});
    }
}

json groupJson(const ProjectGroup& group) {
    const std::vector<std::pair<int, Choice>> encoded = encodeSettings(group.settings);
    json object = {{"modelNo", group.modelNo},
                   {"productName", group.productName},
                   {"productClass", group.productClass},
                   {"quantity", group.quantity},
                   {"recordingSet", group.recordingSet},
                   {"bandwidth", settingsJson(encoded, kBandwidthSettings, std::size(kBandwidthSettings))}};
    // The key is left out, not written as null, for a group without a lens: groupFrom takes its
    // presence as the sign that there are lens settings to read.
    if (group.settings.lens) object["lens"] = settingsJson(encoded, kLensSettings, std::size(kLensSettings));
    return object;
}

ProjectGroup groupFrom(const json& object) {
    ProjectGroup group;
    group.modelNo = object.at("modelNo").get<std::string>();
    group.productName = object.at("productName").get<std::string>();
    group.productClass = object.at("productClass").get<std::string>();
    group.quantity = object.at("quantity").get<long long>();
    group.recordingSet = object.at("recordingSet").get<bool>();
    std::vector<std::pair<int, Choice>> rows;
    settingsFrom(object.at("bandwidth"), kBandwidthSettings, std::size(kBandwidthSettings), rows);
    if (object.contains("lens")) settingsFrom(object.at("lens"), kLensSettings, std::size(kLensSettings), rows);
    // One call decodes the rows of both objects, so it has to wait until the lens rows, if there
    // are any, have been added.
    decodeSettings(rows, group.settings);
    // The model is not in the settings table, so no row brings it; it is put together from the
    // group's own name and number. Done after decoding, it cannot be overwritten by it.
    group.settings.bandwidth.Model = Choice{group.productName, group.modelNo};
    return group;
}

const char* layoutKey(RaidLevel level) {
    for (const LayoutName& layout : kLayouts)
        if (layout.level == level) return layout.key;
    return kLayouts[0].key;
}

RaidLevel layoutOf(const std::string& key) {
    for (const LayoutName& layout : kLayouts)
        if (key == layout.key) return layout.level;
    return RaidLevel::None;
}

json projectFieldsJson(const Project& p) {
    // The JSON library takes a braced list as an object only if every element is a pair that
    // starts with a string. One entry of another shape would turn the whole list into an array.
    return {{"name", p.name},
            {"customer", p.customer},
            {"site", p.site},
            {"preparedBy", p.preparedBy},
            {"notes", p.notes},
            {"created", p.created},
            {"changed", p.changed},
            {"retentionDays", p.retentionDays},
            {"storage",
             {{"layout", layoutKey(p.raid)}, {"diskTB", p.diskTB}, {"fillPercent", p.fillPercent}, {"hotSpares", p.hotSpares}}},
            {"poeSwitch",
             {{"ports", p.switchPorts},
              {"uplinkPorts", p.uplinkPorts},
              {"budgetW", p.switchBudgetW},
              {"standard", standardKey(p.switchStandard)}}}};
}

Project projectFrom(const json& object) {
    Project p;
    // Trimmed here, before readProjectJson hands the name to projectNameProblem, so the check
    // judges the name as it will be kept.
    p.name = trimmedName(object.at("name").get<std::string>());
    p.customer = object.at("customer").get<std::string>();
    p.site = object.at("site").get<std::string>();
    p.preparedBy = object.at("preparedBy").get<std::string>();
    p.notes = object.at("notes").get<std::string>();
    p.created = object.at("created").get<long long>();
    p.changed = object.at("changed").get<long long>();
    p.retentionDays = object.at("retentionDays").get<long long>();
    const json& storage = object.at("storage");
    p.raid = layoutOf(storage.at("layout").get<std::string>());
    // get<double> also takes a JSON integer, so a disk size written as 8 reads as 8.0.
    p.diskTB = storage.at("diskTB").get<double>();
    p.fillPercent = storage.at("fillPercent").get<double>();
    p.hotSpares = storage.at("hotSpares").get<long long>();
    const json& poe = object.at("poeSwitch");
    p.switchPorts = poe.at("ports").get<long long>();
    p.uplinkPorts = poe.at("uplinkPorts").get<long long>();
    p.switchBudgetW = poe.at("budgetW").get<double>();
    p.switchStandard = standardOf(poe.at("standard").get<std::string>());
    return p;
}

json pointJson(const PlanPoint& point) { return {{"x", point.x}, {"y", point.y}}; }
PlanPoint pointFrom(const json& object) { return {object.at("x").get<double>(), object.at("y").get<double>()}; }

// A plan's picture in the archive: plans/1.png, plans/2.jpg, ... by the plan's place.
std::string pictureEntry(size_t index, const std::string& storedName) {
    // The size test comes first because size() is unsigned: for a name of three characters, size()
    // - 4 would wrap round and compare would throw. "a.jpg" has five characters, so its last four
    // are compared from position 1. The match is case-sensitive, and a name that does not match
    // gets .png.
    const bool jpeg = storedName.size() > 4 && storedName.compare(storedName.size() - 4, 4, ".jpg") == 0;
    return std::string("plans/") + std::to_string(index + 1) + (jpeg ? ".jpg" : ".png");
}

// `index` has to be the plan's place in the content's whole list, the same one projectFileBytes
// uses, or the picture named here would not be the entry in the archive.
json planJson(const PlanInFile& plan, size_t index) {
    const PlanRecord& p = plan.content.plan;
    // Made arrays at once, because a default json is null: a plan without cameras or shapes is
    // written with [].
    json cameras = json::array(), shapes = json::array();
    for (const PlacedCamera& c : plan.content.cameras)
        cameras.push_back({{"group", c.groupId},
                           {"number", c.number},
                           {"at", pointJson(c.at)},
                           {"headingDeg", c.headingDeg},
                           {"mountingHeight", c.mounting.mountingHeight},
                           {"targetHeight", c.mounting.targetHeight},
                           {"tiltDeg", c.mounting.tiltDeg},
                           {"aimDistance", c.aimDistance ? json(*c.aimDistance) : json(nullptr)}});
    for (const PlanShape& shape : plan.content.shapes) {
        json points = json::array();
        for (const PlanPoint& point : shape.points) points.push_back(pointJson(point));
        shapes.push_back({{"kind", shape.kind == ShapeKind::Wall ? "wall" : "area"},
                          {"name", shape.name},
                          {"points", std::move(points)}});
    }
    json scale = nullptr;
    if (p.scaleLine)
        scale = {{"a", pointJson(p.scaleLine->a)}, {"b", pointJson(p.scaleLine->b)}, {"metres", p.scaleLine->metres}};
    // Absent values are written as null instead of being left out, since planFrom reads these keys
    // with at(). Both branches of each choice are wrapped in json because the conditional operator
    // needs one common type.
    return {{"name", p.name},
            {"picture", p.isGrid() ? json(nullptr) : json(pictureEntry(index, p.picture))},
            {"width", p.width},
            {"height", p.height},
            {"metresPerUnit", p.metresPerUnit ? json(*p.metresPerUnit) : json(nullptr)},
            {"scaleLine", std::move(scale)},
            {"cameras", std::move(cameras)},
            {"shapes", std::move(shapes)}};
}

// A plan of project.json; its picture's entry name in `pictureEntryName` (empty for a grid).
PlanContent planFrom(const json& object, std::string& pictureEntryName) {
    PlanContent content;
    PlanRecord& p = content.plan;
    p.name = object.at("name").get<std::string>();
    pictureEntryName = object.at("picture").is_null() ? "" : object.at("picture").get<std::string>();
    p.picture = pictureEntryName;  // not a grid; the stored name is given when the picture is taken in
    p.width = object.at("width").get<double>();
    p.height = object.at("height").get<double>();
    if (!object.at("metresPerUnit").is_null()) p.metresPerUnit = object.at("metresPerUnit").get<double>();
    if (const json& scale = object.at("scaleLine"); !scale.is_null())
        p.scaleLine = ScaleLine{pointFrom(scale.at("a")), pointFrom(scale.at("b")), scale.at("metres").get<double>()};
    // Whether the group and the camera number exist is not checked here, where the groups are
    // unknown; readProjectJson does it once the plan is returned.
    for (const json& c : object.at("cameras")) {
        PlacedCamera camera;
        camera.groupId = c.at("group").get<long long>();
        camera.number = c.at("number").get<int>();
        camera.at = pointFrom(c.at("at"));
        camera.headingDeg = c.at("headingDeg").get<double>();
        camera.mounting = {c.at("mountingHeight").get<double>(), c.at("targetHeight").get<double>(),
                           c.at("tiltDeg").get<double>()};
        if (!c.at("aimDistance").is_null()) camera.aimDistance = c.at("aimDistance").get<double>();
        content.cameras.push_back(camera);
    }
    for (const json& s : object.at("shapes")) {
        PlanShape shape;
        // A kind other than "wall" becomes an area, so a third kind would need its own case here
        // and in planJson.
        shape.kind = s.at("kind") == "wall" ? ShapeKind::Wall : ShapeKind::Area;
        shape.name = s.at("name").get<std::string>();
        for (const json& point : s.at("points")) shape.points.push_back(pointFrom(point));
        content.shapes.push_back(std::move(shape));
    }
    return content;
}

// How deep arrays and objects nest in a JSON text (brackets inside strings do not count), so
// that a hostile file is refused before a parser walks it.
int nestingDepth(std::string_view text) {
    // One pass with a counter and no recursion, so deep nesting costs no stack. For {"a":[1,"]"]}
    // the count goes to 1 at the brace and 2 at the bracket, skips the bracket in the string and
    // falls back to 0; the result is 2. Unbalanced text can take the count below zero, which does
    // no harm to the maximum and is left to the parser to reject.
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // A backslash covers exactly one character: after \" the string goes on, while in \\"
            // the second backslash is the escaped one and the quote ends the string.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// The empty `content` is what callers test to tell a refusal from a file that was read.
ProjectFileRead refused(std::string problem) { return ProjectFileRead{std::nullopt, std::move(problem)}; }

// Parsed on the first call and kept for the rest of the run. A schema text that does not parse is
// an error in the program, not in a user's file, so it throws instead of returning a refusal.
const JsonSchema& schema() {
    static const JsonSchema checked = [] {
        std::string problem;
        std::optional<JsonSchema> parsed = JsonSchema::parse(projectFileSchema(), &problem);
        if (!parsed) throw std::logic_error("the built-in project file schema: " + problem);
        return std::move(*parsed);
    }();
    return checked;
}

}  // namespace

std::string projectJson(const ProjectFileContent& content) {
    json groups = json::array();
    // The order is kept because a camera's group number is a position in this array; sorting the
    // groups here would move cameras to other groups.
    for (const ProjectGroup& group : content.groups) groups.push_back(groupJson(group));
    json plans = json::array();
    for (size_t i = 0; i < content.plans.size(); ++i) plans.push_back(planJson(content.plans[i], i));
    json document = {{"format", kProjectFileFormat},
                     {"formatVersion", kProjectFileVersion},
                     {"writtenBy", std::string("Quellon ") + QUELLON_VERSION},
                     {"project", projectFieldsJson(content.project)},
                     {"groups", std::move(groups)},
                     {"plans", std::move(plans)}};
    // Texts that are not UTF-8 are written with U+FFFD, as every other export writes them.
    return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

std::optional<std::string> projectFileBytes(const ProjectFileContent& content, std::string* problem) {
    std::vector<ZipEntry> entries{ZipEntry{kProjectJsonName, projectJson(content)}};
    // `i` counts grids too, though they add no entry, so the numbers can have gaps: with a grid as
    // the second of three plans, the pictures are number 1 and number 3.
    for (size_t i = 0; i < content.plans.size(); ++i)
        if (!content.plans[i].content.plan.isGrid())
            entries.push_back(ZipEntry{pictureEntry(i, content.plans[i].content.plan.picture), content.plans[i].picture});
    return writeZip(entries, problem);
}

// The checks go from cheap to costly, each relying on those before it. On success a plan's
// `picture` still holds the name of an archive entry, not the bytes; readProjectFile replaces it.
ProjectFileRead readProjectJson(std::string_view text) {
    if (text.size() > kProjectJsonLimit) return refused("project.json is larger than 10 MB");
    // Has to come before the parse, so that the depth is bounded before the parser and the schema
    // check work on the text.
    if (nestingDepth(text) > kProjectJsonDepthLimit) return refused("project.json is nested deeper than 64 levels");
    // With exceptions turned off, a syntax error gives a discarded value, tested on the next line.
    json document = json::parse(text, nullptr, false);
    if (document.is_discarded()) return refused("project.json is not JSON");
    // The order matters: a key can only be looked up in an object, and operator[] on a key that is
    // not there would insert a null into the document.
    if (!document.is_object() || !document.contains("format") || document["format"] != kProjectFileFormat)
        return refused("project.json is not a Quellon project (its \"format\" is not \"quellon-project\")");
    // Looked at before the schema, so that a newer file gets the advice to update and not a list
    // of mismatches. A version that is missing or not a number is left to the schema.
    const json& version = document.contains("formatVersion") ? document["formatVersion"] : json();
    // Compared as a double, so a huge number cannot overflow an int. A fraction counts as well:
    // 1.5 is above 1 and is refused as newer.
    if (version.is_number() && version.get<double>() > kProjectFileVersion)
        return refused("the file was written by a newer Quellon (project file version " + version.dump() +
                       "; this version reads " + std::to_string(kProjectFileVersion) + "): update the app to open it");
    // From here on the readers take keys and types for granted, so nothing may be read into the
    // structs before this check.
    if (std::string mismatch = schema().check(document); !mismatch.empty())
        return refused("project.json does not match the project file's schema: " + mismatch);
    ProjectFileContent content;
    content.project = projectFrom(document.at("project"));
    if (std::string problem = projectNameProblem(content.project.name); !problem.empty())
        return refused("the project's name is not usable: " + problem);
    // Groups are read before plans because each camera is checked against them below.
    for (const json& group : document.at("groups")) content.groups.push_back(groupFrom(group));
    for (const json& plan : document.at("plans")) {
        PlanInFile inFile;
        inFile.content = planFrom(plan, inFile.picture);  // the entry's name until the archive is read
        // The position counts from 0 and the camera number is compared with the quantity itself:
        // with two groups, positions 0 and 1 pass and 2 is refused, and in a group of four, camera
        // 4 passes and 5 does not. The range tests stand before the lookup in `groups`, which does
        // no bounds check of its own.
        for (const PlacedCamera& camera : inFile.content.cameras)
            if (camera.groupId < 0 || static_cast<size_t>(camera.groupId) >= content.groups.size() ||
                camera.number > content.groups[camera.groupId].quantity)
                return refused("the plan \"" + inFile.content.plan.name + "\" places camera " +
                               std::to_string(camera.number) + " of group " + std::to_string(camera.groupId) +
                               ", which the file does not have");
        content.plans.push_back(std::move(inFile));
    }
    return ProjectFileRead{std::move(content), ""};
}

ProjectFileRead readProjectFile(std::string_view bytes) {
    std::string problem;
    std::unique_ptr<ZipReader> archive = ZipReader::open(bytes, ZipLimits{}, &problem);
    if (!archive) return refused(problem);
    if (!archive->has(kProjectJsonName)) return refused("the archive holds no project.json");
    // The limit is passed on to the archive here, and readProjectJson tests the size again because
    // it can also be called with a text of its own.
    std::optional<std::string> text = archive->read(kProjectJsonName, kProjectJsonLimit, &problem);
    if (!text) return refused(problem);
    ProjectFileRead read = readProjectJson(*text);
    if (!read.content) return read;
    // Each plan's picture from the entry project.json names (checked as a picture when it is taken in).
    for (PlanInFile& plan : read.content->plans) {
        // An empty name means a grid, which has no entry to fetch.
        if (plan.picture.empty()) continue;
        std::optional<std::string> picture = archive->read(plan.picture, kPlanPictureLimit, &problem);
        // One picture that cannot be read refuses the whole file, so a caller never gets a project
        // with some of its pictures missing.
        if (!picture) return refused(problem);
        // The bytes take the place of the entry's name; the name itself stays in
        // content.plan.picture, where planFrom also put it.
        plan.picture = std::move(*picture);
    }
    return read;
}

ProjectFileRead readProjectFileAt(const std::filesystem::path& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file is accepted and the size is that of
    // its target.
    if (::stat(path.c_str(), &info) != 0) return refused(std::string(std::strerror(errno)));
    // A pipe or a device has no meaningful size for the next test, and reading one might not end.
    if (!S_ISREG(info.st_mode)) return refused("it is not a regular file");
    // Tested before reading, because the whole file is then held in memory.
    if (static_cast<uint64_t>(info.st_size) > ZipLimits{}.totalBytes) return refused("it is larger than 200 MB");
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in && !in.eof()) return refused(std::string(std::strerror(errno)));
    return readProjectFile(bytes.str());
}

}  // namespace quellon
