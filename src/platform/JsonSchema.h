#pragma once
// A validator for the part of JSON Schema (draft 2020-12) that the app's own schemas use:
// type, properties, required, additionalProperties, items, minItems, maxItems, enum, const,
// minimum, maximum, exclusiveMinimum, exclusiveMaximum, minLength, maxLength and $ref to the
// schema's own $defs (plus the annotations $schema, $id, title, description, $comment). A schema
// that uses any other keyword is refused when it is read, so a schema and this validator never
// silently disagree.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quellon {

class JsonSchema {
public:
    // The schema in `text`; nothing, with the reason, when it is not JSON or uses a keyword this
    // validator does not know.
    static std::optional<JsonSchema> parse(std::string_view text, std::string* problem);

    // Empty when `document` matches; else the first mismatch, as "WHERE: WHAT" with WHERE a JSON
    // pointer ("/groups/0/quantity: is 0, less than 1").
    std::string check(const nlohmann::json& document) const;

private:
    explicit JsonSchema(nlohmann::json schema) : schema_(std::move(schema)) {}
    std::string checkNode(const nlohmann::json& schema, const nlohmann::json& value, const std::string& where) const;
    const nlohmann::json* resolve(const std::string& reference) const;

    nlohmann::json schema_;
};

}  // namespace quellon
