#pragma once
// What the detail and compare screens share: the drawing of a sheet value (a dash, a check
// mark, a cross or wrapped text), wrapped labels, the rows' background and the sheet list.

#include <memory>
#include <optional>
#include <string>

#include "platform/Display.h"
#include "platform/Value.h"
#include "ui/NormalTableView.h"

namespace quellon {

struct ScreenContext;

namespace specrow {

inline constexpr float kMinRowHeight = 68;
inline constexpr const char* kTrueImage = "image/common/xo.png";
inline constexpr const char* kFalseImage = "image/common/x.png";
inline constexpr const char* kAbsentText = "-";
inline constexpr const char* kRowBackground = "image/common/o1.png";
inline constexpr const char* kRowSeparator = "image/common/o2.png";
inline constexpr const char* kListRowImage = "image/common/o3.png";
inline constexpr const char* kSectionImage = "image/common/line.png";
inline constexpr const char* kScreenBackground = "image/common/whitebg.png";
inline constexpr const char* kHeadingStrip = "image/common/bluehead1.png";
inline constexpr Color kLabelColor{70, 70, 70, 255};
inline constexpr Color kValueColor{20, 40, 90, 255};

// How a value shows: absent, a yes, a no, or a text.
enum class ValueKind { Absent, Yes, No, Text };
ValueKind valueKind(const std::optional<std::string>& value);
std::optional<std::string> optionalText(const Value& value);

// Text broken between words to `width`, centred about x = 0 (or left-aligned from it); the
// block's top is at y = 0. With `maxHeight` the lines stop there, the last ending in "...".
ObjectPtr wrappedText(const ScreenContext& ctx, const std::string& text, float width, float size, Color color,
                      const std::string& align = "center", std::optional<float> maxHeight = std::nullopt);
// The value's cell: the image for yes and no, else the text (or "-") wrapped to `width`.
ObjectPtr valueCell(const ScreenContext& ctx, const std::optional<std::string>& value, float width, float size);

// Moves `object` so that the middle of its box lies at cx, cy of its parent.
void centreAt(DisplayObject& object, float cx, float cy);
// Moves `object` so that its box's left edge is at x and its vertical middle at cy.
void leftAt(DisplayObject& object, float x, float cy);

// A row's content: the background stretched to `height` with the separator under it. The
// cells go on top.
std::shared_ptr<Group> rowGroup(const ScreenContext& ctx, float height);

// The screen's white background, at the back of `screen`.
void addBackground(const ScreenContext& ctx, Group& screen);
// The sheet under the heading strip at `stripTop`: sections by `category` in the order the
// rows bring them up, rows that show no press, clipped to the area below the strip.
std::shared_ptr<ListView> addSheetList(const ScreenContext& ctx, Group& screen, float stripTop, Rows rows,
                                       std::function<ObjectPtr(const Row&)> builder);

}  // namespace specrow
}  // namespace quellon
