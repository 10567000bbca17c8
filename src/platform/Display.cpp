/*
 * Keeps the tree of shown objects and turns window input into calls on them. A Display owns a
 * stage group holding the app's root with the overlay above it, and positions, hits and visible
 * texts are worked out by walking that tree with scales and moves multiplied down from parent to
 * child. touch(), wheel() and key() find their target, hold it by shared pointer while handlers
 * run, and ask for a frame. After a frame, frameDone() digests the tree into a signature and
 * compares it with the last one, and markDrawn() follows once that state has been drawn.
 */
#include "platform/Display.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/Console.h"

namespace quellon {

// --- Geometry -------------------------------------------------------------------------------------

Bounds Bounds::intersect(const Bounds& o) const {
    // Boxes that lie apart would give a negative size, so the far edge is pulled back to the near
    // one. For x ranges 0 to 10 and 20 to 30, xMin is 20 and xMax 10, which becomes 20: width 0.
    Bounds b{std::max(xMin, o.xMin), std::max(yMin, o.yMin), std::min(xMax, o.xMax), std::min(yMax, o.yMax)};
    if (b.xMax < b.xMin) b.xMax = b.xMin;
    if (b.yMax < b.yMin) b.yMax = b.yMin;
    return b;
}

// A negative scale swaps the corners, so minimum and maximum are taken again. With sx = -1 and tx
// = 0, x from 10 to 30 maps to -10 and -30 and comes back as -30 to -10.
Bounds Transform::apply(const Bounds& b) const {
    Point p1 = apply(Point{b.xMin, b.yMin});
    Point p2 = apply(Point{b.xMax, b.yMax});
    return {std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::max(p1.x, p2.x), std::max(p1.y, p2.y)};
}

// --- DisplayObject --------------------------------------------------------------------------------

void DisplayObject::setReferencePoint(ReferencePoint point) {
    // Indexed by the order of the ReferencePoint names, row by row from the top; reordering the
    // enum means reordering both tables. CenterRight is 5, which gives anchorX 1 and anchorY 0.5.
    static constexpr float kX[] = {0, 0.5f, 1, 0, 0.5f, 1, 0, 0.5f, 1};
    static constexpr float kY[] = {0, 0, 0, 0.5f, 0.5f, 0.5f, 1, 1, 1};
    int i = static_cast<int>(point);
    anchorX = kX[i];
    anchorY = kY[i];
}

float DisplayObject::contentWidth() const { return contentBounds().width(); }
float DisplayObject::contentHeight() const { return contentBounds().height(); }

// Works outwards from the object, wrapping each parent's transform around the result so far. A
// child at x = 10 in a group at x = 100 with scale 2 ends with tx = 100 + 2 * 10 = 120.
Transform DisplayObject::contentTransform() const {
    Transform t = localTransform();
    for (const Group* p = parent_; p; p = p->parent()) t = p->localTransform().then(t);
    return t;
}

// The anchor is the origin of the object's own points: at width 100 an anchorX of 0.5 gives -50 to
// 50, and 0 gives 0 to 100.
Bounds DisplayObject::localBounds() const {
    float w = width(), h = height();
    return {-anchorX * w, -anchorY * h, (1 - anchorX) * w, (1 - anchorY) * h};
}

// The inverse of localToContent(). An axis scaled to 0 has no inverse, so it answers 0 instead of
// dividing by zero.
Point DisplayObject::contentToLocal(float cx, float cy) const {
    Transform t = contentTransform();
    return {t.sx != 0 ? (cx - t.tx) / t.sx : 0, t.sy != 0 ? (cy - t.ty) / t.sy : 0};
}

// The root's parent is the stage, so an object counts when its topmost ancestor is that stage. The
// stage itself does not count, nor does a detached tree.
bool DisplayObject::inStage() const {
    const DisplayObject* top = this;
    while (top->parent()) top = top->parent();
    return top != this && top == display_.rootPtr()->parent();
}

bool DisplayObject::isShown() const {
    if (!inStage()) return false;
    // Each alpha is tested by itself up to the stage. Masks and the screen's edges are not looked
    // at, so an object clipped away still counts as shown.
    for (const DisplayObject* o = this; o; o = o->parent())
        if (!o->isVisible || o->alpha <= 0) return false;
    return true;
}

// When the parent held the last shared pointer, the object is destroyed before this returns;
// callers must not touch it afterwards unless they hold one.
void DisplayObject::removeSelf() {
    if (parent_) parent_->remove(this);
}

void DisplayObject::toFront() {
    if (!parent_) return;
    Group* p = parent_;
    // insert() first takes the object out of its old place and then appends it, so staying in the
    // same group is simply a move. The shared pointer passed in keeps it alive in between.
    p->insert(shared_from_this());
}

void DisplayObject::toBack() {
    if (!parent_) return;
    Group* p = parent_;
    p->insert(0, shared_from_this());
}

// The event is taken by value, so setting the target does not leak into the copy that the caller
// passes to the next object.
bool DisplayObject::dispatchTouch(TouchEvent event) {
    if (!touch_) return false;
    event.target = this;
    // Running a copy matters because setTouchHandler() inside the handler would otherwise destroy
    // the function while it executes.
    auto handler = touch_;  // the handler may replace itself
    return handler(event);
}

bool DisplayObject::dispatchWheel(float notches) {
    if (!wheel_) return false;
    auto handler = wheel_;  // the handler may replace itself
    return handler(notches);
}

// Reuses the event of the lifted finger: the name becomes "tap", while the phase stays "ended".
bool DisplayObject::dispatchTap(TouchEvent event) {
    if (!tap_) return false;
    event.target = this;
    event.name = "tap";
    auto handler = tap_;
    return handler(event);
}

// --- Group ----------------------------------------------------------------------------------------

Group::~Group() {
    // Children may be held elsewhere and outlive the group; their plain parent pointer would then
    // point at freed memory.
    for (auto& c : children_) c->parent_ = nullptr;
}

// The largest depth is clamped to the number of children, which places the child last, in front.
void Group::insert(ObjectPtr child) { insert(SIZE_MAX, std::move(child)); }

void Group::insert(size_t depth, ObjectPtr child) {
    if (!child || child.get() == this) return;
    // Leaving the old parent comes before the clamp, since a move inside this group shortens its
    // own list. With three children, moving the first to depth 3 leaves two, the depth becomes 2,
    // and it lands on top.
    if (child->parent_) child->parent_->remove(child.get());
    depth = std::min(depth, children_.size());
    child->parent_ = this;
    children_.insert(children_.begin() + static_cast<long>(depth), std::move(child));
    // Stamps this group alone. A change inside a nested group does not reach the stamp of a layer
    // further up, so the layer's owner has to call markLayerChanged() there.
    if (layerBackground_) markLayerChanged();
}

void Group::remove(DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [child](const ObjectPtr& c) { return c.get() == child; });
    if (it == children_.end()) return;
    // The list may hold the last reference, and the object may be the very one whose removeSelf()
    // is running.
    ObjectPtr keep = *it;  // alive until the end of this call
    keep->parent_ = nullptr;
    children_.erase(it);
    if (layerBackground_) markLayerChanged();
}

