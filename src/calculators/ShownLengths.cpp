#include "calculators/ShownLengths.h"

#include <string_view>

namespace quellon {

namespace {
// Every length a result or a saved record carries, by the label it is stored with, and the
// label's stem that the unit follows.
struct LengthLabel {
    std::string_view stored;
    std::string_view stem;
};
constexpr LengthLabel kLengthLabels[] = {
    {"Object real distance (M)", "Object real distance"},
    {"Object real height (M)", "Object real height"},
    {"Object real width (M)", "Object real width"},
    {"Object real Distance", "Object real Distance"},
    {"Object real Height", "Object real Height"},
    {"Object real Width", "Object real Width"},
};
}  // namespace

std::optional<std::string> lengthLabelIn(const std::string& label, Units units) {
    for (const LengthLabel& length : kLengthLabels) {
        if (label != length.stored) continue;
        // A metric label stays as it was stored; the screens have always said metres so.
        if (units == Units::Metric) return label;
        return std::string(length.stem) + " (ft)";
    }
    return std::nullopt;
}

Value lengthValueIn(const Value& metres, Units units) {
    const std::optional<double> number = metres.number();
    if (!number || units == Units::Metric) return metres;
    return Value(roundHalfUp(toShownLength(*number, units), 2));
}

ResultRow shownInUnits(ResultRow row, Units units) {
    if (std::optional<std::string> label = lengthLabelIn(row.name, units)) {
        row.name = std::move(*label);
        row.value = lengthValueIn(row.value, units);
    }
    return row;
}

Choice shownInUnits(Choice row, Units units) {
    if (std::optional<std::string> label = lengthLabelIn(row.name, units)) {
        row.name = std::move(*label);
        row.value = lengthValueIn(row.value, units);
    }
    return row;
}

}  // namespace quellon
