#pragma once
// The retained scene graph the screens draw with, and the touch input that reaches it.
//
// Usage (everything lives in the App: app.display, app.transition, app.fonts):
//
//     auto screen = app.display.newGroup();                  // a screen's display group
//     auto bg = app.display.newImage("image/common/bg.png");   // resource folder by default
//     bg->setReferencePoint(ReferencePoint::TopLeft);          // x, y name the top-left corner
//     screen->insert(bg);                                      // on top of what is there
//     auto label = app.display.newText("Selector", Fonts::kSystemFont, 26);
//     label->x = 240; label->y = 40;                           // anchor (default: centre)
//     label->setFillColor({0, 0, 0});
//     screen->insert(0, label);                                // at depth 0: behind the rest
//     auto box = app.display.newRect(100, 40);
//     box->setFillColor({255, 255, 255, 128}); box->setStrokeColor({0, 0, 0}); box->strokeWidth = 2;
//     box->setTouchHandler([&](const TouchEvent& e) {
//         if (e.phase == "began") app.display.setFocus(e.target, e.id);   // later phases come here
//         if (e.phase == "ended" || e.phase == "cancelled") app.display.setFocus(nullptr, e.id);
//         return true;                                         // consumed: nothing behind sees it
//     });
//     TextSize s = app.fonts.measure("Lens", Fonts::kSystemFont, 26);   // works headless
//     app.transition.to(label, {.time = 200, .x = 100, .alpha = 0, .easing = Easing::OutQuad,
//                               .onComplete = [] { ... }});
//     app.display.root().insert(screen);                       // the shell owns the root layer
//
// Coordinates are content points: the 480 x 800 logical screen, y downwards. An object's x, y
// place its anchor point (anchorX/anchorY from 0 to 1 across its width/height; 0.5 = centre)
// inside its parent; a group's x, y move its origin (groups have no anchor). Objects are held by
// shared pointers: a group owns its children; removeSelf() takes an object out of its parent.
// Objects outside the root are not drawn and not touched.
//
// Touch: touches are hit-tested front to back on what is visible (isVisible on the object and
// every parent, alpha above 0 unless isHitTestable, inside every clipping mask; edges count as
// inside). Each hit object with a touch handler is called in turn, a group after its hit children,
// until one returns true. swallowTouches makes an object consume every touch and tap that lands
// on it, handler or not. setFocus(object, touchId) sends the later phases of that touch to the
// object alone, wherever the finger goes; focus ends with the touch. A tap is reported (after
// "ended") to tap handlers when the finger lifts within kTapSlop points of where it went down,
// front to back until one returns true, and no deeper than the object that took the "ended" (the
// one that consumed it, or held the focus): a tap on a pop-up's button never reaches what lies
// beneath the pop-up, even when the button closes it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Fonts.h"
#include "platform/Images.h"

namespace quellon {

class Console;
class DisplayObject;
class Group;
class Rect;
class Polygon;
class Image;
class Text;
class Display;

// 0-255 per channel; a = 255 is opaque.
struct Color {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Color&) const = default;
};

struct Point {
    float x = 0, y = 0;
};

// An axis-aligned box in content points; edges included.
struct Bounds {
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    float width() const { return xMax - xMin; }
    float height() const { return yMax - yMin; }
    bool contains(float x, float y) const { return x >= xMin && x <= xMax && y >= yMin && y <= yMax; }
    bool intersects(const Bounds& o) const {
        return xMin <= o.xMax && o.xMin <= xMax && yMin <= o.yMax && o.yMin <= yMax;
    }
    Bounds intersect(const Bounds& o) const;
};

// A scale then a move: content = (tx + sx * local.x, ty + sy * local.y).
struct Transform {
    float sx = 1, sy = 1, tx = 0, ty = 0;
    Point apply(Point p) const { return {tx + sx * p.x, ty + sy * p.y}; }
    Bounds apply(const Bounds& b) const;
    Transform then(const Transform& inner) const {  // this after inner
        return {sx * inner.sx, sy * inner.sy, tx + sx * inner.tx, ty + sy * inner.ty};
    }
};

