#pragma once
// The site plans' tables of projects.db (ProjectSchema makes them): plans, placed cameras,
// walls and areas. It is handed the projects' open database; every statement binds its values,
// every change is one transaction and stamps the plan's and the project's changed time. A file
// opened read-only before its tables were made reads as having no plans.

#include <optional>
#include <string>
#include <vector>

#include "platform/Database.h"
#include "projects/ProjectStore.h"
#include "projects/PlanRecords.h"

namespace quellon {

class PlanStore {
public:
    explicit PlanStore(Database& db) : db_(db) {}

    // The project's plans in the order they were made.
    std::vector<PlanRecord> plans(long long projectId);
    std::optional<PlanRecord> plan(long long planId);
    // Everything on a plan; nothing for an unknown plan.
    std::optional<PlanContent> content(long long planId);
    // Every camera placed on any plan of the project (a camera is on one plan at most).
    std::vector<PlacedCamera> placedCameras(long long projectId);

    // The picture file names every plan of every project names; nothing when they cannot be
    // read (so that no picture is taken for unused).
    std::optional<std::vector<std::string>> pictureNames();

    // The plan's name is checked; a grid's size too. `id` of the outcome names the new plan.
    StoreOutcome createPlan(const PlanRecord& plan, long long now);
    // Stores name, picture, size and scale.
    StoreOutcome updatePlan(const PlanRecord& plan, long long now);
    // Removes the plan with its cameras, walls and areas; `picture` takes its picture's file
    // name (for the caller to remove the file once the rows are gone).
    StoreOutcome removePlan(long long planId, long long now, std::string* picture = nullptr);

    // Places the camera on its plan, or moves it there from wherever it was.
    StoreOutcome placeCamera(const PlacedCamera& camera, long long now);
    StoreOutcome unplaceCamera(long long groupId, int number, long long now);
    // Stores a wall or an area: a new one (id 0; the outcome's id names it) or an edited one. A
    // wall needs two points, an area three that do not cross and a name.
    StoreOutcome saveShape(const PlanShape& shape, long long now);
    StoreOutcome removeShape(long long shapeId, long long now);
    // Puts a plan's fields, cameras, walls and areas back as `content` holds them (undo).
    StoreOutcome replaceContent(const PlanContent& content, long long now);

private:
    StoreOutcome touch(long long planId, long long now);
    int insertShape(const PlanShape& shape, long long* id);
    int writeCamera(const PlacedCamera& camera);
    std::vector<PlanShape> shapes(long long planId);

    Database& db_;
};

// Why a shape cannot be stored; empty when it can.
std::string shapeProblem(const PlanShape& shape);
// Why a placement cannot be stored; empty when it can.
std::string placementProblem(const PlacedCamera& camera);

}  // namespace quellon
