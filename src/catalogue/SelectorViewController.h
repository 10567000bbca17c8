#pragma once
// The selector, the app's home screen: the current product list grouped by category, each row
// with the product's picture, name and a detail button. A tap selects a row (at most two, the
// oldest dropped); the bar's compare button compares the two selected products; the detail
// button opens a product's sheet, and coming back restores the scroll position. A name that
// another model shares has the model number under it, and in the sheet's title beside it.

#include <memory>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "shell/ScreenContext.h"
#include "shell/SeceneController.h"
#include "ui/NormalTableView.h"
#include "ui/TextCommon.h"

namespace quellon {


class ProductDataController;

class SelectorViewController : public Group {
public:
    static constexpr const char* kEmptyText = "There is no product which is matched.";
    static constexpr const char* kVideoServer = "Video Server";
    static constexpr float kPictureSize = 55, kPictureLeft = 8;
    static constexpr float kNameSize = 22, kNameWidth = 320;
    // A shared name with its model number under it: the name set smaller, down to
    // kSharedNameMinSize, until both fit the row.
    static constexpr float kModelSize = 15, kSharedNameMinSize = 17;
    static constexpr float kButtonRight = 12;  // between the detail button and the row's end

    static std::shared_ptr<SelectorViewController> create(const ScreenContext& ctx, ProductDataController& products);
    explicit SelectorViewController(const ScreenContext& ctx, ProductDataController& products);
    ~SelectorViewController() override;

    // The compare function: the record and code 0 for two selected products of one kind, code
    // 1 unless exactly two rows are selected, code 2 for a camera with a video server.
    CompareOutcome getCompareData();

    const std::shared_ptr<ListView>& list() const { return list_; }
    const std::vector<std::string>& categoryOrder() const { return categoryOrder_; }

private:
    void build();
    ObjectPtr buildRow(const Row& record);
    // The name's block, and the model number's line under it when the row has one.
    ObjectPtr nameBlock(const std::string& name, const std::string& model);
    // The empty list's message, wrapped to the screen.
    ObjectPtr emptyMessage();
    // The height of the text's lines with no limit of height.
    float wrappedHeight(WDividerParams text);
    void openDetail(int productIndex);
    const Row* product(int productIndex) const;
    // Pictures are decoded only for the rows the list shows (those near the screen), so that
    // building a long list costs no picture it does not show. A row built later, as it comes
    // near the screen, starts the loading again.
    void loadShownPictures();
    void startPictureLoading();
    void stopPictureLoading();
    void unload();

    struct PendingPicture {
        std::shared_ptr<Group> content;  // the row's content group, which the row holds
        std::string file;
    };

    ScreenContext ctx_;
    ProductDataController& catalogue_;
    Rows products_;  // the product list as the screen was built from it
    std::vector<std::string> categoryOrder_;
    std::shared_ptr<ListView> list_;
    std::vector<PendingPicture> pendingPictures_;
    int pictureListener_ = 0;
};

}  // namespace quellon
