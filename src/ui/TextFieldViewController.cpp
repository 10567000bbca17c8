#include "ui/TextFieldViewController.h"

#include "platform/Value.h"

namespace quellon {

std::string boundsMessage(const NumberBound& bound) {
    return "Value should be between " + numberText(bound.lower) + " and " + numberText(bound.upper);
}

NumberEntry checkNumberEntry(std::string_view text, const NumberBound& bound) {
    NumberEntry entry;
    auto parsed = parseDecimal(text);
    if (parsed && parsed->real >= bound.lower && parsed->real <= bound.upper) {
        entry.value = roundHalfUp(parsed->real, 2);
        return entry;
    }
    entry.message = boundsMessage(bound);
    return entry;
}

}  // namespace quellon
