/*
 * Runs the plan screen: touches and dialogs change the loaded plan, the change is stored, and the
 * plan is drawn again. content_ is the working copy that the gestures, the coverage and the
 * drawing share, with coverages_ running parallel to its cameras. A change that can be undone
 * first pushes a copy of content_ through remember(), then is written through a PlanStore. Drawing
 * is split between world_, kept as one picture in plan units, live_ for a camera being dragged,
 * and overlay_ in screen points. The selections are positions in content_'s vectors, not ids.
 */
#include "siteplan/SitePlanViewController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "platform/Clock.h"
#include "platform/Console.h"
#include "platform/Files.h"
#include "platform/Fonts.h"
#include "platform/NativeServices.h"
#include "platform/PictureImport.h"
#include "shell/FilePicking.h"
#include "shell/SeceneController.h"
#include "projects/PlanPictures.h"
#include "projects/PlanStore.h"
#include "ui/Toast.h"

namespace quellon {

namespace {

// The toolbar and the panel take fixed heights and the plan gets what is left: on a screen 800
// high with a top inset of 20, the area starts at 66 and is 800 - 66 - 176 = 558 high.
constexpr float kToolbarHeight = 46;
constexpr float kPanelHeight = 176;
constexpr float kTextSize = 15;
constexpr float kSmallSize = 13;
// These radii and the handle's distance belong together. cameraAt() reaches 11 + 6 = 17 points
// around a marker and 8 + 8 = 16 around a handle; with the handle 34 away along a unit heading, 17
// + 16 = 33 keeps the two reaches of one camera apart. A larger radius or a shorter distance would
// make them overlap.
constexpr float kMarkerRadius = 11;
constexpr float kHandleDistance = 34;
constexpr float kHandleRadius = 8;
constexpr float kTouchSlop = 10;        // a touch that moved less is a tap
constexpr double kShapeReach = 10;      // how near a wall a tap chooses it
constexpr int64_t kDoubleTapMs = 350;
constexpr double kWheelStep = 1.15;     // zoom per notch
constexpr int64_t kWheelRestMs = 250;   // the wheel at rest this long: the plan is drawn at its zoom
constexpr size_t kShownUnplaced = 12;

constexpr Color kBackground{38, 44, 52, 255};
constexpr Color kAreaBackground{70, 76, 86, 255};
constexpr Color kPaper{250, 250, 246, 255};
constexpr Color kGridLine{214, 220, 228, 255};
constexpr Color kWall{30, 34, 40, 255};
constexpr Color kPending{220, 60, 160, 255};
constexpr Color kAreaFill{150, 70, 200, 60};
constexpr Color kAreaLine{130, 50, 180, 255};
constexpr Color kText{235, 238, 242, 255};
constexpr Color kDimText{170, 180, 192, 255};
constexpr Color kButton{62, 72, 86, 255};
constexpr Color kButtonLit{46, 120, 200, 255};
constexpr Color kDeadZone{60, 60, 60, 70};
// The bands' colours from the highest level to the lowest (seven; fewer levels take every other).
constexpr Color kBands[] = {{150, 0, 40, 110},  {215, 40, 40, 100},  {240, 120, 30, 95}, {240, 200, 40, 90},
                            {90, 180, 70, 85},  {40, 160, 170, 80},  {60, 110, 220, 75}};
constexpr Color kGroupColors[] = {{20, 110, 220, 255}, {220, 90, 20, 255}, {30, 150, 70, 255},
                                  {160, 40, 170, 255}, {200, 40, 60, 255}, {90, 90, 90, 255}};

// Spreads the levels evenly over the seven colours, so the first level takes the first colour and
// the last level the last. With four levels, level 1 gives 1 * 6 / 3 = 2, the third colour. A
// single level takes the first colour, which also avoids dividing by zero.
Color bandColor(size_t level, size_t levels) {
    const size_t last = std::size(kBands) - 1;
    return kBands[levels > 1 ? level * last / (levels - 1) : 0];
}

Point point(PlanPoint p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }

double distance(PlanPoint a, PlanPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A line as a thin quad.
std::vector<Point> lineQuad(PlanPoint a, PlanPoint b, double width) {
    const double length = distance(a, b);
    // The offset from the line to its long sides, at right angles to it and half the width long.
    // From (0, 0) to (10, 0) at width 2 it becomes (0, 1), giving corners at y = 1 and y = -1.
    // When both ends coincide this starting value stays, so there is no division by zero and the
    // quad has no area.
    double nx = 0, ny = width / 2;
    if (length > 0) {
        nx = -(b.y - a.y) / length * width / 2;
        ny = (b.x - a.x) / length * width / 2;
    }
    return {point({a.x + nx, a.y + ny}), point({b.x + nx, b.y + ny}), point({b.x - nx, b.y - ny}),
            point({a.x - nx, a.y - ny})};
}

// A regular polygon stands in for the circle. It is convex, as addConvex() needs, and small dots
// are asked for with fewer sides to keep the meshes light.
std::vector<Point> circle(PlanPoint centre, double radius, int sides = 16) {
    std::vector<Point> points;
    for (int i = 0; i < sides; ++i) {
        const double a = 2 * 3.141592653589793 * i / sides;
        points.push_back(point({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)}));
    }
    return points;
}

std::string percent(double share) {
    char text[16];
    // Halves are rounded up before printing, as the format alone may round them to the even
    // number: 0.125 gives 12.5 + 0.5 = 13, where "%.0f" of 12.5 would usually print 12.
    std::snprintf(text, sizeof text, "%.0f %%", std::floor(share * 100 + 0.5));
    return text;
}

// Shapes of one colour gathered into one mesh, so that a plan of many cameras and walls is drawn
// in a few calls.
struct MeshParts {
    // Each three entries of triangles are positions in points. A shape added later must have its
    // indices moved up by the number of points already there, which is what `base` does in both
    // add methods.
    std::vector<Point> points;
    std::vector<int> triangles;

    // `divide` turns the ring's unit into the mesh's: coverage comes in metres and is drawn in
    // plan units, so at 0.05 metres per unit a point at 5 m lands at 100. Rings already in the
    // mesh's unit pass 1. It must not be zero; callers that pass the scale draw nothing on an
    // unscaled plan.
    void addRing(const PlanRing& ring, double divide) {
        const std::vector<int> inner = triangulate(ring);
        const int base = static_cast<int>(points.size());
        for (const PlanPoint& p : ring) points.push_back(point({p.x / divide, p.y / divide}));
        for (int i : inner) triangles.push_back(base + i);
    }
    // Fans triangles out from the first point: four corners give (0, 1, 2) and (0, 2, 3), each
    // moved up by `base`. This is right only for convex outlines; others go through addRing().
    // Fewer than three points add no triangle.
    void addConvex(const std::vector<Point>& convex) {
        const int base = static_cast<int>(points.size());
        points.insert(points.end(), convex.begin(), convex.end());
        for (int i = 1; i + 1 < static_cast<int>(convex.size()); ++i)
            triangles.insert(triangles.end(), {base, base + i, base + i + 1});
    }
    void flush(Display& display, Group& into, Color color) {
        // With no triangles nothing is inserted at all, which lets coverageShapes() tell an empty
        // result by its missing children.
        if (triangles.empty()) return;
        auto shape = display.newMesh(std::move(points), std::move(triangles));
        shape->setFillColor(color);
        into.insert(shape);
        // The vectors were moved from, which leaves their contents unspecified; clearing them
        // makes the object fit for another batch.
        points.clear();
        triangles.clear();
    }
};

// A wall's segments, or an area's outline all round, as quads of their width on the screen times
// `scale`, through `place` (from plan units to where they are drawn).
void addOutline(const PlanShape& shape, MeshParts& walls, MeshParts& outlines,
                const std::function<PlanPoint(PlanPoint)>& place, double scale, double wider = 0) {
    // An area runs one segment further than a wall and closes through the modulo: three points
    // give an area the segments 0-1, 1-2 and 2-0, a wall only the first two. With no points the
    // loop condition fails for both kinds, so the modulo by zero is not reached.
    const bool area = shape.kind == ShapeKind::Area;
    const size_t n = shape.points.size();
    const double width = (area ? 2 : 3) + wider;
    for (size_t i = 0; i + 1 < n + (area ? 1 : 0); ++i)
        (area ? outlines : walls).addConvex(lineQuad(place(shape.points[i]), place(shape.points[(i + 1) % n]), width * scale));
}

}  // namespace

// "30 x 20", "30×20", "30 20", "30, 20" or "30 * 20" (metres; a decimal comma is not taken):
// the width and the height, or nothing when the text is not two numbers.
std::optional<std::pair<double, double>> gridSizeOf(const std::string& text) {
    // Separators are turned into spaces first, so that one pair of stream reads handles each way
    // of writing the size: "30x20" becomes "30 20".
    std::string spaced;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\xC3\x97") == 0) {  // the multiplication sign
            spaced += ' ';
            // The sign takes two bytes in UTF-8; this steps over the second, which would otherwise
            // be copied into the text and spoil the number after it.
            ++i;
        } else {
            const char c = text[i];
            spaced += (c == 'x' || c == 'X' || c == '*' || c == ',') ? ' ' : c;
        }
    }
    std::istringstream in(spaced);
    double width = 0, height = 0;
    std::string rest;
    // Anything after the second number refuses the whole text. That is how a decimal comma is
    // caught: "30,5 x 20" reads as 30, then 5, and the 20 left over gives nothing. The range is
    // not judged here; askGridSize() passes the numbers on to gridSizeProblem().
    if (!(in >> width >> height) || (in >> rest)) return std::nullopt;
    return std::pair{width, height};
}

SitePlanViewController::SitePlanViewController(const SitePlanServices& services)
    : Group(services.display), s_(services) {}

// A wheel timer may still be waiting when the screen goes away, so it is cancelled here. Its
// callback holds only a weak pointer besides.
SitePlanViewController::~SitePlanViewController() { s_.display.clock().cancelTimer(wheelRest_); }

