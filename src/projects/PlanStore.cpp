/*
 * Keeps plans, the cameras placed on them and their shapes in the database. The reading methods
 * turn rows into records by column name. The writing methods open a Transaction, change the rows,
 * call touch to mark the plan and its project as changed, and commit last, so a return on the way
 * leaves the work uncommitted. Records given to create, update, place or save are checked before
 * that. Each write answers with a StoreOutcome: a problem to show, or the id of the plan or shape
 * concerned.
 */
#include "projects/PlanStore.h"

#include <cmath>
#include <map>

namespace quellon {

namespace {

// Ends in a space so that a WHERE can be appended. planFrom reads these columns by name, so a
// column added to one belongs in the other.
constexpr const char* kPlanColumns =
    "SELECT _id, ProjectId, Name, Picture, Width, Height, MetresPerUnit, ScaleAX, ScaleAY, ScaleBX, ScaleBY, "
    "ScaleMetres, Created, Changed FROM Plan ";

// The alias c is what the callers' WHERE, JOIN and ORDER BY refer to.
constexpr const char* kCameraColumns =
    "SELECT c.GroupId, c.Number, c.PlanId, c.X, c.Y, c.Heading, c.MountingHeight, c.TargetHeight, c.Tilt, "
    "c.AimDistance FROM PlanCamera c ";

// The placeholders follow planValues' order, with the id last. ProjectId and Created are left out,
// so an update neither moves a plan to another project nor alters its creation date; Changed is
// left to touch.
constexpr const char* kUpdatePlan =
    "UPDATE Plan SET Name = ?, Picture = ?, Width = ?, Height = ?, MetresPerUnit = ?, ScaleAX = ?, ScaleAY = ?, "
    "ScaleBX = ?, ScaleBY = ?, ScaleMetres = ? WHERE _id = ?";

PlanRecord planFrom(const Row& row) {
    PlanRecord p;
    p.id = row.get("_id").toInteger();
    p.projectId = row.get("ProjectId").toInteger();
    p.name = row.text("Name");
    // A null picture marks a grid, which the record expresses as an empty name; planValues turns
    // it back into null.
    p.picture = row.get("Picture").isNull() ? "" : row.text("Picture");
    p.width = row.get("Width").toReal();
    p.height = row.get("Height").toReal();
    p.metresPerUnit = row.get("MetresPerUnit").number();
    const std::optional<double> metres = row.get("ScaleMetres").number();
    // ScaleMetres alone decides whether there is a scale line, because planValues writes the five
    // Scale columns together, all filled or all null.
    if (metres)
        p.scaleLine = ScaleLine{{row.get("ScaleAX").toReal(), row.get("ScaleAY").toReal()},
                                {row.get("ScaleBX").toReal(), row.get("ScaleBY").toReal()},
                                *metres};
    p.created = row.get("Created").toInteger();
    p.changed = row.get("Changed").toInteger();
    return p;
}

PlacedCamera cameraFrom(const Row& row) {
    PlacedCamera c;
    c.groupId = row.get("GroupId").toInteger();
    c.number = static_cast<int>(row.get("Number").toInteger());
    c.planId = row.get("PlanId").toInteger();
    c.at = {row.get("X").toReal(), row.get("Y").toReal()};
    c.headingDeg = row.get("Heading").toReal();
    c.mounting = {row.get("MountingHeight").toReal(), row.get("TargetHeight").toReal(), row.get("Tilt").toReal()};
    c.aimDistance = row.get("AimDistance").number();
    return c;
}

Value optional(const std::optional<double>& number) { return number ? Value(*number) : Value(); }

// Takes the database's current error message, so call it straight after the statement that failed.
// In a return statement it runs before the Transaction is destroyed, so the ending of the
// transaction cannot change the text.
StoreOutcome failure(Database& db, const char* what) { return {std::string(what) + ": " + db.errorMessage()}; }

bool finitePoint(PlanPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Ten values, in the order of kUpdatePlan's first ten placeholders and of createPlan's columns
// from Name to ScaleMetres. A new column has to take the same place in all three. The caller adds
// the ids and dates around them.
std::vector<Value> planValues(const PlanRecord& p) {
    const std::optional<ScaleLine>& s = p.scaleLine;
    return {trimmedName(p.name),
            p.picture.empty() ? Value() : Value(p.picture),
            p.width,
            p.height,
            optional(p.metresPerUnit),
            s ? Value(s->a.x) : Value(),
            s ? Value(s->a.y) : Value(),
            s ? Value(s->b.x) : Value(),
            s ? Value(s->b.y) : Value(),
            s ? Value(s->metres) : Value()};
}

std::string planProblem(const PlanRecord& p) {
    if (std::string problem = planNameProblem(p.name); !problem.empty()) return problem;
    // Stated as what must hold and then negated, so that a NaN size is refused too.
    if (!(std::isfinite(p.width) && p.width > 0 && std::isfinite(p.height) && p.height > 0))
        return "The plan has no size";
    // A picture may wait for its scale, but a grid has no later step that would give it one, so it
    // must bring its own.
    if (p.isGrid() && !p.metresPerUnit) return "A grid has a scale";
    if (p.metresPerUnit && !(std::isfinite(*p.metresPerUnit) && *p.metresPerUnit > 0)) return "The scale is not valid";
    return "";
}

}  // namespace

// The coordinates are checked first because area and crossesItself calculate with them. A wall is
// answered before the name check, so it needs no name.
std::string shapeProblem(const PlanShape& shape) {
    for (const PlanPoint& p : shape.points)
        if (!finitePoint(p)) return "A point is not on the plan";
    if (shape.kind == ShapeKind::Wall) return shape.points.size() < 2 ? "A wall needs two points" : "";
    if (std::string problem = planNameProblem(shape.name); !problem.empty()) return problem;
    // Three points can still enclose nothing: (0,0), (5,0) and (10,0) lie on one line, have an
    // area of 0 and are refused.
    if (shape.points.size() < 3 || area(shape.points) <= 0) return "An area needs three points around it";
    if (crossesItself(shape.points)) return "An area's outline must not cross itself";
    return "";
}

// Camera numbers start at 1. Any finite heading is accepted, 725 as well as 5, and an aim distance
// of 0 is allowed; a camera without an aim distance skips that check.
std::string placementProblem(const PlacedCamera& c) {
    if (c.number < 1) return "The camera has no number";
    if (!finitePoint(c.at) || !std::isfinite(c.headingDeg)) return "The camera is not on the plan";
    if (!isValidMounting(c.mounting)) return "The camera's height or tilt is not valid";
    if (c.aimDistance && !(std::isfinite(*c.aimDistance) && *c.aimDistance >= 0)) return "The aim distance is not valid";
    return "";
}

std::vector<PlanRecord> PlanStore::plans(long long projectId) {
    std::vector<PlanRecord> list;
    for (const Row& row : db_.query(std::string(kPlanColumns) + "WHERE ProjectId = ? ORDER BY _id", {projectId}))
        list.push_back(planFrom(row));
    return list;
}

std::optional<PlanRecord> PlanStore::plan(long long planId) {
    Rows rows = db_.query(std::string(kPlanColumns) + "WHERE _id = ?", {planId});
    if (rows.empty()) return std::nullopt;
    return planFrom(rows.front());
}

std::vector<PlanShape> PlanStore::shapes(long long planId) {
    std::vector<PlanShape> list;
    // Maps a shape's id to its index in the list; an index stays right when push_back moves the
    // elements, as a pointer would not. Shapes 7 and 9 give 7 to 0 and 9 to 1, so a point with
    // ShapeId 9 goes to list[1].
    std::map<long long, size_t> byId;
    for (const Row& row : db_.query("SELECT _id, Kind, Name FROM PlanShape WHERE PlanId = ? ORDER BY _id", {planId})) {
        PlanShape s;
        s.id = row.get("_id").toInteger();
        s.planId = planId;
        // The number is ShapeKind's own, as insertShape stores it, so the enum's values must not
        // change. A number other than 1 is read as a wall.
        s.kind = row.get("Kind").toInteger() == 1 ? ShapeKind::Area : ShapeKind::Wall;
        s.name = row.text("Name");
        byId[s.id] = list.size();
        list.push_back(std::move(s));
    }
    // Every shape's points in one read.
    for (const Row& row : db_.query("SELECT p.ShapeId, p.X, p.Y FROM PlanShapePoint p JOIN PlanShape s ON s._id = "
                                    "p.ShapeId WHERE s.PlanId = ? ORDER BY p.ShapeId, p.Seq",
                                    {planId}))
        if (auto found = byId.find(row.get("ShapeId").toInteger()); found != byId.end())
            list[found->second].points.push_back({row.get("X").toReal(), row.get("Y").toReal()});
    return list;
}

std::optional<PlanContent> PlanStore::content(long long planId) {
    std::optional<PlanRecord> p = plan(planId);
    if (!p) return std::nullopt;
    // The cameras start out empty and are filled in below. The result has the form replaceContent
    // takes, so a plan read here can be written back later.
    PlanContent content{*p, {}, shapes(planId)};
    for (const Row& row : db_.query(std::string(kCameraColumns) + "WHERE c.PlanId = ? ORDER BY c.GroupId, c.Number", {planId}))
        content.cameras.push_back(cameraFrom(row));
    return content;
}

// A camera's row names its plan but not its project, hence the join. The order is by group and
// number, whichever plan each camera is on.
std::vector<PlacedCamera> PlanStore::placedCameras(long long projectId) {
    std::vector<PlacedCamera> list;
    for (const Row& row : db_.query(std::string(kCameraColumns) +
                                        "JOIN Plan p ON p._id = c.PlanId WHERE p.ProjectId = ? ORDER BY c.GroupId, c.Number",
                                    {projectId}))
        list.push_back(cameraFrom(row));
    return list;
}

// Nothing means that the read failed, while an empty list means that no plan has a picture. The
// difference matters to a caller of PlanPictures::removeUnused, which would take an empty list as
// leave to delete every picture.
std::optional<std::vector<std::string>> PlanStore::pictureNames() {
    int rc = 0;
    const Rows rows = db_.query("SELECT Picture FROM Plan WHERE Picture IS NOT NULL", {}, &rc);
    if (rc != Database::kOk) return std::nullopt;
    std::vector<std::string> names;
    for (const Row& row : rows) names.push_back(row.text("Picture"));
    return names;
}

// Opens no transaction itself: its callers run it inside theirs, so the dates are stored together
// with the change they belong to.
StoreOutcome PlanStore::touch(long long planId, long long now) {
    if (db_.exec("UPDATE Plan SET Changed = ? WHERE _id = ?", {now, planId}) != Database::kOk)
        return failure(db_, "The plan could not be saved");
    // No row matched, so the plan is gone. Several callers rely on this as their check that the
    // plan exists. It has to come before the next statement, which sets the count anew.
    if (db_.changes() == 0) return {"The plan no longer exists"};
    // The project is found through the plan's row, so touch must run while that row is still
    // there.
    if (db_.exec("UPDATE Project SET Changed = ? WHERE _id = (SELECT ProjectId FROM Plan WHERE _id = ?)",
                 {now, planId}) != Database::kOk)
        return failure(db_, "The plan could not be saved");
    return {};
}

StoreOutcome PlanStore::createPlan(const PlanRecord& p, long long now) {
    if (std::string problem = planProblem(p); !problem.empty()) return {problem};
    Transaction transaction(db_);
    // Fourteen values for fourteen placeholders: the project's id, the ten of planValues, the time
    // for Created and again for Changed, and the project's id once more for the EXISTS test.
    std::vector<Value> values{p.projectId};
    for (Value& v : planValues(p)) values.push_back(std::move(v));
    values.push_back(now);
    values.push_back(now);
    values.push_back(p.projectId);
    if (db_.exec("INSERT INTO Plan (ProjectId, Name, Picture, Width, Height, MetresPerUnit, ScaleAX, ScaleAY, ScaleBX, "
                 "ScaleBY, ScaleMetres, Created, Changed) SELECT ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? "
                 "WHERE EXISTS (SELECT 1 FROM Project WHERE _id = ?)",
                 values) != Database::kOk)
        return failure(db_, "The plan could not be saved");
    // The INSERT takes its row from a SELECT that yields none when the project is missing, so the
    // statement succeeds without inserting anything.
    if (db_.changes() == 0) return {"The project no longer exists"};
    // The id in the given record is not used; the database assigns one.
    const long long id = db_.lastInsertRowId();
    if (StoreOutcome touched = touch(id, now); !touched.ok()) return touched;
    if (transaction.commit() != Database::kOk) return failure(db_, "The plan could not be saved");
    return {"", id};
}

StoreOutcome PlanStore::updatePlan(const PlanRecord& p, long long now) {
    if (std::string problem = planProblem(p); !problem.empty()) return {problem};
    Transaction transaction(db_);
    // Of the record only these values and the id are used; its projectId and dates have no effect.
    std::vector<Value> values = planValues(p);
    values.push_back(p.id);
    if (db_.exec(kUpdatePlan, values) != Database::kOk)
        return failure(db_, "The plan could not be saved");
    // SQLite counts a matched row even if its values stay the same, so 0 means that there is no
    // such plan, not that nothing differed.
    if (db_.changes() == 0) return {"The plan no longer exists"};
    if (StoreOutcome touched = touch(p.id, now); !touched.ok()) return touched;
    if (transaction.commit() != Database::kOk) return failure(db_, "The plan could not be saved");
    return {"", p.id};
}

StoreOutcome PlanStore::removePlan(long long planId, long long now, std::string* picture) {
    // Read before the deletion, because the picture's name is needed once the row is gone.
    std::optional<PlanRecord> p = plan(planId);
    if (!p) return {"The plan no longer exists"};
    Transaction transaction(db_);
    // Comes before the deletion, since touch needs the plan's row to find the project.
    if (StoreOutcome touched = touch(planId, now); !touched.ok()) return touched;
    // The points go first: the subquery finds them through the PlanShape rows that the second
    // statement deletes. The four statements run in one call, and the values are spread over their
    // placeholders in order, one planId for each.
    if (db_.exec("DELETE FROM PlanShapePoint WHERE ShapeId IN (SELECT _id FROM PlanShape WHERE PlanId = ?);"
                 "DELETE FROM PlanShape WHERE PlanId = ?; DELETE FROM PlanCamera WHERE PlanId = ?;"
                 "DELETE FROM Plan WHERE _id = ?",
                 {planId, planId, planId, planId}) != Database::kOk ||
        transaction.commit() != Database::kOk)
        return failure(db_, "The plan could not be removed");
    // Set only after the commit, so a caller never gets the name of a picture whose plan is still
    // stored. It is empty for a grid. The file itself is not touched here.
    if (picture) *picture = p->picture;
    return {"", planId};
}

// OR REPLACE makes a row that clashes with a stored one on a unique key take its place, where a
// plain INSERT would fail. Returns the database's code; the callers hold the transaction and word
// the message.
int PlanStore::writeCamera(const PlacedCamera& c) {
    return db_.exec("INSERT OR REPLACE INTO PlanCamera (GroupId, Number, PlanId, X, Y, Heading, MountingHeight, "
                    "TargetHeight, Tilt, AimDistance) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {c.groupId, c.number, c.planId, c.at.x, c.at.y, c.headingDeg, c.mounting.mountingHeight,
                     c.mounting.targetHeight, c.mounting.tiltDeg, optional(c.aimDistance)});
}

StoreOutcome PlanStore::placeCamera(const PlacedCamera& c, long long now) {
    if (std::string problem = placementProblem(c); !problem.empty()) return {problem};
    Transaction transaction(db_);
    // The group must be of the plan's project.
    Rows same = db_.query("SELECT 1 FROM ProjectGroup g JOIN Plan p ON p.ProjectId = g.ProjectId "
                          "WHERE g._id = ? AND p._id = ?",
                          {c.groupId, c.planId});
    // An empty answer covers a missing group, a missing plan and a pair from different projects: a
    // group of project 1 and a plan of project 2 give no row.
    if (same.empty()) return {"The camera's group or the plan no longer exists"};
    if (writeCamera(c) != Database::kOk) return failure(db_, "The camera could not be placed");
    if (StoreOutcome touched = touch(c.planId, now); !touched.ok()) return touched;
    if (transaction.commit() != Database::kOk) return failure(db_, "The camera could not be placed");
    return {"", c.planId};
}

StoreOutcome PlanStore::unplaceCamera(long long groupId, int number, long long now) {
    Rows rows = db_.query("SELECT PlanId FROM PlanCamera WHERE GroupId = ? AND Number = ?", {groupId, number});
    if (rows.empty()) return {"The camera is not on a plan"};
    // The caller names only the camera, so the plan to touch has to be learnt before its row is
    // deleted.
    const long long planId = rows.front().get("PlanId").toInteger();
    Transaction transaction(db_);
    if (db_.exec("DELETE FROM PlanCamera WHERE GroupId = ? AND Number = ?", {groupId, number}) != Database::kOk)
        return failure(db_, "The camera could not be taken off the plan");
    if (StoreOutcome touched = touch(planId, now); !touched.ok()) return touched;
    if (transaction.commit() != Database::kOk) return failure(db_, "The camera could not be taken off the plan");
    return {"", planId};
}

// Writes the shape's row and then its points, and stops at the first error with the database's
// code. Rows written until then are undone only if the caller leaves its transaction uncommitted.
int PlanStore::insertShape(const PlanShape& s, long long* id) {
    // An id above 0 is kept, so a shape that is edited or put back stays the same shape and, as
    // shapes reads in id order, keeps its place among the others. With 0 the database assigns an
    // id.
    int rc = s.id > 0 ? db_.exec("INSERT INTO PlanShape (_id, PlanId, Kind, Name) VALUES (?, ?, ?, ?)",
                                 {s.id, s.planId, static_cast<int>(s.kind), trimmedName(s.name)})
                      : db_.exec("INSERT INTO PlanShape (PlanId, Kind, Name) VALUES (?, ?, ?)",
                                 {s.planId, static_cast<int>(s.kind), trimmedName(s.name)});
    if (rc != Database::kOk) return rc;
    *id = db_.lastInsertRowId();
    // Prepared once and run for each point with new values. A null statement leaves the reason in
    // rc.
    Statement* insert = db_.prepare("INSERT INTO PlanShapePoint (ShapeId, Seq, X, Y) VALUES (?, ?, ?, ?)", &rc);
    if (!insert) return rc;
    for (size_t i = 0; i < s.points.size(); ++i) {
        // Seq is the point's index from 0. shapes sorts by it, and without it the line or outline
        // could come back with its corners in another order.
        insert->bind({*id, static_cast<long long>(i), s.points[i].x, s.points[i].y});
        if ((rc = insert->run()) != Database::kOk) return rc;
    }
    return Database::kOk;
}

StoreOutcome PlanStore::saveShape(const PlanShape& s, long long now) {
    if (std::string problem = shapeProblem(s); !problem.empty()) return {problem};
    Transaction transaction(db_);
    // A stored shape is replaced as a whole: its rows are deleted here and inserted again below
    // under the same id, so the number of points may change freely.
    if (s.id > 0) {
        Rows rows = db_.query("SELECT PlanId FROM PlanShape WHERE _id = ?", {s.id});
        // The plan is compared as well, so an id that belongs to a shape of another plan is
        // refused and that shape stays as it is.
        if (rows.empty() || rows.front().get("PlanId").toInteger() != s.planId) return {"The wall or area no longer exists"};
        if (db_.exec("DELETE FROM PlanShapePoint WHERE ShapeId = ?; DELETE FROM PlanShape WHERE _id = ?", {s.id, s.id}) !=
            Database::kOk)
            return failure(db_, "The plan could not be saved");
    }
    long long id = 0;
    if (insertShape(s, &id) != Database::kOk) return failure(db_, "The plan could not be saved");
    // Also catches a new shape for a plan that has been removed: touch finds no row, and the
    // insert above stays uncommitted.
    if (StoreOutcome touched = touch(s.planId, now); !touched.ok()) return touched;
    if (transaction.commit() != Database::kOk) return failure(db_, "The plan could not be saved");
    return {"", id};
}

StoreOutcome PlanStore::removeShape(long long shapeId, long long now) {
    Rows rows = db_.query("SELECT PlanId FROM PlanShape WHERE _id = ?", {shapeId});
    if (rows.empty()) return {"The wall or area no longer exists"};
    // Needed by touch after the shape's row, the only link to its plan here, has been deleted.
    const long long planId = rows.front().get("PlanId").toInteger();
    Transaction transaction(db_);
    if (db_.exec("DELETE FROM PlanShapePoint WHERE ShapeId = ?; DELETE FROM PlanShape WHERE _id = ?",
                 {shapeId, shapeId}) != Database::kOk)
        return failure(db_, "The wall or area could not be removed");
    if (StoreOutcome touched = touch(planId, now); !touched.ok()) return touched;
    if (transaction.commit() != Database::kOk) return failure(db_, "The wall or area could not be removed");
    return {"", shapeId};
}

// Makes the stored plan match the given content: its shapes and cameras are deleted and written
// anew, all in one transaction, so a failure halfway does not leave a half-filled plan. The Plan
// row is updated in place and keeps its id and creation date.
StoreOutcome PlanStore::replaceContent(const PlanContent& content, long long now) {
    if (std::string problem = planProblem(content.plan); !problem.empty()) return {problem};
    const long long planId = content.plan.id;
    Transaction transaction(db_);
    // As in removePlan, the points must go before the shapes through which they are found.
    if (db_.exec("DELETE FROM PlanShapePoint WHERE ShapeId IN (SELECT _id FROM PlanShape WHERE PlanId = ?);"
                 "DELETE FROM PlanShape WHERE PlanId = ?; DELETE FROM PlanCamera WHERE PlanId = ?",
                 {planId, planId, planId}) != Database::kOk)
        return failure(db_, "The plan could not be saved");
    for (const PlacedCamera& c : content.cameras) {
        // A camera of a group removed meanwhile stays off the plan.
        if (db_.query("SELECT 1 FROM ProjectGroup WHERE _id = ?", {c.groupId}).empty()) continue;
        PlacedCamera onThis = c;
        // The plan's own id overrides the one in the camera, so every camera and, below, every
        // shape lands on this plan whatever planId it carried.
        onThis.planId = planId;
        if (writeCamera(onThis) != Database::kOk) return failure(db_, "The plan could not be saved");
    }
    for (const PlanShape& s : content.shapes) {
        PlanShape onThis = s;
        onThis.planId = planId;
        // Takes the id insertShape reports, which is not needed here; shapes that come with an id
        // keep it.
        long long id = 0;
        if (insertShape(onThis, &id) != Database::kOk) return failure(db_, "The plan could not be saved");
    }
    std::vector<Value> values = planValues(content.plan);
    values.push_back(planId);
    if (db_.exec(kUpdatePlan, values) != Database::kOk) return failure(db_, "The plan could not be saved");
    // The UPDATE above succeeds even when the plan is gone, as it then matches no row. touch is
    // what reports this, and the rows inserted before stay uncommitted.
    if (StoreOutcome touched = touch(planId, now); !touched.ok()) return touched;
    if (transaction.commit() != Database::kOk) return failure(db_, "The plan could not be saved");
    return {"", planId};
}

}  // namespace quellon
