/*
 * Flattens an export document into one CSV text, built wholly in memory and returned as a string.
 * Each row passes from the document through a record to its fields, where the text is made
 * well-formed UTF-8, then guarded against being run as a formula, then quoted. The table has one
 * fixed width, worked out from the widest section before the first row is written.
 */
#include "export/CsvExport.h"

#include <algorithm>

#include "export/ExportDocument.h"
#include "platform/Value.h"

namespace quellon {

namespace {

// An optional sign, digits with at most one decimal point, and an optional exponent: what a
// spreadsheet reads as a number, never as a formula.
bool isPlainNumber(std::string_view text) {
    // A single cursor moves over the text and has to end exactly at its end. "-12.5" counts 2
    // whole digits and 1 fraction digit and passes; "-1+2" stops at the second sign and fails.
    size_t i = 0;
    auto digits = [&] {
        size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i - start;
    };
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    size_t whole = digits();
    size_t fraction = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        fraction = digits();
    }
    // Either side of the point may be empty, so "5." and ".5" pass, but a lone sign or point does
    // not.
    if (whole + fraction == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        if (digits() == 0) return false;
    }
    return i == text.size();
}

}  // namespace

bool looksLikeFormula(std::string_view text) {
    constexpr std::string_view kFormulaStarts = "=+-@\t\r";
    if (text.empty() || kFormulaStarts.find(text[0]) == std::string_view::npos) return false;
    return text != "-" && !isPlainNumber(text);
}

std::string csvField(std::string_view text, CsvCells cells) {
    std::string field = wellFormedUtf8(text);
    // The apostrophe goes in before quoting, so it lands inside the quotes: =A1,B1 becomes
    // "'=A1,B1".
    if (cells == CsvCells::Safe && looksLikeFormula(field)) field.insert(0, 1, '\'');
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string quoted = "\"";
    for (char c : field) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string csvRecord(const std::vector<std::string>& fields, CsvCells cells) {
    std::string record;
    for (size_t i = 0; i < fields.size(); ++i) record += (i ? "," : "") + csvField(fields[i], cells);
    return record + "\r\n";
}

std::string documentCsv(const ExportDocument& document, CsvCells cells) {
    // The first column head names the labels, so it is not counted; the width never falls below 1.
    size_t valueColumns = document.columns.size() > 1 ? document.columns.size() - 1 : 1;
    for (const ExportSection& section : document.sections)
        valueColumns = std::max(valueColumns, section.columns.size() > 1 ? section.columns.size() - 1 : 1);
    std::vector<std::string> header = {"section", "group", "label"};
    for (size_t i = 1; i <= valueColumns; ++i) header.push_back(valueColumns == 1 ? "value" : "value" + std::to_string(i));

    std::string csv = csvRecord(header, cells);
    auto row = [&](const std::string& section, const std::string& group, const std::string& label,
                   std::vector<std::string> values) {
        // Pads short lines with empty cells so every record has the same field count; values
        // beyond the width would be dropped.
        values.resize(valueColumns);
        std::vector<std::string> fields = {section, group, label};
        fields.insert(fields.end(), values.begin(), values.end());
        csv += csvRecord(fields, cells);
    };
    auto addLine = [&](const std::string& section, const std::string& group, const ExportLine& line) {
        std::vector<std::string> values;
        for (const ExportValue& value : line.values) values.push_back(value.text);
        row(section, group, line.label, std::move(values));
    };
    for (const ExportLine& line : stampLines(document.stamp)) addLine("Export", "", line);
    for (const ExportSection& section : document.sections) {
        if (!section.columns.empty())
            row(section.heading, kColumnsGroup, section.columns.front(),
                std::vector<std::string>(section.columns.begin() + 1, section.columns.end()));
        for (const ExportGroup& group : section.groups)
            for (const ExportLine& line : group.lines) addLine(section.heading, group.heading, line);
    }
    return csv;
}

}  // namespace quellon
