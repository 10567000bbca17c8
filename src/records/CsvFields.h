#pragma once
// Fields and records of a CSV table (RFC 4180: UTF-8, CRLF line ends, fields quoted where they
// hold a comma, a quote or a line break, quotes doubled), as the export and the price list write
// them. A cell that a spreadsheet would run as a formula (one beginning with "=", "+", "-", "@",
// a tab or a carriage return) is written with a leading apostrophe, which spreadsheets show as
// text, unless the raw cells are asked for. A plain number ("-12.5") and the bare "-" of an
// absent value are no formula and stay as they are.

#include <string>
#include <string_view>
#include <vector>

namespace quellon {

enum class CsvCells { Safe, Raw };

// Whether a spreadsheet would take the text for a formula.
bool looksLikeFormula(std::string_view text);
// One field, quoted when it has to be; a formula-like text neutralised unless `cells` is Raw.
std::string csvField(std::string_view text, CsvCells cells = CsvCells::Safe);
// One record, its fields separated by commas, ended by CRLF.
std::string csvRecord(const std::vector<std::string>& fields, CsvCells cells = CsvCells::Safe);

}  // namespace quellon
