#include "catalogue/ProductCompareViewController.h"

#include <algorithm>
#include <cmath>

#include "catalogue/ProductDataController.h"
#include "catalogue/SpecRowView.h"
#include "shell/ScreenContext.h"
#include "shell/SeceneController.h"
#include "update/ImageController.h"

namespace quellon {

namespace {
constexpr const char* kName = "ProductCompareViewController";
constexpr const char* kDecoration = "image/common/light.png";
constexpr float kPictureTop = 12;  // below the header's top
constexpr float kNameGap = 6;      // between picture and name
constexpr float kNameLines = 2;
constexpr float kModelSize = 18;     // the model number under the name
constexpr float kModelGap = 2;       // between name and model number
constexpr float kHeaderPadding = 8;  // below the model number, to the header's lower edge
}  // namespace

ProductCompareViewController::ProductCompareViewController(const ScreenContext& ctx) : Group(ctx.display), ctx_(ctx) {}

std::shared_ptr<ProductCompareViewController> ProductCompareViewController::create(
        const ScreenContext& ctx, const SceneParams& params) {
    auto screen = std::make_shared<ProductCompareViewController>(ctx);
    screen->name = kName;
    const auto* data = params.require<ProductCompareData>(ctx.console, kName, "productData", "compare data");
    const auto* names = params.require<ProductCompareNames>(ctx.console, kName, "productName", "two product names");
    Rows rows;
    if (data) {
        // Rows pair up by position; the label and section are the first product's.
        for (size_t i = 0; i < data->data1.size(); ++i) {
            const SpecRow& first = data->data1[i];
            const SpecRow* second = i < data->data2.size() ? &data->data2[i] : nullptr;
            rows.push_back(Row{{"name", first.name},
                               {"data1", first.value ? Value(*first.value) : Value()},
                               {"data2", second && second->value ? Value(*second->value) : Value()},
                               {"category", first.category}});
        }
    }
    if (names) screen->names_ = *names;
    screen->build(std::move(rows));
    std::weak_ptr<ProductCompareViewController> weak = screen;
    ctx.navigation.toSetUnloadFunction([weak] {
        if (auto alive = weak.lock(); alive && alive->list_) alive->list_->clearRuntime();
    });
    return screen;
}

void ProductCompareViewController::build(Rows rows) {
    specrow::addBackground(ctx_, *this);
    const float stripTop = buildHeader(static_cast<float>(ctx_.screen.navigationBarHeight));
    list_ = specrow::addSheetList(ctx_, *this, stripTop, std::move(rows),
                                  [this](const Row& record) { return buildRow(record); });
}

// The decoration with both products on it; returns the header's bottom.
float ProductCompareViewController::buildHeader(float top) {
    auto decoration = ctx_.display.newImage(kDecoration);
    decoration->setReferencePoint(ReferencePoint::TopLeft);
    decoration->y = top;
    insert(decoration);
    const float bottom = std::max(addProduct(names_.name1, names_.value1, kFirstProductCentre, top),
                                  addProduct(names_.name2, names_.value2, kSecondProductCentre, top));
    // The decoration stretches to hold both products' names and model numbers.
    // (in whole points: the list below moves in whole points, so its rows land on whole points)
    const float needed = std::ceil(bottom + kHeaderPadding - top);
    if (decoration->height() > 0 && needed > decoration->height()) decoration->yScale = needed / decoration->height();
    return top + std::max(decoration->height(), needed);
}

float ProductCompareViewController::addProduct(const std::string& name, const std::string& modelNO, float centreX,
                                               float top) {
    const float pictureTop = top + kPictureTop;
    const std::string file = ImageController::cachedName(modelNO);
    // A product without a cached picture keeps its place empty, without a console line.
    if (!modelNO.empty() && ctx_.files.isReadable(file, BaseDir::Documents)) {
        auto picture = ctx_.display.newImageRect(file, BaseDir::Documents, kPictureSize, kPictureSize);
        picture->x = centreX;
        picture->y = pictureTop + kPictureSize / 2;
        insert(picture);
    }
    // At most two lines: a longer name ends in "...".
    const float lineHeight = ctx_.display.measureText(" ", ctx_.screen.APPFont, kNameSize).height;
    ObjectPtr label = specrow::wrappedText(ctx_, name, kNameWidth, kNameSize, specrow::kValueColor, "center",
                                           lineHeight * kNameLines);
    specrow::centreAt(*label, centreX, 0);
    label->y = pictureTop + kPictureSize + kNameGap - label->localBounds().yMin;
    insert(label);
    // Two products whose names begin alike (and are cut alike) are told apart by the model number.
    auto bottomOf = [](const DisplayObject& o) { return o.localTransform().apply(o.localBounds()).yMax; };
    const float nameBottom = bottomOf(*label);
    if (modelNO.empty()) return nameBottom;
    auto model = ctx_.display.newText(modelNO, ctx_.screen.APPFont.empty() ? Fonts::kSystemFont : ctx_.screen.APPFont,
                                      kModelSize);
    model->setFillColor(specrow::kLabelColor);
    model->setReferencePoint(ReferencePoint::TopCenter);
    model->x = centreX;
    model->y = nameBottom + kModelGap;
    insert(model);
    return bottomOf(*model);
}

ObjectPtr ProductCompareViewController::buildRow(const Row& record) {
    ObjectPtr label = specrow::wrappedText(ctx_, record.text("name"), kLabelWidth, kLabelSize, specrow::kLabelColor,
                                           "left");
    ObjectPtr first = specrow::valueCell(ctx_, specrow::optionalText(record.get("data1")), kValueWidth, kValueSize);
    ObjectPtr second = specrow::valueCell(ctx_, specrow::optionalText(record.get("data2")), kValueWidth, kValueSize);
    const float height = std::max({specrow::kMinRowHeight, label->contentHeight(), first->contentHeight(),
                                   second->contentHeight()});
    auto row = specrow::rowGroup(ctx_, height);
    specrow::leftAt(*label, kLabelLeft, height / 2);
    specrow::centreAt(*first, kFirstValueCentre, height / 2);
    specrow::centreAt(*second, kSecondValueCentre, height / 2);
    row->insert(label);
    row->insert(first);
    row->insert(second);
    return row;
}

}  // namespace quellon
