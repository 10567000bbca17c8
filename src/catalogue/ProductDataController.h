#pragma once
// ProductDataController (the App's DataController): the product-side state of the app — the
// product list the selector shows, the filter record and the current product the calculators
// start from — and the specification sheets of the detail and compare screens. It reads the
// catalogue through DBController and writes nothing to it.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "records/ProductFilter.h"
#include "platform/Value.h"

namespace quellon {

class DataBaseController;

// The current product: `ModelNO.value` is the model number, `ModelNO.name` the product's name
// (the model number itself when no visible product has it). Empty ("" both) until the list is
// first loaded, and while the catalogue has no visible product.
struct CurrentProduct {
    Choice ModelNO;
};

// One line of a specification sheet. `value` is absent when the catalogue has nothing for it.
struct SpecRow {
    std::string name;
    std::optional<std::string> value;
    std::string category;
    int order = 0;
    bool operator==(const SpecRow& other) const = default;
};

// A specification sheet: row key -> row.
using SpecSheet = std::map<std::string, SpecRow>;

// The sheet's rows by ascending `order`.
std::vector<SpecRow> sortedSpecRows(const SpecSheet& sheet);

// The two sheets of the compare screen, each sorted by `order`.
struct ProductCompareData {
    std::vector<SpecRow> data1;
    std::vector<SpecRow> data2;
};

// The two products of the compare screen: names and model numbers, first and second.
struct ProductCompareNames {
    std::string name1, name2;
    std::string value1, value2;
};

class ProductDataController {
public:
    ProductDataController(DataBaseController& db);

    // --- Product list and current product ---------------------------------------------------
    // Product list := all network cameras then all video servers; current product := the first
    // row's model (empty when there is none). The filter is left as it is.
    void initSelectorData();
    // Product rows: ModelNO, ProductName, Category.
    const Rows& getProductListData() const { return productList_; }
    // The names that two or more visible models share, as the catalogue was when the list was
    // last loaded: where one is shown, the model number goes with it (catalogue/ProductNames).
    const std::set<std::string>& sharedNames() const { return sharedNames_; }
    // The record itself: a caller that keeps the reference sees later changes, and its own
    // changes are seen by every later reader.
    CurrentProduct& getCachData() { return current_; }
    // Current product := that model, named by its visible product (or by the model number).
    void setCachData(const std::string& modelNO);

    // --- Specification sheets ------------------------------------------------------------------
    // The model's sheet (35 rows for a camera, 15 for a video server); makes the model current.
    SpecSheet getProductDetailDataAtProduct(const std::string& modelNO, bool isVideoServer);
    // Both sheets sorted by order, rows of equal order alike in both. The current product stays.
    ProductCompareData getProductCompareData(const std::string& modelNO1, const std::string& modelNO2,
                                             bool isVideoServer1, bool isVideoServer2);
    // The sheet alone, without touching the current product.
    SpecSheet buildSpecSheet(const std::string& modelNO, bool isVideoServer);

    // --- Lists for the About screen and the calculators' pickers ---------------------------------
    // APP_VERSION, APP_DATABASE_VERSION or APP_RELEASE_DATE; nothing for another kind.
    std::optional<Choice> getAppInformation(int kind);
    // DATA_TYPE: the two types; DATA_CATEGORY: the camera categories when `type` is 1;
    // DATA_MODEL: the models of that type and category. Nothing otherwise. `type` and
    // `category` are the calculator record's Type and Category.
    std::optional<Choices> getAvailableItems(const Choice& type, const Choice& category, int itemType);

    // --- Filter ----------------------------------------------------------------------------------
    const FilterRecord& filter() const { return filter_; }
    // The record's own Choice of that item; null for an item type the filter doesn't have.
    Choice* getFilterDataAtItem(int itemType);
    // Sets the value of a check item; other item types are ignored.
    void setFilterItemByCheck(int itemType, const Value& value);
    // Sets name and value of a picker item (Type included); other item types are ignored.
    void setFilterWhenPickOver(int itemType, const std::string& name, const Value& value);
    // The choices of a picker item; nothing for other items.
    std::optional<Choices> getAvailableItemsOfFilter(int itemType) const;
    void resetFilter() { filter_ = FilterRecord::defaults(); }
    // Runs the search the filter describes and makes its result the product list.
    void filteSelector();

private:
    DataBaseController& db_;
    Rows productList_;
    std::set<std::string> sharedNames_;
    CurrentProduct current_;
    FilterRecord filter_ = FilterRecord::defaults();
};

}  // namespace quellon
