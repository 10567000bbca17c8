#pragma once
// Product names that do not tell their models apart. The catalogue gives some models the name
// of another; wherever such a name is shown, the model number goes with it, and every other
// name is shown as it is.

#include <set>
#include <string>
#include <vector>

#include "platform/Value.h"

namespace quellon {

// "Name (model number)" where the name is one of `shared`; the name alone otherwise. For texts
// shown whole: titles, tables, the bill of materials.
std::string distinctName(const std::string& name, const std::string& modelNo, const std::set<std::string>& shared);

// "model number · Name" where the name is one of `shared`; the name alone otherwise. For a
// line that is cut at its end when it is too long (a picker wheel's row, a settings row), so
// the part that tells the models apart stays in sight.
std::string modelFirstName(const std::string& name, const std::string& modelNo, const std::set<std::string>& shared);

// What a picker shows for each choice of products (names as `name`, model numbers as `value`).
std::vector<std::string> modelFirstLabels(const Choices& products, const std::set<std::string>& shared);

}  // namespace quellon