// The screen must be owned by a shared_ptr before it is used: the dialogs and the wheel timer take
// weak pointers through shared_from_this(), which has no owner to find while the constructor runs.
// For that reason the building is a second step after make_shared.
std::shared_ptr<SitePlanViewController> SitePlanViewController::create(const SitePlanServices& services,
                                                                       const SceneParams& params) {
    auto screen = std::make_shared<SitePlanViewController>(services);
    screen->name = kScenePath;
    screen->build(params);
    return screen;
}

// The order matters. The frame comes first because tell() and drawPanel() need panel_; the groups
// come before the plan because loadPlan() computes the coverage, which reads groups_ and lenses_.
void SitePlanViewController::build(const SceneParams& params) {
    buildFrame();
    if (!s_.projects.ensureOpen()) {
        tell(s_.projects.problem());
        drawPanel();
        return;
    }
    PlanStore store(s_.projects.database());
    // The clean-up runs only when the store could give the names in use. Taking a failed read for
    // an empty list would make each stored picture look unused and delete it.
    if (std::optional<std::vector<std::string>> named = store.pictureNames()) PlanPictures(s_.files).removeUnused(*named);
    plans_ = store.plans(s_.projects.shownProject());
    // The first plan is the default and 0 means that there is none. A planId that is null or not
    // positive is reported on the console and leaves this default standing; a positive one
    // replaces it without being looked up in plans_, as loadPlan() tells when the plan does not
    // exist.
    long long planId = plans_.empty() ? 0 : plans_.front().id;
    if (const Value* given = params.value("planId")) {
        if (given->isNull() || given->toInteger() <= 0)
            s_.console.print(std::string(kScenePath) + ": parameter planId is not a plan");
        else planId = given->toInteger();
    }
    loadGroups();
    if (planId > 0) loadPlan(planId);
    redraw();
}

// A group's shown number is its position in the project plus one, not its id, so it changes when
// the groups before it do. It picks the marker's colour and the first part of labels such as
// "2.3".
void SitePlanViewController::loadGroups() {
    groups_.clear();
    groupNumbers_.clear();
    if (std::optional<ProjectView> view = s_.projects.view(s_.projects.shownProject())) groups_ = view->groups;
    for (size_t i = 0; i < groups_.size(); ++i) {
        groupNumbers_[groups_[i].id] = static_cast<int>(i) + 1;
        // Looked up once per group. A group without figures is kept as an empty entry, and count()
        // finds that too, so the catalogue is not asked again for it.
        if (!lenses_.count(groups_[i].id)) lenses_[groups_[i].id] = lensOfGroup(s_.catalogue, groups_[i]);
    }
}

void SitePlanViewController::loadPlan(long long planId) {
    PlanStore store(s_.projects.database());
    // content_ is replaced before the check, so a plan that is gone leaves the screen with no
    // plan, and the drawing methods then take their empty path.
    content_ = store.content(planId);
    if (!content_) {
        tell("The plan no longer exists");
        return;
    }
    // The text doubles as a flag: while it is not empty, drawWorld() leaves the picture out and
    // draws the grid instead. It must therefore be cleared for each plan loaded, or a plan with a
    // good picture would inherit the state of the one before.
    pictureProblem_.clear();
    if (!content_->plan.isGrid()) {
        const std::optional<std::filesystem::path> path = PlanPictures(s_.files).pathOf(content_->plan.picture);
        // Passing an error code keeps the file test from throwing; a path that cannot be examined
        // counts as a missing picture.
        std::error_code ec;
        if (!path || !std::filesystem::is_regular_file(*path, ec))
            pictureProblem_ = "The plan's picture is missing; the plan is shown on its grid.";
    }
    viewport_ = PlanViewport::fit(content_->plan.width, content_->plan.height, s_.width, areaHeight_);
    // The limits hang on the fitted zoom, so small and large plans can be zoomed over the same
    // range: a plan fitted at 0.5 goes from 0.125 to 20. As the fitted zoom is above zero, the
    // lower limit stays below the upper one, which std::clamp requires.
    minZoom_ = viewport_.zoom / 4;
    maxZoom_ = viewport_.zoom * 40;
    // The undo steps, the selections and the corners tapped so far belong to the plan shown
    // before. Positions kept from it would point at other cameras and walls in this one.
    undo_.clear();
    selected_.reset();
    selectedShape_.reset();
    pending_.clear();
    computeAllCoverage();
    if (!pictureProblem_.empty()) tell(pictureProblem_);
}

// A camera whose number is above its group's quantity stays in content_ but is neither drawn,
// touched nor given coverage: with a quantity of 2, number 3 is hidden, and it shows again if the
// quantity grows. A camera of a group no longer in the project is hidden as well.
bool SitePlanViewController::shown(const PlacedCamera& camera) const {
    for (const ProjectGroup& group : groups_)
        if (group.id == camera.groupId) return camera.number <= group.quantity;
    return false;
}

// Zero stands for a plan without a scale, and for no plan. Callers must test for it before
// dividing by the result or taking a length from it.
double SitePlanViewController::metresPerUnit() const {
    return content_ && content_->plan.metresPerUnit ? *content_->plan.metresPerUnit : 0;
}

// Walls are cut into single segments, as the coverage takes them: three corners give two segments,
// and at 0.05 metres per unit a corner at x = 100 becomes 5 m. Areas are left out, since they do
// not block the view. A plan must be loaded.
std::vector<PlanSegment> SitePlanViewController::wallsInMetres() const {
    std::vector<PlanSegment> walls;
    const double m = metresPerUnit();
    for (const PlanShape& shape : content_->shapes)
        if (shape.kind == ShapeKind::Wall)
            for (size_t i = 0; i + 1 < shape.points.size(); ++i)
                walls.push_back({{shape.points[i].x * m, shape.points[i].y * m},
                                 {shape.points[i + 1].x * m, shape.points[i + 1].y * m}});
    return walls;
}

// Only the position is scaled, as angles and mounting heights do not depend on the plan's unit. A
// group without lens figures leaves the resolution and both angles at zero.
PlanCamera SitePlanViewController::planCameraOf(const PlacedCamera& placed) const {
    const double m = metresPerUnit();
    PlanCamera camera{{placed.at.x * m, placed.at.y * m}, placed.headingDeg, placed.mounting, 0, 0, 0};
    auto lens = lenses_.find(placed.groupId);
    if (lens != lenses_.end() && lens->second) {
        camera.resolutionWidth = lens->second->resolutionWidth;
        camera.angleHDeg = lens->second->angleHDeg;
        camera.angleVDeg = lens->second->angleVDeg;
    }
    return camera;
}

void SitePlanViewController::computeAllCoverage() {
    // Sized first, so that entry i belongs to camera i even where no coverage is computed. Each
    // reload of content_ has to come through here, as its cameras may have moved to other
    // positions.
    coverages_.assign(content_ ? content_->cameras.size() : 0, CameraCoverage{});
    for (size_t i = 0; i < coverages_.size(); ++i) computeCoverage(i);
}

void SitePlanViewController::computeCoverage(size_t camera) {
    if (!content_ || camera >= content_->cameras.size()) return;
    // An empty coverageShapes_ is the sign to rebuild it. While a camera is dragged the kept
    // shapes leave it out, so its own changes do not make them stale and the rest of the plan need
    // not be drawn at each movement.
    if (liveCamera_ != camera) coverageShapes_.clear();  // drawn anew at the next drawWorld
    if (coverages_.size() != content_->cameras.size()) coverages_.resize(content_->cameras.size());
    // Without a scale there are no metres to compute with, and a hidden camera must not colour the
    // plan; both get an empty coverage, so nothing from an earlier state stays behind.
    if (metresPerUnit() <= 0 || !shown(content_->cameras[camera])) {
        coverages_[camera] = CameraCoverage{};
        return;
    }
    coverages_[camera] = cameraCoverage(planCameraOf(content_->cameras[camera]), wallsInMetres(), s_.standard);
}

// Changes the working copy and its coverage only. Nothing is drawn, stored or remembered for undo
// here; that is left to the caller.
void SitePlanViewController::dragCameraTo(size_t camera, PlanPoint planPoint) {
    if (!content_ || camera >= content_->cameras.size()) return;
    content_->cameras[camera].at = planPoint;
    computeCoverage(camera);
}

// --- Drawing ----------------------------------------------------------------------------------

void SitePlanViewController::buildFrame() {
    auto background = s_.display.newRect(s_.width, s_.height);
    background->setReferencePoint(ReferencePoint::TopLeft);
    background->setFillColor(kBackground);
    insert(background);
    // Touches arrive in screen coordinates, and areaTop_ is what onTouch() and onWheel() subtract
    // to get a point within the area.
    areaTop_ = s_.top + kToolbarHeight;
    areaHeight_ = s_.height - areaTop_ - kPanelHeight;

    area_ = s_.display.newGroup();
    area_->y = areaTop_;
    auto backdrop = s_.display.newRect(s_.width, areaHeight_);
    backdrop->setReferencePoint(ReferencePoint::TopLeft);
    backdrop->setFillColor(kAreaBackground);
    backdrop->setTouchHandler([this](const TouchEvent& e) { return onTouch(e); });
    backdrop->setWheelHandler([this](float notches) { return onWheel(notches); });
    area_->insert(backdrop);
    // The plan with everything drawn on it is kept as one picture, drawn again only when it
    // changes or is zoomed; the markers over it are few and drawn every frame.
    world_ = s_.display.newGroup();
    world_->cacheAsLayer(kAreaBackground);
    live_ = s_.display.newGroup();
    overlay_ = s_.display.newGroup();
    // Inserted from the bottom up: the kept picture of the plan, the dragged camera's coverage
    // over it, the markers and labels on top.
    area_->insert(world_);
    area_->insert(live_);
    area_->insert(overlay_);
    // Cuts off what a pan or a zoom carries beyond the area, which would otherwise run over the
    // toolbar and the panel.
    area_->setMaskBox({0, 0, s_.width, areaHeight_});
    insert(area_);

    toolbar_ = s_.display.newGroup();
    toolbar_->y = s_.top;
    insert(toolbar_);
    panel_ = s_.display.newGroup();
    panel_->y = s_.height - kPanelHeight;
    insert(panel_);
}

