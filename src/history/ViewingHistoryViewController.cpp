/*
 * Shows a fixed menu built from one table and opens the chosen history list. Each table entry
 * becomes a row whose data holds the text and the calculator kind. When a row is released, the
 * handler reads both back from that data, so a new entry in the table needs no change to the
 * handler.
 */
#include "history/ViewingHistoryViewController.h"

#include "shell/ScreenContext.h"
#include "records/AppConstant.h"
#include "shell/ScreenList.h"
#include "shell/SeceneController.h"

namespace quellon {

namespace {

struct MenuRow {
    const char* name;
    int historyType;
};
constexpr MenuRow kRows[] = {
    {"Bandwidth & Storage", HISTORY_BANDWIDTH_AND_STORAGE},
    {"Power", HISTORY_POWER},
    {"Lens", HISTORY_LENS},
    {"System Selector", HISTORY_SYSTEM_SELECTOR},
};

}  // namespace

ViewingHistoryViewController::ViewingHistoryViewController(const ScreenContext& ctx) : Group(ctx.display), ctx_(ctx) {}

std::shared_ptr<ViewingHistoryViewController> ViewingHistoryViewController::create(
        const ScreenContext& ctx, const SceneParams&) {
    auto screen = std::make_shared<ViewingHistoryViewController>(ctx);
    screen->name = "ViewingHistoryViewController";
    screen->build();
    return screen;
}

void ViewingHistoryViewController::build() {
    Rows data;
    for (const MenuRow& row : kRows) data.push_back(Row{{"name", row.name}, {"historyType", row.historyType}});
    ListParams params = darkRowList(std::move(data), ctx_.screen.navigationBarHeight + kListGap);
    params.onRelease = [this](const TouchEvent& event) { return onRowReleased(event); };
    params.callback = [this](const Row& record) { return forwardRow(ctx_, record.text("name"), kRowTextSize); };
    list_ = showScreenList(ctx_, *this, std::move(params));
}

bool ViewingHistoryViewController::onRowReleased(const TouchEvent& event) {
    ListRow* row = ListRow::from(event);
    // A touch that belongs to no list row opens nothing, yet returns true just as a row's release
    // does.
    if (!row) return true;
    // A list opened from here starts at its top, not where another history list was left.
    ctx_.navigation.setTableViewPosition(std::nullopt);
    // Releasing "Power" opens the history screen with "Power" as its title and HISTORY_POWER as
    // its kind.
    ctx_.navigation.changeScene({"HistoryViewController", row->data.text("name")},
                                {{"historyType", row->data.get("historyType")}});
    return true;
}

}  // namespace quellon
