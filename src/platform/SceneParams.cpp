/*
 * Stores named fields in a vector that is searched from the front, which keeps their order. setAny
 * keeps the names unique, and lookups and erase rely on that by stopping at the first match. Reads
 * by name go through slot, whose pointer aims into the vector, so adding or erasing a field can
 * invalidate it.
 */
#include "platform/SceneParams.h"

#include "platform/Console.h"

namespace quellon {

// Setting a, then b, then a again leaves the order a, b with the newer value in a.
void SceneParams::setAny(std::string_view name, std::any value) {
    for (auto& [key, field] : fields_) {
        if (key == name) {
            field = std::move(value);
            return;
        }
    }
    fields_.emplace_back(std::string(name), std::move(value));
}

bool SceneParams::erase(std::string_view name) {
    for (auto it = fields_.begin(); it != fields_.end(); ++it) {
        if (it->first == name) {
            fields_.erase(it);
            return true;
        }
    }
    return false;
}

std::vector<std::string> SceneParams::names() const {
    std::vector<std::string> out;
    for (const auto& [key, field] : fields_) out.push_back(key);
    return out;
}

const std::any* SceneParams::slot(std::string_view name) const {
    for (const auto& [key, field] : fields_)
        if (key == name) return &field;
    return nullptr;
}

// A typed record gives the null Value too, since value() matches only a stored Value. kNothing is
// static so that the returned reference stays valid.
const Value& SceneParams::get(std::string_view name) const {
    static const Value kNothing;
    const Value* found = value(name);
    return found ? *found : kNothing;
}

std::string SceneParams::typeName(std::string_view name) const {
    const std::any* field = slot(name);
    if (!field) return "none";
    if (field->type() == typeid(Value)) return "value";
    return field->type().name();
}

void SceneParams::reportMissing(Console& console, std::string_view screen, std::string_view name,
                                std::string_view what) const {
    std::string line(screen);
    line += ": parameter ";
    line += name;
    // has() tells the two failures apart: a field that exists was refused for its type.
    line += has(name) ? " is not " + std::string(what) : std::string(" is missing");
    console.print(line);
}

}  // namespace quellon