struct TouchEvent {
    std::string name = "touch";     // "touch" or "tap"
    std::string phase;              // "began", "moved", "ended", "cancelled"; a tap has "ended"
    int id = 0;                     // the finger; the mouse is 0
    float x = 0, y = 0;             // content points
    float xStart = 0, yStart = 0;   // where the touch began
    int64_t time = 0;               // the clock's milliseconds
    int numTaps = 1;
    DisplayObject* target = nullptr;  // the object whose handler is being called
};
using TouchHandler = std::function<bool(const TouchEvent&)>;

enum class ReferencePoint {
    TopLeft, TopCenter, TopRight, CenterLeft, Center, CenterRight, BottomLeft, BottomCenter, BottomRight
};

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    enum class Kind { Group, Rect, Image, Text, Sprite, TextField, Polygon };

    virtual ~DisplayObject() = default;
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    Kind kind() const { return kind_; }
    Display& display() const { return display_; }
    Group* parent() const { return parent_; }

    float x = 0, y = 0;
    float xScale = 1, yScale = 1;
    float alpha = 1;
    bool isVisible = true;
    // Hit even while fully transparent (alpha 0), e.g. an invisible touch catcher.
    bool isHitTestable = false;
    // Consumes every touch and tap that lands on it.
    bool swallowTouches = false;
    // False: shownTexts() leaves out the texts inside (the on-screen keyboard's key labels, which
    // are not the app's texts); its opaque rectangles still hide the texts behind them.
    bool listsTexts = true;
    float anchorX = 0.5f, anchorY = 0.5f;
    std::string name;  // free label for the object's owner and for dumps
    int tag = 0;       // free number for the object's owner (a row's index, a button's kind)

    void setReferencePoint(ReferencePoint point);
    // Size before scaling, in the parent's points.
    virtual float width() const { return 0; }
    virtual float height() const { return 0; }
    float contentWidth() const;
    float contentHeight() const;

    // This object's own move and scale inside its parent.
    Transform localTransform() const { return {xScale, yScale, x, y}; }
    // From this object's points to content points (every parent applied).
    Transform contentTransform() const;
    // Its box in its own points (anchor applied); a group's is the box of its children.
    virtual Bounds localBounds() const;
    Bounds contentBounds() const { return contentTransform().apply(localBounds()); }
    Point contentToLocal(float cx, float cy) const;
    Point localToContent(float lx, float ly) const { return contentTransform().apply(Point{lx, ly}); }

    // Visible on screen: in the root or overlay, itself and every parent visible, alpha above 0.
    bool isShown() const;
    bool inStage() const;

    void removeSelf();
    void toFront();
    void toBack();

    void setTouchHandler(TouchHandler handler) { touch_ = std::move(handler); }
    // A turn of the mouse wheel (or a touchpad's two-finger scroll) over the object: `notches`
    // of the wheel, positive away from the user (the content moves down, towards its start).
    using WheelHandler = std::function<bool(float notches)>;
    void setWheelHandler(WheelHandler handler) { wheel_ = std::move(handler); }
    bool hasWheelHandler() const { return static_cast<bool>(wheel_); }
    bool dispatchWheel(float notches);
    void setTapHandler(TouchHandler handler) { tap_ = std::move(handler); }
    bool hasTouchHandler() const { return static_cast<bool>(touch_); }
    bool hasTapHandler() const { return static_cast<bool>(tap_); }
    // Calls the handler as the display would (the event's target becomes this object).
    bool dispatchTouch(TouchEvent event);
    bool dispatchTap(TouchEvent event);

    // Keyboard, for objects that take text (the text field).
    virtual void keyboardText(std::string_view) {}
    virtual void keyboardKey(std::string_view) {}
    virtual void keyboardFocusChanged(bool) {}

protected:
    DisplayObject(Kind kind, Display& display) : kind_(kind), display_(display) {}

private:
    friend class Group;
    Kind kind_;
    Display& display_;
    Group* parent_ = nullptr;
    TouchHandler touch_;
    TouchHandler tap_;
    WheelHandler wheel_;
};

using ObjectPtr = std::shared_ptr<DisplayObject>;

class Group : public DisplayObject {
public:
    explicit Group(Display& display) : DisplayObject(Kind::Group, display) {}
    ~Group() override;

