#pragma once
// Text laid out in blocks of lines (`textCommon`): wDivider breaks a text into lines that fit a
// width in points, between words or between any two characters, and returns them as one
// display group; the character-counting helpers (UTF-8 aware) are shared with the picker's text
// fitting.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Display.h"
#include "platform/Value.h"

namespace quellon {

class Console;

// Parameters of wDivider; the names follow the record the screens pass.
struct WDividerParams {
    quellon::Group* Group = nullptr;           // the finished block is added here when given
    std::string Str;                  // the text (callers convert numbers with numberText)
    std::optional<float> Width;       // widest line in points; none: one line, no breaking
    std::optional<float> Height;      // highest block in points; none: no limit
    float Size = 20;                  // font size
    quellon::Color Color{255, 255, 255, 255};  // text colour
    std::optional<float> Part;        // line pitch; none: the height of a one-space text
    std::string Align = "left";       // "left", "center" or "right"
    std::string Font = Fonts::kSystemFont;
    bool EngMode = false;             // true: break between words; false: between characters
};

// Parameters of Divider: the text cut into pieces of `Len` width units, at most `Line` lines.
struct DividerParams {
    quellon::Group* Group = nullptr;
    std::string Str;
    int Len = 9999;
    float Size = 20;
    quellon::Color Color{255, 255, 255, 255};
    float Part = 0;
    int Line = 1;
    std::string Align = "left";
    std::string Font = Fonts::kSystemFont;
    float x = 0;
    float y = 0;
};

// How a line layout ended.
enum class LayoutEnd {
    Empty,        // there was no character to place
    TextUsedUp,   // every character found its line
    HeightUsedUp  // the height limit stopped it; the last line ends in "..."
};

struct LineLayout {
    // The lines as shown: a line broken at a newline shows without it, and the newline then
    // stands alone on the next line, which shows blank ("").
    std::vector<std::string> lines;
    LayoutEnd end = LayoutEnd::Empty;
};

class TextCommon {
public:
    // Width in points of one line of text, in the layout's font and size.
    using Measure = std::function<float(std::string_view)>;

    TextCommon(Display& display, Console& console) : display_(display), console_(console) {}

    // Breaks `text` into lines no wider than `width` (a line exactly as wide is kept). A
    // character or a word wider than the width alone still takes a line of its own. With a
    // height limit, lines stop when one more pitch would pass it. Pure: it only measures.
    static LineLayout layoutLines(std::string_view text, const Measure& measure, float width,
                                  bool engMode, std::optional<float> height = std::nullopt,
                                  float pitch = 0, float lineHeight = 0);

    // The block of lines as a group: line k (from 1) has its top at (k - 1) x pitch and stands
    // left of, centred on or right of x = 0 by the alignment. Prints how the layout ended.
    std::shared_ptr<quellon::Group> wDivider(const WDividerParams& params);

    // The group of the pieces of cut(Str, Len), at most Line of them, each centred vertically at
    // y + Part x (k - 1) and placed about x by the alignment; the last allowed line ends in
    // "..." when the text goes on beyond it.
    std::shared_ptr<quellon::Group> Divider(const DividerParams& params);

    // Characters of a UTF-8 text, counts and cuts (see the picker's text fitting).
    static std::vector<std::string> ustring(std::string_view text);
    static size_t ulen(std::string_view text);
    static size_t wlen(std::string_view text);
    static std::vector<std::string> cut(std::string_view text, int n);
    static std::vector<std::string> split(std::string_view text, std::string_view separator);

    // Puts the object's left edge ("left"), centre ("center") or right edge ("right") at x
    // (any other word leaves it where it is sideways) and its top at y, in its parent's points.
    static void SetAlign(DisplayObject& object, float x, float y, std::string_view align);

    static Row copyTable(const Row& table) { return table; }

private:
    Display& display_;
    Console& console_;
};

}  // namespace quellon
