#pragma once
// An export document as one CSV table (RFC 4180: UTF-8, CRLF line ends, a header row, fields
// quoted where they hold a comma, a quote or a line break, quotes doubled). Every row says the
// section it belongs to: the header is "section,group,label" and one "value" column ("value1",
// "value2", ... when there are several); the version stamp comes first, as the rows of the
// section "Export".
//
// A cell that a spreadsheet would run as a formula (one beginning with "=", "+", "-", "@", a tab
// or a carriage return) is written with a leading apostrophe, which spreadsheets show as text,
// unless the raw cells are asked for. A plain number ("-12.5") and the bare "-" of an absent
// value are no formula and stay as they are.

#include <string>
#include <string_view>
#include <vector>

namespace quellon {

// The `group` of the row that gives a section's own column heads.
inline constexpr const char* kColumnsGroup = "columns";

struct ExportDocument;

enum class CsvCells { Safe, Raw };

// Whether a spreadsheet would take the text for a formula.
bool looksLikeFormula(std::string_view text);
// One field, quoted when it has to be; a formula-like text neutralised unless `cells` is Raw.
std::string csvField(std::string_view text, CsvCells cells = CsvCells::Safe);
// One record, its fields separated by commas, ended by CRLF.
std::string csvRecord(const std::vector<std::string>& fields, CsvCells cells = CsvCells::Safe);

std::string documentCsv(const ExportDocument& document, CsvCells cells = CsvCells::Safe);

}  // namespace quellon
