/*
 * Opens the projects database, keeps camera groups in step with the product catalogue, and moves
 * whole projects between the store, copies and project files. Requests to change a project open
 * the store through ensureOpen, while lookups answer empty on a closed store, so a caller that
 * wants data opens it first. Group figures pass through refresh before a group is stored, and view
 * repeats that for a whole project before it adds up the totals. Copying and importing follow one
 * order: picture files first, then one transaction for the project, its groups and, through
 * addPlans, its plans. A failure in either rolls back the rows and removes the new pictures.
 */
#include "projects/ProjectDataController.h"

#include <fstream>
#include <sstream>

#include <chrono>
#include <map>

#include "calculators/CalculatorDataController.h"
#include "db/DataBaseController.h"
#include "projects/PlanPictures.h"
#include "projects/PlanStore.h"
#include "calculators/CalculatorDataController.h"
#include "db/DataBaseController.h"
#include "platform/Console.h"
#include "platform/Files.h"
#include "records/AppConstant.h"

namespace quellon {

namespace {

// Gives nothing only when the file cannot be opened; an empty file gives an empty string. Binary
// mode keeps picture bytes unchanged on platforms that translate line endings.
std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Lets view skip the UPDATE when recomputing changed nothing. Two missing figures count as equal,
// a missing one and a number do not.
bool sameFigures(const GroupFigures& a, const GroupFigures& b) {
    return a.bitRate == b.bitRate && a.megabytesPerDay == b.megabytesPerDay && a.maxW == b.maxW && a.poe == b.poe;
}

}  // namespace

ProjectDataController::ProjectDataController(DataBaseController& db, CalculatorDataController& calculators,
                                             Console& console, const FileSystem& files, int busyTimeoutMs)
    : db_(db), calculators_(calculators), console_(console), files_(files) {
    // The wait belongs to the store's Database object and is set before either open method runs.
    // It decides how long a lock of another program is waited for before the file is reported as
    // in use.
    store_.database().setBusyTimeout(busyTimeoutMs);
}
ProjectDataController::~ProjectDataController() { close(); }

long long ProjectDataController::now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Clearing readOnly_ matters because the object can be opened again: left set, it would stop view
// from writing figures back after a later ensureOpen.
void ProjectDataController::close() {
    store_.close();
    readOnly_ = false;
}

// Tries an existing file first and falls through to creating one when there is none or the damaged
// one has been moved away. An open store is accepted in whatever mode it has, so after
// openForReading a close() must come before this can give a writable one.
bool ProjectDataController::ensureOpen() {
    if (store_.isOpen()) return true;
    problem_.clear();
    const std::string path = files_.path(ProjectStore::kFileName, BaseDir::Documents).string();
    if (files_.isReadable(ProjectStore::kFileName, BaseDir::Documents)) {
        int rc = store_.open(path, Database::OpenMode::ReadWrite);
        if (rc == Database::kOk && store_.isUsable()) return true;
        // An open can fail outright, or succeed on a file whose content is not usable. The first
        // is judged from the return code, the second by examining the database, which also updates
        // rc for the message below.
        const Database::Health health = rc == Database::kOk ? store_.database().health(&rc) : Database::healthOf(rc);
        // Closed before the file is moved aside, so that this connection no longer holds it.
        store_.close();
        // A lock that another program holds past the wait, or a read error, says nothing about
        // the file: it stays as it is.
        if (health == Database::Health::Busy || health == Database::Health::Unreadable) {
            problem_ = path + (health == Database::Health::Busy ? " is in use by another program (" : " cannot be read (") +
                       Database::describe(rc) + "); nothing was changed";
            console_.print(problem_);
            return false;
        }
        // After a successful move the path is free, and the open below starts a new file there. If
        // the move fails the method stops, so the damaged file is not opened again as if it were
        // new.
        if (!moveAsideDamaged(path)) return false;
    }
    int rc = store_.open(path);
    if (rc != Database::kOk || !store_.isUsable()) {
        store_.close();
        problem_ = std::string("cannot create ") + path + ": " + Database::describe(rc);
        console_.print(problem_);
        return false;
    }
    return true;
}

// Saved projects are never deleted: the damaged file is kept under a new name, with an alert,
// as history.db is.
bool ProjectDataController::moveAsideDamaged(const std::string& path) {
    if (db_.keepDamagedAside(ProjectStore::kFileName)) return true;
    problem_ = path + " is not a readable database and could not be moved aside";
    return false;
}

// A missing file is a success with the store left closed; the lookups then answer empty and no
// file is created. A store that is already open is used as it is, and readOnly_ stays as it was.
bool ProjectDataController::openForReading(std::string* problem) {
    if (store_.isOpen()) return true;
    if (!files_.exists(ProjectStore::kFileName, BaseDir::Documents)) return true;
    const std::string path = files_.path(ProjectStore::kFileName, BaseDir::Documents).string();
    int rc = store_.open(path, Database::OpenMode::ReadOnly);
    if (rc == Database::kOk && store_.isUsable()) {
        // Set only when this method itself opened the file; view checks it before writing
        // recomputed figures.
        readOnly_ = true;
        return true;
    }
    // Held by another program past the wait says nothing about the file: say so, not "damaged".
    const Database::Health health = rc == Database::kOk ? store_.database().health(&rc) : Database::healthOf(rc);
    store_.close();
    if (problem) {
        if (health == Database::Health::Busy)
            *problem = path + " is in use by another program (" + Database::describe(rc) + "); nothing was changed";
        else *problem = path + " is not a readable database";
    }
    return false;
}

std::vector<Project> ProjectDataController::projects() {
    if (!store_.isOpen()) return {};
    return store_.projects();
}

std::optional<Project> ProjectDataController::projectNamed(const std::string& name) {
    if (!store_.isOpen()) return std::nullopt;
    return store_.projectNamed(name);
}

std::optional<Project> ProjectDataController::project(long long id) {
    if (!store_.isOpen()) return std::nullopt;
    return store_.project(id);
}

// Checks the form of the name first, then whether it is taken. With exceptId 7, project 7 may keep
// its own name while project 8 is refused it. On a closed store no name counts as taken, so only
// the form is checked.
std::string ProjectDataController::newNameProblem(const std::string& name, long long exceptId) {
    std::string problem = projectNameProblem(name);
    if (!problem.empty()) return problem;
    std::optional<Project> other = projectNamed(name);
    if (other && other->id != exceptId) return "A project named \"" + trimmedName(name) + "\" already exists";
    return "";
}

StoreOutcome ProjectDataController::createProject(const std::string& name) {
    if (!ensureOpen()) return {"The projects could not be opened"};
    return store_.createProject(name, now());
}

StoreOutcome ProjectDataController::updateProject(const Project& project) {
    if (!ensureOpen()) return {"The projects could not be opened"};
    return store_.updateProject(project, now());
}

StoreOutcome ProjectDataController::deleteProject(long long projectId) {
    if (!ensureOpen()) return {"The projects could not be opened"};
    return store_.deleteProject(projectId);
}

StoreOutcome ProjectDataController::duplicateProject(long long projectId, const std::string& name) {
    if (!ensureOpen()) return {"The projects could not be opened"};
    // The plans come along, each picture copied through the plans' own writer under a new name
    // of its own, so that the copy and the original never share a file (deleting one leaves the
    // other's pictures); the copies are removed again unless everything is stored.
    PlanStore source(store_.database());
    const PlanPictures pictures(files_);
    // Names of the picture files made so far. The database cannot roll files back, so each failure
    // path below has to remove them through undoPictures.
    std::vector<std::string> taken;
    auto undoPictures = [&] {
        for (const std::string& picture : taken) pictures.remove(picture);
    };
    std::vector<PlanContent> plans;
    for (const PlanRecord& plan : source.plans(projectId)) {
        std::optional<PlanContent> content = source.content(plan.id);
        if (!content) continue;
        if (!plan.isGrid()) {
            const std::optional<std::filesystem::path> path = pictures.pathOf(plan.picture);
            const std::optional<std::string> bytes = path ? readWholeFile(*path) : std::nullopt;
            PlanPictures::Taken copy = bytes ? pictures.importBytes(*bytes) : PlanPictures::Taken{"it cannot be read"};
            if (!copy.ok()) {
                undoPictures();
                return {"The picture of the plan \"" + plan.name + "\" could not be copied: " + copy.problem};
            }
            taken.push_back(copy.name);
            // The plan must carry the new file's name before addPlans stores it, or the copy would
            // point at the original's picture.
            content->plan.picture = copy.name;
        }
        plans.push_back(std::move(*content));
    }
    const long long stamp = now();
    Database& db = store_.database();
    // An immediate transaction takes the write lock at the start, so the project, groups and plans
    // are written without another writer coming between them. The picture work is done before it,
    // which keeps the lock short.
    Transaction transaction(db, Transaction::Kind::Immediate);
    // Filled by the store with the original's group ids as keys and the copy's as values; addPlans
    // uses it to move placed cameras to the new groups.
    std::map<long long, long long> groupOf;
    StoreOutcome copied = store_.duplicateProject(projectId, name, stamp, &groupOf);
    if (copied.ok()) copied = addPlans(plans, copied.id, groupOf, stamp);
    if (copied.ok() && transaction.commit() != Database::kOk) copied = {"The project could not be copied: " + db.errorMessage()};
    if (!copied.ok()) {
        // A failed statement or commit may already have ended the transaction, so a rollback is
        // sent only while one is open.
        if (db.inTransaction()) transaction.rollback();
        undoPictures();
    }
    return copied;
}

// For "Site" the base is "Site (copy", so the candidates are "Site (copy)", "Site (copy 2)", "Site
// (copy 3)".
std::string ProjectDataController::copyName(const std::string& name) {
    const std::string base = trimmedName(name) + " (copy";
    for (int n = 1;; ++n) {
        const std::string candidate = base + (n == 1 ? std::string() : " " + std::to_string(n)) + ")";
        // The limit ends the loop when no candidate can pass, for instance because the form of the
        // name itself is refused. The name returned at 1001 may therefore still have a problem,
        // which createProject or duplicateProject has to report.
        if (newNameProblem(candidate).empty() || n > 1000) return candidate;
    }
}

// A closed catalogue counts as not having the model. In that case only the mark changes and the
// figures stay, which is why importProject empties them before calling this.
void ProjectDataController::refresh(ProjectGroup& group) {
    DataBaseController& db = db_;
    const bool inCatalogue = db.productDB().isOpen() && db.getProductNameWithModelNO(group.modelNo).has_value();
    group.inCatalogue = inCatalogue;
    if (inCatalogue) group.figures = figuresOf(db, group);
}

// Brings each group up to date, writes back those that changed, and only then computes the totals,
// so that these rest on the same figures as the groups shown.
std::optional<ProjectView> ProjectDataController::view(long long projectId) {
    if (!store_.isOpen()) return std::nullopt;
    std::optional<Project> project = store_.project(projectId);
    if (!project) return std::nullopt;
    ProjectView view{*project, store_.groups(projectId), {}};
    // Keep the stored figures in step with the catalogue, so that a model removed later keeps
    // the figures it last had; the project's changed time stays.
    // Groups of one model share its catalogue entry and power figures: looked up once.
    struct ModelFacts {
        bool inCatalogue;
        GroupFigures power;
    };
    std::map<std::string, ModelFacts> models;
    DataBaseController& db = db_;
    for (ProjectGroup& group : view.groups) {
        // Taken before the refresh, because the group is changed in place and the comparison below
        // needs the stored state.
        const GroupFigures before = group.figures;
        const bool wasInCatalogue = group.inCatalogue;
        auto known = models.find(group.modelNo);
        if (known == models.end()) {
            refresh(group);
            models.emplace(group.modelNo, ModelFacts{group.inCatalogue, group.figures});
        } else if ((group.inCatalogue = known->second.inCatalogue)) {
            group.figures.maxW = known->second.power.maxW;
            group.figures.poe = known->second.power.poe;
            setBandwidthFigures(db, group, group.figures);
        }
        // The mark is compared as well as the figures: a model that leaves the catalogue keeps its
        // figures, so the mark is then the only change to store.
        if (!readOnly_ && (!sameFigures(before, group.figures) || wasInCatalogue != group.inCatalogue))
            store_.database().exec(
                "UPDATE ProjectGroup SET BitRate = ?, MegabytesPerDay = ?, MaxW = ?, PoE = ?, InCatalogue = ? "
                "WHERE _id = ?",
                {group.figures.bitRate ? Value(*group.figures.bitRate) : Value(),
                 group.figures.megabytesPerDay ? Value(*group.figures.megabytesPerDay) : Value(),
                 group.figures.maxW ? Value(*group.figures.maxW) : Value(), static_cast<int>(group.figures.poe),
                 group.inCatalogue ? 1 : 0, group.id});
    }
    view.totals = totalsOf(view.project, view.groups);
    if (db.productDB().isOpen()) view.sharedNames = db.sharedProductNames();
    std::map<std::string, std::string> modelOfName;
    for (const ProjectGroup& group : view.groups) {
        // emplace does not replace an existing entry, so seen holds the first model met under the
        // name. Groups "Dome"/M1 and "Dome"/M2 make "Dome" shared; two groups of M1 do not.
        auto [seen, added] = modelOfName.emplace(group.productName, group.modelNo);
        if (!added && seen->second != group.modelNo) view.sharedNames.insert(group.productName);
    }
    return view;
}

std::optional<ProjectGroup> ProjectDataController::group(long long groupId) {
    if (!store_.isOpen()) return std::nullopt;
    return store_.group(groupId);
}

// Takes the group by value, so the refreshed figures go to the store and not back to the caller's
// object.
StoreOutcome ProjectDataController::updateGroup(ProjectGroup group) {
    if (!ensureOpen()) return {"The projects could not be opened"};
    refresh(group);
    return store_.updateGroup(group, now());
}

// An unknown id also drops the group edited before, so editedGroup() then gives null and not a
// stale copy.
bool ProjectDataController::editGroup(long long groupId) {
    editedGroup_ = group(groupId);
    if (editedGroup_) refresh(*editedGroup_);
    return editedGroup_.has_value();
}

StoreOutcome ProjectDataController::saveEditedGroup() {
    if (!editedGroup_) return {"The group no longer exists"};
    StoreOutcome outcome = updateGroup(*editedGroup_);
    // updateGroup refreshed its own copy, so the edited one is brought up to date here for the
    // screen. After a failed save it keeps the edits with the earlier figures.
    if (outcome.ok()) refresh(*editedGroup_);
    return outcome;
}

StoreOutcome ProjectDataController::removeGroup(long long groupId) {
    if (!ensureOpen()) return {"The projects could not be opened"};
    return store_.removeGroup(groupId, now());
}

// The result supplies the model, name and quantity; the bandwidth and lens settings come from what
// the calculators hold now. Call it while they still hold the data behind the result.
std::optional<ProjectGroup> ProjectDataController::groupFromResult(int submitType, const ResultRecord& result) {
    if (submitType != HISTORY_BANDWIDTH_AND_STORAGE && submitType != HISTORY_POWER && submitType != HISTORY_LENS)
        return std::nullopt;
    CalculatorDataController& calculators = calculators_;
    ProjectGroup group;
    group.modelNo = result.value("ModelNO").text();
    group.productName = result.value("ProductName").text();
    if (group.modelNo.empty()) return std::nullopt;
    const Choice model{group.productName, group.modelNo};

    // The bandwidth settings: the bandwidth calculator's when it is on this model (a bandwidth
    // result always is), else what the calculator starts from for the model.
    GroupSettings& settings = group.settings;
    if (calculators.BandwidthAndStorageData.Model.value.text() == group.modelNo) {
        settings.bandwidth = calculators.BandwidthAndStorageData;
        settings.schedule = calculators.ScheduleMode;
        settings.motion = calculators.MotionMode;
    } else {
        settings.bandwidth = calculators.defaultBASDataFor(model);
    }
    if (submitType == HISTORY_LENS) settings.lens = calculators.LensData;
    // Only a bandwidth result says how the cameras record; any other starts from defaults.
    group.recordingSet = submitType == HISTORY_BANDWIDTH_AND_STORAGE;

    const Value& quantity = result.value("Quantity");
    // A missing, zero or negative quantity becomes 1; 12 stays 12.
    group.quantity = quantity.isNull() ? 1 : std::max<long long>(1, quantity.toInteger());
    settings.bandwidth.Quantity = Choice{"1", 1};  // the group's quantity counts
    group.productClass = settings.bandwidth.Type.name;
    return group;
}

std::optional<ProjectGroup> ProjectDataController::groupOfModel(long long projectId, const std::string& modelNo) {
    if (!store_.isOpen()) return std::nullopt;
    // The explicit move is needed because group is a reference into the list, which would
    // otherwise be copied on return.
    for (ProjectGroup& group : store_.groups(projectId))
        if (group.modelNo == modelNo) return std::move(group);
    return std::nullopt;
}

StoreOutcome ProjectDataController::attachToGroup(long long groupId, int submitType, const ProjectGroup& fromResult) {
    if (!ensureOpen()) return {"The projects could not be opened"};
    std::optional<ProjectGroup> group = store_.group(groupId);
    if (!group) return {"The group no longer exists"};
    // Guards the settings below: a lens chosen for one model must not end up in a group of
    // another.
    if (group->modelNo != fromResult.modelNo) return {"The group is of another model"};
    // The power figures are the model's, computed afresh with every group; a lens result brings
    // its lens settings. The quantity and the recording settings stay the group's.
    if (submitType == HISTORY_LENS) group->settings.lens = fromResult.settings.lens;
    return updateGroup(*group);
}

std::optional<ProjectFileContent> ProjectDataController::fileContent(long long projectId) {
    if (!store_.isOpen()) return std::nullopt;
    std::optional<Project> project = store_.project(projectId);
    if (!project) return std::nullopt;
    ProjectFileContent content{*project, store_.groups(projectId), {}};
    // A plan's cameras name their groups by their place among the project's groups.
    std::map<long long, long long> placeOf;
    // Groups with ids 41 and 57 get places 0 and 1. Database ids mean nothing in another store,
    // while the order of the groups travels with the file.
    for (size_t i = 0; i < content.groups.size(); ++i) placeOf[content.groups[i].id] = static_cast<long long>(i);
    PlanStore plans(store_.database());
    const PlanPictures pictures(files_);
    for (const PlanRecord& plan : plans.plans(projectId)) {
        std::optional<PlanContent> onPlan = plans.content(plan.id);
        if (!onPlan) continue;
        PlanInFile inFile{*onPlan, ""};
        // Must run before the ids are replaced: looking up an unknown id with placeOf[] would
        // insert it with place 0 and hand the camera to the first group.
        std::erase_if(inFile.content.cameras, [&](const PlacedCamera& c) { return !placeOf.count(c.groupId); });
        for (PlacedCamera& camera : inFile.content.cameras) camera.groupId = placeOf[camera.groupId];
        if (!plan.isGrid()) {
            std::optional<std::filesystem::path> path = pictures.pathOf(plan.picture);
            std::optional<std::string> bytes = path ? readWholeFile(*path) : std::nullopt;
            if (!bytes) return std::nullopt;  // a plan without its picture is no plan to hand over
            inFile.picture = std::move(*bytes);
        }
        content.plans.push_back(std::move(inFile));
    }
    return content;
}

// Takes the content by value because it is rewritten on the way: figures are recomputed, picture
// names replaced and the plans moved out.
StoreOutcome ProjectDataController::importProject(ProjectFileContent content) {
    if (!ensureOpen()) return {"The projects could not be opened"};
    for (ProjectGroup& group : content.groups) {
        group.figures = {};  // never taken from the file
        refresh(group);
    }
    // The pictures are files: taken in first, and removed again unless everything is stored.
    const PlanPictures pictures(files_);
    std::vector<std::string> taken;
    auto undoPictures = [&] {
        for (const std::string& name : taken) pictures.remove(name);
    };
    for (PlanInFile& plan : content.plans) {
        if (plan.content.plan.isGrid()) continue;
        PlanPictures::Taken picture = pictures.importBytes(plan.picture);
        // The picture's measured size must match the width and height its plan states; a mismatch
        // refuses the whole import, not just that plan.
        if (!picture.ok() || picture.width != plan.content.plan.width || picture.height != plan.content.plan.height) {
            undoPictures();
            return {"The picture of the plan \"" + plan.content.plan.name + "\" cannot be used: " +
                    (picture.ok() ? "it is not the size its plan says" : picture.problem)};
        }
        // Recorded as soon as the file exists, so that a later plan's failure removes this one
        // too.
        taken.push_back(picture.name);
        plan.content.plan.picture = picture.name;
    }
    const long long stamp = now();
    Database& db = store_.database();
    Transaction transaction(db, Transaction::Kind::Immediate);
    std::vector<long long> groupIds;
    StoreOutcome added = store_.importProject(content.project, content.groups, stamp, &groupIds);
    // The file's cameras name their groups by their place among the project's groups.
    std::map<long long, long long> groupOf;
    // Reverses the numbering of fileContent: if the new groups have ids 88 and 89, place 0 leads
    // to 88 and place 1 to 89. This relies on groupIds being in the order of content.groups.
    for (size_t i = 0; i < groupIds.size(); ++i) groupOf[static_cast<long long>(i)] = groupIds[i];
    std::vector<PlanContent> plans;
    for (PlanInFile& plan : content.plans) plans.push_back(std::move(plan.content));
    if (added.ok()) added = addPlans(plans, added.id, groupOf, stamp);
    // A failed commit is turned into a failed outcome so that the cleanup below handles it like
    // any other error.
    if (added.ok() && transaction.commit() != Database::kOk) added = {"The project could not be saved: " + db.errorMessage()};
    if (!added.ok()) {
        if (db.inTransaction()) transaction.rollback();
        undoPictures();
    }
    return added;
}

// Shared by copying and importing; only the keys of groupOf differ, old group ids in one and
// places in the other. It stops at the first error and leaves what it has written for the caller
// to roll back.
StoreOutcome ProjectDataController::addPlans(std::vector<PlanContent>& plans, long long projectId,
                                             const std::map<long long, long long>& groupOf, long long stamp) {
    PlanStore store(store_.database());
    for (PlanContent& plan : plans) {
        plan.plan.projectId = projectId;
        StoreOutcome created = store.createPlan(plan.plan, stamp);
        if (!created.ok()) return {"The plan \"" + plan.plan.name + "\" cannot be added: " + created.problem};
        // Cameras and shapes are taken as copies, so setting their new ids leaves the caller's
        // plans alone.
        for (PlacedCamera camera : plan.cameras) {
            const auto group = groupOf.find(camera.groupId);
            if (group == groupOf.end()) continue;  // a camera of no group the project has
            camera.groupId = group->second;
            camera.planId = created.id;
            if (StoreOutcome placed = store.placeCamera(camera, stamp); !placed.ok())
                return {"A camera of the plan \"" + plan.plan.name + "\" cannot be placed: " + placed.problem};
        }
        for (PlanShape shape : plan.shapes) {
            // The id it came with belongs to the source plan's shape; clearing it keeps the save
            // from addressing that one.
            shape.id = 0;
            shape.planId = created.id;
            if (StoreOutcome saved = store.saveShape(shape, stamp); !saved.ok())
                return {"A wall or area of the plan \"" + plan.plan.name + "\" cannot be added: " + saved.problem};
        }
    }
    // The callers replace their own outcome with this one, so it has to carry the project's id for
    // them to return.
    return {"", projectId};
}

StoreOutcome ProjectDataController::addGroup(long long projectId, ProjectGroup group) {
    if (!ensureOpen()) return {"The projects could not be opened"};
    // Set here, so whatever project id the group arrived with does not count; groupFromResult sets
    // none.
    group.projectId = projectId;
    refresh(group);
    return store_.addGroup(group, now());
}

}  // namespace quellon
