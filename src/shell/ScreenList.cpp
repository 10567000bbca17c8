/*
 * Builds list screens and the dark rows drawn in them. Both ways of showing a list go through one
 * helper, which puts the list into an area, the area into the screen, and registers the clean-up
 * for when the screen unloads. A screen whose rows change keeps an EditedScreenList, which takes
 * the old list down before it puts up the next. The row builders share one height, measured from
 * the row picture, so text and end parts line up.
 */
#include "shell/ScreenList.h"

#include "shell/ScreenContext.h"
#include "ui/ScreenMetrics.h"
#include "shell/SeceneController.h"

namespace quellon {

namespace {
constexpr Color kDarkRowTextColor{255, 255, 255, 255};
}  // namespace

namespace {

struct ShownList {
    std::shared_ptr<Group> area;
    std::shared_ptr<ListView> list;
};

ShownList placeList(const ScreenContext& ctx, Group& screen, ListParams params) {
    // Read before the parameters are moved into the new list.
    const float top = static_cast<float>(params.top);
    ShownList shown{newListArea(ctx.display, top), ctx.normalTableView.newList(std::move(params))};
    shown.area->insert(shown.list);
    screen.insert(shown.area);
    // The handler holds the list weakly, because an edited list may be taken down and freed before
    // the screen unloads; the lock then fails and nothing is cleared twice.
    std::weak_ptr<ListView> weak = shown.list;
    ctx.navigation.toSetUnloadFunction([weak] {
        if (auto alive = weak.lock()) alive->clearRuntime();
    });
    return shown;
}

}  // namespace

std::shared_ptr<ListView> showScreenList(const ScreenContext& ctx, Group& screen, ListParams params) {
    return placeList(ctx, screen, std::move(params)).list;
}

void EditedScreenList::show(const ScreenContext& ctx, Group& screen, Rows rows, std::vector<std::string> sections,
                            Handlers handlers, std::optional<double> position) {
    // The old list goes first, since it points into the sections replaced on the next line. The
    // position returned here is dropped: to keep the scroll place, call take() beforehand and pass
    // its result in.
    take();
    sections_ = std::move(sections);
    ListParams params = darkRowList(std::move(rows), ctx.screen.navigationBarHeight);
    params.cat = "category";
    // The list gets a pointer to the member, not a copy, so this object must stay in place while
    // its list is shown.
    params.order = &sections_;
    params.categoryBackground = "image/common/blue.png";
    params.onRelease = std::move(handlers.onRelease);
    params.callback = std::move(handlers.drawRow);
    ShownList shown = placeList(ctx, screen, std::move(params));
    area_ = std::move(shown.area);
    list_ = std::move(shown.list);
    if (position) list_->scrollTo(*position);
}

// Returns the list's y for a later show() to scroll to, or 0 when no list is up, so a second call
// in a row gives 0.
double EditedScreenList::take() {
    if (!list_) return 0;
    const double position = list_->y;
    list_->clearRuntime();
    area_->removeSelf();
    area_.reset();
    list_.reset();
    return position;
}

ListParams darkRowList(Rows data, double top) {
    ListParams params;
    params.data = std::move(data);
    params.defaultImage = kDarkRowImage;
    params.overImage = kDarkRowPressedImage;
    params.top = top;
    params.bottom = 0;
    return params;
}

// Creates the picture only to measure it; it is not inserted anywhere.
float darkRowHeight(const ScreenContext& ctx) { return ctx.display.newImage(kDarkRowImage)->height(); }

std::shared_ptr<Group> darkRowWithText(const ScreenContext& ctx, const std::string& text, float size) {
    auto row = ctx.display.newGroup();
    auto label = ctx.display.newText(text, ctx.screen.APPFont, size);
    label->setReferencePoint(ReferencePoint::CenterLeft);
    label->setFillColor(kDarkRowTextColor);
    label->x = kDarkRowInset;
    label->y = darkRowHeight(ctx) / 2;
    row->insert(label);
    return row;
}

void placeAtRowEnd(const ScreenContext& ctx, DisplayObject& part) {
    // With the reference point at the right edge, x is where the part ends, whatever its width:
    // the inset's distance from the screen's right side.
    part.setReferencePoint(ReferencePoint::CenterRight);
    part.x = static_cast<float>(ctx.screen._W) - kDarkRowInset;
    part.y = darkRowHeight(ctx) / 2;
}

std::shared_ptr<Group> forwardRow(const ScreenContext& ctx, const std::string& text, float size) {
    auto row = darkRowWithText(ctx, text, size);
    auto arrow = ctx.display.newImage(kForwardArrowImage);
    placeAtRowEnd(ctx, *arrow);
    row->insert(arrow);
    return row;
}

std::shared_ptr<Group> darkRowWithDetail(const ScreenContext& ctx, const std::string& text, const std::string& detail, Color textColor) {
    constexpr float kTextSize = 22;
    constexpr float kDetailSize = 17;
    // Both lines are placed by their centres as shares of the height: in a row 100 high, the name
    // at 33 and the detail at 70.
    const float height = darkRowHeight(ctx);
    auto row = ctx.display.newGroup();
    auto name = ctx.display.newText(text, ctx.screen.APPFont, kTextSize);
    name->setReferencePoint(ReferencePoint::CenterLeft);
    name->setFillColor(textColor);
    name->x = kDarkRowInset;
    name->y = height * 0.33f;
    row->insert(name);
    auto below = ctx.display.newText(detail, ctx.screen.APPFont, kDetailSize);
    below->setReferencePoint(ReferencePoint::CenterLeft);
    below->setFillColor(kDarkRowValueColor);
    below->x = kDarkRowInset;
    below->y = height * 0.7f;
    row->insert(below);
    return row;
}

}  // namespace quellon