// Makes the button but inserts it nowhere; the caller puts the returned group where it belongs.
// The position is the button's top left corner within that parent, and the label is centred in the
// box.
ObjectPtr SitePlanViewController::button(const std::string& label, float x, float y, float w, float h, bool lit,
                                         std::function<void()> action) {
    auto group = s_.display.newGroup();
    group->x = x;
    group->y = y;
    auto box = s_.display.newRect(w, h);
    box->setReferencePoint(ReferencePoint::TopLeft);
    box->setFillColor(lit ? kButtonLit : kButton);
    group->insert(box);
    auto text = s_.display.newText(label, Fonts::kSystemFont, kTextSize);
    text->setFillColor(kText);
    text->x = w / 2;
    text->y = h / 2;
    group->insert(text);
    box->setTouchHandler([](const TouchEvent&) { return true; });
    box->setTapHandler([action](const TouchEvent&) {
        action();
        return true;
    });
    return group;
}

void SitePlanViewController::buildToolbar() {
    // Rebuilt whole, because the lit button depends on mode_; a change of mode has to be followed
    // by this call or redraw().
    toolbar_->removeAll();
    struct Tool {
        const char* label;
        Mode mode;
    } tools[] = {{"Move", Mode::Move}, {"Camera", Mode::Camera}, {"Wall", Mode::Wall}, {"Area", Mode::Area},
                 {"Scale", Mode::Scale}};
    // Seven buttons with eight gaps, one at each end, fill the width: on 382 points each is (382 -
    // 32) / 7 = 50 wide, and the last ends at 378. Another tool changes both numbers.
    const float gap = 4, w = (s_.width - gap * 8) / 7, h = kToolbarHeight - 2 * gap;
    float x = gap;
    for (const Tool& tool : tools) {
        const Mode mode = tool.mode;
        toolbar_->insert(button(tool.label, x, gap, w, h, mode_ == mode, [this, mode] { setMode(mode); }));
        x += w + gap;
    }
    toolbar_->insert(button("Undo", x, gap, w, h, false, [this] { undo(); }));
    x += w + gap;
    toolbar_->insert(button("Plan", x, gap, w, h, false, [this] { askPicture(); }));
}

// The full refresh after a stored change or a change of mode. Pans, zooms and drags call only the
// parts they need, as drawWorld() renders the whole plan layer. live_ is not touched here, so
// whoever ends a drag clears it through drawLive().
void SitePlanViewController::redraw() {
    buildToolbar();
    drawWorld();
    drawOverlay();
    drawPanel();
}

// The coverage bands (every camera's lowest level first, each higher level over the lower ones;
// none before the plan is scaled), the dead zones and the areas to cover, in plan units: kept
// while they stay as they are, as they do through a zoom or a pan. `apart` is a camera being
// dragged, drawn on its own (drawLive), or none.
std::vector<ObjectPtr> SitePlanViewController::coverageShapes(std::optional<size_t> apart) {
    auto holder = s_.display.newGroup();
    const double m = metresPerUnit();
    // No levels on an unscaled plan: the band loop is then skipped, so that bandColor() gets no
    // empty range and no ring is divided by a scale of zero.
    const size_t levels = m > 0 ? densityLevels(s_.standard).size() : 0;
    // Counts down on an unsigned index: the test comes before the decrement, so the body sees
    // levels - 1 down to 0 and the loop stops without wrapping round.
    for (size_t i = levels; i-- > 0;) {
        MeshParts band;
        // An index compared with an empty optional is unequal, so when no camera is set apart,
        // each one is taken in here.
        for (size_t c = 0; c < coverages_.size(); ++c)
            if (c != apart && i < coverages_[c].levels.size())
                for (const PlanPolygon& polygon : coverages_[c].levels[i].ground) band.addRing(polygon.outer, m);
        band.flush(s_.display, *holder, bandColor(i, levels));
    }
    MeshParts dead, areas;
    for (size_t c = 0; c < coverages_.size(); ++c)
        if (c != apart)
            for (const PlanPolygon& polygon : coverages_[c].deadZone) dead.addRing(polygon.outer, m);
    dead.flush(s_.display, *holder, kDeadZone);
    if (content_)
        for (size_t i = 0; i < content_->shapes.size(); ++i)
            if (content_->shapes[i].kind == ShapeKind::Area && i != liveShape_) areas.addRing(content_->shapes[i].points, 1);
    areas.flush(s_.display, *holder, kAreaFill);
    // The holder only collects what flush() inserts. The children are copied out before it is
    // emptied, and drawWorld() then inserts them into world_ itself, as often as that layer is
    // rebuilt.
    std::vector<ObjectPtr> shapes = holder->children();
    holder->removeAll();
    if (shapes.empty()) shapes.push_back(s_.display.newGroup());  // an empty plan is drawn too
    return shapes;
}

// The camera being dragged or aimed, over the plan's layer: its coverage follows the finger
// while the rest of the plan stays drawn as it was.
void SitePlanViewController::drawLive() {
    // Emptied before the test below, so calling this once liveCamera_ is reset is the way to clear
    // the layer at the end of a drag.
    live_->removeAll();
    placeLayers();
    const double m = metresPerUnit();
    if (!liveCamera_ || *liveCamera_ >= coverages_.size() || m <= 0) return;
    const CameraCoverage& coverage = coverages_[*liveCamera_];
    const size_t levels = densityLevels(s_.standard).size();
    for (size_t i = std::min(levels, coverage.levels.size()); i-- > 0;) {
        MeshParts band;
        for (const PlanPolygon& polygon : coverage.levels[i].ground) band.addRing(polygon.outer, m);
        band.flush(s_.display, *live_, bandColor(i, levels));
    }
    MeshParts dead;
    for (const PlanPolygon& polygon : coverage.deadZone) dead.addRing(polygon.outer, m);
    dead.flush(s_.display, *live_, kDeadZone);
}

// The plan's layers where the viewport puts them.
void SitePlanViewController::placeLayers() {
    // Both layers hold plan units and get the same shift and scale as PlanViewport::toScreen().
    // overlay_ is not among them: it is already in screen points, so scaling it would blow up the
    // markers and the text.
    for (Group* layer : {world_.get(), live_.get()}) {
        layer->x = static_cast<float>(viewport_.originX);
        layer->y = static_cast<float>(viewport_.originY);
        layer->xScale = layer->yScale = static_cast<float>(viewport_.zoom);
    }
}

void SitePlanViewController::drawWorld() {
    world_->removeAll();
    placeLayers();
    if (!content_) return;
    const PlanRecord& plan = content_->plan;
    // From here on the order of insertion is the order from bottom to top: paper, picture or grid,
    // coverage and areas, then the walls and outlines.
    auto paper = s_.display.newRect(static_cast<float>(plan.width), static_cast<float>(plan.height));
    paper->setReferencePoint(ReferencePoint::TopLeft);
    paper->setFillColor(kPaper);
    world_->insert(paper);
    if (!plan.isGrid() && pictureProblem_.empty()) {
        auto picture = s_.display.newImageRect(PlanPictures::documentsName(plan.picture), BaseDir::Documents,
                                               static_cast<float>(plan.width), static_cast<float>(plan.height));
        picture->setReferencePoint(ReferencePoint::TopLeft);
        world_->insert(picture);
    }
    // A grid line every metre (every 5 or 10 when they would crowd), where the plan is scaled.
    if (const double m = metresPerUnit(); m > 0 && (plan.isGrid() || !pictureProblem_.empty())) {
        // The step is in plan units and grows until lines stand at least 12 screen points apart.
        // At 0.05 metres per unit and zoom 0.1, one metre is 20 units or 2 points; times 5 gives
        // 10 points, still too near, and times 2 gives 200 units, a line every 10 m at 20 points.
        // Smaller zooms go on doubling.
        double step = 1 / m;
        while (step * viewport_.zoom < 12) step *= step * m < 4 ? 5 : 2;
        // One screen point expressed in plan units, as the layer's scale multiplies it by the zoom
        // again.
        const double lineWidth = 1 / viewport_.zoom;
        MeshParts grid;
        // Adding the step again and again gathers rounding errors; the small allowance keeps the
        // line on the far edge from being lost to them.
        for (double x = 0; x <= plan.width + 1e-9; x += step) grid.addConvex(lineQuad({x, 0}, {x, plan.height}, lineWidth));
        for (double y = 0; y <= plan.height + 1e-9; y += step) grid.addConvex(lineQuad({0, y}, {plan.width, y}, lineWidth));
        grid.flush(s_.display, *world_, kGridLine);
    }
    // These shapes are in plan units without any screen width in them, so they can be reused at
    // another zoom. The walls and outlines below cannot, as their widths are divided by the zoom.
    if (coverageShapes_.empty()) coverageShapes_ = coverageShapes(liveCamera_);
    for (const ObjectPtr& shape : coverageShapes_) world_->insert(shape);
    // Walls and the areas' outlines keep their width on the screen whatever the zoom.
    MeshParts walls, outlines;
    for (size_t i = 0; i < content_->shapes.size(); ++i)
        if (i != liveShape_) addOutline(content_->shapes[i], walls, outlines, [](PlanPoint p) { return p; }, 1 / viewport_.zoom);
    walls.flush(s_.display, *world_, kWall);
    outlines.flush(s_.display, *world_, kAreaLine);
}