void Group::removeAll() {
    // The children are moved aside first, so the group is already empty when the last references
    // go at the end of the call.
    auto old = std::move(children_);
    children_.clear();
    for (auto& c : old) c->parent_ = nullptr;
    if (layerBackground_) markLayerChanged();
}

int Group::indexOf(const DisplayObject* child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<int>(i);
    return -1;
}

// The union of the children's boxes in the group's points, hidden children included and the
// group's mask ignored. A group without children gives a zero box at its origin.
Bounds Group::localBounds() const {
    bool any = false;
    Bounds b;
    for (auto& c : children_) {
        // Each child's bounds are worked out once: asking a child group for its width and
        // height as well would walk its subtree three times, and so on down every level.
        const Bounds own = c->localBounds();
        // An empty group would add a zero-size box at its position and stretch the union towards
        // it: beside a rectangle from 100 to 200, one at x = 0 would make the width 200 instead of
        // 100.
        if (c->kind() == Kind::Group && own.width() == 0 && own.height() == 0 &&
            static_cast<const Group&>(*c).numChildren() == 0)
            continue;
        const Bounds cb = c->localTransform().apply(own);
        if (!any) {
            b = cb;
            any = true;
        } else {
            b = {std::min(b.xMin, cb.xMin), std::min(b.yMin, cb.yMin), std::max(b.xMax, cb.xMax),
                 std::max(b.yMax, cb.yMax)};
        }
    }
    return b;
}

