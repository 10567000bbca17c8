/*
 * Reads a JSON Schema and checks documents against it, passing problems around as text where an
 * empty string means none. parse() first walks the whole schema through unknownKeyword(), so the
 * checking code meets only names from kKeywords. check() starts checkNode() at the root, and
 * checkNode() calls itself for referenced, item and member schemas, lengthening the JSON pointer
 * in `where` as it goes down into the value. The first mismatch found is returned straight up
 * through the callers. References are looked up in the root schema.
 */
#include "platform/JsonSchema.h"

#include <cmath>
#include <set>

namespace quellon {

namespace {

using nlohmann::json;

// Being listed here only lets a keyword through parse(); its effect comes from a branch in
// checkNode(), and title, description and the other annotations have none. A new keyword therefore
// needs both places, and one that holds sub-schemas also needs a descent in unknownKeyword().
const std::set<std::string> kKeywords = {
    "$schema", "$id", "title", "description", "$comment", "$defs", "$ref",
    "type", "properties", "required", "additionalProperties", "items", "minItems", "maxItems",
    "enum", "const", "minimum", "maximum", "exclusiveMinimum", "exclusiveMaximum", "minLength", "maxLength"};

// Every keyword of the schema and its sub-schemas is one this validator knows.
std::string unknownKeyword(const json& schema, const std::string& where) {
    if (schema.is_boolean()) return "";
    if (!schema.is_object()) return where + " is not a schema";
    for (const auto& [key, value] : schema.items()) {
        if (!kKeywords.count(key)) return "the schema uses \"" + key + "\" at " + where + ", which is not supported";
        // The keys inside these two are names chosen by the schema's author, not keywords, so only
        // the sub-schemas under them are checked. Values of enum and const are plain data and are
        // not descended into.
        if (key == "properties" || key == "$defs") {
            if (!value.is_object()) return where + "/" + key + " is not an object";
            for (const auto& [name, sub] : value.items())
                if (std::string problem = unknownKeyword(sub, where + "/" + key + "/" + name); !problem.empty())
                    return problem;
        } else if (key == "items" || key == "additionalProperties") {
            if (std::string problem = unknownKeyword(value, where + "/" + key); !problem.empty()) return problem;
        } else if (key == "$ref" && (!value.is_string() || value.get<std::string>().rfind("#/$defs/", 0) != 0)) {
            // Only the form of a reference is checked here; a missing target comes out in
            // checkNode(), when a value reaches it.
            return where + "/$ref is not a reference to the schema's own $defs";
        }
    }
    return "";
}

// Integers are judged by value, not by notation: 3 and 3.0 both pass, 3.5 does not.
bool isWholeNumber(const json& value) {
    if (value.is_number_integer()) return true;
    if (!value.is_number_float()) return false;
    const double number = value.get<double>();
    return std::isfinite(number) && std::floor(number) == number;
}

bool hasType(const json& value, const std::string& type) {
    if (type == "object") return value.is_object();
    if (type == "array") return value.is_array();
    if (type == "string") return value.is_string();
    if (type == "boolean") return value.is_boolean();
    if (type == "null") return value.is_null();
    if (type == "number") return value.is_number();
    if (type == "integer") return isWholeNumber(value);
    return false;
}

std::string typeName(const json& value) {
    if (value.is_number_integer()) return "an integer";
    if (value.is_number()) return "a number";
    if (value.is_string()) return "a string";
    if (value.is_object()) return "an object";
    if (value.is_array()) return "an array";
    if (value.is_boolean()) return "true or false";
    return "null";
}

// Characters of a UTF-8 text, as JSON Schema counts a string's length.
size_t characters(const std::string& text) {
    size_t count = 0;
    // Bytes of the form 10xxxxxx only continue a character, so the other bytes are counted: "é" is
    // C3 A9, of which C3 counts, giving 1.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

std::string shown(const json& value) {
    std::string text = value.dump();
    // The limit is in bytes: 41 or more become the first 37 and three dots, 40 in all.
    return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

std::string place(const std::string& where) { return where.empty() ? "the top level" : where; }

// JSON pointer escaping of a property name.
std::string pointerPart(const std::string& name) {
    std::string part;
    // One pass over the name keeps the "~" of an escape from being escaped again: "a/b~c" becomes
    // "a~1b~0c".
    for (char c : name) part += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
    return part;
}

}  // namespace

std::optional<JsonSchema> JsonSchema::parse(std::string_view text, std::string* problem) {
    // The last argument turns exceptions off, so bad input gives a discarded value to test for.
    // `problem` is written only on failure and must then point to a string.
    json schema = json::parse(text, nullptr, false);
    if (schema.is_discarded()) {
        *problem = "the schema is not JSON";
        return std::nullopt;
    }
    if (std::string unknown = unknownKeyword(schema, "#"); !unknown.empty()) {
        *problem = unknown;
        return std::nullopt;
    }
    return JsonSchema(std::move(schema));
}

std::string JsonSchema::check(const json& document) const { return checkNode(schema_, document, ""); }

const json* JsonSchema::resolve(const std::string& reference) const {
    // What follows the eight characters of the prefix is one key: "#/$defs/money" looks up
    // "money". parse() has made sure of the prefix.
    const std::string name = reference.substr(std::string("#/$defs/").size());
    auto defs = schema_.find("$defs");
    if (defs == schema_.end()) return nullptr;
    auto found = defs->find(name);
    // The pointer leads into schema_, so it is good only while this object lives unchanged.
    return found == defs->end() ? nullptr : &*found;
}

std::string JsonSchema::checkNode(const json& schema, const json& value, const std::string& where) const {
    if (schema.is_boolean()) return schema.get<bool>() ? "" : place(where) + ": is not allowed";
    if (auto ref = schema.find("$ref"); ref != schema.end()) {
        const json* target = resolve(ref->get<std::string>());
        if (!target) return place(where) + ": the schema's " + ref->get<std::string>() + " is missing";
        // A reference does not replace the keywords beside it: once the target accepts the value,
        // the rest of this schema is applied too.
        if (std::string problem = checkNode(*target, value, where); !problem.empty()) return problem;
    }
    if (auto type = schema.find("type"); type != schema.end()) {
        bool matches = false;
        std::string wanted;
        // A single type name is wrapped in an array so that one loop serves both forms; ["string",
        // "null"] against 5 ends as "is an integer, not string or null".
        for (const json& one : type->is_array() ? *type : json::array({*type})) {
            matches = matches || hasType(value, one.get<std::string>());
            wanted += (wanted.empty() ? "" : " or ") + one.get<std::string>();
        }
        if (!matches) return place(where) + ": is " + typeName(value) + ", not " + wanted;
    }
    if (auto constant = schema.find("const"); constant != schema.end() && value != *constant)
        return place(where) + ": is " + shown(value) + ", not " + shown(*constant);
    if (auto choices = schema.find("enum"); choices != schema.end()) {
        bool listed = false;
        for (const json& choice : *choices) listed = listed || value == choice;
        if (!listed) return place(where) + ": " + shown(value) + " is not one of " + shown(*choices);
    }
    if (value.is_number()) {
        const double number = value.get<double>();
        // `refused` is the comparison that makes the value fail, not the one that must hold: for 0
        // with a minimum of 1, less(0, 1) is true and the text reads "is 0, less than 1".
        auto bound = [&](const char* keyword, auto refused, const char* words) -> std::string {
            auto limit = schema.find(keyword);
            if (limit == schema.end() || !refused(number, limit->template get<double>())) return "";
            return place(where) + ": is " + shown(value) + ", " + words + " " + shown(*limit);
        };
        for (std::string problem : {bound("minimum", std::less<double>(), "less than"),
                                    bound("maximum", std::greater<double>(), "more than"),
                                    bound("exclusiveMinimum", std::less_equal<double>(), "not more than"),
                                    bound("exclusiveMaximum", std::greater_equal<double>(), "not less than")})
            if (!problem.empty()) return problem;
    }
    if (value.is_string()) {
        const size_t length = characters(value.get<std::string>());
        if (auto least = schema.find("minLength"); least != schema.end() && length < least->get<size_t>())
            return place(where) + ": has fewer than " + std::to_string(least->get<size_t>()) + " characters";
        if (auto most = schema.find("maxLength"); most != schema.end() && length > most->get<size_t>())
            return place(where) + ": has more than " + std::to_string(most->get<size_t>()) + " characters";
    }
    if (value.is_array()) {
        if (auto least = schema.find("minItems"); least != schema.end() && value.size() < least->get<size_t>())
            return place(where) + ": has fewer than " + std::to_string(least->get<size_t>()) + " items";
        if (auto most = schema.find("maxItems"); most != schema.end() && value.size() > most->get<size_t>())
            return place(where) + ": has more than " + std::to_string(most->get<size_t>()) + " items";
        if (auto items = schema.find("items"); items != schema.end())
            for (size_t i = 0; i < value.size(); ++i)
                if (std::string problem = checkNode(*items, value[i], where + "/" + std::to_string(i)); !problem.empty())
                    return problem;
    }
    if (value.is_object()) {
        if (auto required = schema.find("required"); required != schema.end())
            for (const json& name : *required)
                if (!value.contains(name.get<std::string>()))
                    return place(where) + ": has no \"" + name.get<std::string>() + "\"";
        const auto properties = schema.find("properties");
        const auto additional = schema.find("additionalProperties");
        // Only members present in the value are visited, in the sorted key order of
        // nlohmann::json, so of two wrong members the one that sorts first is reported.
        for (const auto& [name, member] : value.items()) {
            const std::string path = where + "/" + pointerPart(name);
            if (properties != schema.end() && properties->contains(name)) {
                if (std::string problem = checkNode((*properties)[name], member, path); !problem.empty()) return problem;
            } else if (additional != schema.end()) {
                // false is caught before checkNode() so that the message names the field and
                // stands at the object that holds it; true goes on to checkNode(), which accepts
                // the member.
                if (additional->is_boolean() && !additional->get<bool>())
                    return place(where) + ": has a field \"" + name + "\" that this version does not know";
                if (std::string problem = checkNode(*additional, member, path); !problem.empty()) return problem;
            }
        }
    }
    return "";
}

}  // namespace quellon
