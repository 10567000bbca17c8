#pragma once
// The compare screen: two products' pictures and names above their specification sheets side
// by side, row by row, in one sectioned list. Read-only; the back button returns to the
// selector.

#include <memory>

#include "catalogue/ProductDataController.h"
#include "platform/Display.h"
#include "shell/ScreenContext.h"
#include "platform/SceneParams.h"
#include "ui/NormalTableView.h"

namespace quellon {



class ProductCompareViewController : public Group {
public:
    static constexpr float kLabelWidth = 120, kLabelSize = 22;
    static constexpr float kValueWidth = 110, kValueSize = 20;
    static constexpr float kLabelLeft = 10;
    static constexpr float kFirstValueCentre = 212, kSecondValueCentre = 372;
    static constexpr float kPictureSize = 60, kNameSize = 22, kNameWidth = 220;
    static constexpr float kFirstProductCentre = 120, kSecondProductCentre = 360;

    // `productData`: the ProductCompareData; `productName`: the ProductCompareNames. Without
    // them the screen shows an empty list.
    static std::shared_ptr<ProductCompareViewController> create(const ScreenContext& ctx, const SceneParams& params);
    explicit ProductCompareViewController(const ScreenContext& ctx);

    const std::shared_ptr<ListView>& list() const { return list_; }
    const ProductCompareNames& names() const { return names_; }

private:
    void build(Rows rows);
    float buildHeader(float top);
    // The product's picture, name and model number; returns the lowest edge they reach.
    float addProduct(const std::string& name, const std::string& modelNO, float centreX, float top);
    ObjectPtr buildRow(const Row& record);

    ScreenContext ctx_;
    ProductCompareNames names_;
    std::shared_ptr<ListView> list_;
};

}  // namespace quellon