bool Group::setMask(std::string_view imageName, BaseDir dir) {
    auto data = display().images().load(imageName, dir);
    // A failed load leaves an earlier mask in force.
    if (!data) return false;
    ImageData::Box box = data->visibleBox();
    float halfW = data->width / 2.0f, halfH = data->height / 2.0f;
    // Moves the box's origin from the picture's corner to its centre. In a picture 200 wide, a
    // visible box at x = 20 and 160 wide becomes -80 to 80.
    maskBox_ = Bounds{box.x - halfW, box.y - halfH, box.x + box.w - halfW, box.y + box.h - halfH};
    return true;
}

void Group::setMaskBox(const Bounds& box) {
    // Stored relative to the mask's centre, so that maskX/maskY move it as they move a picture.
    maskX = maskY = 0;
    maskScaleX = maskScaleY = 1;
    maskBox_ = box;
}

void Group::clearMask() { maskBox_.reset(); }

void Group::cacheAsLayer(Color background) {
    layerBackground_ = background;
    // Each call takes a new stamp, even with the same colour, so the layer's picture is drawn
    // again.
    markLayerChanged();
}

// The display's counter hands out its first stamp as 1, so 0 marks a group that was never stamped.
void Group::markLayerChanged() { layerStamp_ = display().newLayerStamp(); }

std::optional<Bounds> Group::maskBounds() const {
    if (!maskBox_) return std::nullopt;
    // Scale applies before the move: a box from -80 to 80 with maskScaleX 0.5 and maskX 240 clips
    // from 200 to 280.
    return Transform{maskScaleX, maskScaleY, maskX, maskY}.apply(*maskBox_);
}

// --- Text -----------------------------------------------------------------------------------------

Text::Text(Display& display, std::string text, std::string font, float size)
    : DisplayObject(Kind::Text, display), text_(std::move(text)), font_(std::move(font)), size_(size) {
    remeasure();
}

void Text::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    remeasure();
}

void Text::setFont(std::string font, float size) {
    font_ = std::move(font);
    size_ = size;
    remeasure();
}

// Const because width() and height() may need it; the results live in mutable members. The
// generation is kept beside the size so that measured() can tell when it is out of date.
void Text::remeasure() const {
    Fonts& fonts = display().fonts();
    measured_ = fonts.measure(text_, font_, size_);
    measuredGeneration_ = fonts.generation();
}

const TextSize& Text::measured() const {
    if (measuredGeneration_ != display().fonts().generation()) remeasure();
    return measured_;
}

// --- Display --------------------------------------------------------------------------------------

Display::Display(Clock& clock, Fonts& fonts, Images& images, Console& console)
    : clock_(clock), fonts_(fonts), images_(images), console_(console) {
    stage_ = std::make_shared<Group>(*this);
    root_ = std::make_shared<Group>(*this);
    overlay_ = std::make_shared<Group>(*this);
    // Insertion order is depth: the overlay goes in second, so it lies above the root and is hit
    // first.
    stage_->insert(root_);
    stage_->insert(overlay_);
}

// Members are destroyed only after this body, so objects freed here can still reach the display.
// Objects held elsewhere keep a plain reference to it and must not use it afterwards.
Display::~Display() {
    root_->removeAll();
    overlay_->removeAll();
}

std::shared_ptr<Group> Display::newGroup() { return std::make_shared<Group>(*this); }

std::shared_ptr<Rect> Display::newRect(float w, float h) { return std::make_shared<Rect>(*this, w, h); }

std::shared_ptr<Polygon> Display::newPolygon(std::vector<Point> points) {
    return std::make_shared<Polygon>(*this, std::move(points));
}

std::shared_ptr<Polygon> Display::newMesh(std::vector<Point> points, std::vector<int> triangles) {
    return std::make_shared<Polygon>(*this, std::move(points), std::move(triangles));
}

Bounds Polygon::localBounds() const {
    if (points_.empty()) return {};
    // Starts from the first point instead of a zero box, which would wrongly include the origin
    // for a shape that lies away from it. Points that no triangle uses count too.
    Bounds box{points_[0].x, points_[0].y, points_[0].x, points_[0].y};
    for (const Point& p : points_) {
        box.xMin = std::min(box.xMin, p.x);
        box.yMin = std::min(box.yMin, p.y);
        box.xMax = std::max(box.xMax, p.x);
        box.yMax = std::max(box.yMax, p.y);
    }
    return box;
}

