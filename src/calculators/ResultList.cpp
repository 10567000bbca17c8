/*
 * Turns result values into text and draws single rows of a result list. A row's label and value
 * are wrapped into blocks first, because their heights decide how tall the row is; background,
 * separator and blocks are then placed to fit. The value column is fixed from the right edge and
 * the label gets the width left over.
 */
#include "calculators/ResultList.h"

#include <algorithm>

#include "shell/ScreenContext.h"
#include "ui/TextCommon.h"

namespace quellon {

namespace {
constexpr Color kLabelColor{30, 49, 75, 255};
constexpr Color kValueColor{70, 70, 70, 255};

std::shared_ptr<Group> textBlock(const ScreenContext& ctx, const std::string& text, float width, float size,
                                 Color color, const std::string& font) {
    WDividerParams params;
    params.Str = text;
    params.Width = width;
    params.Size = size;
    params.Color = color;
    params.Font = font;
    params.EngMode = true;  // break between words: processor and storage texts stay readable
    return ctx.textCommon.wDivider(params);
}

// Puts a block's top-left corner at x, y.
void placeTopLeft(Group& block, float x, float y) {
    // A block's origin need not be its corner, so the box's minimum is subtracted: with xMin at
    // -50 and x at 20 the block goes to 70 and its left edge lands on 20.
    const Bounds box = block.localBounds();
    block.x = x - box.xMin;
    block.y = y - box.yMin;
}
}  // namespace

std::string shownValue(const Value& value) {
    if (value.isNull()) return "-";
    if (const std::string* text = value.textPtr(); text && text->empty()) return "-";
    return value.text();
}

float resultValueX(float rowWidth, const ResultRowStyle& style) {
    return rowWidth - kResultValueRightMargin - style.valueWidth;
}

ObjectPtr buildResultRow(const ScreenContext& ctx, const std::string& label, const std::string& value,
                         const ResultRowStyle& style) {
    const float rowWidth = static_cast<float>(ctx.screen._W);
    // On a 640 wide screen with 250 wide values the column starts at 640 - 15 - 250 = 375, leaving
    // the label 375 - 10 - 20 = 345.
    const float valueX = resultValueX(rowWidth, style);
    auto row = ctx.display.newGroup();
    auto labelBlock = textBlock(ctx, label, valueX - kResultColumnGap - kResultLabelLeft, style.labelSize, kLabelColor,
                                ctx.screen.APPFont);
    auto valueBlock = textBlock(ctx, value, style.valueWidth, style.valueSize, kValueColor, Fonts::kSystemFont);
    // A 100 high value gives 100 + 2 * 14 = 128; a 40 high one stays at the minimum of 114.
    const float height = std::max({kResultRowMinHeight, labelBlock->height() + 2 * kResultRowPadding,
                                   valueBlock->height() + 2 * kResultRowPadding});

    auto band = ctx.display.newImageRect(kResultRowImage, BaseDir::Resource, rowWidth, height);
    band->setReferencePoint(ReferencePoint::TopLeft);
    row->insert(band);
    auto separator = ctx.display.newImage(kResultSeparatorImage);
    separator->setReferencePoint(ReferencePoint::TopLeft);
    separator->y = height;
    row->insert(separator);

    // Both sides centred in the band.
    placeTopLeft(*labelBlock, kResultLabelLeft, (height - labelBlock->height()) / 2);
    placeTopLeft(*valueBlock, valueX, (height - valueBlock->height()) / 2);
    row->insert(labelBlock);
    row->insert(valueBlock);
    return row;
}

}  // namespace quellon
