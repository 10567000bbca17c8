/*
 * Shows the product list, opens a product's details and supplies the data for comparing two
 * selected products. build copies the controller's list and gives each record a 1-based index into
 * that copy, which the rows, the detail buttons and the comparison use to find the product again.
 * Row pictures are queued in buildRow and loaded by a frame listener once their row is visible;
 * the listener runs only while pictures are waiting. Navigation holds the unload and compare
 * functions, and unload stops the listener and withdraws the compare function.
 */
#include "catalogue/SelectorViewController.h"

#include <set>

#include "catalogue/ProductDataController.h"
#include "catalogue/ProductNames.h"
#include "platform/Button.h"
#include "shell/ScreenContext.h"
#include "ui/TextCommon.h"
#include "update/ImageController.h"

namespace quellon {

namespace {
constexpr const char* kRowImage = "image/common/black.png";
constexpr const char* kSelectedRowImage = "image/common/black_press2.png";
constexpr const char* kHeaderImage = "image/common/blue.png";
constexpr const char* kDetailImage = "image/button/b3.png";
constexpr const char* kDetailPressedImage = "image/button/b3_press.png";
constexpr float kEmptyTextSize = 26;
constexpr float kEmptyTextMargin = 20;  // kept free at either side of the empty list's message
// nameBlock and buildRow take their vertical measures from this, so it has to agree with the
// image.
constexpr float kRowHeight = 88;  // the row image's height
constexpr float kRowMargin = 1;  // kept free above and below a name with its model number
constexpr Color kModelColor{190, 206, 228, 255};
}  // namespace

SelectorViewController::SelectorViewController(const ScreenContext& ctx, ProductDataController& products)
    : Group(ctx.display),
      ctx_(ctx),
      catalogue_(products) {}

// Covers a screen that is destroyed without having been unloaded; after an unload this does
// nothing more.
SelectorViewController::~SelectorViewController() { stopPictureLoading(); }

std::shared_ptr<SelectorViewController> SelectorViewController::create(
        const ScreenContext& ctx, ProductDataController& products) {
    auto screen = std::make_shared<SelectorViewController>(ctx, products);
    screen->name = "SelectorViewController";
    // Separate from the constructor because build calls shared_from_this, which works only once a
    // shared pointer owns the screen.
    screen->build();
    std::weak_ptr<SelectorViewController> weak = screen;
    SeceneController& scenes = ctx.navigation;
    scenes.toSetUnloadFunction([weak] {
        if (auto alive = weak.lock()) alive->unload();
    });
    // If the screen is gone, the answer is the same as for a wrong number of selected rows.
    scenes.setCompareFunction([weak] {
        auto alive = weak.lock();
        return alive ? alive->getCompareData() : CompareOutcome{std::nullopt, 1};
    });
    return screen;
}

void SelectorViewController::build() {
    // A copy, so the indexes in the rows stay valid when the controller's list is replaced by a
    // later search.
    products_ = catalogue_.getProductListData();
    const std::optional<double> position = ctx_.navigation.getTableViewPosition();

    const std::set<std::string>& shared = catalogue_.sharedNames();
    Rows rows;
    rows.reserve(products_.size());
    for (size_t i = 0; i < products_.size(); ++i) {
        const Row& product = products_[i];
        // The model number goes into the record only for a shared name; an empty "model" later
        // tells nameBlock to lay out the name alone.
        const bool namedAlike = shared.count(product.text("ProductName")) > 0;
        rows.push_back(Row{{"name", product.get("ProductName")},
                           {"model", namedAlike ? product.text("ModelNO") : std::string()},
                           {"productIndex", static_cast<long long>(i + 1)},
                           {"category", product.get("Category")}});
    }

    auto area = ctx_.display.newGroup();
    const float top = static_cast<float>(ctx_.screen.navigationBarHeight);
    // Clips the list to the space below the navigation bar, so scrolled rows don't show through
    // behind it.
    area->setMaskBox({0, top, static_cast<float>(ctx_.screen._W), static_cast<float>(ctx_.screen._H)});
    insert(area);
    if (rows.empty()) insert(emptyMessage());

    ListParams params;
    params.data = std::move(rows);
    params.defaultImage = kRowImage;
    params.overImage = kSelectedRowImage;
    params.top = top;
    params.bottom = 0;
    params.cat = "category";
    params.order = &categoryOrder_;
    params.categoryBackground = kHeaderImage;
    // A row's picture, name and detail button lie within its background, so the list builds
    // them only for the rows that come near the screen.
    params.buildRowsWhenShown = true;
    // The screen holds the list and the list holds this callback. A shared pointer here would
    // close the circle, and neither would ever be freed.
    std::weak_ptr<SelectorViewController> weak = std::static_pointer_cast<SelectorViewController>(shared_from_this());
    params.callback = [weak](const Row& record) -> ObjectPtr {
        auto alive = weak.lock();
        return alive ? alive->buildRow(record) : nullptr;
    };
    list_ = ctx_.normalTableViewForSelector.newList(std::move(params));
    area->insert(list_);
    // Must come before the pictures are loaded, so that the rows at the restored position are the
    // ones looked at.
    if (position) list_->scrollTo(*position);

    // A first pass right away, so pictures of visible rows needn't wait for the next frame.
    loadShownPictures();
}

void SelectorViewController::startPictureLoading() {
    // buildRow calls this for each row with a model number; the test keeps it to a single
    // listener. 0 stands for none.
    if (pictureListener_) return;
    std::weak_ptr<SelectorViewController> weak = std::static_pointer_cast<SelectorViewController>(shared_from_this());
    pictureListener_ = ctx_.clock.addFrameListener(
        [weak](int64_t) {
            if (auto alive = weak.lock()) alive->loadShownPictures();
        },
        Clock::never);
}

void SelectorViewController::loadShownPictures() {
    // The index moves on only when an entry stays. With A, B and C waiting and B done, C takes B's
    // place at 1 and is examined next.
    for (size_t i = 0; i < pendingPictures_.size();) {
        PendingPicture& pending = pendingPictures_[i];
        // Content that has no parent yet is not held back; only a row that exists and is hidden
        // waits for a later frame.
        const Group* row = pending.content->parent();
        if (row && !row->isVisible) {
            ++i;
            continue;
        }
        // A product without a cached picture shows none, and no console line is printed.
        if (ctx_.files.exists(pending.file, BaseDir::Documents)) {
            auto picture = ctx_.display.newImageRect(pending.file, BaseDir::Documents, kPictureSize, kPictureSize);
            if (picture->loaded()) {
                picture->x = kPictureLeft + kPictureSize / 2;
                picture->y = kRowHeight / 2;
                // Position 0 puts the picture behind the name and the button, which were inserted
                // earlier.
                pending.content->insert(0, picture);
            }
        }
        // The last entry fills the gap, which avoids shifting the rest. The test prevents moving
        // the last entry onto itself. `pending` must not be used after the removal, as it may then
        // refer to the removed element.
        if (i + 1 < pendingPictures_.size()) pending = std::move(pendingPictures_.back());
        pendingPictures_.pop_back();
    }
    // The listener ends itself here when nothing waits; buildRow starts it again when the list
    // builds further rows.
    if (pendingPictures_.empty()) stopPictureLoading();
}

void SelectorViewController::stopPictureLoading() {
    if (pictureListener_) ctx_.clock.removeFrameListener(pictureListener_);
    // Resetting to 0 makes a second call harmless and lets startPictureLoading register again.
    pictureListener_ = 0;
}

ObjectPtr SelectorViewController::buildRow(const Row& record) {
    auto content = ctx_.display.newGroup();
    const float middle = kRowHeight / 2;
    const int productIndex = static_cast<int>(record.get("productIndex").toInteger());

    // Without a model number there is no file name to look for, so the row gets no picture entry.
    if (const Row* row = product(productIndex); row && !row->text("ModelNO").empty()) {
        pendingPictures_.push_back({content, ImageController::cachedName(row->text("ModelNO"))});
        startPictureLoading();
    }

    ObjectPtr name = nameBlock(record.text("name"), record.text("model"));
    // The block is centred by its measured bounds, since its origin needn't be its middle. With
    // bounds from 0 to 40 in height and a row middle of 44, y becomes 24 and the text covers 24 to
    // 64.
    const Bounds box = name->localBounds();
    name->x = ctx_.screen._W / 2.0f - (box.xMin + box.xMax) / 2;
    name->y = middle - (box.yMin + box.yMax) / 2;
    content->insert(name);

    std::weak_ptr<SelectorViewController> weak =
        std::static_pointer_cast<SelectorViewController>(shared_from_this());
    auto detail = Button::create(ctx_.display, {.id = std::to_string(productIndex),
                                                .defaultFile = kDetailImage,
                                                .overFile = kDetailPressedImage,
                                                .onRelease = [weak, productIndex](const TouchEvent&) {
                                                    if (auto alive = weak.lock()) alive->openDetail(productIndex);
                                                    return true;
                                                }});
    // x refers to the button's middle, so half its width is taken off as well to keep the right
    // margin free.
    detail->x = ctx_.screen._W - kButtonRight - detail->width() / 2;
    detail->y = middle;
    content->insert(detail);
    return content;
}

ObjectPtr SelectorViewController::nameBlock(const std::string& name, const std::string& model) {
    WDividerParams text;
    text.Str = name;
    text.Width = kNameWidth;
    text.Height = kRowHeight;
    text.Size = kNameSize;
    text.Align = "center";
    text.Font = ctx_.screen.APPFont;
    text.EngMode = true;
    if (model.empty()) return ctx_.textCommon.wDivider(text);

    auto block = ctx_.display.newGroup();
    auto modelLine = ctx_.display.newText(model, ctx_.screen.APPFont, kModelSize);
    modelLine->setFillColor(kModelColor);
    const float room = kRowHeight - 2 * kRowMargin - modelLine->height();
    // A name that needs more lines than are left above the model number is set smaller; one
    // still too long at the smallest size is cut, as a name without a model number is.
    while (text.Size > kSharedNameMinSize && wrappedHeight(text) > room) text.Size -= 1;
    // Set only after a size has been found, as the limit for the final layout.
    text.Height = room;
    std::shared_ptr<Group> lines = ctx_.textCommon.wDivider(text);
    block->insert(lines);
    const Bounds box = lines->localBounds();
    modelLine->x = (box.xMin + box.xMax) / 2;
    modelLine->y = box.yMax + modelLine->height() / 2;
    block->insert(modelLine);
    return block;
}

// "There is no product which is matched." centred on the screen, broken between words where
// one line would be wider than the screen less its margins.
ObjectPtr SelectorViewController::emptyMessage() {
    WDividerParams text;
    text.Str = kEmptyText;
    // The margin counts twice, once for each side, so 40 is taken off the screen's width.
    text.Width = static_cast<float>(ctx_.screen._W) - 2 * kEmptyTextMargin;
    text.Size = kEmptyTextSize;
    text.Align = "center";
    text.Font = ctx_.screen.APPFont;
    text.EngMode = true;
    std::shared_ptr<Group> lines = ctx_.textCommon.wDivider(text);
    const Bounds box = lines->localBounds();
    lines->x = ctx_.screen._W / 2.0f;
    // Corrected by the middle of the measured bounds, so the message is centred whether it takes
    // one line or several.
    lines->y = ctx_.screen._H / 2.0f - (box.yMin + box.yMax) / 2;
    return lines;
}

// Takes the parameters by value, so dropping the height limit doesn't reach the caller's copy.
// Without the limit the result is the full height the text needs. Each call lays out a throwaway
// block.
float SelectorViewController::wrappedHeight(WDividerParams text) {
    text.Height.reset();
    return ctx_.textCommon.wDivider(text)->localBounds().height();
}

const Row* SelectorViewController::product(int productIndex) const {
    // Indexes start at 1: of three products, 3 gives the last one, while 0 and 4 give null. The
    // lower bound is tested first, so a negative index is never cast to a huge unsigned one.
    if (productIndex < 1 || static_cast<size_t>(productIndex) > products_.size()) return nullptr;
    return &products_[static_cast<size_t>(productIndex) - 1];
}

void SelectorViewController::openDetail(int productIndex) {
    const Row* row = product(productIndex);
    if (!row || !list_) return;
    // Saved before the scene changes, so build can scroll the list back here on return.
    ctx_.navigation.setTableViewPosition(list_->y);
    const std::string modelNO = row->text("ModelNO");
    const bool isVideoServer = row->text("Category") == kVideoServer;
    SceneParams params;
    // This call also makes the product the current one, unlike the comparison below.
    params.set("productData", catalogue_.getProductDetailDataAtProduct(modelNO, isVideoServer));
    const std::string title = distinctName(row->text("ProductName"), modelNO, catalogue_.sharedNames());
    ctx_.navigation.changeScene({"ProductDetailViewController", title}, params);
}

CompareOutcome SelectorViewController::getCompareData() {
    // The number in the outcome gives the reason: 1 when there aren't two usable rows, 2 when a
    // video server is paired with a camera, 0 when the record is filled.
    if (!list_ || list_->getSelectedCount() != 2) return {std::nullopt, 1};
    const auto& selected = list_->getSelectedObject();
    // The ids of the selected objects are read as the same 1-based indexes that the rows carry;
    // one outside the list ends in outcome 1.
    const Row* first = product(selected[0]->id);
    const Row* second = product(selected[1]->id);
    if (!first || !second) return {std::nullopt, 1};
    const std::string category1 = first->text("Category"), category2 = second->text("Category");
    const bool server1 = category1 == kVideoServer, server2 = category2 == kVideoServer;
    // Two cameras of different categories may be compared, as their sheets have the same rows.
    // Only a pair with exactly one server is refused.
    if (category1 != category2 && (server1 || server2)) return {std::nullopt, 2};

    ProductCompareNames names{first->text("ProductName"), second->text("ProductName"), first->text("ModelNO"),
                              second->text("ModelNO")};
    SceneParams record;
    record.set("productData", catalogue_.getProductCompareData(names.value1, names.value2, server1, server2));
    record.set("productName", names);
    // Coming back from the comparison shows the list where it was.
    ctx_.navigation.setTableViewPosition(list_->y);
    return {record, 0};
}

void SelectorViewController::unload() {
    stopPictureLoading();
    // Withdrawn even when there is no list, so navigation no longer asks this screen for a
    // comparison.
    ctx_.navigation.setCompareFunction(nullptr);
    if (!list_) return;
    list_->clearRuntime();
    list_->clearSelectedObject();
}

}  // namespace quellon
