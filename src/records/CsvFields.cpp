/*
 * Turns texts into CSV fields and joins them into records. A field first passes through
 * wellFormedUtf8, then gets its apostrophe if it needs one, and is quoted last, so the apostrophe
 * ends up inside the quotes: =A1,B1 becomes "'=A1,B1". The formula test lets plain numbers through
 * by scanning the whole text.
 */
#include "records/CsvFields.h"

#include "platform/Value.h"

namespace quellon {

namespace {

// An optional sign, digits with at most one decimal point, and an optional exponent: what a
// spreadsheet reads as a number, never as a formula.
bool isPlainNumber(std::string_view text) {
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
    // One digit on either side of the point is enough: "5." and ".5" pass, "-" and "+." do not.
    if (whole + fraction == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        if (digits() == 0) return false;
    }
    // Anything left over means no number: "-1+2" stops at the second sign, so looksLikeFormula
    // reports it.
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

}  // namespace quellon