std::shared_ptr<Image> Display::newImage(std::string_view name, BaseDir dir) {
    auto data = images_.load(name, dir);
    // The size is read before the pointer is moved into the image.
    float w = data ? static_cast<float>(data->width) : 0.f;
    float h = data ? static_cast<float>(data->height) : 0.f;
    auto image = std::make_shared<Image>(*this, std::move(data), w, h);
    image->name = std::string(name);
    return image;
}

// Unlike newImage(), a failed load keeps the w x h given, so the object still takes up its area
// for bounds and touches.
std::shared_ptr<Image> Display::newImageRect(std::string_view name, BaseDir dir, float w, float h) {
    auto image = std::make_shared<Image>(*this, images_.load(name, dir), w, h);
    image->name = std::string(name);
    return image;
}

std::shared_ptr<Text> Display::newText(std::string text, std::string font, float size) {
    return std::make_shared<Text>(*this, std::move(text), std::move(font), size);
}

// --- Hit testing and touch ------------------------------------------------------------------------

void Display::hitTestInto(const DisplayObject& object, const Transform& parent, float parentAlpha, float x,
                          float y, std::vector<DisplayObject*>& out) const {
    if (!object.isVisible) return;
    // A fully transparent group does not end the search, because an object below it may be
    // isHitTestable; the product is judged at the leaves.
    const float alpha = parentAlpha * object.alpha;
    const Transform t = parent.then(object.localTransform());
    if (object.kind() == DisplayObject::Kind::Group) {
        const auto& group = static_cast<const Group&>(object);
        // A point outside the mask rules out the whole subtree, including parts that reach beyond
        // the mask.
        if (auto mask = group.maskBounds(); mask && !t.apply(*mask).contains(x, y)) return;
        const size_t before = out.size();
        const auto& children = group.children();
        // Later children are drawn in front, so they are tried first. The decrement inside the
        // condition lets the unsigned index stop cleanly at 0.
        for (size_t i = children.size(); i-- > 0;) hitTestInto(*children[i], t, alpha, x, y, out);
        // A group is hit only through a child; the gaps between its children let the touch pass to
        // what is behind.
        if (out.size() > before) out.push_back(const_cast<DisplayObject*>(&object));
        return;
    }
    if (alpha <= 0 && !object.isHitTestable) return;
    if (t.apply(object.localBounds()).contains(x, y)) out.push_back(const_cast<DisplayObject*>(&object));
}

std::vector<DisplayObject*> Display::hitTest(float x, float y) const {
    std::vector<DisplayObject*> out;
    hitTestInto(*stage_, Transform{}, 1.f, x, y, out);
    // The stage and the two layers are the platform's, not hit objects of the app.
    std::erase_if(out, [this](DisplayObject* o) { return o == stage_.get() || o == root_.get() || o == overlay_.get(); });
    return out;
}

// The pointer goes into touches_ and is good only until an entry is added or erased, which any
// handler can cause by way of touch().
Display::ActiveTouch* Display::active(int id) {
    for (auto& t : touches_)
        if (t.id == id) return &t;
    return nullptr;
}

void Display::setFocus(DisplayObject* object, int touchId) {
    ActiveTouch* t = active(touchId);
    // Focus exists only while the touch is in progress; a call for an unknown id does nothing. The
    // weak reference does not keep the object alive.
    if (!t) return;
    t->focus = object ? object->weak_from_this() : std::weak_ptr<DisplayObject>{};
}

DisplayObject* Display::focus(int touchId) const {
    for (auto& t : touches_)
        if (t.id == touchId) return t.focus.lock().get();
    return nullptr;
}

