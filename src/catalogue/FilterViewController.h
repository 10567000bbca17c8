#pragma once
// The Filter screen: the filter items of the chosen product type under their sections. A picker
// row shows its current choice and opens the picker wheel at it; a check row toggles its box in
// place. The bar's clear button resets the filter. Leaving the screen for anywhere but the
// picker runs the search, so the selector then shows the narrowed list.

#include <memory>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "shell/ScreenContext.h"
#include "platform/SceneParams.h"
#include "ui/NormalTableView.h"

namespace quellon {


class ProductDataController;

class FilterViewController : public Group {
public:
    static constexpr const char* kNoChoices = " has no more available data.";
    static constexpr int64_t kClearScrollMs = 200;
    static constexpr float kLabelSize = 24, kChoiceSize = 22;
    static constexpr float kLabelLeft = 20, kRightInset = 16;
    static constexpr float kChoiceGap = 10;  // between the choice's name and the arrow

    // `settingData` (optional): the picker's result to apply before the rows are built.
    static std::shared_ptr<FilterViewController> create(const ScreenContext& ctx, ProductDataController& products,
                                                        const SceneParams& params);
    explicit FilterViewController(const ScreenContext& ctx, ProductDataController& products);
    ~FilterViewController() override;

    // Opens the picker wheel for a picker item at its current choice, or shows the alert when
    // the item has no choices.
    void openPicker(int itemType);
    // The bar's clear button: the list scrolls to its top, then the filter is reset and the
    // rows are built anew.
    void clearSetting();

    const std::shared_ptr<ListView>& list() const { return list_; }

private:
    void buildList();
    ObjectPtr buildRow(const Row& record);
    ObjectPtr pickerCell(int itemType, float middle);
    ObjectPtr checkCell(int itemType, float middle);
    bool onRowReleased(const TouchEvent& event);
    void scrollToRememberedPosition();
    void unload();

    ScreenContext ctx_;
    ProductDataController& products_;
    std::shared_ptr<Group> area_;
    std::shared_ptr<ListView> list_;
    std::vector<std::string> sections_;
    bool leavingForPicker_ = false;
    int clearTween_ = 0;
};

}  // namespace quellon