void SitePlanViewController::drawOverlay() {
    overlay_->removeAll();
    overlay_->x = overlay_->y = 0;
    // The overlay is drawn for this origin with its own shift at zero. A pan then only moves the
    // group by the difference: drawn at an origin of 40 and panned to 55, it is shifted by 15.
    // Whoever draws the overlay anew must set both, or the markers would be shifted twice.
    overlayOrigin_ = {viewport_.originX, viewport_.originY};
    if (!content_) return;
    auto add = [&](std::vector<Point> points, Color color) {
        auto shape = s_.display.newPolygon(std::move(points));
        shape->setFillColor(color);
        overlay_->insert(shape);
    };
    auto label = [&](const std::string& text, PlanPoint at, float size, Color color) {
        auto t = s_.display.newText(text, Fonts::kSystemFontBold, size);
        t->setFillColor(color);
        t->x = static_cast<float>(at.x);
        t->y = static_cast<float>(at.y);
        overlay_->insert(t);
    };
    // The wall or area being dragged (left out of the plan's layer meanwhile), and the one chosen
    // drawn wider with its corners.
    const auto toScreen = [this](PlanPoint p) { return viewport_.toScreen(p); };
    if (liveShape_ && *liveShape_ < content_->shapes.size()) {
        const PlanShape& shape = content_->shapes[*liveShape_];
        MeshParts fill, walls, outlines;
        if (shape.kind == ShapeKind::Area) {
            // The corners are already carried to the screen here, unlike in coverageShapes(), so
            // the ring is added with a divisor of 1 and the outline with a scale of 1.
            PlanRing ring;
            for (const PlanPoint& p : shape.points) ring.push_back(toScreen(p));
            fill.addRing(ring, 1);
        }
        addOutline(shape, walls, outlines, toScreen, 1);
        fill.flush(s_.display, *overlay_, kAreaFill);
        walls.flush(s_.display, *overlay_, kWall);
        outlines.flush(s_.display, *overlay_, kAreaLine);
    }
    if (selectedShape_ && *selectedShape_ < content_->shapes.size()) {
        const PlanShape& shape = content_->shapes[*selectedShape_];
        MeshParts chosen;
        // The same mesh is passed for walls and for outlines, so either kind of shape ends up in
        // it. The extra 2 makes a chosen wall 5 points wide and a chosen area's outline 4.
        addOutline(shape, chosen, chosen, toScreen, 1, 2);
        for (const PlanPoint& p : shape.points) chosen.addConvex(circle(toScreen(p), 5, 10));
        chosen.flush(s_.display, *overlay_, kPending);
    }
    for (const PlanShape& shape : content_->shapes)
        if (shape.kind == ShapeKind::Area && !shape.points.empty()) {
            // The label sits at the mean of the corners, summed as shares so that no division is
            // left at the end: (0, 0), (4, 0), (4, 2) and (0, 2) give (2, 1).
            PlanPoint centre{0, 0};
            const double n = static_cast<double>(shape.points.size());
            for (const PlanPoint& p : shape.points) centre = {centre.x + p.x / n, centre.y + p.y / n};
            label(shape.name, viewport_.toScreen(centre), kSmallSize, kAreaLine);
        }
    for (size_t i = 0; i + 1 < pending_.size(); ++i)
        add(lineQuad(viewport_.toScreen(pending_[i]), viewport_.toScreen(pending_[i + 1]), 2), kPending);
    for (const PlanPoint& p : pending_) add(circle(viewport_.toScreen(p), 4, 8), kPending);
    if (content_->plan.scaleLine && mode_ == Mode::Scale)
        add(lineQuad(viewport_.toScreen(content_->plan.scaleLine->a), viewport_.toScreen(content_->plan.scaleLine->b), 2),
            kPending);

    // The markers, one mesh per group's colour, their numbers over them.
    std::map<size_t, MeshParts> markers;
    for (size_t i = 0; i < content_->cameras.size(); ++i) {
        const PlacedCamera& camera = content_->cameras[i];
        if (!shown(camera)) continue;
        const int groupNumber = groupNumbers_.count(camera.groupId) ? groupNumbers_.at(camera.groupId) : 0;
        // The six colours repeat: group 7 gives 6 % 6 = 0 and shares the first colour with group
        // 1. A camera without a group number falls back on the first colour as well, which keeps
        // the index in range.
        const size_t colour = static_cast<size_t>(groupNumber > 0 ? groupNumber - 1 : 0) % std::size(kGroupColors);
        const PlanPoint at = viewport_.toScreen(camera.at);
        const PlanPoint ahead = headingDirection(camera.headingDeg);
        const PlanPoint handle{at.x + ahead.x * kHandleDistance, at.y + ahead.y * kHandleDistance};
        const bool chosen = selected_ == i;
        MeshParts& parts = markers[colour];
        parts.addConvex(lineQuad(at, handle, 2));
        parts.addConvex(circle(handle, chosen ? kHandleRadius : kHandleRadius - 3, 10));
        // Goes straight into the overlay, while the marker waits in its mesh until the loop is
        // over. The white disc therefore lies under the marker and shows as a rim of 3 points
        // around it.
        if (chosen) add(circle(at, kMarkerRadius + 3), Color{255, 255, 255, 255});
        parts.addConvex(circle(at, kMarkerRadius));
    }
    for (auto& [colour, parts] : markers) parts.flush(s_.display, *overlay_, kGroupColors[colour]);
    // A second pass, as the meshes are inserted only after the first one; labels added there would
    // lie under the markers.
    for (const PlacedCamera& camera : content_->cameras) {
        if (!shown(camera)) continue;
        const int groupNumber = groupNumbers_.count(camera.groupId) ? groupNumbers_.at(camera.groupId) : 0;
        const PlanPoint at = viewport_.toScreen(camera.at);
        label(std::to_string(groupNumber) + "." + std::to_string(camera.number), {at.x, at.y + kMarkerRadius + 9},
              kSmallSize, Color{20, 24, 30, 255});
    }
}

std::vector<std::string> SitePlanViewController::shareLines() const {
    std::vector<std::string> lines;
    if (!content_) return lines;
    const std::span<const DensityLevel> levels = densityLevels(s_.standard);
    for (const PlanShape& shape : content_->shapes) {
        if (shape.kind != ShapeKind::Area) continue;
        PlanRing metres;
        const double m = metresPerUnit();
        // levelShares() works on the coverage, which is in metres, so the corners are brought to
        // metres first.
        for (const PlanPoint& p : shape.points) metres.push_back({p.x * m, p.y * m});
        const std::vector<double> shares = levelShares(coverages_, regionOf(metres), s_.standard);
        std::string line = shape.name + " (" + areaText(area(metres)) + "):";
        bool any = false;
        // The share last written out. With shares of 0.30, 0.30, 0.72, 1 and 1, the line names the
        // first level with 30 %, skips the second, names the third with 72 % and the fourth with
        // 100 %, and stops there. Shares under half a percent are passed over, and an area with
        // nothing listed is said to be not covered.
        double listed = 0;
        for (size_t i = 0; i < shares.size(); ++i) {
            // A lower level that covers no more than the one listed before it says nothing new.
            if (shares[i] < 0.005 || shares[i] - listed < 0.005) continue;
            listed = shares[i];
            line += std::string(any ? ", " : " ") + std::string(levels[i].name) + " " + percent(shares[i]);
            any = true;
            if (shares[i] > 0.995) break;  // every lower level covers it whole too
        }
        if (!any) line += " not covered";
        lines.push_back(line);
    }
    return lines;
}

// Builds the panel from nothing at each call, working downwards: y is where the next row starts,
// and each text line or row of buttons moves it on. What the middle shows is decided in order: the
// chosen camera, else the chosen shape, else the wall or area being drawn, else the unplaced
// cameras.
void SitePlanViewController::drawPanel() {
    panel_->removeAll();
    float y = 8;
    auto line = [&](const std::string& text, Color color, float size = kTextSize) {
        auto t = s_.display.newText(text, Fonts::kSystemFont, size);
        t->setReferencePoint(ReferencePoint::TopLeft);
        t->setFillColor(color);
        t->x = 10;
        t->y = y;
        panel_->insert(t);
        y += size + 7;
    };
    if (!content_) {
        line(message_.empty() ? "This project has no plan yet." : message_, kText);
        panel_->insert(button("New plan…", 10, y + 4, 140, 36, false, [this] { createPlan(); }));
        return;
    }
    // The plans of the project, the shown one lit.
    float x = 10;
    for (const PlanRecord& plan : plans_) {
        const long long id = plan.id;
        // An estimate from the length of the name in bytes, capped: ten bytes give 24 + 80 = 104
        // points, and from sixteen on it is 150.
        const float w = std::min(150.f, 24 + static_cast<float>(plan.name.size()) * 8);
        panel_->insert(button(plan.name, x, y, w, 28, id == content_->plan.id, [this, id] {
            loadPlan(id);
            redraw();
        }));
        x += w + 6;
        if (x > s_.width - 120) break;
    }
    panel_->insert(button("Plans…", s_.width - 104, y, 94, 28, false, [this] { askPlanAction(); }));
    y += 36;
    if (!message_.empty()) line(message_, kText);
    if (selected_ && *selected_ < content_->cameras.size()) {
        const PlacedCamera& c = content_->cameras[*selected_];
        const int group = groupNumbers_.count(c.groupId) ? groupNumbers_.at(c.groupId) : 0;
        std::string name;
        for (const ProjectGroup& g : groups_)
            if (g.id == c.groupId) name = g.productName;
        char figures[160];
        std::snprintf(figures, sizeof figures, "Camera %d.%d: %.1f m high, tilt %.0f°, heading %.0f°", group, c.number,
                      c.mounting.mountingHeight, c.mounting.tiltDeg, c.headingDeg);
        line(figures, kText);
        const auto lens = lenses_.find(c.groupId);
        if (lens == lenses_.end() || !lens->second) line(name + ": no lens figures, no coverage", kDimText, kSmallSize);
        float bx = 10;
        for (const char* what : {"Height", "Tilt", "Aim at", "Remove"}) {
            // The label is also the key that editSelected() compares, so the two must be changed
            // together; a label it does not know is handled like "Aim at". The string is copied
            // because the button's handler runs long after this loop.
            const std::string action = what;
            panel_->insert(button(what, bx, y, 84, 28, false, [this, action] { editSelected(action); }));
            bx += 90;
        }
        y += 36;
    } else if (selectedShape_ && *selectedShape_ < content_->shapes.size()) {
        line(shapeSummary(content_->shapes[*selectedShape_]), kText);
        line("Drag it to move it.", kDimText, kSmallSize);
        panel_->insert(button("Delete", 10, y, 84, 28, false, [this] { removeSelectedShape(); }));
        y += 36;
    } else if (mode_ == Mode::Wall || mode_ == Mode::Area) {
        line(mode_ == Mode::Wall ? "Tap the wall's corners; a double tap or Done ends it."
                                 : "Tap the area's corners, then Done.",
             kDimText, kSmallSize);
        panel_->insert(button("Done", 10, y, 84, 28, false, [this] { finishShape(); }));
        y += 36;
    } else {
        // The cameras not on any plan.
        std::vector<std::pair<long long, int>> unplaced;
        PlanStore store(s_.projects.database());
        // Asks for the cameras placed on any plan of the project, not just the one shown, as a
        // camera stands on one plan at a time in this list. A group of three with only number 2
        // placed yields numbers 1 and 3.
        std::vector<PlacedCamera> placed = store.placedCameras(s_.projects.shownProject());
        for (const ProjectGroup& g : groups_)
            for (int n = 1; n <= g.quantity; ++n)
                if (std::none_of(placed.begin(), placed.end(),
                                 [&](const PlacedCamera& p) { return p.groupId == g.id && p.number == n; }))
                    unplaced.push_back({g.id, n});
        if (unplaced.empty()) {
            line("Every camera of the project is on a plan.", kDimText, kSmallSize);
        } else {
            line("Unplaced (tap one, then Camera and the plan):", kDimText, kSmallSize);
            float cx = 10;
            for (size_t i = 0; i < unplaced.size() && i < kShownUnplaced; ++i) {
                const auto camera = unplaced[i];
                const std::string number = std::to_string(groupNumbers_[camera.first]) + "." + std::to_string(camera.second);
                panel_->insert(button(number, cx, y, 34, 26, toPlace_ == camera, [this, camera] {
                    // Set before the mode is changed, since setMode() asks for a camera to be
                    // chosen when it finds none waiting.
                    toPlace_ = camera;
                    setMode(Mode::Camera);
                }));
                cx += 38;
            }
            // The rest are only counted: fifteen unplaced cameras show twelve buttons and "+3".
            if (unplaced.size() > kShownUnplaced) {
                auto more = s_.display.newText("+" + std::to_string(unplaced.size() - kShownUnplaced), Fonts::kSystemFont,
                                               kSmallSize);
                more->setReferencePoint(ReferencePoint::CenterLeft);
                more->setFillColor(kDimText);
                more->x = cx;
                more->y = y + 13;
                panel_->insert(more);
            }
            y += 34;
        }
    }
    // A share line too wide for the screen goes on over further lines, broken after a comma.
    for (const std::string& share : shareLines()) {
        std::string rest = share;
        while (!rest.empty()) {
            // The piece is shortened at its last comma until it fits. "Yard (28.0 m²): A 30 %, B
            // 72 %" may give "Yard (28.0 m²): A 30 %," and leave " B 72 %", whose leading space
            // becomes an indent of three.
            std::string piece = rest;
            while (s_.display.measureText(piece, Fonts::kSystemFont, kSmallSize).width > s_.width - 20) {
                const size_t comma = piece.rfind(", ");
                // With no comma left to break at, the piece is written as it is, though too wide;
                // trying on would never end.
                if (comma == std::string::npos) break;
                piece = piece.substr(0, comma + 1);
            }
            line(piece, kText, kSmallSize);
            rest = rest.substr(std::min(rest.size(), piece.size()));
            if (!rest.empty() && rest.front() == ' ') rest = "   " + rest.substr(1);
        }
    }
    if (!content_->plan.isScaled()) line("Set the scale: Scale, then two points a known distance apart.", kDimText, kSmallSize);
}