void Display::touch(std::string_view phase, int touchId, float x, float y) {
    requestFrame();
    const bool began = phase == "began";
    const bool ends = phase == "ended" || phase == "cancelled";
    if (began) {
        // The nested call erases the old entry, so an id never has two entries in touches_.
        if (active(touchId)) touch("cancelled", touchId, x, y);  // a lost "ended": end it first
        touches_.push_back({touchId, x, y, false, {}});
    }
    ActiveTouch* t = active(touchId);
    if (!t) return;  // a move or end of a touch that never began (e.g. it began in a border)

    TouchEvent event;
    event.phase = std::string(phase);
    event.id = touchId;
    event.x = x;
    event.y = y;
    event.xStart = t->xStart;
    event.yStart = t->yStart;
    event.time = clock_.nowMs();
    // Once set, moved stays set, even if the finger returns. From 100, 100 a lift at 106, 108 is
    // exactly 10 points away and still a tap; 107, 108 is about 10.6 and is not.
    if (std::hypot(x - t->xStart, y - t->yStart) > kTapSlop) t->moved = true;
    const bool tapCandidate = phase == "ended" && !t->moved;

    // The tap goes to what lay under the finger when it lifted, before the touch's handlers run:
    // a handler may close what was tapped (an alert's button), and the tap must not fall
    // through to whatever that uncovers.
    std::vector<ObjectPtr> tapHits;
    if (tapCandidate)
        for (DisplayObject* o : hitTest(x, y)) tapHits.push_back(o->shared_from_this());

    ObjectPtr focused = t->focus.lock();
    if (focused && !focused->inStage()) {  // taken off the screen: the touch is free again
        focused.reset();
        t->focus.reset();
    }
    // The object that took this phase of the touch: the tap goes no deeper than it, so that a
    // button that closes its pop-up does not leave the tap to what lies beneath.
    const DisplayObject* taker = nullptr;
    if (focused) {
        // The result is ignored: a focused object is the taker whether or not it consumed the
        // event.
        focused->dispatchTouch(event);
        taker = focused.get();
    } else {
        std::vector<ObjectPtr> hits;  // kept alive while handlers run (they may remove objects)
        for (DisplayObject* o : hitTest(x, y)) hits.push_back(o->shared_from_this());
        for (auto& o : hits) {
            // The handler runs first even on an object that swallows touches, and the search ends
            // there whatever it returned. Later the focus is read through a fresh lookup, since
            // the handler may have changed touches_.
            if (o->dispatchTouch(event) || o->swallowTouches) {
                taker = o.get();
                break;
            }
            // A focus taken by a handler that did not consume still stops the search.
            if (ActiveTouch* now = active(touchId); now && now->focus.lock()) {
                taker = o.get();
                break;
            }
        }
    }
    for (auto& o : tapHits) {
        if (o->swallowTouches && !o->inStage()) break;  // closed by the touch: still covers what lay beneath
        // Objects that the touch handlers took off the screen get no tap.
        if (o->inStage() && (o->dispatchTap(event) || o->swallowTouches)) break;
        // Tested after the tap call, so that the taker still receives its own tap before the
        // search ends.
        if (o.get() == taker) break;
    }
    // Erased last, so that handlers of "ended" and "cancelled" can still read or release the
    // focus.
    if (ends) std::erase_if(touches_, [touchId](const ActiveTouch& a) { return a.id == touchId; });
}

void Display::wheel(float x, float y, float notches) {
    // Set before any handler runs, because handlers read it through wheelPoint().
    wheelPoint_ = {x, y};
    requestFrame();
    std::vector<ObjectPtr> hits;
    for (DisplayObject* o : hitTest(x, y)) hits.push_back(o->shared_from_this());
    for (auto& o : hits) {
        if (o->hasWheelHandler() && o->dispatchWheel(notches)) break;
        // Also reached when a wheel handler returned false: such an object still ends the search
        // if it takes touches.
        if (o->swallowTouches || o->hasTouchHandler()) break;
    }
}

void Display::cancelTouches() {
    // Works from a copy, since each "cancelled" erases an entry of touches_. The event is placed
    // where the touch began; an id that a handler has ended meanwhile is ignored by touch().
    std::vector<std::pair<int, Point>> open;
    for (auto& t : touches_) open.push_back({t.id, {t.xStart, t.yStart}});
    for (auto& [id, p] : open) touch("cancelled", id, p.x, p.y);
}

// --- Keyboard -------------------------------------------------------------------------------------