    // On top of the others.
    void insert(ObjectPtr child);
    // At `depth` from the back (0 = behind everything), clamped to the number of children. An
    // object already in a group moves here.
    void insert(size_t depth, ObjectPtr child);
    // Takes a child out (its shared pointer lives on where else it is held).
    void remove(DisplayObject* child);
    void removeAll();
    size_t numChildren() const { return children_.size(); }
    DisplayObject* child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
    const std::vector<ObjectPtr>& children() const { return children_; }
    // Depth of `child` from the back, or -1.
    int indexOf(const DisplayObject* child) const;

    float width() const override { return localBounds().width(); }
    float height() const override { return localBounds().height(); }
    Bounds localBounds() const override;

    // Clips the group's drawing and touches to the area that the mask picture lets through
    // (its pixels that are neither black nor transparent), the picture centred at maskX, maskY
    // in the group's points and scaled by maskScaleX/Y. False when the picture cannot be loaded.
    bool setMask(std::string_view imageName, BaseDir dir = BaseDir::Resource);
    // Clips to a box in the group's points, without a picture.
    void setMaskBox(const Bounds& box);
    void clearMask();
    bool hasMask() const { return maskBox_.has_value(); }
    // The clipping box in the group's points.
    std::optional<Bounds> maskBounds() const;
    float maskX = 0, maskY = 0, maskScaleX = 1, maskScaleY = 1;

    // A cached layer: the renderer draws the children once into a picture of their own, filled
    // with `background` first, and later frames copy that picture (opaque), shifted as the group
    // moves. The children are drawn again only when the layer's stamp changes (any insert or
    // removal among the children does it; markLayerChanged() after a child was changed in place),
    // when the group's scale changes, or when a move shows what the picture does not hold. For a
    // layer of many shapes under things that move over it (a plan under its markers). Nothing
    // turns caching off.
    void cacheAsLayer(Color background);
    // While the stamp stays, a change of scale alone copies the picture scaled (coarser, or
    // blurred, until the owner marks the layer changed), so long as it covers what is shown: for
    // a pinch in progress.
    bool layerCopiesScaled = false;
    const std::optional<Color>& layerBackground() const { return layerBackground_; }
    void markLayerChanged();
    uint64_t layerStamp() const { return layerStamp_; }

private:
    std::vector<ObjectPtr> children_;
    std::optional<Bounds> maskBox_;  // relative to the mask's centre, before mask scale
    std::optional<Color> layerBackground_;
    uint64_t layerStamp_ = 0;  // unique in the display: a new group never matches an old picture
};

class Rect : public DisplayObject {
public:
    Rect(Display& display, float w, float h) : DisplayObject(Kind::Rect, display), w_(w), h_(h) {}
    float width() const override { return w_; }
    float height() const override { return h_; }
    void setSize(float w, float h) { w_ = w; h_ = h; }
    void setFillColor(Color c) { fill = c; }
    void setStrokeColor(Color c) { stroke = c; }
    Color fill{255, 255, 255, 255};
    Color stroke{0, 0, 0, 255};
    float strokeWidth = 0;  // drawn inside the edge

private:
    float w_, h_;
};

// A convex polygon filled with one colour, through points in its own coordinates (no anchor:
// the points are where they are drawn, relative to x, y).
class Polygon : public DisplayObject {
public:
    Polygon(Display& display, std::vector<Point> points, std::vector<int> triangles = {})
        : DisplayObject(Kind::Polygon, display), points_(std::move(points)), triangles_(std::move(triangles)) {}
    const std::vector<Point>& points() const { return points_; }
    // Three point indices a triangle; empty: the points are a convex polygon, drawn as a fan.
    const std::vector<int>& triangles() const { return triangles_; }
    float width() const override { return localBounds().width(); }
    float height() const override { return localBounds().height(); }
    Bounds localBounds() const override;
    void setFillColor(Color c) { fill = c; }
    Color fill{255, 255, 255, 255};

private:
    std::vector<Point> points_;
    std::vector<int> triangles_;
};

