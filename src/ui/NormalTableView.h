#pragma once
// The scrolling list: a vertical stack of rows drawn by the caller's row builder, optionally
// grouped under category headers that stick to the top edge while their rows scroll. A drag
// scrolls, a released drag glides on with friction and bounces back past either end, and a
// short touch that stays on one row is a tap. A drag or the wheel on a header moves the list
// as on a row; a touch there is no tap and does not reach a row the header covers.
//
// One design, three variants (each an App member of its own):
//   normalTableView            every screen's list
//   normalTableViewForMenu     the slide menu's list: small headers that scroll with their rows
//   normalTableViewForSelector the product selector's list: a tap toggles the selection of a
//                              row, at most two rows selected
//
// A variant drives one list at a time, the one it built last: its motion state (velocity,
// press, loops) is held once per variant. The list does not clip itself; screens put it into a
// masked container.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/Value.h"
#include "ui/ListMotion.h"

namespace quellon {

class Clock;
class Console;
class Transition;
class NormalTableView;

enum class TableVariant { Main, Menu, Selector };

// One line of a list: its record, its two background images and the builder's object.
class ListRow : public Group {
public:
    explicit ListRow(Display& display) : Group(display) {}

    int id = 0;  // 1-based index of its record in `data`
    Row data;
    std::function<bool(const TouchEvent&)> onRelease;
    double top = 0;
    double bottom = 0;
    bool in_table = false;  // selector variant: selected when the current touch began
    // False while the builder's object waits for the row to come near the screen (a list
    // built with `buildRowsWhenShown`).
    bool built = false;

    std::shared_ptr<Image> defaultImage;  // null without a `default` image
    std::shared_ptr<Image> overImage;     // null without an `over` image

    // The row an onRelease event is about.
    static ListRow* from(const TouchEvent& event) { return dynamic_cast<ListRow*>(event.target); }

    // Shows the pressed (true) or the resting (false) background.
    void showOver(bool over);
};

// A category header: background, shadow and name.
class ListHeader : public Group {
public:
    explicit ListHeader(Display& display) : Group(display) {}
    std::string category;
    double yInit = 0;  // its y inside the list as built
};

struct ListParams {
    Rows data;                     // in the order in which they are listed under their category
    std::string defaultImage;      // resting background of each row; empty: none
    std::string overImage;         // pressed background; empty: no highlight
    std::function<bool(const TouchEvent&)> onRelease;  // a tapped row; the event's target is the row
    double top = 20;               // y of the list's upper edge and of its start position
    double bottom = 48;            // height kept free at the bottom of the content area
    std::string cat;               // field holding the category; empty: no categories
    // Category names in display order, brought into line with the records in place; null: an
    // empty list of names.
    std::vector<std::string>* order = nullptr;
    std::string categoryBackground;  // header background; empty: a translucent dark bar
    std::function<ObjectPtr(const Row&)> callback;  // the row builder
    // The builder's objects lie within the row's resting background (`defaultImage`), so every
    // row is as high as that picture before its object is built: each row's object is then
    // built when the row first comes near the screen, and a long list costs the rows shown,
    // not all of them. False (or without a background): every row is built at once.
    bool buildRowsWhenShown = false;
};

// A list: a group whose y is the scroll position (`top` shows its start).
class ListView : public Group {
public:
    ListView(Display& display, NormalTableView& owner) : Group(display), owner_(owner) {}

    double top = 20;
    double bottom = 48;
    std::vector<std::shared_ptr<ListHeader>> c;  // the headers, in display order
    double viewPortHeight = 0;  // the content's height when built
    int tween = 0;              // the running bounce, 0 when none
    double yVal = 0;            // the target of scrollTo

    // Moves the list to `y`: at once when `y` lies above (a smaller y), else downwards at 2
    // points per millisecond, landing exactly on it.
    void scrollTo(double y);
    // Prints "tableView cleanUp", stops the variant's loops and removes every child; the list
    // group itself stays, empty.
    void cleanUp();
    // Stops the variant's loops and a running bounce and detaches the rows' and headers' touch
    // handling; they stay on screen. The menu variant's list is never released: there it does nothing.
    void clearRuntime();

    // Selector variant: the selection (0 to 2 rows), the selection list itself, and emptying it.
    size_t getSelectedCount() const;
    const std::vector<std::shared_ptr<ListRow>>& getSelectedObject() const;
    void clearSelectedObject();

    // The rows in record order.
    const std::vector<std::shared_ptr<ListRow>>& rows() const { return rows_; }

    // Rows far from the screen are hidden, so that drawing a frame costs the rows on screen
    // only: every row within one screen height above or below the content area is shown (and
    // built, if it waited for that). The list keeps this up to date as it moves (and checks
    // every frame, for moves made from outside, such as a screen's own animation of `y`).
    static constexpr float kShownMargin = 800;
    void updateShownRows();
    NormalTableView& owner() const { return owner_; }

private:
    friend class NormalTableView;
    // Puts the builder's object into a row not built yet.
    void buildRow(ListRow& row);
    void detachTouches();

