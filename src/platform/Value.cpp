/*
 * Converts between numbers and text, and implements the dynamic value and the ordered record built
 * on it. Numeric reads of a text value go through parseDecimal, and real numbers become text
 * through numberText, so both directions follow one set of rules. A record is a plain vector
 * searched from the front, with set() keeping its names unique. The UTF-8 and JSON helpers stand
 * alone and work byte by byte.
 */
#include "platform/Value.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace quellon {

// Fourteen digits hide the usual binary noise: 0.1 + 0.2 gives "0.3".
std::string numberText(double number) {
    if (number == 0) return "0";  // also turns -0 into "0"
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.14g", number);
    return buffer;
}

// Copies whole valid sequences and replaces a bad byte singly, moving on by one so that the bytes
// after it are judged afresh. E2 82 followed by "A" becomes two U+FFFD and then "A", so the letter
// is not swallowed.
std::string wellFormedUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
        const unsigned char lead = byte(i);
        // Length of the sequence and the range its second byte must lie in (no overlong
        // forms, no surrogates, nothing above U+10FFFF).
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead < 0x80) length = 1;
        else if (lead >= 0xC2 && lead <= 0xDF) length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        // A length of 0 marks a byte that cannot start a sequence. The size test comes before the
        // loop, so a sequence cut off at the end is rejected without reading past the text.
        bool valid = length > 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const unsigned char c = byte(i + k);
            valid = k == 1 ? (c >= low && c <= high) : (c >= 0x80 && c <= 0xBF);
        }
        if (valid) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

// Ties go towards positive infinity, also below zero: with 0 digits, 2.5 gives 3 and -2.5 gives
// -2.
double roundHalfUp(double x, int digits) {
    double scale = std::pow(10.0, digits);
    return std::floor(x * scale + 0.5) / scale;
}

// Checks the grammar by hand before converting, since strtod alone would also take hexadecimal,
// "inf" and "nan". Digits may stand on either side of the point, so "5." and ".5" both pass.
std::optional<ParsedNumber> parseDecimal(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    std::string_view body = text.substr(begin, end - begin);
    if (body.empty()) return std::nullopt;

    // Grammar: [sign] digits [. digits] [(e|E) [sign] digits], with at least one digit in the
    // mantissa. Hexadecimal, "inf" and "nan" are not decimal numbers.
    size_t i = 0;
    if (body[i] == '+' || body[i] == '-') ++i;
    size_t mantissaDigits = 0;
    bool hasPoint = false, hasExponent = false;
    while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) ++i, ++mantissaDigits;
    if (i < body.size() && body[i] == '.') {
        hasPoint = true;
        ++i;
        while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) ++i, ++mantissaDigits;
    }
    if (mantissaDigits == 0) return std::nullopt;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        hasExponent = true;
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
        size_t exponentDigits = 0;
        while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) ++i, ++exponentDigits;
        if (exponentDigits == 0) return std::nullopt;
    }
    // Anything left over, such as the "kg" in "12kg", makes the whole text no number.
    if (i != body.size()) return std::nullopt;

    // The C conversion functions need a terminating null, which a string_view does not promise.
    std::string copy(body);
    ParsedNumber parsed;
    parsed.real = std::strtod(copy.c_str(), nullptr);
    // A well-formed text can still overflow: "1e999" becomes infinity and is refused.
    if (!std::isfinite(parsed.real)) return std::nullopt;
    if (!hasPoint && !hasExponent) {
        // strtoll reports overflow through errno and does not clear it on success, so it is reset
        // first. An integer too large for long long is still returned, but only as a real.
        errno = 0;
        long long integer = std::strtoll(copy.c_str(), nullptr, 10);
        if (errno == 0) {
            parsed.isInteger = true;
            parsed.integer = integer;
        }
    }
    return parsed;
}

std::optional<double> Value::number() const {
    if (auto i = std::get_if<long long>(&data_)) return static_cast<double>(*i);
    if (auto d = std::get_if<double>(&data_)) return *d;
    if (auto s = std::get_if<std::string>(&data_)) {
        if (auto parsed = parseDecimal(*s)) return parsed->real;
    }
    return std::nullopt;
}

double Value::toReal() const { return number().value_or(0.0); }

// Integers and whole-number texts skip the trip through double, which would lose digits above
// 2^53: 9007199254740993 stays exact. Others are cut towards zero, so "2.9" gives 2.
long long Value::toInteger() const {
    if (auto i = std::get_if<long long>(&data_)) return *i;
    if (auto s = std::get_if<std::string>(&data_)) {
        if (auto parsed = parseDecimal(*s); parsed && parsed->isInteger) return parsed->integer;
    }
    return static_cast<long long>(toReal());
}

std::string Value::text() const {
    if (auto i = std::get_if<long long>(&data_)) return std::to_string(*i);
    if (auto d = std::get_if<double>(&data_)) return numberText(*d);
    if (auto s = std::get_if<std::string>(&data_)) return *s;
    return "";
}

// Goes through set(), so a name given twice keeps its first position and its last value.
Row::Row(std::initializer_list<Field> fields) {
    fields_.reserve(fields.size());
    for (const auto& field : fields) set(field.first, field.second);
}

const Value* Row::find(std::string_view name) const {
    for (const auto& field : fields_)
        if (field.first == name) return &field.second;
    return nullptr;
}

// The pointer leads into the vector: appending a field with set() or erasing one can invalidate
// it.
Value* Row::find(std::string_view name) {
    for (auto& field : fields_)
        if (field.first == name) return &field.second;
    return nullptr;
}

const Value& Row::get(std::string_view name) const {
    // Shared by all rows, so a reference to an absent field's value stays valid, but it does not
    // follow a later set() of that name.
    static const Value kNothing;  // immutable: an absent field reads as nothing
    const Value* value = find(name);
    return value ? *value : kNothing;
}

void Row::set(std::string_view name, Value value) {
    if (Value* existing = find(name)) {
        *existing = std::move(value);
        return;
    }
    fields_.emplace_back(std::string(name), std::move(value));
}

// Names are unique, so the first match is the only one; the remaining fields keep their order.
bool Row::erase(std::string_view name) {
    for (auto it = fields_.begin(); it != fields_.end(); ++it) {
        if (it->first == name) {
            fields_.erase(it);
            return true;
        }
    }
    return false;
}

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

}  // namespace quellon