class Image : public DisplayObject {
public:
    Image(Display& display, std::shared_ptr<ImageData> data, float w, float h)
        : DisplayObject(Kind::Image, display), data_(std::move(data)), w_(w), h_(h) {}
    float width() const override { return w_; }
    float height() const override { return h_; }
    void setSize(float w, float h) { w_ = w; h_ = h; }
    // The decoded picture; null when the file could not be loaded (then nothing is drawn).
    const std::shared_ptr<ImageData>& data() const { return data_; }
    bool loaded() const { return data_ != nullptr; }
    // Draws only this part of the picture (in its pixels), for sprite frames, at `placement` in
    // the image's own unanchored points (0, 0 to width, height; the whole box when absent).
    void setSourceBox(std::optional<Bounds> box, std::optional<Bounds> placement = std::nullopt) {
        source_ = box;
        placement_ = placement;
    }
    const std::optional<Bounds>& sourceBox() const { return source_; }
    const std::optional<Bounds>& placement() const { return placement_; }

protected:
    std::shared_ptr<ImageData> data_;
    float w_, h_;
    std::optional<Bounds> source_, placement_;
};

class Text : public DisplayObject {
public:
    Text(Display& display, std::string text, std::string font, float size);
    const std::string& text() const { return text_; }
    void setText(std::string text);
    const std::string& font() const { return font_; }
    float size() const { return size_; }
    void setFont(std::string font, float size);
    void setFillColor(Color c) { color = c; }
    Color color{255, 255, 255, 255};
    float width() const override { return measured().width; }
    float height() const override { return measured().height; }

private:
    void remeasure() const;
    // The measurement, taken afresh when the fonts changed since (the fallback face arrived).
    const TextSize& measured() const;
    std::string text_, font_;
    float size_;
    mutable TextSize measured_;
    mutable uint64_t measuredGeneration_ = 0;
};

// A text shown on screen, as the driver and dumps see it.
struct ShownText {
    std::string text;
    Bounds bounds;  // content points
    const Text* object = nullptr;
};

class Display {
public:
    static constexpr float kContentWidth = 480;
    static constexpr float kContentHeight = 800;
    static constexpr float kTapSlop = 10;  // points a tap may wander

    Display(Clock& clock, Fonts& fonts, Images& images, Console& console);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // The app's layers (the shell fills it) and, above it, the platform's own overlays (alerts,
    // activity indicator, web pop-up).
    Group& root() { return *root_; }
    Group& overlay() { return *overlay_; }
    const std::shared_ptr<Group>& rootPtr() { return root_; }
    const std::shared_ptr<Group>& overlayPtr() { return overlay_; }

    std::shared_ptr<Group> newGroup();
    // A rectangle of w x h, its centre at 0, 0.
    std::shared_ptr<Rect> newRect(float w, float h);
    // A convex polygon through the points (see Polygon).
    std::shared_ptr<Polygon> newPolygon(std::vector<Point> points);
    // A shape of any outline, given as triangles over its points (three indices each), drawn in
    // one fill.
    std::shared_ptr<Polygon> newMesh(std::vector<Point> points, std::vector<int> triangles);
    // A picture at its own size; a missing file gives an image of size 0 that draws nothing.
    std::shared_ptr<Image> newImage(std::string_view name, BaseDir dir = BaseDir::Resource);
    // A picture scaled to w x h.
    std::shared_ptr<Image> newImageRect(std::string_view name, BaseDir dir, float w, float h);
    std::shared_ptr<Text> newText(std::string text, std::string font = Fonts::kSystemFont, float size = 20);

    TextSize measureText(std::string_view text, std::string_view font, float size) {
        return fonts_.measure(text, font, size);
    }

    // --- Touch input (from the window or the driver), content points -------------------------
    void touch(std::string_view phase, int touchId, float x, float y);
    // Ends every touch in progress with "cancelled" (the window lost the pointer).
    void cancelTouches();
    // Sends the later phases of `touchId` to `object` alone; null releases the touch.
    void setFocus(DisplayObject* object, int touchId = 0);
    DisplayObject* focus(int touchId = 0) const;
    // The mouse wheel over x, y goes front to back to what a touch there would reach: the first
    // hit object with a wheel handler that returns true takes it, and an object that takes
    // touches without a wheel handler (a pop-up's backdrop, a button) ends the search.
    void wheel(float x, float y, float notches);
    // Where the wheel turn being delivered happened (content points), for a handler that zooms
    // about the pointer.
    Point wheelPoint() const { return wheelPoint_; }
    // What a touch at x, y would reach, front to back (groups after their hit children).
    std::vector<DisplayObject*> hitTest(float x, float y) const;

