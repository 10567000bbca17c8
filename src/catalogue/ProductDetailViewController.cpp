/*
 * Shows a specification sheet as a scrolling list with a label and a value in each row. create
 * sorts the sheet it is handed, turns it into list records and passes them to build, which makes
 * the list; the list then calls buildRow for a record's display objects. When the scene is
 * unloaded, the function registered in create clears the list's runtime state.
 */
#include "catalogue/ProductDetailViewController.h"

#include <algorithm>

#include "catalogue/ProductDataController.h"
#include "catalogue/SpecRowView.h"
#include "shell/ScreenContext.h"
#include "shell/SeceneController.h"

namespace quellon {

namespace {
constexpr const char* kName = "ProductDetailViewController";
}

ProductDetailViewController::ProductDetailViewController(const ScreenContext& ctx) : Group(ctx.display), ctx_(ctx) {}

std::shared_ptr<ProductDetailViewController> ProductDetailViewController::create(
        const ScreenContext& ctx, const SceneParams& params) {
    auto screen = std::make_shared<ProductDetailViewController>(ctx);
    screen->name = kName;
    Rows rows;
    // Without a sheet, `rows` stays empty, and the screen is still built and returned.
    if (const SpecSheet* sheet = params.require<SpecSheet>(ctx.console, kName, "productData",
                                                           "a specification sheet")) {
        for (const SpecRow& row : sortedSpecRows(*sheet)) {
            rows.push_back(Row{{"name", row.name},
                               {"value", row.value ? Value(*row.value) : Value()},
                               {"category", row.category},
                               {"order", row.order}});
        }
    }
    screen->build(std::move(rows));
    // The navigation keeps the function, so it holds only a weak pointer; a shared one would keep
    // the screen alive for as long as the function is registered.
    std::weak_ptr<ProductDetailViewController> weak = screen;
    ctx.navigation.toSetUnloadFunction([weak] {
        if (auto alive = weak.lock(); alive && alive->list_) alive->list_->clearRuntime();
    });
    return screen;
}

void ProductDetailViewController::build(Rows rows) {
    specrow::addBackground(ctx_, *this);
    list_ = specrow::addSheetList(ctx_, *this, static_cast<float>(ctx_.screen.navigationBarHeight), std::move(rows),
                                  [this](const Row& record) { return buildRow(record); });
}

ObjectPtr ProductDetailViewController::buildRow(const Row& record) {
    ObjectPtr label = specrow::wrappedText(ctx_, record.text("name"), kLabelWidth, kLabelSize, specrow::kLabelColor,
                                           "left");
    ObjectPtr value = specrow::valueCell(ctx_, specrow::optionalText(record.get("value")), kValueWidth, kValueSize);
    // The tallest of the minimum, the label and the value sets the height, so wrapped text isn't
    // squeezed. With a label of 90, a value of 30 and a smaller minimum, the row is 90 high and
    // both are placed at 45.
    const float height = std::max({specrow::kMinRowHeight, label->contentHeight(), value->contentHeight()});
    auto row = specrow::rowGroup(ctx_, height);
    specrow::leftAt(*label, kLabelLeft, height / 2);
    specrow::centreAt(*value, kValueCentre, height / 2);
    row->insert(label);
    row->insert(value);
    return row;
}

}  // namespace quellon
