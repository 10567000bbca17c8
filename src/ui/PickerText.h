#pragma once
// Fitting a value's text to a wheel row: UTF-8 character counting and the cut of a text into
// pieces of a number of width units (an ASCII character counts 1, any other character 2).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quellon::pickertext {

// The characters of a UTF-8 text: a lead byte (0-127 or 194-244) with the continuation bytes
// (128-191) that follow it. Bytes that can start no character are left out.
std::vector<std::string> ustring(std::string_view text);
// The number of bytes outside 128-193: the number of characters of well-formed UTF-8.
size_t ulen(std::string_view text);
// The byte walk that counts 1 per step, stepping 1 byte for bytes up to 190 and 2 above.
size_t wlen(std::string_view text);
// Width units of one character: 1 for ASCII, 2 for any other.
int widthUnits(std::string_view character);
// The pieces between the separators, and always the rest after the last one.
std::vector<std::string> split(std::string_view text, std::string_view separator);
// Pieces of at most `units` width units each (a wide character that crosses the limit stays in
// the piece that reaches it); a piece also ends after a newline.
std::vector<std::string> cut(std::string_view text, int units);

// The lines a row shows: the first `lines` pieces of cut(text, units); the last allowed line
// gets "..." when the text goes on beyond it. A piece that is just a newline shows blank.
// TextCommon::Divider lays them out.
std::vector<std::string> dividerLines(std::string_view text, int units, int lines = 1);

// A text fitted to `width` points: at `size`, or set smaller in whole points down to `minSize`,
// and when it is still too wide there, cut at its end with "…" (never at its start, so that
// every row reads from its own beginning).
struct FittedText {
    std::string text;
    float size = 0;
};
using MeasureAt = std::function<float(std::string_view text, float size)>;
FittedText fitWidth(std::string_view text, float size, float minSize, float width, const MeasureAt& measure);

}  // namespace quellon::pickertext
