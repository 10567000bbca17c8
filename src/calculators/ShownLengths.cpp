#include "calculators/ShownLengths.h"

#include <cmath>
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
    {"Mounting height (M)", "Mounting height"},
    {"Target height (M)", "Target height"},
    {"Near limit (M)", "Near limit"},
    {"Far limit (M)", "Far limit"},
    {"Dead zone (M)", "Dead zone"},
    {"Mounting height", "Mounting height"},
    {"Target height", "Target height"},
    {"Near limit", "Near limit"},
    {"Far limit", "Far limit"},
    {"Dead zone", "Dead zone"},
};
// A level's ground distance: "Perceive 125 px/m to (M)" on a result, "... px/m to" saved.
constexpr std::string_view kLevelResultEnd = " px/m to (M)";
constexpr std::string_view kLevelSavedEnd = " px/m to";
}  // namespace

std::optional<std::string> lengthLabelIn(const std::string& label, Units units) {
    for (std::string_view end : {kLevelResultEnd, kLevelSavedEnd}) {
        if (!label.ends_with(end)) continue;
        if (units == Units::Metric) return label;
        // "Perceive 125 px/m to" becomes "Perceive 38.1 px/ft to (ft)": the threshold in feet too.
        const std::string head = label.substr(0, label.size() - end.size());
        const size_t space = head.rfind(' ');
        const std::optional<ParsedNumber> perMetre =
            space == std::string::npos ? std::nullopt : parseDecimal(std::string_view(head).substr(space + 1));
        if (!perMetre) return std::nullopt;
        return head.substr(0, space) + " " + numberText(std::round(perMetre->real * kMetresPerFoot * 10) / 10) +
               " px/ft to (ft)";
    }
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
