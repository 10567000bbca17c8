#pragma once
// The plan screen: one plan of the project the project screen shows — its picture (or a grid),
// the walls, the areas to cover, the cameras with what each covers in the bands of the density
// levels, and the shares of each area covered at each level. Cameras are placed from the list of
// unplaced ones, moved by a drag, aimed by the handle on their heading; walls and areas are drawn
// by taps; the scale is set by two taps and a distance. One finger pans, two fingers zoom (pinch)
// and pan, the wheel zooms about the pointer. Every change is stored at once; Undo goes back a
// change at a time (kUndoSteps of them).
//
// Parameters: `planId` (optional: the project's first plan, or none yet).

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calculators/DensityLevels.h"
#include "platform/Display.h"
#include "platform/SceneParams.h"
#include "records/Units.h"
#include "projects/ProjectDataController.h"
#include "siteplan/PlanCoverage.h"
#include "siteplan/PlanLens.h"
#include "projects/PlanRecords.h"
#include "siteplan/PlanViewport.h"

namespace quellon {

class Clock;
class Console;
class DataBaseController;
class FileSystem;
class NativeServices;
class SeceneController;
class Toast;

// What the plan screen uses.
struct SitePlanServices {
    Display& display;
    Console& console;
    const FileSystem& files;
    NativeServices& native;
    SeceneController& scenes;
    Toast& toast;
    ProjectDataController& projects;
    DataBaseController& catalogue;
    DensityStandard standard = kDefaultDensityStandard;
    Units units = Units::Metric;
    float width = 480, height = 800;  // the screen
    float top = 0;                    // below the navigation bar
};

// A grid's size as typed ("30 x 20", "30×20", "30 20"): width and height in metres, or nothing
// when the text is not two numbers.
std::optional<std::pair<double, double>> gridSizeOf(const std::string& text);

class SitePlanViewController : public Group {
public:
    static constexpr const char* kScenePath = "SitePlanViewController";
    static constexpr size_t kUndoSteps = 50;
    enum class Mode { Move, Camera, Wall, Area, Scale };

    static std::shared_ptr<SitePlanViewController> create(const SitePlanServices& services, const SceneParams& params);
    explicit SitePlanViewController(const SitePlanServices& services);
    ~SitePlanViewController() override;

    // For tests and the benchmark.
    const std::optional<PlanContent>& content() const { return content_; }
    const std::vector<PlanRecord>& plans() const { return plans_; }
    std::optional<size_t> selectedShape() const { return selectedShape_; }
    const std::vector<CameraCoverage>& coverages() const { return coverages_; }
    const PlanViewport& viewport() const { return viewport_; }
    Mode mode() const { return mode_; }
    size_t undoDepth() const { return undo_.size(); }
    // The shares of each area to cover, as the panel shows them ("Entrance: Validate 62 %").
    std::vector<std::string> shareLines() const;
    // Moves a placed camera to a plan point as a drag does, recomputing its coverage (the
    // benchmark's drag step); not stored.
    void dragCameraTo(size_t camera, PlanPoint planPoint);
    // Where a plan point shows on the screen (content points), for tests and scripts.
    PlanPoint contentPoint(PlanPoint plan) const {
        const PlanPoint at = viewport_.toScreen(plan);
        return {at.x, at.y + areaTop_};
    }
    // Redraws what the plan shows (after a change of the content or the view).
    void redraw();

private:
    void build(const SceneParams& params);
    void loadPlan(long long planId);
    void loadGroups();
    void computeAllCoverage();
    void computeCoverage(size_t camera);
    std::vector<PlanSegment> wallsInMetres() const;
    PlanCamera planCameraOf(const PlacedCamera& placed) const;
    double metresPerUnit() const;
    // A placed camera whose number its group still has (a lowered quantity leaves the others
    // stored but off the plan until it is raised again).
    bool shown(const PlacedCamera& camera) const;

