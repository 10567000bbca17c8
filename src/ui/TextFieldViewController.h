#pragma once
// The number pop-up: a modal box over the current screen with a title, a native text field
// and the buttons OK and Cancel. OK hands the typed number, checked against its range and
// rounded to two decimals, to the listener; an entry that is not a number in the range keeps
// the pop-up open and shows a toast.

#include <optional>
#include <string>
#include <string_view>

namespace quellon {

// The inclusive range of a numeric setting.
struct NumberBound {
    double lower = 0;
    double upper = 0;
};

// What OK makes of the field's text: the number to pass on, or the message to show.
struct NumberEntry {
    std::optional<double> value;  // rounded to two decimals
    std::string message;          // empty when accepted
};
// Reads `text` as a decimal number (optional sign, fraction and exponent, surrounding spaces
// allowed), checks it against `bound` as typed and only then rounds it half-up to two decimals.
NumberEntry checkNumberEntry(std::string_view text, const NumberBound& bound);
// "Value should be between 1 and 24": the bounds as plain numbers.
std::string boundsMessage(const NumberBound& bound);

}  // namespace quellon