// --- Touch ------------------------------------------------------------------------------------

std::optional<size_t> SitePlanViewController::cameraAt(PlanPoint screen, bool handle) const {
    if (!content_) return std::nullopt;
    // Goes from the last camera to the first, so where reaches overlap the later one is hit.
    // Distances are taken on the screen, which makes a marker as easy to touch at a small zoom as
    // at a large one.
    for (size_t i = content_->cameras.size(); i-- > 0;) {
        const PlacedCamera& c = content_->cameras[i];
        if (!shown(c)) continue;
        PlanPoint at = viewport_.toScreen(c.at);
        if (handle) {
            const PlanPoint ahead = headingDirection(c.headingDeg);
            at = {at.x + ahead.x * kHandleDistance, at.y + ahead.y * kHandleDistance};
        }
        if (distance(at, screen) <= (handle ? kHandleRadius + 8 : kMarkerRadius + 6)) return i;
    }
    return std::nullopt;
}

// The wall or area under a screen point: a wall or an outline within reach of the finger first,
// then the area the point lies in (the last drawn first).
std::optional<size_t> SitePlanViewController::shapeAt(PlanPoint screen) const {
    if (!content_) return std::nullopt;
    const std::vector<PlanShape>& shapes = content_->shapes;
    for (size_t i = shapes.size(); i-- > 0;) {
        const PlanShape& shape = shapes[i];
        const size_t n = shape.points.size();
        const bool area = shape.kind == ShapeKind::Area;
        for (size_t k = 0; k + 1 < n + (area ? 1 : 0); ++k)
            if (distanceToSegment(screen, {viewport_.toScreen(shape.points[k]), viewport_.toScreen(shape.points[(k + 1) % n])}) <=
                kShapeReach)
                return i;
    }
    // A separate pass, made only once no line was in reach. Testing the insides together with the
    // lines would let an area drawn later hide a wall that stands within it.
    for (size_t i = shapes.size(); i-- > 0;)
        if (shapes[i].kind == ShapeKind::Area && contains(shapes[i].points, viewport_.toPlan(screen))) return i;
    return std::nullopt;
}

// Follows the fingers from touch to lift. The first finger decides the gesture from what lies
// under it, a second turns it into a pinch, and moves change content_ or the viewport at once.
// Storing waits for the lift, so a drag makes one write and one undo step however many moves it
// had.
bool SitePlanViewController::onTouch(const TouchEvent& e) {
    const PlanPoint at{e.x, e.y - areaTop_};
    if (e.phase == "began") {
        s_.display.setFocus(e.target, e.id);
        // The first point stays where the finger came down and serves to tell a tap from a drag;
        // the second follows the finger.
        fingers_[e.id] = {at, at};
        if (fingers_.size() == 2) {
            auto a = fingers_.begin()->second.now, b = std::next(fingers_.begin())->second.now;
            // Must run while gesture_ still names the drag, as abandonDrag() decides by it whether
            // there is anything to put back.
            abandonDrag();
            gesture_ = Gesture::Pinch;
            // Kept at one point or more, because the next move divides by it and two fingers may
            // report the same place.
            pinchDistance_ = std::max(1.0, distance(a, b));
            pinchMiddle_ = {(a.x + b.x) / 2, (a.y + b.y) / 2};
            // Counts as movement from the start, so lifting the fingers after a pinch is not taken
            // for a tap.
            moved_ = true;
        } else if (fingers_.size() == 1) {
            moved_ = false;
            // The gesture unless something better is found below. Outside the Move mode it stays
            // so, which lets the user pan while tapping corners or placing cameras.
            gesture_ = Gesture::Pan;
            if (mode_ == Mode::Move) {
                // The chosen camera's handle is tried before any marker, so it can be turned even
                // where the handle lies over another camera. For other cameras the marker comes
                // first and the handle after it, and the chosen shape is tried last.
                if (auto handle = cameraAt(at, true); handle && selected_ == handle) {
                    gesture_ = Gesture::AimCamera;
                    gestureCamera_ = *handle;
                } else if (auto camera = cameraAt(at, false)) {
                    gesture_ = Gesture::DragCamera;
                    gestureCamera_ = *camera;
                } else if (auto handle2 = cameraAt(at, true)) {
                    gesture_ = Gesture::AimCamera;
                    gestureCamera_ = *handle2;
                } else if (selectedShape_ && shapeAt(at) == selectedShape_) {
                    // The wall or area chosen moves with the finger.
                    gesture_ = Gesture::DragShape;
                    shapeGrab_ = viewport_.toPlan(at);
                    shapeBefore_ = content_->shapes[*selectedShape_].points;
                }
                // Remembered before the first movement, as the moves change content_ directly and
                // a later copy would already hold part of the drag. The end of the gesture drops
                // the copy again if nothing changed.
                if (gesture_ != Gesture::Pan) remember();
            }
        }
        return true;
    }
    auto finger = fingers_.find(e.id);
    // A move or a lift of a finger whose start was not seen here has nothing to compare with and
    // is passed over.
    if (finger == fingers_.end()) return true;
    const PlanPoint before = finger->second.now;
    finger->second.now = at;
    // Measured from where the finger came down and not taken back: a finger that wanders off and
    // returns has still moved.
    if (distance(at, finger->second.start) > kTouchSlop) moved_ = true;
    if (e.phase == "moved") {
        if (gesture_ == Gesture::Pinch && fingers_.size() >= 2) {
            auto a = fingers_.begin()->second.now, b = std::next(fingers_.begin())->second.now;
            const PlanPoint middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
            const double spread = std::max(1.0, distance(a, b));
            // Pan first, zoom second: the pan brings the plan point from under the old midpoint to
            // the new one, and the zoom then holds it there. Each event works from the one before,
            // so fingers spreading from 100 to 150 points zoom by 1.5 in all, however many events
            // it took.
            viewport_.pan(middle.x - pinchMiddle_.x, middle.y - pinchMiddle_.y);
            viewport_.zoomAbout(middle, spread / pinchDistance_, minZoom_, maxZoom_);
            pinchMiddle_ = middle;
            pinchDistance_ = spread;
            // While the fingers move, the plan's layer is copied scaled; it is drawn anew at
            // the new zoom when they lift.
            world_->layerCopiesScaled = true;
            placeLayers();
            drawOverlay();
        } else if (gesture_ == Gesture::Pan && moved_) {
            // A pan moves what is drawn and draws nothing anew.
            viewport_.pan(at.x - before.x, at.y - before.y);
            placeLayers();
            overlay_->x = static_cast<float>(viewport_.originX - overlayOrigin_.x);
            overlay_->y = static_cast<float>(viewport_.originY - overlayOrigin_.y);
        } else if ((gesture_ == Gesture::DragCamera && moved_) || gesture_ == Gesture::AimCamera) {
            PlacedCamera& c = content_->cameras[gestureCamera_];
            if (gesture_ == Gesture::DragCamera) c.at = viewport_.toPlan(at);
            else c.headingDeg = std::round(headingTowards(viewport_.toScreen(c.at), at));
            if (liveCamera_ != gestureCamera_) {
                // The plan's layer is drawn once without the camera, which is drawn on its own.
                liveCamera_ = gestureCamera_;
                coverageShapes_.clear();
                drawWorld();
            }
            // liveCamera_ has to be set by now. computeCoverage() drops the kept shapes when it is
            // given any other camera, and the whole plan would be built anew.
            computeCoverage(gestureCamera_);
            drawLive();
            drawOverlay();
        } else if (gesture_ == Gesture::DragShape && moved_ && selectedShape_) {
            // The corners are set from their places at the start plus the whole way moved, so
            // rounding does not add up over a long drag. Grabbed at (10, 10) and now at (13, 9), a
            // corner that began at (20, 20) is at (23, 19).
            const PlanPoint now = viewport_.toPlan(at);
            std::vector<PlanPoint>& points = content_->shapes[*selectedShape_].points;
            for (size_t i = 0; i < points.size() && i < shapeBefore_.size(); ++i)
                points[i] = {shapeBefore_[i].x + now.x - shapeGrab_.x, shapeBefore_[i].y + now.y - shapeGrab_.y};
            if (liveShape_ != selectedShape_) {
                // Drawn over the plan while it moves; the coverage follows when it is let go.
                liveShape_ = selectedShape_;
                coverageShapes_.clear();
                drawWorld();
            }
            drawOverlay();
        }
        return true;
    }
    // Ended or cancelled.
    const Gesture gesture = gesture_;
    // Decided before the finger is erased, as the count must still include it. A cancelled touch
    // is not a tap even if it did not move.
    const bool wasTap = !moved_ && fingers_.size() == 1 && e.phase == "ended";
    fingers_.erase(finger);
    if (gesture == Gesture::Pinch && world_->layerCopiesScaled) {
        // The pinch is over as soon as one finger lifts. The scaled copy gives way to a fresh
        // drawing, in which the lines have their right width again.
        world_->layerCopiesScaled = false;
        drawWorld();
    }
    if (!fingers_.empty()) {
        if (gesture == Gesture::Pinch) gesture_ = Gesture::Pan;  // the other finger pans on
        return true;
    }
    gesture_ = Gesture::None;
    if (gesture == Gesture::DragCamera || gesture == Gesture::AimCamera) selectedShape_.reset();
    if (gesture == Gesture::DragShape) {
        // Reset before storeShape() redraws, since drawWorld() leaves the live shape out and the
        // wall or area would be missing from the plan.
        liveShape_.reset();
        if (moved_ && selectedShape_) {
            storeShape(*selectedShape_);
            return true;
        }
        undo_.pop_back();  // nothing moved: a tap on the chosen shape
    }
    if (gesture == Gesture::DragCamera || gesture == Gesture::AimCamera) {
        // The camera goes back among the others: the shapes built without it are dropped, the live
        // layer is emptied, and the redraw below builds the bands with it included.
        if (liveCamera_) {
            liveCamera_.reset();
            coverageShapes_.clear();
            drawLive();
        }
        // Touching a handle counts as aiming even without a drag and is stored. A marker touched
        // without moving is a tap: it chooses the camera, or lets go of it if it was chosen
        // already.
        if (moved_ || gesture == Gesture::AimCamera) {
            selected_ = gestureCamera_;
            storeCamera(gestureCamera_);
        } else {
            undo_.pop_back();  // nothing changed after all
            selected_ = selected_ == gestureCamera_ ? std::nullopt : std::optional<size_t>(gestureCamera_);
        }
        redraw();
        return true;
    }
    if (wasTap) onTap(at, e.time);
    return true;
}

