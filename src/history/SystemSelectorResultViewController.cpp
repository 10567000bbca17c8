/*
 * Lays out a read-only screen from one part of a saved record, in a single pass. The factory takes
 * the part from the scene parameters, has the layout built from it and registers what going back
 * must carry. The layout stacks background, header and list, and turns each name/value pair into a
 * row that the list's callback renders.
 */
#include "history/SystemSelectorResultViewController.h"

#include "calculators/ResultList.h"
#include "shell/ScreenContext.h"
#include "records/AppConstant.h"
#include "shell/ScreenList.h"
#include "shell/SeceneController.h"

namespace quellon {

namespace {
constexpr const char* kScreen = "SystemSelectorResultViewController";
}  // namespace

SystemSelectorResultViewController::SystemSelectorResultViewController(const ScreenContext& ctx)
    : Group(ctx.display),
      ctx_(ctx) {}

std::shared_ptr<SystemSelectorResultViewController> SystemSelectorResultViewController::create(
    const ScreenContext& ctx, const SceneParams& params) {
    auto screen = std::make_shared<SystemSelectorResultViewController>(ctx);
    screen->name = kScreen;
    const SelectedHistoryData* selected =
        params.require<SelectedHistoryData>(ctx.console, kScreen, "selectedData", "a saved system-selector part");
    // A missing parameter gives a null pointer; the empty record used in its place lets build()
    // run unchanged and list no rows.
    screen->build(selected ? *selected : SelectedHistoryData{});
    // The history screen lists nothing without a kind, so going back hands it the system-selector
    // one.
    ctx.navigation.setBackParamsFunction([] { return SceneParams{{"historyType", HISTORY_SYSTEM_SELECTOR}}; });
    return screen;
}

void SystemSelectorResultViewController::build(const SelectedHistoryData& selected) {
    Display& display = ctx_.display;
    auto background = display.newImageRect(kResultBackgroundImage, BaseDir::Resource,
                                           static_cast<float>(ctx_.screen._W), static_cast<float>(ctx_.screen._H));
    background->setReferencePoint(ReferencePoint::TopLeft);
    insert(background);
    auto header = display.newImage(kResultHeaderImage);
    header->setReferencePoint(ReferencePoint::TopLeft);
    header->y = static_cast<float>(ctx_.screen.navigationBarHeight);
    insert(header);

    const float top = static_cast<float>(ctx_.screen.navigationBarHeight) + header->height();
    ListParams params;
    // Every row carries the same category, the product name, so the whole part falls into one
    // section.
    for (const Choice& row : selected.historyData)
        params.data.push_back(Row{{"name", row.name}, {"value", row.value}, {"category", selected.model}});
    params.top = top;
    params.bottom = 0;
    params.cat = "category";
    params.order = &sections_;
    params.categoryBackground = kResultSectionImage;
    params.onRelease = [](const TouchEvent&) { return true; };  // the values do not react
    // On a screen 640 wide the value column gets 0.4 * 640 = 256. The style is local to build(),
    // so the callback holds its own copy.
    const ResultRowStyle style{kLabelSize, kValueSize, kValueWidthShare * static_cast<float>(ctx_.screen._W)};
    params.callback = [this, style](const Row& record) {
        return buildResultRow(ctx_, record.text("name"), shownValue(record.get("value")), style);
    };
    list_ = showScreenList(ctx_, *this, std::move(params));
}

}  // namespace quellon
