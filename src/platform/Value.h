#pragma once
// Dynamic values and ordered records: the currency of query rows, choices and result rows.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace quellon {

// Shortest form with at most 14 significant digits (printf "%.14g"): 1.5 -> "1.5", 3.0 -> "3".
std::string numberText(double number);

// Half-up rounding to `digits` decimals: floor(x * 10^digits + 0.5) / 10^digits, in double
// precision. The calculators and the number pop-up share it.
double roundHalfUp(double x, int digits);

// Reads a whole text, surrounding blanks aside, as a decimal number. Returns nothing when the
// text is not a number. `isInteger` tells whether it had neither a decimal point nor an exponent.
struct ParsedNumber {
    double real = 0;
    long long integer = 0;
    bool isInteger = false;
};
std::optional<ParsedNumber> parseDecimal(std::string_view text);

// The text with every byte that is not part of well-formed UTF-8 replaced by U+FFFD, so that
// writers which require valid UTF-8 (PDF text, CSV files) can take any stored text.
std::string wellFormedUtf8(std::string_view text);

// `text` as a JSON string, quotes included: " and \ escaped, control bytes as \u00XX.
std::string jsonString(std::string_view text);

// Nothing, an integer, a real or a text.
class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : data_(static_cast<long long>(v)) {}
    Value(long v) : data_(static_cast<long long>(v)) {}
    Value(long long v) : data_(v) {}
    Value(double v) : data_(v) {}
    Value(const char* v) : data_(std::string(v)) {}
    Value(std::string v) : data_(std::move(v)) {}
    Value(std::string_view v) : data_(std::string(v)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(data_); }
    bool isInteger() const { return std::holds_alternative<long long>(data_); }
    bool isReal() const { return std::holds_alternative<double>(data_); }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isText() const { return std::holds_alternative<std::string>(data_); }

    // Numbers as numbers; a text that reads as a decimal number gives that number; else 0.
    double toReal() const;
    long long toInteger() const;
    // Numbers read as numbers or numeric texts; nothing otherwise.
    std::optional<double> number() const;

    // Numbers by numberText (integers in full), texts as they are, nothing as "".
    std::string text() const;

    const std::string* textPtr() const { return std::get_if<std::string>(&data_); }

    bool operator==(const Value& other) const = default;

private:
    std::variant<std::monostate, long long, double, std::string> data_;
};

// A record keyed by field name, keeping the order in which fields were first set.
class Row {
public:
    using Field = std::pair<std::string, Value>;

    Row() = default;
    Row(std::initializer_list<Field> fields);

    // The field's value, or nothing when the record lacks it.
    const Value* find(std::string_view name) const;
    Value* find(std::string_view name);
    bool has(std::string_view name) const { return find(name) != nullptr; }
    // The field's value; a null Value when absent.
    const Value& get(std::string_view name) const;
    std::string text(std::string_view name) const { return get(name).text(); }
    // Replaces the value of an existing field in place, or appends a new field.
    void set(std::string_view name, Value value);
    bool erase(std::string_view name);

    const std::vector<Field>& fields() const { return fields_; }
    size_t size() const { return fields_.size(); }
    bool empty() const { return fields_.empty(); }
    auto begin() const { return fields_.begin(); }
    auto end() const { return fields_.end(); }

    bool operator==(const Row& other) const = default;

private:
    std::vector<Field> fields_;
};

using Rows = std::vector<Row>;

// The text shown (`name`) and the number, attribute identifier or model number used (`value`).
struct Choice {
    std::string name;
    Value value;
    bool operator==(const Choice& other) const = default;
};

using Choices = std::vector<Choice>;

}  // namespace quellon