    // --- Keyboard -------------------------------------------------------------------------------
    // Key events ("down"/"up", a key name such as "back", "enter", "deleteBack") go to the object
    // holding the keyboard focus when there is one (for "back": it hides the keyboard, and the
    // key goes no further), otherwise to the key handler (the app's). The "up" of a key whose
    // "down" went to the focused object goes nowhere else, even when the focus has gone since
    // (Return that closed a pop-up does not press anything beneath). True when consumed.
    bool key(std::string_view phase, std::string_view keyName);
    void setKeyHandler(std::function<bool(const std::string& phase, const std::string& keyName)> handler) {
        keyHandler_ = std::move(handler);
    }
    // Typed text goes to the object with the keyboard focus (nothing when none has it).
    void textInput(std::string_view utf8);
    void setKeyboardFocus(DisplayObject* object);
    DisplayObject* keyboardFocus() const;

    // --- Reading the screen -----------------------------------------------------------------------
    // Every text shown inside the content area, back to front; texts that an opaque rectangle
    // in front covers whole are left out.
    std::vector<ShownText> shownTexts() const;

    // --- Drawing only on change -------------------------------------------------------------------
    // A main loop that draws only when something changed runs a frame when the clock wants one
    // or frameWanted() says so, calls frameDone() after it, and draws when needsDrawing() says
    // so (then markDrawn()). A change is any difference in what is shown: every shown object's
    // place, size, opacity, visibility, picture or sprite frame, text, font, colour and mask, and
    // the order of the objects; hidden subtrees count only as hidden. Input (touches, keys,
    // typed text) asks for a frame by itself, so that its effect is drawn at once; a frame that
    // changed what is shown is followed by one more, so that listeners which follow others (a
    // list's shown rows, its header) run on where the others ended. FrameSchedule
    // (platform/FrameSchedule.h) puts this together with the clock's timers for a main loop.
    //
    // Something outside the scene changed (a lifecycle event): run a frame soon.
    void requestFrame() { frameRequested_ = true; }
    // The output must be drawn again although the scene did not change (resized, exposed).
    void requestRedraw() { frameRequested_ = redrawRequested_ = true; }
    bool frameWanted() const { return frameRequested_ || changedLastFrame_; }
    // Notes what a frame that has just run left on the screen.
    void frameDone();
    bool needsDrawing() const { return redrawRequested_ || frameSignature_ != drawnSignature_; }
    void markDrawn();
    // A digest of everything that decides how the screen looks.
    uint64_t sceneSignature() const;

    // A number no cached layer of this display had before (Group::markLayerChanged).
    uint64_t newLayerStamp() { return ++layerStamps_; }

    Clock& clock() { return clock_; }
    Images& images() { return images_; }
    Fonts& fonts() { return fonts_; }
    Console& console() { return console_; }

    // Called every frame with the frame's time (sprites register here).
    using FrameHook = std::function<void(int64_t nowMs)>;
    int addFrameHook(FrameHook hook) { return clock_.addFrameListener(std::move(hook)); }
    void removeFrameHook(int id) { clock_.removeFrameListener(id); }

private:
    Point wheelPoint_;
    struct ActiveTouch {
        int id;
        float xStart, yStart;
        bool moved = false;  // wandered beyond the tap slop
        std::weak_ptr<DisplayObject> focus;
    };
    ActiveTouch* active(int id);
    void hitTestInto(const DisplayObject& object, const Transform& parent, float parentAlpha,
                     float x, float y, std::vector<DisplayObject*>& out) const;

    Clock& clock_;
    Fonts& fonts_;
    Images& images_;
    Console& console_;
    std::shared_ptr<Group> stage_;
    std::shared_ptr<Group> root_;
    std::shared_ptr<Group> overlay_;
    std::vector<ActiveTouch> touches_;
    std::weak_ptr<DisplayObject> keyboardFocus_;
    std::vector<std::string> swallowUp_;  // keys whose "down" the keyboard focus took
    std::function<bool(const std::string&, const std::string&)> keyHandler_;
    bool frameRequested_ = true, redrawRequested_ = true, changedLastFrame_ = false;
    uint64_t frameSignature_ = 0, drawnSignature_ = 0;
    uint64_t layerStamps_ = 0;
};

}  // namespace quellon