bool Display::key(std::string_view phase, std::string_view keyName) {
    requestFrame();
    if (ObjectPtr focused = keyboardFocus_.lock()) {
        // The object takes the key ("back" hides the keyboard), and its "up" goes nowhere else.
        if (phase == "down") {
            // A held key can repeat its "down"; one entry is enough for its single "up".
            if (std::find(swallowUp_.begin(), swallowUp_.end(), keyName) == swallowUp_.end())
                swallowUp_.emplace_back(keyName);
            focused->keyboardKey(keyName);
        } else {
            std::erase(swallowUp_, keyName);
        }
        return true;
    }
    // Reached when the focus has gone between the two phases: "enter" closes a field on "down",
    // and its "up" finds the entry here and never reaches the key handler.
    if (phase == "up") {
        if (auto it = std::find(swallowUp_.begin(), swallowUp_.end(), keyName); it != swallowUp_.end()) {
            swallowUp_.erase(it);
            return true;
        }
    }
    if (!keyHandler_) return false;
    return keyHandler_(std::string(phase), std::string(keyName));
}

void Display::textInput(std::string_view utf8) {
    requestFrame();
    if (ObjectPtr focused = keyboardFocus_.lock()) focused->keyboardText(utf8);
}

void Display::setKeyboardFocus(DisplayObject* object) {
    ObjectPtr old = keyboardFocus_.lock();
    if (old.get() == object) return;
    // The new focus is in place before either object is told, so keyboardFocus() already gives the
    // new answer inside both callbacks. Setting the same object again tells nobody.
    keyboardFocus_ = object ? object->weak_from_this() : std::weak_ptr<DisplayObject>{};
    if (old) old->keyboardFocusChanged(false);
    if (object) object->keyboardFocusChanged(true);
}

DisplayObject* Display::keyboardFocus() const { return keyboardFocus_.lock().get(); }

// --- Reading the screen ---------------------------------------------------------------------------

namespace {
// Walks back to front in drawing order, so `out` holds just the texts behind the current object.
// That is what lets a rectangle remove what it covers.
void collectTexts(const DisplayObject& o, const Transform& parent, float parentAlpha, const Bounds& clip,
                  bool listed, std::vector<ShownText>& out) {
    if (!o.isVisible || o.alpha <= 0) return;
    listed = listed && o.listsTexts;
    const float alpha = parentAlpha * o.alpha;
    Transform t = parent.then(o.localTransform());
    if (o.kind() == DisplayObject::Kind::Group) {
        const auto& g = static_cast<const Group&>(o);
        Bounds inner = clip;
        // Nested masks narrow each other: the clip passed down is the part common to this mask and
        // those above.
        if (auto mask = g.maskBounds()) inner = clip.intersect(t.apply(*mask));
        if (inner.width() <= 0 || inner.height() <= 0) return;
        for (auto& c : g.children()) collectTexts(*c, t, alpha, inner, listed, out);
        return;
    }
    if (o.kind() == DisplayObject::Kind::Rect) {
        // An opaque rectangle hides the texts behind it that it covers whole.
        const auto& r = static_cast<const Rect&>(o);
        // Both must be full: a rectangle of opaque fill in a group of alpha 0.9 lets the text
        // behind show through and hides nothing.
        if (alpha >= 1 && r.fill.a == 255) {
            // Cut to the clip, because the part of the rectangle outside a mask is not drawn and
            // covers nothing.
            Bounds cover = t.apply(o.localBounds()).intersect(clip);
            std::erase_if(out, [&](const ShownText& s) {
                // For upright boxes, two opposite corners inside prove that the whole text is
                // inside; a half-covered text stays listed.
                return cover.contains(s.bounds.xMin, s.bounds.yMin) && cover.contains(s.bounds.xMax, s.bounds.yMax);
            });
        }
        return;
    }
    if (o.kind() != DisplayObject::Kind::Text || !listed) return;
    const auto& text = static_cast<const Text&>(o);
    if (text.text().empty()) return;
    Bounds b = t.apply(o.localBounds());
    if (!b.intersects(clip)) return;
    // The bounds are the text's full box, not cut to the clip. The object pointer is good only
    // while the text lives.
    out.push_back({text.text(), b, &text});
}
}  // namespace

std::vector<ShownText> Display::shownTexts() const {
    std::vector<ShownText> out;
    collectTexts(*stage_, Transform{}, 1.f, Bounds{0, 0, kContentWidth, kContentHeight}, true, out);
    return out;
}

}  // namespace quellon

