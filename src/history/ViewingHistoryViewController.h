#pragma once
// The history menu: the four calculators, each row opening the saved results of that
// calculator (HistoryViewController) under the row's text as title.

#include <memory>

#include "platform/Display.h"
#include "shell/ScreenContext.h"
#include "platform/SceneParams.h"

namespace quellon {


class ListView;

class ViewingHistoryViewController : public Group {
public:
    static constexpr float kListGap = 20;  // between the navigation bar and the list
    static constexpr float kRowTextSize = 30;

    // The screen's `new`; it reads no parameters.
    static std::shared_ptr<ViewingHistoryViewController> create(const ScreenContext& ctx, const SceneParams& params);
    explicit ViewingHistoryViewController(const ScreenContext& ctx);

private:
    void build();
    bool onRowReleased(const TouchEvent& event);

    ScreenContext ctx_;
    std::shared_ptr<ListView> list_;
};

}  // namespace quellon
