#pragma once
// The parameters record a screen is shown with: named fields that hold a plain value or a typed
// record (a list of choices, a specification sheet, compare data, a calculated result, a
// completion function, ...), kept in the order they were first set.
//
//     SceneParams params{{"submitType", HISTORY_LENS}, {"submitData", result}};
//     params.set("onComplete", std::function<void(const UpdateCompletion&)>(done));
//     const Value* kind = params.value("submitType");               // plain values
//     auto* result = params.find<std::shared_ptr<const CalculatedResult>>("submitData");
//     // A screen that cannot work without a field asks with `require`: a missing or mistyped
//     // field prints one console line naming the screen, the field and the type it wanted.
//     auto* sheet = params.require<SpecSheet>(app.console, "ProductDetailViewController", "productData");
//
// Anything that converts to a `Value` (numbers, texts) is stored as a `Value`, so a field set
// from an int reads back with value() whichever integer type it had.

#include <any>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Value.h"

namespace quellon {

class Console;

class SceneParams {
public:
    // One field given in a braced list: a name and anything a field can hold.
    struct Field {
        template <class T>
        Field(std::string fieldName, T&& fieldValue) : name(std::move(fieldName)), value(wrap(std::forward<T>(fieldValue))) {}
        std::string name;
        std::any value;
    };

    SceneParams() = default;
    SceneParams(std::initializer_list<Field> fields) {
        for (const Field& field : fields) setAny(field.name, field.value);
    }
    // Every field of a plain record, as a value.
    static SceneParams fromRow(const Row& row) {
        SceneParams params;
        for (const auto& [name, value] : row) params.setAny(name, std::any(value));
        return params;
    }

    template <class T>
    SceneParams& set(std::string_view name, T&& value) {
        setAny(name, wrap(std::forward<T>(value)));
        return *this;
    }
    void setAny(std::string_view name, std::any value);
    bool erase(std::string_view name);

    bool has(std::string_view name) const { return slot(name) != nullptr; }
    bool empty() const { return fields_.empty(); }
    size_t size() const { return fields_.size(); }
    std::vector<std::string> names() const;

    // The field as a T; null when it is missing or holds another type.
    template <class T>
    const T* find(std::string_view name) const {
        const std::any* field = slot(name);
        return field ? std::any_cast<T>(field) : nullptr;
    }
    // A plain value; null when missing or not a plain value.
    const Value* value(std::string_view name) const { return find<Value>(name); }
    // The plain value, or a null Value.
    const Value& get(std::string_view name) const;

    // As find, but a missing or mistyped field is a console line: "<screen>: parameter <field>
    // is missing" or "<screen>: parameter <field> is not <what>".
    template <class T>
    const T* require(Console& console, std::string_view screen, std::string_view name,
                     std::string_view what = "of the expected type") const {
        const T* found = find<T>(name);
        if (!found) reportMissing(console, screen, name, what);
        return found;
    }
    const Value* requireValue(Console& console, std::string_view screen, std::string_view name) const {
        return require<Value>(console, screen, name, "a plain value");
    }

    // The field as it is stored (a Value for plain values); null when missing.
    const std::any* field(std::string_view name) const { return slot(name); }

    // The type held by a field, for messages and dumps ("none" when missing).
    std::string typeName(std::string_view name) const;

private:
    template <class T>
    static std::any wrap(T&& value) {
        using Plain = std::decay_t<T>;
        if constexpr (std::is_same_v<Plain, std::any>) return std::forward<T>(value);
        else if constexpr (std::is_constructible_v<Value, T> && !std::is_same_v<Plain, bool>)
            return std::any(Value(std::forward<T>(value)));
        else if constexpr (std::is_same_v<Plain, bool>)
            return std::any(Value(value ? 1 : 0));
        else
            return std::any(Plain(std::forward<T>(value)));
    }
    const std::any* slot(std::string_view name) const;
    void reportMissing(Console& console, std::string_view screen, std::string_view name, std::string_view what) const;

    std::vector<std::pair<std::string, std::any>> fields_;
};

}  // namespace quellon