namespace quellon {

// --- Drawing only on change -----------------------------------------------------------------------

namespace {
// FNV-1a over the bytes of each value fed in.
class Digest {
public:
    // Feeds the value's raw bytes, so it suits numbers and pointers. A struct with padding needs
    // an overload of its own, as padding bytes may differ between equal values.
    template <typename T>
    void add(const T& value) {
        addBytes(&value, sizeof value);
    }
    void add(const std::string& text) {
        // The length goes first so that neighbouring strings cannot blend: "ab" then "c" and "a"
        // then "bc" give different bytes.
        add(text.size());
        addBytes(text.data(), text.size());
    }
    void add(const std::optional<Bounds>& box) {
        // The flag tells an absent box from one whose edges are all 0.
        add(box.has_value());
        if (box) {
            add(box->xMin), add(box->yMin), add(box->xMax), add(box->yMax);
        }
    }
    void add(Color c) { add(uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a); }
    uint64_t value() const { return hash_; }

private:
    void addBytes(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        // Unsigned overflow wraps, as the hash needs. Each step depends on the one before, so the
        // same values in another order give another digest.
        for (size_t i = 0; i < size; ++i) hash_ = (hash_ ^ bytes[i]) * 1099511628211ull;
    }
    uint64_t hash_ = 14695981039346656037ull;
};

void digestObject(const DisplayObject& o, Digest& d) {
    // The address stands for identity: swapping two equal objects, or replacing one, counts as a
    // change.
    d.add(&o);
    d.add(o.isVisible && o.alpha > 0);
    if (!o.isVisible || o.alpha <= 0) return;  // draws nothing, whatever else it holds
    d.add(o.x), d.add(o.y), d.add(o.xScale), d.add(o.yScale), d.add(o.alpha), d.add(o.anchorX), d.add(o.anchorY);
    switch (o.kind()) {
        case DisplayObject::Kind::Group:
        // The cast to Group relies on TextField objects being groups.
        case DisplayObject::Kind::TextField: {
            const auto& g = static_cast<const Group&>(o);
            d.add(g.maskBounds());
            // A child altered in place leaves the signature as it was until markLayerChanged() is
            // called; the group's own move, scale and mask still count.
            if (g.layerBackground()) {
                // A cached layer shows what its stamp says: the renderer draws nothing else.
                d.add(*g.layerBackground()), d.add(g.layerStamp());
                return;
            }
            // The count marks where a group ends, so moving an object from a group to its parent
            // changes the digest.
            d.add(g.numChildren());
            for (const auto& child : g.children()) digestObject(*child, d);
            return;
        }
        case DisplayObject::Kind::Rect: {
            const auto& r = static_cast<const Rect&>(o);
            d.add(r.width()), d.add(r.height()), d.add(r.fill), d.add(r.stroke), d.add(r.strokeWidth);
            return;
        }
        case DisplayObject::Kind::Image:
        case DisplayObject::Kind::Sprite: {
            const auto& image = static_cast<const Image&>(o);
            d.add(image.width()), d.add(image.height());
            d.add(image.data().get());
            // Pixels rewritten in place keep the same address; the version is what reveals them.
            d.add(image.data() ? image.data()->version : 0);
            d.add(image.sourceBox()), d.add(image.placement());
            return;
        }
        case DisplayObject::Kind::Text: {
            // The measured size is left out: it follows from the text, font and size here and the
            // fonts' generation fed in by sceneSignature().
            const auto& text = static_cast<const Text&>(o);
            d.add(text.text()), d.add(text.font()), d.add(text.size()), d.add(text.color);
            return;
        }
        case DisplayObject::Kind::Polygon: {
            const auto& polygon = static_cast<const Polygon&>(o);
            d.add(polygon.fill);
            for (const Point& p : polygon.points()) d.add(p.x), d.add(p.y);
            for (int i : polygon.triangles()) d.add(i);
            return;
        }
    }
}
}  // namespace

uint64_t Display::sceneSignature() const {
    Digest d;
    d.add(fonts_.generation());  // new faces draw the same texts anew
    digestObject(*stage_, d);
    return d.value();
}

void Display::frameDone() {
    const uint64_t now = sceneSignature();
    // A frame that changed something makes frameWanted() ask for one more. If that one leaves the
    // same signature, this turns false and the loop may rest.
    changedLastFrame_ = now != frameSignature_;
    frameSignature_ = now;
    frameRequested_ = false;
}

void Display::markDrawn() {
    // Takes the signature frameDone() noted instead of working out a new one, so call it after
    // frameDone(). A change made since then shows up as a difference at the next frameDone().
    drawnSignature_ = frameSignature_;
    redrawRequested_ = false;
}

}  // namespace quellon
