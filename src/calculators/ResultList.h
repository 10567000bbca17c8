#pragma once
// The rows of the result screens, shared by the screen of a result just calculated and the
// screens of saved results: the text a value shows, and the drawing of one row — the label at
// the left, the value wrapped at the right, on a white band as tall as the taller of its
// minimum, the label and the value, with a separator under it.
//
//     const ResultRowStyle style = kPlainResultRowStyle;
//     params.callback = [&](const Row& r) { return buildResultRow(ctx, r.text("name"), r.text("value"), style); };

#include <memory>
#include <string>

#include "platform/Display.h"
#include "platform/Value.h"

namespace quellon {

struct ScreenContext;

// The text a result value shows: numbers in their number text, texts as they are, and "-" for
// a value the calculation left absent (nothing, or an empty text).
std::string shownValue(const Value& value);

// Sizes of one kind of result row, in points.
struct ResultRowStyle {
    float labelSize = 24;
    float valueSize = 20;
    float valueWidth = 250;  // widest value line
};

// The bandwidth, power and lens results; the system selector's sections.
inline constexpr ResultRowStyle kPlainResultRowStyle{24, 20, 250};
inline constexpr ResultRowStyle kSystemSelectorResultRowStyle{22, 16, 250};
// Labels too long for the plain rows' label size.
inline constexpr float kLongResultLabelSize = 20;

inline constexpr float kResultRowMinHeight = 114;
inline constexpr float kResultRowPadding = 14;      // above and below the taller side
inline constexpr float kResultLabelLeft = 20;
inline constexpr float kResultValueRightMargin = 15;
inline constexpr float kResultColumnGap = 10;       // between the label and the value column
inline constexpr const char* kResultRowImage = "image/common/o1.png";
inline constexpr const char* kResultSeparatorImage = "image/common/o2.png";
inline constexpr const char* kResultBackgroundImage = "image/common/whitebg.png";
inline constexpr const char* kResultHeaderImage = "image/common/bluehead1.png";
inline constexpr const char* kResultSectionImage = "image/common/bluehead2.png";

// The left edge of the value column, in row points.
float resultValueX(float rowWidth, const ResultRowStyle& style);

// One row of a result list, for a list's row builder: its top at 0, as wide as the screen.
ObjectPtr buildResultRow(const ScreenContext& ctx, const std::string& label, const std::string& value,
                         const ResultRowStyle& style);

}  // namespace quellon
