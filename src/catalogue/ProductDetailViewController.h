#pragma once
// The detail screen: one product's specification sheet as a sectioned list, each value as
// text, a dash, a check mark or a cross. Read-only; the back button returns to the selector.

#include <memory>

#include "platform/Display.h"
#include "shell/ScreenContext.h"
#include "platform/SceneParams.h"
#include "ui/NormalTableView.h"

namespace quellon {



class ProductDetailViewController : public Group {
public:
    static constexpr float kLabelWidth = 160, kLabelSize = 22;
    static constexpr float kValueWidth = 140, kValueSize = 26;
    static constexpr float kLabelLeft = 16;
    static constexpr float kValueCentre = 362;

    // `productData`: the SpecSheet. Without one the screen shows an empty list.
    static std::shared_ptr<ProductDetailViewController> create(const ScreenContext& ctx, const SceneParams& params);
    explicit ProductDetailViewController(const ScreenContext& ctx);

    const std::shared_ptr<ListView>& list() const { return list_; }

private:
    void build(Rows rows);
    ObjectPtr buildRow(const Row& record);

    ScreenContext ctx_;
    std::shared_ptr<ListView> list_;
};

}  // namespace quellon
