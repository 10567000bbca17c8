/*
 * Breaks text into lines and turns them into groups of aligned text objects. wDivider measures in
 * points: layoutLines decides the breaks with a measuring function passed in, and the resulting
 * lines are drawn at a fixed pitch. Divider instead takes its lines from pickertext, which counts
 * width units. Both place their text objects through SetAlign, and the character helpers pass
 * straight on to pickertext.
 */
#include "ui/TextCommon.h"

#include "platform/Console.h"
#include "ui/PickerText.h"

namespace quellon {

namespace {

// The longest beginning of `line` that still fits `width` with "..." after it.
std::string withEllipsis(const std::string& line, const TextCommon::Measure& measure, float width) {
    std::vector<std::string> characters = TextCommon::ustring(line);
    // Drops one character at a time from the end: at 10 points a character and a width of 50,
    // "abcdef" becomes "ab...". The return at zero comes before the unsigned counter could wrap,
    // so "..." alone is given back even when it is too wide.
    for (size_t keep = characters.size();; --keep) {
        std::string candidate;
        for (size_t i = 0; i < keep; ++i) candidate += characters[i];
        candidate += "...";
        if (keep == 0 || measure(candidate) <= width) return candidate;
    }
}

}  // namespace

// Each pass tries one addition on the current line and either keeps it or closes the line. At 10
// points a character and a width of 30, "abcdefg" gives "abc", "def", "g". Empty text returns no
// lines and the end Empty.
LineLayout TextCommon::layoutLines(std::string_view text, const Measure& measure, float width,
                                   bool engMode, std::optional<float> height, float pitch,
                                   float lineHeight) {
    LineLayout out;
    const std::vector<std::string> characters = ustring(text);
    if (characters.empty()) return out;

    std::string line;
    std::string pendingWord;  // word mode: the word gathered but not yet on the line
    size_t i = 0;
    while (i < characters.size()) {
        const std::string& c = characters[i];
        const bool newline = c == "\n";
        std::string addition = c;
        if (engMode) {
            // A character of more than one byte closes the word by itself, so text such as Chinese
            // can break after any character even in word mode. The last character and one before a
            // newline close it too, or the gathered word would never reach a line.
            const bool closesWord = c.size() > 1 || c == " " || newline || i + 1 == characters.size() ||
                                    characters[i + 1] == "\n" || measure(pendingWord + c) > width;
            if (!closesWord) {
                pendingWord += c;
                ++i;
                continue;
            }
            addition = pendingWord + c;
        }

        const std::string before = line;
        line += addition;
        if (!newline && measure(line) <= width) {
            pendingWord.clear();
            ++i;
            continue;
        }
        // The line ends here. What overflowed a line that held text begins the next one (the
        // pending word is kept for it); on an empty line it stays, however wide it is.
        if (!before.empty()) {
            // Takes the addition off again without advancing i, so the next pass places it anew.
            // In word mode, "ab cde" at 10 points a character and a width of 40 gives "ab " and
            // then "cde".
            line = before;
        } else {
            pendingWord.clear();
            ++i;
        }
        out.lines.push_back(line == "\n" ? std::string() : line);
        line.clear();

        const float blockHeight = static_cast<float>(out.lines.size() - 1) * pitch + lineHeight;
        // Asks whether one more line would still fit, and only while characters remain, so a text
        // that is just finished gets no "...". With pitch and line height 20 and a height of 50,
        // the second line makes 40, a third would make 60, and the layout stops there.
        if (height && i < characters.size() && blockHeight + pitch > *height) {
            std::string& last = out.lines.back();
            last = withEllipsis(last, measure, width);
            out.end = LayoutEnd::HeightUsedUp;
            return out;
        }
    }
    // Empty when the text ended together with a closed line; no blank line is added then.
    if (!line.empty()) out.lines.push_back(line);
    out.end = LayoutEnd::TextUsedUp;
    return out;
}

// Without a Width the text goes in as one line, with no measuring and nothing printed.
std::shared_ptr<Group> TextCommon::wDivider(const WDividerParams& params) {
    auto block = display_.newGroup();
    auto addLine = [&](std::string text, float top) {
        auto object = display_.newText(std::move(text), params.Font, params.Size);
        object->setFillColor(params.Color);
        block->insert(object);
        SetAlign(*object, 0, top, params.Align);
    };

    if (!params.Width) {
        addLine(params.Str, 0);
    } else {
        const float lineHeight = display_.measureText(" ", params.Font, params.Size).height;
        const float pitch = params.Part.value_or(lineHeight);
        // Measures with the font and size used for drawing, so the breaks match the lines as
        // shown.
        Measure measure = [&](std::string_view text) {
            return display_.measureText(text, params.Font, params.Size).width;
        };
        LineLayout layout = layoutLines(params.Str, measure, *params.Width, params.EngMode,
                                        params.Height, pitch, lineHeight);
        if (layout.end == LayoutEnd::TextUsedUp) console_.print(" wDivider return: 字串用盡");
        if (layout.end == LayoutEnd::HeightUsedUp) console_.print(" wDivider return: 高度用盡");
        for (size_t k = 0; k < layout.lines.size(); ++k)
            addLine(std::move(layout.lines[k]), static_cast<float>(k) * pitch);
    }
    if (params.Group) params.Group->insert(block);
    return block;
}

std::shared_ptr<Group> TextCommon::Divider(const DividerParams& params) {
    auto block = display_.newGroup();
    std::vector<std::string> lines = pickertext::dividerLines(params.Str, params.Len, params.Line);
    for (size_t k = 0; k < lines.size(); ++k) {
        // Nothing is drawn, but k still counts, so the lines below keep their distance.
        if (lines[k].empty()) continue;  // a newline alone: a blank line
        auto object = display_.newText(std::move(lines[k]), params.Font, params.Size);
        object->setFillColor(params.Color);
        block->insert(object);
        const float middle = params.y + params.Part * static_cast<float>(k);
        // SetAlign wants the top edge, so half the height is taken off: y 100, Part 30 and k 2
        // give a middle of 160, and an object 24 high gets its top at 148.
        SetAlign(*object, params.x, middle - object->height() / 2, params.Align);
    }
    if (params.Group) params.Group->insert(block);
    return block;
}

// layoutLines and withEllipsis split their text through this call, so a change to pickertext's
// idea of a character also moves the line breaks.
std::vector<std::string> TextCommon::ustring(std::string_view text) { return pickertext::ustring(text); }
size_t TextCommon::ulen(std::string_view text) { return pickertext::ulen(text); }
size_t TextCommon::wlen(std::string_view text) { return pickertext::wlen(text); }
std::vector<std::string> TextCommon::cut(std::string_view text, int n) { return pickertext::cut(text, n); }
std::vector<std::string> TextCommon::split(std::string_view text, std::string_view separator) {
    return pickertext::split(text, separator);
}

// Works from the local bounds and the scale, so the object's anchor does not matter: with bounds
// from -50 to 50, scale 2 and "left" at x 10, the object goes to x 110 and its left edge to 110 -
// 100 = 10.
void TextCommon::SetAlign(DisplayObject& object, float x, float y, std::string_view align) {
    const Bounds box = object.localBounds();
    if (align == "left") object.x = x - object.xScale * box.xMin;
    else if (align == "center") object.x = x - object.xScale * (box.xMin + box.xMax) / 2;
    else if (align == "right") object.x = x - object.xScale * box.xMax;
    object.y = y - object.yScale * box.yMin;
}

}  // namespace quellon