    // Drawing.
    void buildFrame();
    void buildToolbar();
    void drawWorld();
    std::vector<ObjectPtr> coverageShapes(std::optional<size_t> apart);
    void drawLive();
    void placeLayers();
    void drawOverlay();
    void drawPanel();
    ObjectPtr button(const std::string& label, float x, float y, float w, float h, bool lit,
                     std::function<void()> action);

    // Touch.
    bool onTouch(const TouchEvent& event);
    bool onWheel(float notches);
    void abandonDrag();
    void onTap(PlanPoint screen, int64_t time);
    std::optional<size_t> cameraAt(PlanPoint screen, bool handle) const;
    std::optional<size_t> shapeAt(PlanPoint screen) const;

    // Changes, each stored at once with a step for undo.
    void remember();
    void undo();
    void setMode(Mode mode);
    void placeNext(PlanPoint plan);
    void storeCamera(size_t camera);
    void finishShape();
    void askAreaName(std::vector<PlanPoint> points);
    void askScaleDistance(PlanPoint a, PlanPoint b);
    void editSelected(const std::string& what);
    void removeSelected();
    void storeShape(size_t shape);
    void removeSelectedShape();
    std::string areaText(double squareMetres) const;
    std::string shapeSummary(const PlanShape& shape) const;
    void createPlan();
    void askGridSize(const std::string& name);
    void askPlanAction();
    void renamePlan();
    void askDeletePlan();
    void deletePlan(long long planId);
    void askPicture();
    void takePicture(const std::filesystem::path& file);
    void tell(const std::string& message);
    void refreshFromStore();

    SitePlanServices s_;
    std::optional<PlanContent> content_;
    std::vector<PlanRecord> plans_;
    std::vector<ProjectGroup> groups_;
    std::map<long long, std::optional<PlanLens>> lenses_;
    std::map<long long, int> groupNumbers_;  // group id -> its number in the project (from 1)
    std::vector<CameraCoverage> coverages_;
    std::deque<PlanContent> undo_;
    std::string pictureProblem_;

    Mode mode_ = Mode::Move;
    std::vector<PlanPoint> pending_;  // the wall, area or scale being drawn (plan units)
    std::optional<size_t> selected_;       // the camera chosen
    std::optional<size_t> selectedShape_;  // the wall or area chosen
    std::optional<size_t> liveShape_;      // the wall or area being dragged
    PlanPoint shapeGrab_;                  // where the finger took it (plan units)
    std::vector<PlanPoint> shapeBefore_;   // its points then
    std::optional<std::pair<long long, int>> toPlace_;  // the unplaced camera chosen
    std::string message_;

    PlanViewport viewport_;
    PlanPoint overlayOrigin_;  // the viewport's origin when the overlay was drawn (a pan moves it)
    float areaTop_ = 0, areaHeight_ = 0;
    double minZoom_ = 0.01, maxZoom_ = 100;

    struct Finger {
        PlanPoint start, now;
    };
    std::map<int, Finger> fingers_;
    enum class Gesture { None, Pan, Pinch, DragCamera, AimCamera, DragShape };
    Gesture gesture_ = Gesture::None;
    size_t gestureCamera_ = 0;
    double pinchDistance_ = 0;
    PlanPoint pinchMiddle_;
    bool moved_ = false;
    int64_t lastTapTime_ = -1000;
    int wheelRest_ = 0;  // the timer that draws the plan anew once the wheel rests
    PlanPoint lastTap_;

    std::optional<size_t> liveCamera_;        // the camera being dragged or aimed
    std::vector<ObjectPtr> coverageShapes_;   // the plan's coverage as drawn; empty: to be drawn
    // world_ is the plan's cached layer; live_ the camera being dragged over it; overlay_ the
    // markers, labels and what is being drawn.
    std::shared_ptr<Group> area_, world_, live_, overlay_, panel_, toolbar_;
};

}  // namespace quellon
