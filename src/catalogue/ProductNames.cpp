/*
 * Decides how a product name is written when several models share it, with the model number after
 * or before it.
 */
#include "catalogue/ProductNames.h"

namespace quellon {

std::string distinctName(const std::string& name, const std::string& modelNo, const std::set<std::string>& shared) {
    // The first test avoids an empty pair of brackets when there is no model number.
    if (modelNo.empty() || !shared.count(name)) return name;
    return name + " (" + modelNo + ")";
}

std::string modelFirstName(const std::string& name, const std::string& modelNo, const std::set<std::string>& shared) {
    if (modelNo.empty() || !shared.count(name)) return name;
    return modelNo + " · " + name;
}

std::vector<std::string> modelFirstLabels(const Choices& products, const std::set<std::string>& shared) {
    std::vector<std::string> labels;
    labels.reserve(products.size());
    // One label per choice, in the same order, so positions match.
    for (const Choice& product : products) labels.push_back(modelFirstName(product.name, product.value.text(), shared));
    return labels;
}

}  // namespace quellon