// A second finger turns a drag of a camera, a wall or an area into a pinch: what the first
// finger moved goes back to where it was, as nothing of it was stored.
void SitePlanViewController::abandonDrag() {
    if (gesture_ != Gesture::DragCamera && gesture_ != Gesture::AimCamera && gesture_ != Gesture::DragShape) return;
    if (!undo_.empty() && content_) {
        // The last undo step is the copy that remember() made when this same gesture began, so it
        // is the plan from just before the drag. Taking it back also removes the step, as nothing
        // was changed in the end.
        content_ = std::move(undo_.back());
        undo_.pop_back();
    }
    liveCamera_.reset();
    liveShape_.reset();
    // Needed after the plan is put back, as the coverage still follows the place the camera was
    // dragged to.
    computeAllCoverage();
    drawWorld();
    drawLive();
    drawOverlay();
}

// The wheel zooms about the pointer. While it turns, the plan's layer is copied scaled; it is
// drawn anew at the new zoom once the wheel has rested for kWheelRestMs.
bool SitePlanViewController::onWheel(float notches) {
    if (!content_) return true;
    const Point pointer = s_.display.wheelPoint();
    // The power makes notches add up evenly: two give 1.15 * 1.15 = 1.3225, and one forward and
    // one back cancel out as long as neither limit was met.
    viewport_.zoomAbout({pointer.x, pointer.y - areaTop_}, std::pow(kWheelStep, notches), minZoom_, maxZoom_);
    world_->layerCopiesScaled = true;
    placeLayers();
    drawOverlay();
    Clock& clock = s_.display.clock();
    // Each turn of the wheel starts the waiting time again, so the costly drawing happens once
    // after the last notch and not after each.
    clock.cancelTimer(wheelRest_);
    std::weak_ptr<SitePlanViewController> weak = std::static_pointer_cast<SitePlanViewController>(shared_from_this());
    // The callback holds the screen weakly: a waiting timer does not keep it alive, and one that
    // fires too late finds nothing to do.
    wheelRest_ = clock.performWithDelay(kWheelRestMs, [weak] {
        if (auto screen = weak.lock()) {
            screen->world_->layerCopiesScaled = false;
            screen->drawWorld();
        }
    });
    return true;
}

void SitePlanViewController::onTap(PlanPoint screen, int64_t time) {
    if (!content_) return;
    const PlanPoint plan = viewport_.toPlan(screen);
    // Both taps must be near in time and place: under 350 ms and under 20 screen points apart. The
    // place is compared on the screen, so the zoom does not matter.
    const bool doubleTap = time - lastTapTime_ < kDoubleTapMs && distance(screen, lastTap_) < 2 * kTouchSlop;
    lastTapTime_ = time;
    lastTap_ = screen;
    switch (mode_) {
        case Mode::Move:
            // A tap on a wall or an area chooses it; anywhere else lets go of what was chosen.
            selected_.reset();
            selectedShape_ = shapeAt(screen);
            message_.clear();
            drawOverlay();
            drawPanel();
            return;
        case Mode::Camera: placeNext(plan); return;
        case Mode::Wall:
        case Mode::Area:
            // The first of the two taps has already set the last corner. The second only ends the
            // wall; adding it too would give a tiny extra segment.
            if (doubleTap && mode_ == Mode::Wall) {
                finishShape();
                return;
            }
            pending_.push_back(plan);
            drawOverlay();
            return;
        case Mode::Scale:
            pending_.push_back(plan);
            drawOverlay();
            if (pending_.size() == 2) {
                const PlanPoint a = pending_[0], b = pending_[1];
                // Emptied before the question is asked, so the next tap starts a new pair whether
                // or not a distance is given.
                pending_.clear();
                askScaleDistance(a, b);
            }
            return;
    }
}

// --- Changes ----------------------------------------------------------------------------------

void SitePlanViewController::remember() {
    if (!content_) return;
    undo_.push_back(*content_);
    if (undo_.size() > kUndoSteps) undo_.pop_front();
}

void SitePlanViewController::undo() {
    if (undo_.empty() || !content_) {
        tell("Nothing to undo");
        return;
    }
    PlanContent previous = std::move(undo_.back());
    undo_.pop_back();
    PlanStore store(s_.projects.database());
    // Undo is itself a stored change: the remembered plan is written over the present one and then
    // read back, so the screen shows what the store holds.
    const StoreOutcome outcome = store.replaceContent(previous, ProjectDataController::now());
    if (!outcome.ok()) {
        tell(outcome.problem);
        return;
    }
    content_ = store.content(previous.plan.id);
    plans_ = store.plans(s_.projects.shownProject());  // a name undone shows on its button
    // Positions and half-drawn corners may not fit the plan that has come back, which can have
    // more or fewer cameras and shapes.
    selected_.reset();
    selectedShape_.reset();
    pending_.clear();
    computeAllCoverage();
    message_.clear();
    redraw();
}

void SitePlanViewController::setMode(Mode mode) {
    // Corners tapped so far are dropped only when the mode really changes; pressing the lit Wall
    // button again does not lose a wall that was begun.
    if (mode_ != mode) pending_.clear();
    mode_ = mode;
    selected_.reset();
    selectedShape_.reset();
    // Cleared before the hints below, which set it anew. A message from the mode before would
    // otherwise stay on the panel.
    message_.clear();
    if (mode == Mode::Camera && !toPlace_) tell("Choose an unplaced camera below, then tap the plan.");
    if (mode == Mode::Scale) tell("Tap two points a known distance apart.");
    redraw();
}

void SitePlanViewController::placeNext(PlanPoint plan) {
    if (!toPlace_) {
        tell("Choose an unplaced camera below first.");
        return;
    }
    remember();
    PlacedCamera camera;
    camera.groupId = toPlace_->first;
    camera.number = toPlace_->second;
    camera.planId = content_->plan.id;
    camera.at = plan;
    PlanStore store(s_.projects.database());
    const StoreOutcome outcome = store.placeCamera(camera, ProjectDataController::now());
    if (!outcome.ok()) {
        // The store refused, so the step just remembered holds nothing to undo. toPlace_ is kept,
        // and the user can tap again without choosing the camera anew.
        undo_.pop_back();
        tell(outcome.problem);
        return;
    }
    toPlace_.reset();
    refreshFromStore();
    // The reload may have put the new camera anywhere in the list, so it is found by its group and
    // number before it is chosen.
    for (size_t i = 0; i < content_->cameras.size(); ++i)
        if (content_->cameras[i].groupId == camera.groupId && content_->cameras[i].number == camera.number) selected_ = i;
    mode_ = Mode::Move;
    redraw();
}

