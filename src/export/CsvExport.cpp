/*
 * Flattens a document's sections and groups into one CSV string, in two passes over the sections:
 * the first finds the widest table, the second appends the rows in document order. Stamp lines, a
 * section's own column heads and group lines all go through one row helper, so each record has as
 * many fields as the header.
 */
#include "export/CsvExport.h"

#include <algorithm>

#include "export/ExportDocument.h"
#include "platform/Value.h"

namespace quellon {

std::string documentCsv(const ExportDocument& document, CsvCells cells) {
    // The first head belongs to the label column, so three heads give two value columns; with one
    // head or none the count stays at 1 and the subtraction cannot wrap below zero.
    size_t valueColumns = document.columns.size() > 1 ? document.columns.size() - 1 : 1;
    for (const ExportSection& section : document.sections)
        valueColumns = std::max(valueColumns, section.columns.size() > 1 ? section.columns.size() - 1 : 1);
    std::vector<std::string> header = {"section", "group", "label"};
    for (size_t i = 1; i <= valueColumns; ++i) header.push_back(valueColumns == 1 ? "value" : "value" + std::to_string(i));

    std::string csv = csvRecord(header, cells);
    auto row = [&](const std::string& section, const std::string& group, const std::string& label,
                   std::vector<std::string> values) {
        // Pads a short row with empty fields; values beyond the widest set of heads are dropped.
        values.resize(valueColumns);
        std::vector<std::string> fields = {section, group, label};
        fields.insert(fields.end(), values.begin(), values.end());
        // Cutting before csvRecord makes the length limit count the text's own characters, not
        // added quoting.
        for (std::string& field : fields) field = cellText(field);
        csv += csvRecord(fields, cells);
    };
    auto addLine = [&](const std::string& section, const std::string& group, const ExportLine& line) {
        std::vector<std::string> values;
        // Only the text is taken, so a yes/no mark appears as its "Yes" or "No".
        for (const ExportValue& value : line.values) values.push_back(value.text);
        row(section, group, line.label, std::move(values));
    };
    for (const ExportLine& line : stampLines(document.stamp)) addLine("Export", "", line);
    for (const ExportSection& section : document.sections) {
        // The check also guards front() and begin() + 1, which need at least one head.
        if (!section.columns.empty())
            row(section.heading, kColumnsGroup, section.columns.front(),
                std::vector<std::string>(section.columns.begin() + 1, section.columns.end()));
        for (const ExportGroup& group : section.groups)
            for (const ExportLine& line : group.lines) addLine(section.heading, group.heading, line);
    }
    return csv;
}

}  // namespace quellon
