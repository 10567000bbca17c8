/*
 * Checks typed plan and area names and grid sizes, answering with a message to show.
 */
#include "projects/PlanRecords.h"

#include <cmath>

#include "projects/ProjectRecords.h"

namespace quellon {

namespace {

// Characters of a UTF-8 text (continuation bytes do not start one).
size_t characterCount(const std::string& text) {
    // "Café" has five bytes but counts as four: the last, 0xA9, masked with 0xC0 gives 0x80.
    size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

}  // namespace

std::string planNameProblem(const std::string& name) {
    const std::string trimmed = trimmedName(name);
    if (trimmed.empty()) return "Please enter a name";
    if (characterCount(trimmed) > kMaxPlanNameLength) return "A name has at most 100 characters";
    return "";
}

std::string gridSizeProblem(double widthMetres, double heightMetres) {
    // Both limits are allowed: 1 and 2000 fit, 0.99 does not.
    auto fits = [](double metres) { return std::isfinite(metres) && metres >= kMinGridMetres && metres <= kMaxGridMetres; };
    if (!fits(widthMetres) || !fits(heightMetres)) return "A grid is 1 m to 2000 m a side";
    return "";
}

}  // namespace quellon