// Reads the shown plan back after a write. Cameras and shapes may change their positions in it, so
// callers that removed something reset the selection first. The message is cleared as well: one
// that should stay has to be told afterwards.
void SitePlanViewController::refreshFromStore() {
    PlanStore store(s_.projects.database());
    if (content_) content_ = store.content(content_->plan.id);
    computeAllCoverage();
    message_.clear();
}

void SitePlanViewController::storeCamera(size_t camera) {
    PlanStore store(s_.projects.database());
    const StoreOutcome outcome = store.placeCamera(content_->cameras[camera], ProjectDataController::now());
    if (!outcome.ok()) {
        tell(outcome.problem);
        refreshFromStore();
    }
}

void SitePlanViewController::finishShape() {
    if (mode_ == Mode::Area) {
        // Too few corners end nothing: pending_ stays as it is and the user can go on tapping.
        if (pending_.size() < 3) {
            tell("An area needs three points around it");
            return;
        }
        std::vector<PlanPoint> points = std::move(pending_);
        // A moved-from vector is valid but may hold anything; clearing makes sure that the next
        // shape starts without corners.
        pending_.clear();
        askAreaName(std::move(points));
        return;
    }
    std::vector<PlanPoint> points = std::move(pending_);
    pending_.clear();
    // The corners are gone by now, so a wall that was too short is dropped, not continued, and the
    // redraw takes its mark off the plan.
    if (points.size() < 2) {
        tell("A wall of one point was dropped");  // a wall needs two
        redraw();
        return;
    }
    remember();
    PlanShape wall{0, content_->plan.id, ShapeKind::Wall, "", std::move(points)};
    PlanStore store(s_.projects.database());
    if (StoreOutcome outcome = store.saveShape(wall, ProjectDataController::now()); !outcome.ok()) {
        undo_.pop_back();
        tell(outcome.problem);
        return;
    }
    refreshFromStore();
    redraw();
}

void SitePlanViewController::askAreaName(std::vector<PlanPoint> points) {
    TextInputRequest request;
    request.title = "Name of the area";
    // The check gets the corners along with the name, so a shape that cannot be stored is refused
    // while the question is still open.
    request.check = [points](const std::string& name) {
        return shapeProblem(PlanShape{0, 0, ShapeKind::Area, name, points});
    };
    std::weak_ptr<SitePlanViewController> weak = std::static_pointer_cast<SitePlanViewController>(shared_from_this());
    request.onText = [weak, points](std::optional<std::string> name) {
        auto screen = weak.lock();
        // By the time the answer comes the screen may be closed, the question dismissed or the
        // plan gone; in each case nothing is stored.
        if (!screen || !name || !screen->content_) return;
        screen->remember();
        PlanStore store(screen->s_.projects.database());
        PlanShape area{0, screen->content_->plan.id, ShapeKind::Area, *name, points};
        if (StoreOutcome outcome = store.saveShape(area, ProjectDataController::now()); !outcome.ok()) {
            screen->undo_.pop_back();
            screen->tell(outcome.problem);
            return;
        }
        screen->refreshFromStore();
        screen->mode_ = Mode::Move;
        screen->redraw();
    };
    s_.scenes.popTextInput(std::move(request));
}

void SitePlanViewController::askScaleDistance(PlanPoint a, PlanPoint b) {
    InputRequest request;
    request.displayObject = s_.display.newGroup();
    request.bound = {kMinScaleMetres, kMaxScaleMetres};
    request.title = "Distance between the points (m)";
    request.inputType = "decimal";
    std::weak_ptr<SitePlanViewController> weak = std::static_pointer_cast<SitePlanViewController>(shared_from_this());
    request.setValueFunction = [weak, a, b](DisplayObject*, std::optional<double> metres) {
        auto screen = weak.lock();
        if (!screen || !metres || !screen->content_) return;
        std::string problem;
        // The scale is worked out before remember(), so a distance that gives none leaves no empty
        // undo step behind.
        const std::optional<double> scale = scaleFromTwoPoints(a, b, *metres, &problem);
        if (!scale) {
            screen->tell(problem);
            return;
        }
        screen->remember();
        PlanRecord plan = screen->content_->plan;
        // The scale and the line it was measured on are stored together; the Scale mode draws that
        // line, and it would mislead if it belonged to another scale.
        plan.metresPerUnit = scale;
        plan.scaleLine = ScaleLine{a, b, *metres};
        PlanStore store(screen->s_.projects.database());
        if (StoreOutcome outcome = store.updatePlan(plan, ProjectDataController::now()); !outcome.ok()) {
            screen->undo_.pop_back();
            screen->tell(outcome.problem);
            return;
        }
        // A new scale changes each length in metres, so the coverage of all cameras is computed
        // again here.
        screen->refreshFromStore();
        screen->mode_ = Mode::Move;
        screen->redraw();
    };
    s_.scenes.popInputScene(request);
}

void SitePlanViewController::editSelected(const std::string& what) {
    if (!selected_ || !content_ || *selected_ >= content_->cameras.size()) return;
    if (what == "Remove") {
        removeSelected();
        return;
    }
    InputRequest request;
    request.displayObject = s_.display.newGroup();
    request.inputType = "decimal";
    if (what == "Height") {
        request.title = "Mounting height (m)";
        request.bound = {content_->cameras[*selected_].mounting.targetHeight, 100};
    } else if (what == "Tilt") {
        request.title = "Tilt below the horizontal (°)";
        request.bound = {kMinTiltDeg, kMaxTiltDeg};
    } else {
        request.title = "Distance it aims at (m)";
        request.bound = {0.1, 1000};
    }
    // The position is kept, not a reference, because content_ can be replaced while the dialog is
    // open. It is checked against the camera list again when the value arrives.
    const size_t camera = *selected_;
    std::weak_ptr<SitePlanViewController> weak = std::static_pointer_cast<SitePlanViewController>(shared_from_this());
    request.setValueFunction = [weak, what, camera](DisplayObject*, std::optional<double> value) {
        auto screen = weak.lock();
        if (!screen || !value || !screen->content_ || camera >= screen->content_->cameras.size()) return;
        PlacedCamera& c = screen->content_->cameras[camera];
        std::optional<double> aimedTilt;
        if (what != "Height" && what != "Tilt") {
            // A distance gives a tilt only from a camera above the target: say so and leave no
            // empty step to undo.
            aimedTilt = tiltForAimDistance(c.mounting.mountingHeight, c.mounting.targetHeight, *value);
            if (!aimedTilt) {
                screen->tell("Aiming at a distance needs the camera mounted above the target's height.");
                screen->redraw();
                return;
            }
        }
        screen->remember();
        if (what == "Height") {
            c.mounting.mountingHeight = *value;
            // A camera aimed at a distance goes on aiming there from its new height, so its tilt
            // follows. If no tilt reaches that distance from the new height, the old one stays.
            if (c.aimDistance)
                c.mounting.tiltDeg = tiltForAimDistance(c.mounting.mountingHeight, c.mounting.targetHeight, *c.aimDistance)
                                         .value_or(c.mounting.tiltDeg);
        } else if (what == "Tilt") {
            c.mounting.tiltDeg = *value;
            // A tilt typed by hand ends the aim; otherwise the next change of height would
            // overwrite it.
            c.aimDistance.reset();
        } else {
            c.mounting.tiltDeg = *aimedTilt;
            c.aimDistance = *value;
        }
        // May reload content_, after which `c` refers to nothing; do not use it below this call.
        screen->storeCamera(camera);
        screen->computeCoverage(camera);
        screen->redraw();
    };
    s_.scenes.popInputScene(request);
}

// Stores the wall or area as it was dragged: a wall moved changes what every camera sees, an
// area only its shares.
void SitePlanViewController::storeShape(size_t shape) {
    PlanStore store(s_.projects.database());
    const bool wall = content_->shapes[shape].kind == ShapeKind::Wall;
    if (StoreOutcome outcome = store.saveShape(content_->shapes[shape], ProjectDataController::now()); !outcome.ok()) {
        undo_.pop_back();
        // Puts the stored shape back in place of the dragged one. It comes before tell(), because
        // the reload clears the message.
        refreshFromStore();
        tell(outcome.problem);
        redraw();
        return;
    }
    if (wall) computeAllCoverage();
    // Needed for an area too: its fill is among the kept shapes, and the coverage is not computed
    // again for it, which would have cleared them.
    coverageShapes_.clear();
    redraw();
}

void SitePlanViewController::removeSelectedShape() {
    if (!content_ || !selectedShape_ || *selectedShape_ >= content_->shapes.size()) return;
    const long long id = content_->shapes[*selectedShape_].id;
    remember();
    PlanStore store(s_.projects.database());
    if (StoreOutcome outcome = store.removeShape(id, ProjectDataController::now()); !outcome.ok()) {
        undo_.pop_back();
        tell(outcome.problem);
        return;
    }
    // The selection is a position; kept, it would point at whichever shape moves up into the gap.
    selectedShape_.reset();
    refreshFromStore();
    redraw();
}

// An area as the units show it: "28.0 m²", "301.4 ft²".
std::string SitePlanViewController::areaText(double squareMetres) const {
    const bool imperial = s_.units == Units::Imperial;
    char text[48];
    // The foot's length divides twice because this is an area: 28 m² comes out as 301.4 ft², where
    // a single division would give about 92.
    std::snprintf(text, sizeof text, "%.1f %s", imperial ? squareMetres / (kMetresPerFoot * kMetresPerFoot) : squareMetres,
                  imperial ? "ft²" : "m²");
    return text;
}

