/*
 * Builds scrolling lists from records and moves them by finger, wheel, bounce or a programmed
 * scroll. newList stacks headers and rows at fixed places inside one group, so scrolling means
 * changing that group's y. Touch and wheel handlers write motion state held in the view rather
 * than in the list, and clock listeners turn it into new y values frame by frame. After a move,
 * moveCat places the sticky headers and then refreshes which rows are visible. The view refers to
 * its current list weakly, so frame callbacks lock that pointer first, and a listener id of 0
 * means that loop is not running.
 */
#include "ui/NormalTableView.h"

#include <algorithm>
#include <map>

#include "platform/Clock.h"
#include "platform/Console.h"
#include "platform/Transition.h"
#include "ui/ListMotion.h"

namespace quellon {

namespace {
// The content area is letterboxed: the visible width equals the content width, so rows need
// no sideways shift.
constexpr float kVisibleWidthShortfall = 0;
constexpr float kHeaderTextInset = 10;
constexpr float kHeaderTextWidth = Display::kContentWidth - 2 * kHeaderTextInset;
constexpr float kHeaderMinFontSize = 18;
const Color kHeaderBarColor{0, 0, 0, 160};
const Color kHeaderTextColor{255, 255, 255, 255};
const Color kHeaderShadowColor{0, 0, 0, 200};
}  // namespace

// A row without an over image keeps its resting background whatever is asked, so such a row never
// ends up with both pictures hidden.
void ListRow::showOver(bool over) {
    if (!overImage) return;
    overImage->isVisible = over;
    if (defaultImage) defaultImage->isVisible = !over;
}

// --- ListView -----------------------------------------------------------------------------

void ListView::scrollTo(double y) { owner_.scrollTo(std::static_pointer_cast<ListView>(shared_from_this()), y); }

void ListView::cleanUp() {
    owner_.console_.print("tableView cleanUp");
    owner_.stopLoops();
    // Has to run before rows_ and c are emptied, since it walks both to drop the handlers.
    detachTouches();
    removeAll();
    rows_.clear();
    c.clear();
    headerPlaces_.clear();
    // The cleared state must suit the shown-rows listener, which may still call updateShownRows on
    // this empty list. With no rows, no headers and shownKnown_ false, that call finds nothing to
    // index.
    placedFrom_ = placedTo_ = 0;
    stack_.clear();
    stackBottoms_.clear();
    shownHeaders_.clear();
    shownKnown_ = false;
    buildLater_ = nullptr;
}

void ListView::clearRuntime() {
    if (owner_.variant() == TableVariant::Menu) return;
    owner_.stopLoops();
    if (tween) owner_.transition_.cancel(tween);
    tween = 0;
    detachTouches();
}

// The handlers capture the view, not the list. Once they are gone, a row or header that stays on
// screen no longer calls into the view.
void ListView::detachTouches() {
    for (auto& row : rows_) row->setTouchHandler(nullptr), row->setWheelHandler(nullptr);
    for (auto& header : c) header->setTouchHandler(nullptr), header->setWheelHandler(nullptr);
    setWheelHandler(nullptr);
}

void ListView::updateShownRows() {
    // Measured in content coordinates, so a move of a parent group counts as well as a change of
    // the list's own y.
    const float originY = localToContent(0, 0).y;
    if (shownKnown_ && originY == shownForY_) return;
    // Rows whose bottom lies below `from` and whose top lies above `to`, in list points.
    const float from = -kShownMargin - originY;
    const float to = Display::kContentHeight + kShownMargin - originY;
    // Binary search for the first row whose bottom lies beyond `from`; it relies on stackBottoms_
    // ascending. With originY at -3000, `from` is 2200, and for rows 100 high the first bottom
    // past it is 2300, so `first` is 22.
    const size_t first = static_cast<size_t>(
        std::upper_bound(stackBottoms_.begin(), stackBottoms_.end(), from) - stackBottoms_.begin());
    size_t last = first;
    while (last < stack_.size() && stack_[last]->y < to) ++last;
    // On the first pass every row counts as shown before, so all those outside the new range get
    // hidden. Later only the previous range is looked at: going from rows 0 to 29 to rows 5 to 34
    // hides 0 to 4. Both ranges exclude their end.
    const size_t oldFrom = shownKnown_ ? shownFrom_ : 0;
    const size_t oldTo = shownKnown_ ? shownTo_ : stack_.size();
    for (size_t i = oldFrom; i < oldTo; ++i)
        if (i < first || i >= last) stack_[i]->isVisible = false;
    for (size_t i = first; i < last; ++i) {
        stack_[i]->isVisible = true;
        if (!stack_[i]->built) buildRow(*stack_[i]);
    }
    shownFrom_ = first;
    shownTo_ = last;

    // Headers: those resting in the same band, and those placed about the top edge.
    std::vector<size_t> headers;
    // Placed headers may be far from their yInit, so they are taken by index instead of by place.
    // The placed range includes its end and is 0 to 0 even in a list without headers, hence the
    // test against c.size().
    for (size_t i = placedFrom_; i <= placedTo_ && i < c.size(); ++i) headers.push_back(i);
    auto firstHeader = std::partition_point(headerPlaces_.begin(), headerPlaces_.end(), [&](auto& place) {
        return place.yInit + place.height <= from;
    });
    // Headers resting in the band are found by their built places, which ascend like the rows.
    // Those in the placed range are already listed and are skipped, so no index occurs twice.
    for (size_t i = static_cast<size_t>(firstHeader - headerPlaces_.begin());
         i < headerPlaces_.size() && headerPlaces_[i].yInit < to; ++i)
        if (i < placedFrom_ || i > placedTo_) headers.push_back(i);
    if (!shownKnown_)
        for (auto& header : c) header->isVisible = false;
    // Hiding the old set before showing the new one matters: a header in both sets has to end up
    // visible.
    for (size_t i : shownHeaders_) c[i]->isVisible = false;
    for (size_t i : headers) c[i]->isVisible = true;
    shownHeaders_ = std::move(headers);
    shownForY_ = originY;
    shownKnown_ = true;
}

// The mark is set before the builder is called, so a builder that leads back into updateShownRows
// does not build the same row twice, and one that returns null is not asked again on later frames.
void ListView::buildRow(ListRow& row) {
    row.built = true;
    if (!buildLater_) return;
    if (ObjectPtr shown = buildLater_(row.data)) row.insert(shown);
}

// The selection lives in the view, so these three methods act on the whole variant. Building
// another list does not empty it, and selected rows are kept alive by it until they are popped,
// pushed out or cleared.
size_t ListView::getSelectedCount() const { return owner_.selected().size(); }
const std::vector<std::shared_ptr<ListRow>>& ListView::getSelectedObject() const { return owner_.selected(); }
void ListView::clearSelectedObject() { owner_.clearSelected(); }

// --- NormalTableView ----------------------------------------------------------------------

std::shared_ptr<Group> newListArea(Display& display, float top) {
    auto area = display.newGroup();
    area->setMaskBox({0, top, Display::kContentWidth, Display::kContentHeight});
    return area;
}

NormalTableView::NormalTableView(Display& display, Clock& clock, Transition& transition, Console& console,
                                 TableVariant variant)
    : display_(display), clock_(clock), transition_(transition), console_(console), variant_(variant) {}

// The frame listeners capture this object, so they all have to be removed before it goes.
// stopLoops covers four of them; the scrollTo and shown-rows listeners are removed here.
NormalTableView::~NormalTableView() {
    stopLoops();
    if (scrollToListener_) clock_.removeFrameListener(scrollToListener_);
    if (shownRowsListener_) clock_.removeFrameListener(shownRowsListener_);
}

std::shared_ptr<ListView> NormalTableView::newList(ListParams params) {
    // The list holds a reference to this view and its handlers capture it, so the view must
    // outlive any use of the list.
    auto list = std::make_shared<ListView>(display_, *this);
    list->top = params.top;
    list->bottom = params.bottom;
    std::vector<std::string> noOrder;
    std::vector<std::string>& order = params.order ? *params.order : noOrder;

    // Categories in the order in which the records bring them up; a record without one belongs
    // to none.
    std::vector<std::string> collected;
    std::map<std::string, std::vector<int>> recordsOf;
    if (!params.cat.empty()) {
        // Comparing with the previous category only skips runs of equal values; a name that
        // returns later is collected again and dropped by the find below. Categories A, A, B, A
        // collect as A, B, A. With an empty order the result is A, B; with an order of B, Z it
        // becomes B, A, because Z has no records.
        Value previous(0);
        for (size_t i = 0; i < params.data.size(); ++i) {
            const Value& category = params.data[i].get(params.cat);
            if (category.isNull()) continue;
            if (!(category == previous)) collected.push_back(category.text());
            previous = category;
            recordsOf[category.text()].push_back(static_cast<int>(i));
        }
        std::erase_if(order, [&](const std::string& name) { return recordsOf.count(name) == 0; });
        for (const std::string& name : collected)
            if (std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
    }
    // If not one record has a category, the list falls back to a plain stack of all records.
    // Otherwise rows are placed through recordsOf only, so a record with a null category gets no
    // row.
    const bool grouped = !recordsOf.empty();
    // Late building needs the background image, because it alone gives an unbuilt row the height
    // from which the rows below it are placed.
    const bool buildLater = params.buildRowsWhenShown && !params.defaultImage.empty() && params.callback;
    if (buildLater) list->buildLater_ = params.callback;

    double stackTop = 0;
    list->rows_.reserve(params.data.size());
    list->stack_.reserve(params.data.size());
    list->stackBottoms_.reserve(params.data.size());
    // Moves the record out of params.data, so an index may be placed only once. Rows stack without
    // gaps: after a header 39 high, a row 100 high gets y 39 and bottom 139, and the next one
    // starts at 139.
    auto placeRow = [&](int index) {
        auto row = newListItem(*list, params, std::move(params.data[static_cast<size_t>(index)]), index + 1,
                               !buildLater);
        row->x = kVisibleWidthShortfall / 2;
        row->y = static_cast<float>(stackTop);
        stackTop += row->height();
        list->rows_.push_back(row);
        // stack_ holds plain pointers in display order; rows_ owns the rows and may be sorted
        // differently without disturbing them.
        list->stack_.push_back(row.get());
        list->stackBottoms_.push_back(static_cast<float>(stackTop));
    };
    if (grouped) {
        for (const std::string& category : order) {
            auto header = newHeader(params, category);
            header->y = static_cast<float>(stackTop);
            header->yInit = stackTop;
            stackTop += header->height();
            list->c.push_back(header);
            list->headerPlaces_.push_back({header->yInit, header->height()});
            // The name always has an entry here: names without records were erased from the order,
            // and the added ones came from records.
            for (int index : recordsOf[category]) placeRow(index);
        }
        // Rows came out grouped by category; keep `rows()` in record order.
        std::sort(list->rows_.begin(), list->rows_.end(), [](auto& a, auto& b) { return a->id < b->id; });
    } else {
        for (size_t i = 0; i < params.data.size(); ++i) placeRow(static_cast<int>(i));
    }
    // Back to front: each row behind the rows above it, the headers in front of every row.
    for (auto row = list->stack_.rbegin(); row != list->stack_.rend(); ++row) list->insert((*row)->shared_from_this());
    for (auto& header : list->c) list->insert(header);

    list->y = static_cast<float>(params.top);
    // The glide and the wheel work out the lower end from this height, measured once all rows and
    // headers are in.
    list->viewPortHeight = list->numChildren() ? list->localBounds().height() : 0;
    // Only a weak reference is kept, so the caller must hold the returned pointer for the list to
    // live. An earlier list may still exist, but touches on its rows now act on this one's motion.
    current_ = list;
    list->updateShownRows();
    list->setWheelHandler([this](float notches) { return wheelList(notches); });  // between the rows
    // One listener serves every list of the variant, since it looks up current_ on each call.
    // stopLoops leaves it running, so rows still appear when a screen moves the list itself.
    if (!shownRowsListener_) {
        shownRowsListener_ = clock_.addFrameListener(
            [this](int64_t) {
                if (auto current = current_.lock()) current->updateShownRows();
            },
            Clock::never);
    }
    return list;
}

std::shared_ptr<ListRow> NormalTableView::newListItem(ListView& list, const ListParams& params, Row record, int id,
                                                      bool buildNow) {
    auto row = std::make_shared<ListRow>(display_);
    auto placeImage = [&](const std::string& name) {
        auto image = display_.newImage(name);
        image->setReferencePoint(ReferencePoint::TopLeft);
        image->x = -kVisibleWidthShortfall;
        image->y = 0;
        row->insert(image);
        return image;
    };
    if (!params.defaultImage.empty()) row->defaultImage = placeImage(params.defaultImage);
    if (!params.overImage.empty()) {
        row->overImage = placeImage(params.overImage);
        row->overImage->isVisible = false;
    }
    row->id = id;
    // Must be set before the builder runs, because the builder is given the row's own copy of the
    // record.
    row->data = std::move(record);
    row->onRelease = params.onRelease;
    row->top = list.top;
    row->bottom = list.bottom;
    // Marking the row built also keeps updateShownRows from calling buildRow on it later.
    if (buildNow) {
        row->built = true;
        if (params.callback) {
            if (ObjectPtr shown = params.callback(row->data)) row->insert(shown);
        }
    }
    row->setTouchHandler([this](const TouchEvent& event) { return newListItemHandler(event); });
    row->setWheelHandler([this](float notches) { return wheelList(notches); });
    return row;
}

// A heading as long as a product's name would run off the right edge: it is set smaller, down
// to a legible size, and beyond that narrowed to the width of the screen.
float NormalTableView::fittingHeaderSize(const std::string& category, float size) {
    auto probe = display_.newText(category, Fonts::kSystemFontBold, size);
    // Shrinks one point at a time, from 26 down to 18 at the lowest. The menu variant's size of 16
    // is already under that limit, so its names keep their size and can only be narrowed.
    while (probe->width() > kHeaderTextWidth && size > kHeaderMinFontSize) {
        size -= 1;
        probe->setFont(Fonts::kSystemFontBold, size);
    }
    return size;
}

std::shared_ptr<ListHeader> NormalTableView::newHeader(const ListParams& params, const std::string& category) {
    auto header = std::make_shared<ListHeader>(display_);
    header->category = category;
    const float size = headerFontSize();
    // Gives 39 for size 26 and 24 for the menu's 16. A background picture with a height of its own
    // replaces this value, and the name is then centred on the picture.
    float height = size * 1.5f;
    if (!params.categoryBackground.empty()) {
        auto background = display_.newImage(params.categoryBackground);
        background->setReferencePoint(ReferencePoint::TopLeft);
        header->insert(background);
        if (background->height() > 0) height = background->height();
    } else {
        auto bar = display_.newRect(Display::kContentWidth, height);
        bar->setReferencePoint(ReferencePoint::TopLeft);
        bar->setFillColor(kHeaderBarColor);
        header->insert(bar);
    }
    const float nameSize = fittingHeaderSize(category, size);
    auto addName = [&](float dx, float dy, Color color) {
        auto text = display_.newText(category, Fonts::kSystemFontBold, nameSize);
        // A name still 1.25 times too wide at the smallest size gets an xScale of 0.8. The left
        // reference point keeps its start at the inset.
        if (text->width() > kHeaderTextWidth) text->xScale = kHeaderTextWidth / text->width();
        text->setReferencePoint(ReferencePoint::CenterLeft);
        text->x = kHeaderTextInset + dx;
        text->y = height / 2 + dy;
        text->setFillColor(color);
        header->insert(text);
    };
    // The shadow goes in first, one point right and down, so that the name is drawn over it.
    addName(1, 1, kHeaderShadowColor);
    addName(0, 0, kHeaderTextColor);
    header->setTouchHandler([this](const TouchEvent& event) { return headerHandler(event); });
    header->setWheelHandler([this](float notches) { return wheelList(notches); });
    return header;
}

// Compares the row object itself, so two rows with equal records are selected independently.
bool NormalTableView::isSelected(const ListRow* row) const {
    return std::any_of(selected_.begin(), selected_.end(), [row](auto& r) { return r.get() == row; });
}

// The press takes the touch, and later phases count only while this row still holds it. The return
// value is true except after a tap, where onRelease decides it.
bool NormalTableView::newListItemHandler(const TouchEvent& event) {
    console_.print("touch: " + event.phase);
    auto* rawRow = dynamic_cast<ListRow*>(event.target);
    auto list = current_.lock();
    if (!rawRow || !list) return true;
    // Hold the row: onRelease may take it off the screen.
    auto row = std::static_pointer_cast<ListRow>(rawRow->shared_from_this());

    if (event.phase == "began") {
        // Comes before the highlight is armed, because pressList disarms any pending highlight.
        pressList(*list, *row, event);
        if (variant_ == TableVariant::Selector) {
            row->showOver(true);
            // Remembers the state at the press, so that a drag starting on a selected row leaves
            // its over image showing.
            row->in_table = isSelected(row.get());
        } else if (row->overImage) {
            highlightRow_ = row;
            // The pressed picture waits for the clock instead of appearing at once, so a drag that
            // begins before then shows no highlight. The listener fires once and removes itself.
            highlightListener_ = clock_.addFrameListener([this](int64_t) {
                console_.print("highlight");
                if (auto highlighted = highlightRow_.lock()) highlighted->showOver(true);
                disarmHighlight();
            });
        }
        return true;
    }

    if (!holdsList(*row, event)) return true;

    if (event.phase == "moved") {
        if (variant_ == TableVariant::Selector) {
            if (!row->in_table) row->showOver(false);
        } else {
            disarmHighlight();
            // Any move hides the pressed picture, even one too short to count as a drag, which can
            // still end as a tap.
            row->showOver(false);
        }
        dragList(*list, event);
        return true;
    }

    if (event.phase != "ended" && event.phase != "cancelled") return true;

    releaseList(event);
    bool result = true;
    const bool tap = row->contentBounds().contains(event.x, event.y) && !isMoved_;
    if (variant_ == TableVariant::Selector) {
        if (tap) {
            if (!isSelected(row.get())) {
                // With A and B selected, a tap on C drops A, the oldest, and A's picture has to be
                // put back here. The selection is updated before onRelease runs, so the callback
                // sees the new state.
                if (auto dropped = pushSelected(row)) dropped->showOver(false);
                row->showOver(true);
            } else {
                popTarget(row.get());
                row->showOver(false);
            }
        } else if (!isSelected(row.get())) {
            row->showOver(false);
        }
    }
    if (tap) {
        // releaseList has just started the glide with the sampled speed; clearing it keeps a tap
        // from carrying the list along.
        velocity_ = 0;
        if (row->onRelease) result = row->onRelease(event);
    }
    display_.setFocus(nullptr, event.id);
    // wheelList ignores the wheel while pressed_ is set, so leaving it set would block the wheel.
    pressed_.reset();
    if (variant_ != TableVariant::Selector) row->showOver(false);
    return result;
}

// A heading moves the list as a row does, but it is no row: it shows no pressed picture, and a
// short touch on it is no tap. It takes the touch, so that the row it may cover (a heading held
// at the top edge) is not touched through it.
bool NormalTableView::headerHandler(const TouchEvent& event) {
    console_.print("touch: " + event.phase);
    auto list = current_.lock();
    if (!event.target || !list) return true;
    DisplayObject& header = *event.target;
    if (event.phase == "began") {
        pressList(*list, header, event);
    } else if (holdsList(header, event)) {
        if (event.phase == "moved") {
            dragList(*list, event);
        } else if (event.phase == "ended" || event.phase == "cancelled") {
            // Unlike a tap on a row, a short touch here keeps the sampled velocity.
            releaseList(event);
            display_.setFocus(nullptr, event.id);
            pressed_.reset();
        }
    }
    return true;
}

void NormalTableView::pressList(ListView& list, DisplayObject& pressed, const TouchEvent& event) {
    Clock& clock = clock_;
    display_.setFocus(&pressed, event.id);
    pressed_ = pressed.weak_from_this();
    pressY_ = previousY_ = event.y;
    velocity_ = 0;
    // A bounce still running would go on writing y against the finger.
    if (list.tween) transition_.cancel(list.tween);
    list.tween = 0;
    stopMomentum();
    disarmHighlight();
    // Measured once per press, so the drag's limits stay put even if rows are built and the bounds
    // change while the finger moves.
    dragListHeight_ = list.localBounds().height();
    startHeaderLoop();
    if (!sampleListener_) {
        // Sampling starts from the current place and time, so the first sample covers only
        // movement since the press.
        lastSampleY_ = list.y;
        sampleClock_ = clock.nowMs();
        sampleListener_ = clock.addFrameListener([this](int64_t now) { trackVelocity(now); });
    }
    isMoved_ = false;
}

// Both tests are needed: the focus ties the touch id to the object, and pressed_ names the object
// pressed last. Once another row or header is pressed, the earlier one no longer moves the list.
bool NormalTableView::holdsList(const DisplayObject& pressed, const TouchEvent& event) const {
    return display_.focus(event.id) == &pressed && pressed_.lock().get() == &pressed;
}

void NormalTableView::dragList(ListView& list, const TouchEvent& event) {
    double step = event.y - previousY_;
    previousY_ = event.y;
    double lower = listmotion::lowerLimit(Display::kContentHeight, dragListHeight_, list.bottom);
    list.y = static_cast<float>(list.y + listmotion::dragStep(list.y, step, list.top, lower));
    moveCat(list);
    // Measured from the press point and never reset during the touch, so dragging away and coming
    // back does not turn into a tap.
    if (!isMoved_ && listmotion::beyondTapSlop(pressY_, event.y, Display::kContentHeight)) {
        isMoved_ = true;
        console_.print("--");
        console_.print(" tableView: IsMoved = true");
    }
}

void NormalTableView::releaseList(const TouchEvent& event) {
    Clock& clock = clock_;
    // The glide's first frame counts its elapsed time from the release event, so event.time and
    // the clock's frame times must share one time base.
    momentumClock_ = event.time;
    // scrollList calls moveCat itself on each frame, so the separate header loop is not needed
    // during the glide.
    stopHeaderLoop();
    // Sampling has to end here, or trackVelocity would go on overwriting the velocity that the
    // glide is slowing down.
    if (sampleListener_) clock.removeFrameListener(sampleListener_);
    sampleListener_ = 0;
    disarmHighlight();
    stopMomentum();
    momentumListener_ = clock.addFrameListener([this](int64_t now) { scrollList(now); });
}

std::shared_ptr<ListRow> NormalTableView::pushSelected(const std::shared_ptr<ListRow>& row) {
    std::shared_ptr<ListRow> dropped;
    if (selected_.size() >= 2) {
        dropped = selected_.front();
        selected_.erase(selected_.begin());
    }
    // Printed after the drop and before the add, so it shows 0 for the first selected row and 1
    // whenever one row stays selected beside the new one.
    console_.print("#selectedItemTable = " + std::to_string(selected_.size()));
    selected_.push_back(row);
    return dropped;
}

void NormalTableView::popTarget(const ListRow* row) {
    std::erase_if(selected_, [row](auto& r) { return r.get() == row; });
}

// Runs on frames rather than on move events, so a finger that rests before lifting is sampled too.
void NormalTableView::trackVelocity(int64_t now) {
    auto list = current_.lock();
    if (!list) return;
    velocity_ = listmotion::sampledVelocity(list->y, lastSampleY_, now - sampleClock_, velocity_);
    lastSampleY_ = list->y;
    sampleClock_ = now;
}

void NormalTableView::scrollList(int64_t now) {
    auto list = current_.lock();
    // The list may be released in mid-glide; the listener then removes itself.
    if (!list) {
        stopMomentum();
        return;
    }
    int64_t elapsed = now - momentumClock_;
    momentumClock_ = now;
    double lower = listmotion::lowerLimit(Display::kContentHeight, list->viewPortHeight, list->bottom);
    listmotion::GlideFrame frame = listmotion::glideFrame(list->y, velocity_, elapsed, list->top, lower);
    list->y = static_cast<float>(frame.y);
    velocity_ = frame.velocity;
    moveCat(*list);
    if (frame.ended) stopMomentum();
    // Done last because bounceTo clears the velocity and the momentum listener and hands y over to
    // the tween.
    if (frame.bounce) bounceTo(list, frame.bounceTarget);
}

bool NormalTableView::wheelList(float notches) {
    auto list = current_.lock();
    if (!list || pressed_.lock()) return true;  // a finger holds the list
    if (list->tween) transition_.cancel(list->tween);
    list->tween = 0;
    velocity_ = listmotion::wheelVelocity(velocity_, notches);
    // A glide already running keeps its clock and just takes the new velocity. A fresh one must
    // reset it: if the last glide ended at 5000 and the wheel turns at 9000, the first frame would
    // otherwise count over 4000 ms.
    if (!momentumListener_) {
        momentumClock_ = clock_.nowMs();
        momentumListener_ = clock_.addFrameListener([this](int64_t now) { scrollList(now); });
    }
    return true;
}

void NormalTableView::bounceTo(const std::shared_ptr<ListView>& list, double target) {
    velocity_ = 0;
    stopMomentum();
    // The tween changes y without calling moveCat, so the header loop has to keep headers and rows
    // in step until it completes.
    startHeaderLoop();
    if (list->tween) transition_.cancel(list->tween);
    // The weak pointer keeps the completion callback from holding the list alive.
    std::weak_ptr<ListView> weak = list;
    TweenParams tween;
    tween.time = listmotion::kBounceMs;
    tween.y = static_cast<float>(target);
    tween.easing = Easing::OutQuad;
    tween.onComplete = [this, weak, target] {
        auto list = weak.lock();
        if (!list) return;
        // Lands on the exact target and places the headers for it once more before the loop stops.
        list->y = static_cast<float>(target);
        list->tween = 0;
        moveCat(*list);
        if (!sampleListener_) stopHeaderLoop();  // no finger down: nothing moves the list now
    };
    list->tween = transition_.to(list, std::move(tween));
}

void NormalTableView::moveCat(ListView& list) {
    // Must come first: updateShownRows reads the placed range set here to decide which headers are
    // visible.
    placeHeaders(list);
    list.updateShownRows();
}

void NormalTableView::placeHeaders(ListView& list) {
    const auto& places = list.headerPlaces_;
    // Also covers a cleaned-up list, whose places are empty; places.size() - 1 below would wrap
    // around for it.
    if (!stickyHeaders() || places.empty() || list.c.size() != places.size()) return;
    // Only the headers about the top edge move: the last two held ones (the one on the edge and
    // the one it shoves out) and the first natural one. Headers further down rest at their
    // places; those further up lie above the edge, out of the area, and are left at their
    // natural places (also above the edge) rather than moved every frame.
    const size_t held = listmotion::heldHeaderCount(list.y, list.top, places);
    // With five headers and three held, the range is 1 to 3: two held ones and the next natural
    // one. With none held it is 0 to 0, and with all five held it is 3 to 4.
    const size_t from = held >= 2 ? held - 2 : 0;
    const size_t to = std::min(held, places.size() - 1);
    auto place = [&](size_t i) {
        double y = i < from ? places[i].yInit : listmotion::stickyHeaderY(i, list.y, list.top, places);
        list.c[i]->y = static_cast<float>(y);
    };
    // Headers that have just left the range are placed one last time. When it goes from 1 to 3 to
    // 2 to 4, header 1 returns to its yInit instead of staying where it was last held.
    for (size_t i = list.placedFrom_; i <= list.placedTo_ && i < places.size(); ++i)
        if (i < from || i > to) place(i);
    for (size_t i = from; i <= to; ++i) place(i);
    list.placedFrom_ = from;
    list.placedTo_ = to;
}

void NormalTableView::startHeaderLoop() {
    // Both a press and a bounce may ask for the loop; the id check keeps a second listener from
    // being added and the first one's id from being lost.
    if (headerListener_) return;
    headerListener_ = clock_.addFrameListener(
        [this](int64_t) {
            if (auto list = current_.lock()) moveCat(*list);
        },
        Clock::never);
}

void NormalTableView::stopHeaderLoop() {
    if (headerListener_) clock_.removeFrameListener(headerListener_);
    headerListener_ = 0;
}

void NormalTableView::stopMomentum() {
    if (momentumListener_) clock_.removeFrameListener(momentumListener_);
    momentumListener_ = 0;
}

void NormalTableView::disarmHighlight() {
    if (highlightListener_) clock_.removeFrameListener(highlightListener_);
    highlightListener_ = 0;
}

void NormalTableView::stopLoops() {
    if (sampleListener_) clock_.removeFrameListener(sampleListener_);
    sampleListener_ = 0;
    stopMomentum();
    disarmHighlight();
    stopHeaderLoop();
}

void NormalTableView::scrollTo(const std::shared_ptr<ListView>& list, double y) {
    // The target is kept on the list and read again on each frame. One programmed scroll runs per
    // view, so a new call replaces the earlier one, even for another list.
    list->yVal = y;
    // The glide writes y too, and would pull against the scroll.
    stopMomentum();
    if (scrollToListener_) clock_.removeFrameListener(scrollToListener_);
    scrollToList_ = list;
    scrollToClock_ = clock_.nowMs();
    scrollToListener_ = clock_.addFrameListener([this](int64_t now) { onScrollTo(now); });
}

void NormalTableView::onScrollTo(int64_t now) {
    auto list = scrollToList_.lock();
    // Starts out as done, so that a list released in mid-scroll ends the listener as well.
    listmotion::ScrollToFrame frame{0, true};
    if (list) {
        frame = listmotion::scrollToFrame(list->y, list->yVal, now - scrollToClock_);
        scrollToClock_ = now;
        list->y = static_cast<float>(frame.y);
        moveCat(*list);
    }
    if (frame.done) {
        clock_.removeFrameListener(scrollToListener_);
        scrollToListener_ = 0;
    }
}

}  // namespace quellon
