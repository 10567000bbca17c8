#pragma once
// An export document as one CSV table (RFC 4180: UTF-8, CRLF line ends, a header row, fields
// quoted where they hold a comma, a quote or a line break, quotes doubled). Every row says the
// section it belongs to: the header is "section,group,label" and one "value" column ("value1",
// "value2", ... when there are several); the version stamp comes first, as the rows of the
// section "Export".
//
// A cell that a spreadsheet would run as a formula is written as text unless the raw cells are
// asked for (records/CsvFields).

#include <string>
#include <string_view>
#include <vector>

#include "records/CsvFields.h"

namespace quellon {

// The `group` of the row that gives a section's own column heads.
inline constexpr const char* kColumnsGroup = "columns";

struct ExportDocument;

std::string documentCsv(const ExportDocument& document, CsvCells cells = CsvCells::Safe);

}  // namespace quellon
