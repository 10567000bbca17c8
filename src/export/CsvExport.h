#pragma once
// An export document as one CSV table (RFC 4180: UTF-8, CRLF line ends, a header row, fields
// quoted where they hold a comma, a quote or a line break, quotes doubled). Every row says the
// section it belongs to: the header is "section,group,label" and one "value" column ("value1",
// "value2", ... when there are several); the version stamp comes first, as the rows of the
// section "Export".

#include <string>
#include <string_view>
#include <vector>

namespace quellon {

struct ExportDocument;

// One field, quoted when it has to be.
std::string csvField(std::string_view text);
// One record, its fields separated by commas, ended by CRLF.
std::string csvRecord(const std::vector<std::string>& fields);

std::string documentCsv(const ExportDocument& document);

}  // namespace quellon
