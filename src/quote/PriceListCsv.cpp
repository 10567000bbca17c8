/*
 * Reads a price list from CSV text into items and writes items back as CSV. Reading goes in
 * stages: size, byte-order mark and encoding, then the separator guessed from the header, then the
 * columns found by name, then the rows one record at a time. The first problem ends the reading
 * with a result that holds a line and a reason but no items. Prices and currencies are judged by
 * the parsers in Money, and the writer uses a header the reader knows.
 */
#include "quote/PriceListCsv.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "records/CsvFields.h"

namespace quellon {

namespace {

enum class Column { Code, Description, Price, Currency };

struct ColumnName {
    const char* name;
    Column column;
};
// The names must be in lower case, since header cells are lowered before they are compared.
// Several names may lead to one column.
const ColumnName kColumnNames[] = {
    {"code", Column::Code},           {"item code", Column::Code},     {"model number", Column::Code},
    {"model no", Column::Code},       {"model", Column::Code},         {"item", Column::Code},
    {"description", Column::Description}, {"name", Column::Description}, {"unit price", Column::Price},
    {"price", Column::Price},         {"currency", Column::Currency},
};

std::string lowerAscii(std::string_view text) {
    std::string lower;
    for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

std::string trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return std::string(text);
}

// The length of the well-formed UTF-8 sequence at `i`, or 0.
size_t utf8SequenceAt(std::string_view text, size_t i) {
    // The first byte fixes the length: 0xC3 announces two bytes, so 0xC3 0xA9 gives 2. 0xC0, 0xC1
    // and anything above 0xF4 can begin no valid sequence.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) return 1;
    size_t length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    // A sequence cut off by the end of the text is refused before its bytes are read.
    if (length == 0 || i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
    // One-byte characters have returned already, so there is a second byte to look at.
    const unsigned char second = static_cast<unsigned char>(text[i + 1]);
    if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second > 0x9F) || (c == 0xF0 && second < 0x90) ||
        (c == 0xF4 && second > 0x8F))
        return 0;  // overlong forms, surrogates, beyond U+10FFFF
    return length;
}

// The first line holding bytes that are not UTF-8; 0 when there is none.
size_t firstLineNotUtf8(std::string_view text) {
    size_t line = 1;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '\n') ++line;
        const size_t length = utf8SequenceAt(text, i);
        if (length == 0) return line;
        i += length;
    }
    return 0;
}

// The separator the header line uses: semicolons when it has more of them than commas.
char separatorOf(std::string_view text) {
    // Only the first line is counted, and separators inside quotes are left out.
    // "code;price;currency" has two semicolons against no comma and gives ';'. A tie, as with a
    // single column, gives the comma.
    size_t commas = 0, semicolons = 0;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r')) break;
        else if (!quoted && c == ',') ++commas;
        else if (!quoted && c == ';') ++semicolons;
    }
    return semicolons > commas ? ';' : ',';
}

// Reads RFC 4180 records one at a time, counting lines.
class CsvReader {
public:
    // The reader keeps a view of the text, so the text must outlive it.
    CsvReader(std::string_view text, char separator) : text_(text), separator_(separator) {}

    bool atEnd() const { return pos_ >= text_.size(); }
    // Between two records this is the line the next one begins on, so it has to be asked before
    // next() to name a record's line.
    size_t line() const { return line_; }

    // The next record's fields; false with `problem` set when a quote is misplaced or unclosed.
    bool next(std::vector<std::string>& fields, std::string& problem) {
        // A record has at least one field; an empty line comes out as one empty field.
        fields.assign(1, "");
        // `quoted` is true between the quotes; `wasQuoted` stays true until the field ends, so
        // that what follows the closing quote can be checked.
        bool quoted = false;
        bool wasQuoted = false;
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (quoted) {
                if (c == '"') {
                    // A doubled quote stands for one quote in the text: "a""b" in quotes reads as
                    // a"b. A single one closes the field.
                    if (pos_ < text_.size() && text_[pos_] == '"') {
                        fields.back() += '"';
                        ++pos_;
                    } else {
                        quoted = false;
                    }
                } else {
                    // Line breaks inside quotes belong to the field but still count, or later line
                    // numbers would be too low.
                    if (c == '\n') ++line_;
                    fields.back() += c;
                }
            } else if (c == separator_) {
                fields.emplace_back();
                wasQuoted = false;
            } else if (c == '\n' || c == '\r') {
                // CR LF is one line end; without this step it would count as two lines and add an
                // empty record.
                if (c == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
                ++line_;
                return true;
            } else if (c == '"') {
                // Blanks before an opening quote are allowed and dropped. `wasQuoted` refuses a
                // second quoted part in the same field, even when the first was empty.
                if (!trimmed(fields.back()).empty() || wasQuoted) {
                    problem = "a quote inside a field that does not begin with one";
                    return false;
                }
                fields.back().clear();
                quoted = wasQuoted = true;
            } else {
                // Blanks after the closing quote are kept in the field; readPriceList trims them
                // away with the cell.
                if (wasQuoted && !std::isspace(static_cast<unsigned char>(c))) {
                    problem = "text after a closing quote";
                    return false;
                }
                fields.back() += c;
            }
        }
        if (quoted) {
            problem = "a quoted field is not closed";
            return false;
        }
        // The last record may end with the text instead of a line break.
        return true;
    }

private:
    std::string_view text_;
    char separator_;
    size_t pos_ = 0;
    size_t line_ = 1;
};

// A cell this program (or another careful one) wrote with an apostrophe in front so that a
// spreadsheet would not run it: the text as it was.
std::string unprotected(std::string cell) {
    // The apostrophe goes only when the rest looks like a formula; other text that begins with one
    // keeps it.
    if (cell.size() > 1 && cell.front() == '\'' && looksLikeFormula(std::string_view(cell).substr(1))) cell.erase(0, 1);
    return cell;
}