// What the panel says of the chosen wall or area: its length or size where the plan is scaled.
std::string SitePlanViewController::shapeSummary(const PlanShape& shape) const {
    const double m = metresPerUnit();
    if (shape.kind == ShapeKind::Area) {
        std::string text = "Area " + shape.name;
        if (m > 0) {
            PlanRing metres;
            for (const PlanPoint& p : shape.points) metres.push_back({p.x * m, p.y * m});
            text += ": " + areaText(area(metres));
        }
        return text;
    }
    double length = 0;
    // Summed along the corners: (0, 0), (100, 0) and (100, 60) at 0.05 metres per unit make 160
    // units, shown as "Wall, 8.0 m long". Without a scale the sum is zero and the number of
    // corners is given instead.
    for (size_t i = 0; i + 1 < shape.points.size(); ++i) length += distance(shape.points[i], shape.points[i + 1]) * m;
    if (m <= 0) return "Wall of " + std::to_string(shape.points.size()) + " corners";
    char text[64];
    std::snprintf(text, sizeof text, "Wall, %.1f %s long", toShownLength(length, s_.units),
                  s_.units == Units::Imperial ? "ft" : "m");
    return text;
}

void SitePlanViewController::removeSelected() {
    // A copy, as the reload replaces the list it comes from. The selection must be valid here;
    // editSelected() has checked it.
    const PlacedCamera c = content_->cameras[*selected_];
    remember();
    PlanStore store(s_.projects.database());
    if (StoreOutcome outcome = store.unplaceCamera(c.groupId, c.number, ProjectDataController::now()); !outcome.ok()) {
        undo_.pop_back();
        tell(outcome.problem);
        return;
    }
    selected_.reset();
    refreshFromStore();
    redraw();
}

// Two questions in a row, the name and then the grid's size. Nothing is stored until the second is
// answered, so leaving either one creates no plan.
void SitePlanViewController::createPlan() {
    TextInputRequest request;
    request.title = "New plan";
    request.text = plans_.empty() ? "Ground floor" : "";
    request.check = [](const std::string& name) { return planNameProblem(name); };
    std::weak_ptr<SitePlanViewController> weak = std::static_pointer_cast<SitePlanViewController>(shared_from_this());
    request.onText = [weak](std::optional<std::string> name) {
        if (auto screen = weak.lock(); screen && name) screen->askGridSize(*name);
    };
    s_.scenes.popTextInput(std::move(request));
}

// The new plan's grid: its width and height in metres, "40 x 30" unless the user types others;
// a picture put on it later replaces the grid.
void SitePlanViewController::askGridSize(const std::string& name) {
    TextInputRequest request;
    request.title = "Grid size in metres (width x height)";
    request.text = "40 x 30";
    request.check = [](const std::string& text) {
        const std::optional<std::pair<double, double>> size = gridSizeOf(text);
        if (!size) return std::string("Type the width and the height in metres, as 30 x 20");
        return gridSizeProblem(size->first, size->second);
    };
    std::weak_ptr<SitePlanViewController> weak = std::static_pointer_cast<SitePlanViewController>(shared_from_this());
    request.onText = [weak, name](std::optional<std::string> text) {
        auto screen = weak.lock();
        if (!screen || !text) return;
        const std::optional<std::pair<double, double>> size = gridSizeOf(*text);
        // The text is read and judged a second time because the dialog's check hands back only a
        // message, not the numbers.
        if (!size || !gridSizeProblem(size->first, size->second).empty()) return;
        PlanRecord plan;
        plan.projectId = screen->s_.projects.shownProject();
        plan.name = name;
        // The size is typed in metres and kept in plan units. Multiplied by the scale set below it
        // gives the typed metres again, so a new grid is scaled from the start and cameras on it
        // show their coverage at once.
        plan.width = size->first / kGridMetresPerUnit;
        plan.height = size->second / kGridMetresPerUnit;
        plan.metresPerUnit = kGridMetresPerUnit;
        PlanStore store(screen->s_.projects.database());
        const StoreOutcome made = store.createPlan(plan, ProjectDataController::now());
        if (!made.ok()) {
            screen->tell(made.problem);
            return;
        }
        // The list is read again before the redraw, so that the new plan has its button in the
        // panel.
        screen->plans_ = store.plans(plan.projectId);
        screen->loadPlan(made.id);
        screen->redraw();
    };
    s_.scenes.popTextInput(std::move(request));
}

// What can be done with the project's plans: a new one, the shown one renamed or deleted.
void SitePlanViewController::askPlanAction() {
    if (!content_) {
        createPlan();
        return;
    }
    std::weak_ptr<SitePlanViewController> weak = std::static_pointer_cast<SitePlanViewController>(shared_from_this());
    s_.native.showAlert("Plan " + content_->plan.name, "", {"New plan", "Rename", "Delete", "Cancel"}, [weak](int button) {
        auto screen = weak.lock();
        if (!screen) return;
        // Buttons are numbered from 1 in the order of the list above, so moving a label there
        // means changing these numbers. Cancel is the fourth and matches none.
        if (button == 1) screen->createPlan();
        if (button == 2) screen->renamePlan();
        if (button == 3) screen->askDeletePlan();
    });
}

void SitePlanViewController::renamePlan() {
    if (!content_) return;
    TextInputRequest request;
    request.title = "Name of the plan";
    request.text = content_->plan.name;
    request.check = [](const std::string& name) { return planNameProblem(name); };
    std::weak_ptr<SitePlanViewController> weak = std::static_pointer_cast<SitePlanViewController>(shared_from_this());
    request.onText = [weak](std::optional<std::string> name) {
        auto screen = weak.lock();
        if (!screen || !name || !screen->content_) return;
        screen->remember();
        // The name is changed on a copy. If the store refuses it, content_ still has the name that
        // is stored.
        PlanRecord plan = screen->content_->plan;
        plan.name = trimmedName(*name);
        PlanStore store(screen->s_.projects.database());
        if (StoreOutcome outcome = store.updatePlan(plan, ProjectDataController::now()); !outcome.ok()) {
            screen->undo_.pop_back();
            screen->tell(outcome.problem);
            return;
        }
        screen->plans_ = store.plans(plan.projectId);
        screen->refreshFromStore();
        screen->redraw();
    };
    s_.scenes.popTextInput(std::move(request));
}

// Deleting a plan cannot be undone: it asks first, then the plan goes with its walls, areas,
// the places of its cameras (which become unplaced) and its picture.
void SitePlanViewController::askDeletePlan() {
    if (!content_) return;
    // The id is fixed when the question is asked, so the plan deleted is the one the user was
    // asked about.
    const long long planId = content_->plan.id;
    std::weak_ptr<SitePlanViewController> weak = std::static_pointer_cast<SitePlanViewController>(shared_from_this());
    s_.native.showAlert("Delete the plan " + content_->plan.name + "?",
                        "Its walls and areas go with it, and its cameras become unplaced. This cannot be undone.",
                        {"Cancel", "Delete"}, [weak, planId](int button) {
                            auto screen = weak.lock();
                            // Delete is the second button here, unlike in askPlanAction(), where
                            // it is the third.
                            if (!screen || button != 2) return;
                            screen->deletePlan(planId);
                        });
}

void SitePlanViewController::deletePlan(long long planId) {
    PlanStore store(s_.projects.database());
    std::string picture;
    if (StoreOutcome outcome = store.removePlan(planId, ProjectDataController::now(), &picture); !outcome.ok()) {
        tell(outcome.problem);
        return;
    }
    // The file goes only after the store has let go of the plan. The other way round, a refusal
    // would leave a plan without its picture.
    if (!picture.empty()) PlanPictures(s_.files).remove(picture);
    plans_ = store.plans(s_.projects.shownProject());
    content_.reset();
    coverages_.clear();
    coverageShapes_.clear();
    // The steps hold copies of the plan just deleted, and the selections point into it. If another
    // plan is left, the first is loaded; if not, the panel offers to make one.
    undo_.clear();
    selected_.reset();
    selectedShape_.reset();
    if (!plans_.empty()) loadPlan(plans_.front().id);
    redraw();
}

// The plan's picture: a PNG, JPEG or PDF file (the first page of a PDF), picked in the browser
// (where a phone offers its camera too) or given by its path on the desktop; it replaces the grid
// or the picture the plan had, whose scale it then needs again.
void SitePlanViewController::askPicture() {
    if (!content_) return;
    FileQuestion question;
    question.title = "Picture file (PNG, JPEG or PDF)";
    question.accept = "image/*,application/pdf,.pdf";
    question.maxBytes = kMaxPictureFileBytes;
    question.tooLarge = "is larger than 50 MB.";
    question.pdfAsPicture = true;
    std::weak_ptr<SitePlanViewController> weak = std::static_pointer_cast<SitePlanViewController>(shared_from_this());
    question.onFile = [weak](const PickedFile& file) {
        if (auto screen = weak.lock()) screen->takePicture(file.path);
    };
    pickFile(s_.scenes, s_.native, std::move(question));
}

void SitePlanViewController::takePicture(const std::filesystem::path& file) {
    if (!content_) return;
    PlanPictures pictures(s_.files);
    const PlanPictures::Taken taken = pictures.importFile(file);
    if (!taken.ok()) {
        s_.native.showAlert("Picture", taken.problem, {"OK"});
        return;
    }
    remember();
    PlanRecord plan = content_->plan;
    plan.picture = taken.name;
    plan.width = taken.width;
    plan.height = taken.height;
    // The old scale was measured in the units of the old grid or picture. The new picture sets its
    // own width and height in units, so keeping it would give wrong distances.
    plan.metresPerUnit.reset();
    plan.scaleLine.reset();
    PlanStore store(s_.projects.database());
    if (StoreOutcome outcome = store.updatePlan(plan, ProjectDataController::now()); !outcome.ok()) {
        // The picture was already copied in; as no plan refers to it now, it is removed again.
        pictures.remove(taken.name);
        undo_.pop_back();
        tell(outcome.problem);
        return;
    }
    // A full load, not just a refresh: the new size needs a new fit and new zoom limits, and the
    // picture's file is checked again. The hint follows it, so that it is the message left
    // standing.
    loadPlan(plan.id);
    tell(taken.scaled ? "The picture was scaled down to 4096 pixels on its long side. Now set the scale."
                      : "Now set the scale: Scale, then two points a known distance apart.");
    redraw();
}

// The message stays on the panel until something clears or replaces it. Only the panel is redrawn,
// so callers that changed the plan still have to draw that; before buildFrame() there is no panel
// and the text just waits.
void SitePlanViewController::tell(const std::string& message) {
    message_ = message;
    if (panel_) drawPanel();
}

}  // namespace quellon
