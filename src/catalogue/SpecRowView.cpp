/*
 * Turns sheet values into display objects and lays them out in rows and in a clipped, sectioned
 * list. A nullable field passes through optionalText to valueCell, which lets valueKind choose
 * between an image and wrapped text. The cells come back unplaced, so the caller positions them
 * with centreAt or leftAt inside a group from rowGroup. Nothing is kept between calls: fonts,
 * screen size and factories come from the ScreenContext.
 */
#include "catalogue/SpecRowView.h"

#include <algorithm>
#include <cctype>

#include "shell/ScreenContext.h"
#include "ui/TextCommon.h"

namespace quellon::specrow {

ValueKind valueKind(const std::optional<std::string>& value) {
    if (!value) return ValueKind::Absent;
    // Only the whole word counts, in any case: "TRUE" is a Yes, while "true, optional" stays Text,
    // and so does an empty string.
    std::string lower = *value;
    // The unsigned char parameter matters: tolower is undefined for the negative values that bytes
    // of non-ASCII text can have as plain char.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "true") return ValueKind::Yes;
    if (lower == "false") return ValueKind::No;
    return ValueKind::Text;
}

std::optional<std::string> optionalText(const Value& value) {
    if (value.isNull()) return std::nullopt;
    return value.text();
}

ObjectPtr wrappedText(const ScreenContext& ctx, const std::string& text, float width, float size, Color color,
                      const std::string& align, std::optional<float> maxHeight) {
    WDividerParams params;
    // Left unset, this puts no limit on the block's height.
    params.Height = maxHeight;
    params.Str = text;
    params.Width = width;
    params.Size = size;
    params.Color = color;
    params.Align = align;
    params.Font = ctx.screen.APPFont.empty() ? std::string(Fonts::kSystemFont) : ctx.screen.APPFont;
    params.EngMode = true;
    return ctx.textCommon.wDivider(params);
}

ObjectPtr valueCell(const ScreenContext& ctx, const std::optional<std::string>& value, float width, float size) {
    switch (valueKind(value)) {
        case ValueKind::Yes: return ctx.display.newImage(kTrueImage);
        case ValueKind::No: return ctx.display.newImage(kFalseImage);
        case ValueKind::Absent: return wrappedText(ctx, kAbsentText, width, size, kValueColor);
        case ValueKind::Text: break;
    }
    // Absent has already returned above, so the optional holds a value here.
    return wrappedText(ctx, *value, width, size, kValueColor);
}

// The box is in the object's own unscaled coordinates, so its middle is scaled before it is
// subtracted: a box from 0 to 40 at xScale 0.5 with cx 100 gives x = 100 - 20 * 0.5 = 90. Set the
// scale before calling.
void centreAt(DisplayObject& object, float cx, float cy) {
    const Bounds box = object.localBounds();
    object.x = cx - (box.xMin + box.xMax) / 2 * object.xScale;
    object.y = cy - (box.yMin + box.yMax) / 2 * object.yScale;
}

void leftAt(DisplayObject& object, float x, float cy) {
    const Bounds box = object.localBounds();
    object.x = x - box.xMin * object.xScale;
    object.y = cy - (box.yMin + box.yMax) / 2 * object.yScale;
}

std::shared_ptr<Group> rowGroup(const ScreenContext& ctx, float height) {
    auto row = ctx.display.newGroup();
    auto background = ctx.display.newImage(kRowBackground);
    background->setReferencePoint(ReferencePoint::TopLeft);
    background->setSize(background->width(), height);
    row->insert(background);
    auto separator = ctx.display.newImage(kRowSeparator);
    separator->setReferencePoint(ReferencePoint::TopLeft);
    // The separator lies inside the row's height: in a row of 68, one 2 high starts at 66.
    separator->y = height - separator->height();
    row->insert(separator);
    return row;
}

void addBackground(const ScreenContext& ctx, Group& screen) {
    auto background = ctx.display.newImage(kScreenBackground);
    background->setReferencePoint(ReferencePoint::TopLeft);
    screen.insert(0, background);
}

std::shared_ptr<ListView> addSheetList(const ScreenContext& ctx, Group& screen, float stripTop, Rows rows,
                                       std::function<ObjectPtr(const Row&)> builder) {
    // The list's group goes in before the strip, so the strip is drawn over it.
    auto area = ctx.display.newGroup();
    screen.insert(area);
    auto strip = ctx.display.newImage(kHeadingStrip);
    strip->setReferencePoint(ReferencePoint::TopLeft);
    strip->y = stripTop;
    screen.insert(strip);
    const float top = stripTop + strip->height();
    area->setMaskBox({0, top, static_cast<float>(ctx.screen._W), static_cast<float>(ctx.screen._H)});

    std::vector<std::string> order;  // filled by the list in the order the rows bring them up
    ListParams params;
    params.data = std::move(rows);
    params.defaultImage = kListRowImage;
    params.overImage = kListRowImage;
    params.top = top;
    params.bottom = 0;
    params.cat = "category";
    params.order = &order;
    params.categoryBackground = kSectionImage;
    params.callback = std::move(builder);
    auto list = ctx.normalTableView.newList(std::move(params));
    area->insert(list);
    return list;
}

}  // namespace quellon::specrow
