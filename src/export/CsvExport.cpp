#include "export/CsvExport.h"

#include "export/ExportDocument.h"
#include "platform/Value.h"

namespace quellon {

std::string csvField(std::string_view text) {
    std::string field = wellFormedUtf8(text);
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string quoted = "\"";
    for (char c : field) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string csvRecord(const std::vector<std::string>& fields) {
    std::string record;
    for (size_t i = 0; i < fields.size(); ++i) record += (i ? "," : "") + csvField(fields[i]);
    return record + "\r\n";
}

std::string documentCsv(const ExportDocument& document) {
    const size_t valueColumns = document.columns.size() > 1 ? document.columns.size() - 1 : 1;
    std::vector<std::string> header = {"section", "group", "label"};
    for (size_t i = 1; i <= valueColumns; ++i) header.push_back(valueColumns == 1 ? "value" : "value" + std::to_string(i));

    std::string csv = csvRecord(header);
    auto row = [&](const std::string& section, const std::string& group, const std::string& label,
                   std::vector<std::string> values) {
        values.resize(valueColumns);
        std::vector<std::string> fields = {section, group, label};
        fields.insert(fields.end(), values.begin(), values.end());
        csv += csvRecord(fields);
    };
    auto addLine = [&](const std::string& section, const std::string& group, const ExportLine& line) {
        std::vector<std::string> values;
        for (const ExportValue& value : line.values) values.push_back(value.text);
        row(section, group, line.label, std::move(values));
    };
    for (const ExportLine& line : stampLines(document.stamp)) addLine("Export", "", line);
    for (const ExportSection& section : document.sections)
        for (const ExportGroup& group : section.groups)
            for (const ExportLine& line : group.lines) addLine(section.heading, group.heading, line);
    return csv;
}

}  // namespace quellon
