/*
 * Splits UTF-8 text into characters and fits it to a row, either by counted width units or by
 * measured points. ustring is the base of both ways: cut groups its characters for dividerLines,
 * while fitWidth drops them one at a time from the end. No function here keeps state between
 * calls.
 */
#include "ui/PickerText.h"

#include <algorithm>

namespace quellon::pickertext {

namespace {
bool isLeadByte(unsigned char b) { return b <= 127 || (b >= 194 && b <= 244); }
bool isContinuationByte(unsigned char b) { return b >= 128 && b <= 191; }
}  // namespace

std::vector<std::string> ustring(std::string_view text) {
    std::vector<std::string> characters;
    size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        if (!isLeadByte(b)) {
            ++i;
            continue;
        }
        size_t end = i + 1;
        // The run of continuation bytes isn't checked against the length the lead byte announces,
        // so a truncated character still becomes an entry.
        if (b > 127)
            while (end < text.size() && isContinuationByte(static_cast<unsigned char>(text[end]))) ++end;
        characters.emplace_back(text.substr(i, end - i));
        i = end;
    }
    return characters;
}

size_t ulen(std::string_view text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        auto b = static_cast<unsigned char>(c);
        return b < 128 || b > 193;
    }));
}

size_t wlen(std::string_view text) {
    size_t count = 0;
    // Bytes 228 184 173, one character, count 2: the first step skips 184, the second takes 173. A
    // last step may pass the end, which just ends the loop.
    for (size_t i = 0; i < text.size(); ++count)
        i += static_cast<unsigned char>(text[i]) <= 190 ? 1 : 2;
    return count;
}

int widthUnits(std::string_view character) {
    return !character.empty() && static_cast<unsigned char>(character[0]) < 128 ? 1 : 2;
}

std::vector<std::string> split(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    // An empty separator would be found at the same place forever, so the text comes back whole.
    if (separator.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    size_t from = 0;
    for (size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, from)) {
        pieces.emplace_back(text.substr(from, at - from));
        from = at + separator.size();
    }
    pieces.emplace_back(text.substr(from));
    return pieces;
}

std::vector<std::string> cut(std::string_view text, int units) {
    std::vector<std::string> pieces;
    std::string piece;
    int pieceUnits = 0;
    for (const std::string& character : ustring(text)) {
        piece += character;
        pieceUnits += widthUnits(character);
        // The check follows the append: "abcd" at 3 units gives "abc" and "d". With units of 0 or
        // less each character stands alone.
        if (pieceUnits >= units || character == "\n") {
            pieces.push_back(std::move(piece));
            piece.clear();
            pieceUnits = 0;
        }
    }
    if (!piece.empty()) pieces.push_back(std::move(piece));
    return pieces;
}

std::vector<std::string> dividerLines(std::string_view text, int units, int lines) {
    // At least one line is kept, so back() below has a piece to extend.
    lines = std::max(lines, 1);
    std::vector<std::string> pieces = cut(text, std::max(units, 1));
    bool goesOn = static_cast<int>(pieces.size()) > lines;
    if (goesOn) pieces.resize(static_cast<size_t>(lines));
    for (std::string& piece : pieces)
        if (!piece.empty() && piece.back() == '\n') piece.pop_back();
    // Added after the newline is stripped, so the dots stay on the same line; they come on top of
    // the units: "abcdef" at 3 units and one line gives "abc...".
    if (goesOn) pieces.back() += "...";
    return pieces;
}

FittedText fitWidth(std::string_view text, float size, float minSize, float width, const MeasureAt& measure) {
    FittedText fitted{std::string(text), size};
    // Clamping makes the last step land on minSize: 20.5 with a minimum of 19 tries 19.5, then 19.
    // A size already below the minimum is left as it is.
    while (fitted.size > minSize && measure(fitted.text, fitted.size) > width)
        fitted.size = std::max(minSize, fitted.size - 1);
    if (measure(fitted.text, fitted.size) <= width) return fitted;
    // Still too wide at the smallest size: the most characters from the start that fit with "…".
    static constexpr const char* kEllipsis = "\u2026";
    std::vector<std::string> characters = ustring(text);
    while (!characters.empty()) {
        // Dropping comes before measuring because the full text is already known to be too wide.
        // When no character is left, the bare ellipsis is returned even if it doesn't fit.
        characters.pop_back();
        std::string cut;
        for (const std::string& c : characters) cut += c;
        while (!cut.empty() && cut.back() == ' ') cut.pop_back();  // no space before the ellipsis
        if (measure(cut + kEllipsis, fitted.size) <= width || characters.empty()) {
            fitted.text = cut + kEllipsis;
            return fitted;
        }
    }
    // Reached only when the text holds no character ustring accepts.
    fitted.text = kEllipsis;
    return fitted;
}

}  // namespace quellon::pickertext