    NormalTableView& owner_;
    std::vector<std::shared_ptr<ListRow>> rows_;
    std::function<ObjectPtr(const Row&)> buildLater_;  // the builder of rows not built yet
    // The rows in display order (top to bottom) with their bottoms, and the range shown.
    std::vector<ListRow*> stack_;
    std::vector<float> stackBottoms_;
    size_t shownFrom_ = 0, shownTo_ = 0;
    std::vector<size_t> shownHeaders_;
    float shownForY_ = 0;
    bool shownKnown_ = false;
    // The headers' places as built, and the headers placed on the last frame (those about the
    // top edge), for the per-frame header loop.
    std::vector<listmotion::HeaderPlace> headerPlaces_;
    size_t placedFrom_ = 0, placedTo_ = 0;
};

// The group a screen's list lies in: it draws and takes touches only from `top` down to the
// bottom of the content area, so rows scrolled up pass under the navigation bar unseen.
std::shared_ptr<Group> newListArea(Display& display, float top);

class NormalTableView {
public:
    // The clock runs the scrolling and the row pictures' timers, the tweens the slides.
    NormalTableView(Display& display, Clock& clock, Transition& transition, Console& console, TableVariant variant);
    ~NormalTableView();
    NormalTableView(const NormalTableView&) = delete;
    NormalTableView& operator=(const NormalTableView&) = delete;

    // Builds the list and makes it this variant's current list.
    std::shared_ptr<ListView> newList(ListParams params);

    TableVariant variant() const { return variant_; }
    float headerFontSize() const { return variant_ == TableVariant::Menu ? 16.f : 26.f; }
    bool stickyHeaders() const { return variant_ != TableVariant::Menu; }

    // Selector variant: adds a row to the selection, first dropping the oldest when two are
    // selected already; returns the dropped row. popTarget takes a row out of it.
    std::shared_ptr<ListRow> pushSelected(const std::shared_ptr<ListRow>& row);
    void popTarget(const ListRow* row);
    const std::vector<std::shared_ptr<ListRow>>& selected() const { return selected_; }
    void clearSelected() { selected_.clear(); }

    // The list built last, while it exists.
    std::shared_ptr<ListView> currentList() const { return current_.lock(); }
    double velocity() const { return velocity_; }
    bool isMoved() const { return isMoved_; }
    // True while the glide after a release runs.
    bool gliding() const { return momentumListener_ != 0; }

    // Stops the sampling, momentum, highlight and header loops.
    void stopLoops();

private:
    friend class ListView;
    std::shared_ptr<ListRow> newListItem(ListView& list, const ListParams& params, Row record, int id, bool buildNow);
    float fittingHeaderSize(const std::string& category, float size);
    std::shared_ptr<ListHeader> newHeader(const ListParams& params, const std::string& category);
    bool newListItemHandler(const TouchEvent& event);
    bool headerHandler(const TouchEvent& event);
    // The finger's part shared by rows and headers: the press that stops any motion and takes
    // the touch, whether a later phase is the pressing object's, the drag, and the release
    // that starts the glide.
    void pressList(ListView& list, DisplayObject& pressed, const TouchEvent& event);
    bool holdsList(const DisplayObject& pressed, const TouchEvent& event) const;
    void dragList(ListView& list, const TouchEvent& event);
    void releaseList(const TouchEvent& event);
    // The mouse wheel flicks the list: it glides, slows down and bounces at its ends as after
    // a finger's flick.
    bool wheelList(float notches);
    // The headers follow the list, and the rows and headers far from the screen are hidden.
    void moveCat(ListView& list);
    void placeHeaders(ListView& list);
    void trackVelocity(int64_t now);
    void scrollList(int64_t now);
    void bounceTo(const std::shared_ptr<ListView>& list, double target);
    void startHeaderLoop();
    void stopHeaderLoop();
    void stopMomentum();
    void disarmHighlight();
    void scrollTo(const std::shared_ptr<ListView>& list, double y);
    void onScrollTo(int64_t now);
    bool isSelected(const ListRow* row) const;

    Display& display_;
    Clock& clock_;
    Transition& transition_;
    Console& console_;
    TableVariant variant_;

    // Motion state, shared by every list of the variant.
    std::weak_ptr<ListView> current_;
    double velocity_ = 0;
    double lastSampleY_ = 0;
    int64_t momentumClock_ = 0;
    int64_t sampleClock_ = 0;
    std::weak_ptr<ListRow> highlightRow_;
    bool isMoved_ = false;
    double pressY_ = 0;
    double previousY_ = 0;
    double dragListHeight_ = 0;  // the list's height at the press, for the ends during the drag
    std::weak_ptr<DisplayObject> pressed_;  // the row or header the finger holding the list pressed

    int sampleListener_ = 0;
    int momentumListener_ = 0;
    int highlightListener_ = 0;
    int headerListener_ = 0;
    int scrollToListener_ = 0;
    int shownRowsListener_ = 0;  // keeps the current list's shown rows in line with its place
    std::weak_ptr<ListView> scrollToList_;
    int64_t scrollToClock_ = 0;

    std::vector<std::shared_ptr<ListRow>> selected_;  // selector variant, oldest first
};

}  // namespace quellon