PriceListRead refused(size_t line, std::string reason) {
    PriceListRead read;
    read.problemLine = line;
    read.problem = std::move(reason);
    return read;
}

}  // namespace

std::string PriceListRead::message() const {
    if (problemLine == 0) return problem;
    return "line " + std::to_string(problemLine) + ": " + problem;
}

// Comparing the sizes first spares the two lowered copies for most unequal codes.
bool sameCode(std::string_view a, std::string_view b) { return a.size() == b.size() && lowerAscii(a) == lowerAscii(b); }

PriceListRead readPriceList(std::string_view text) {
    if (text.size() > kMaxPriceFileBytes) return refused(0, "the file is over 20 MB");
    // Left in place, the mark would become part of the first column's name, which would then match
    // nothing.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // The whole text is checked before any record is read, so a bad byte far down is reported
    // ahead of a faulty row above it.
    if (size_t line = firstLineNotUtf8(text)) return refused(line, "the text is not UTF-8");

    const char separator = separatorOf(text);
    CsvReader reader(text, separator);
    std::vector<std::string> fields;
    std::string problem;
    if (reader.atEnd()) return refused(1, "the file is empty: no header");
    if (!reader.next(fields, problem)) return refused(1, problem);

    // try_emplace keeps the first match, so with both "item" and "model" in the header the one
    // further left is the code.
    std::unordered_map<int, size_t> columns;
    for (size_t i = 0; i < fields.size(); ++i)
        for (const ColumnName& name : kColumnNames)
            if (lowerAscii(trimmed(fields[i])) == name.name) columns.try_emplace(static_cast<int>(name.column), i);
    // The description is missing here because a list may do without it.
    const std::pair<Column, const char*> required[] = {
        {Column::Code, "code (or \"item code\", \"model number\")"},
        {Column::Price, "unit price"},
        {Column::Currency, "currency"}};
    for (const auto& [column, name] : required)
        if (!columns.count(static_cast<int>(column)))
            return refused(1, std::string("the header has no column ") + name);
    // A column the header lacks and a row too short to reach it both give an empty text. Trimming
    // comes first so that the apostrophe is at the front when it is looked for.
    auto cell = [&](Column column) -> std::string {
        auto found = columns.find(static_cast<int>(column));
        if (found == columns.end() || found->second >= fields.size()) return "";
        return unprotected(trimmed(fields[found->second]));
    };

    PriceListRead read;
    std::unordered_map<std::string, size_t> lineOfCode;  // lower-case code -> its line
    while (!reader.atEnd()) {
        // Taken before the record is read, because a record with line breaks in quotes ends
        // further down.
        const size_t line = reader.line();
        if (!reader.next(fields, problem)) return refused(line, problem);
        bool blank = true;
        // A row of nothing but separators counts as blank too, and blank rows do not count towards
        // the row limit.
        for (const std::string& field : fields) blank = blank && trimmed(field).empty();
        if (blank) continue;
        // The text puts ",000" after the thousands, which is right as long as kMaxPriceRows is a
        // whole number of thousands.
        if (read.items.size() == kMaxPriceRows)
            return refused(line, "more than " + std::to_string(kMaxPriceRows / 1000) + ",000 rows");

        PriceItem item;
        item.code = cell(Column::Code);
        if (item.code.empty()) return refused(line, "no item code");
        // An existing entry is left as it is and returned, which gives the earlier line for the
        // message.
        auto [earlier, isNew] = lineOfCode.try_emplace(lowerAscii(item.code), line);
        if (!isNew)
            return refused(line, "the code \"" + item.code + "\" is already on line " + std::to_string(earlier->second));
        item.description = cell(Column::Description);
        const std::string priceText = cell(Column::Price);
        // Decided for each price: between semicolons "12,50" is read with a comma and "12.50" with
        // a point. "1,234.50" is refused, since its point is then no digit. Between commas, even a
        // quoted "12,50" is refused.
        const char decimal = separator == ';' && priceText.find(',') != std::string::npos ? ',' : '.';
        std::string why;
        std::optional<MinorUnits> price = parsePrice(priceText, decimal, &why);
        if (!price) return refused(line, "the price of \"" + item.code + "\" is " + (priceText.empty() ? "missing" : why));
        item.unitPrice = *price;
        const std::string currencyText = cell(Column::Currency);
        std::optional<std::string> currency = currencyCode(currencyText);
        if (!currency)
            return refused(line, currencyText.empty() ? "no currency"
                                                      : "\"" + currencyText + "\" is not a currency code (three letters)");
        item.currency = *currency;
        read.items.push_back(std::move(item));
    }
    return read;
}

PriceListRead readPriceListFile(const std::string& path) {
    std::error_code error;
    // Asking the size first also finds a missing file, with the system's reason.
    const auto size = std::filesystem::file_size(path, error);
    if (error) return refused(0, "cannot read " + path + ": " + error.message());
    if (size > kMaxPriceFileBytes) return refused(0, "the file is over 20 MB");
    std::ifstream in(path, std::ios::binary);
    if (!in) return refused(0, "cannot read " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // The size is tested again on the bytes actually read. The items hold their own strings, so
    // the buffer may go once the call returns.
    return readPriceList(bytes.str());
}

std::string priceListCsv(const std::vector<PriceItem>& items) {
    std::string csv = csvRecord({"code", "description", "unit price", "currency"});
    // The amount is written without grouping, because the price parser takes no thousands
    // separators.
    for (const PriceItem& item : items)
        csv += csvRecord({item.code, item.description, amountText(item.unitPrice), item.currency});
    return csv;
}

}  // namespace quellon
