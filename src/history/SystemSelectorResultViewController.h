#pragma once
// One part (live view, matrix view or recording) of a saved system-selector result: a section
// headed by the product's name, listing the part's labelled values in their order. Going back
// shows the system-selector history again.

#include <memory>
#include <string>

#include "platform/Display.h"
#include "shell/ScreenContext.h"
#include "platform/SceneParams.h"
#include "platform/Value.h"

namespace quellon {


class ListView;

// The `selectedData` parameter: the rows of the part and the record's product name.
struct SelectedHistoryData {
    Choices historyData;
    std::string model;
};

class SystemSelectorResultViewController : public Group {
public:
    static constexpr float kLabelSize = 32;
    static constexpr float kValueSize = 22;
    static constexpr float kValueWidthShare = 0.4f;  // of the screen width

    // The screen's `new`: `selectedData`. Without it the screen shows an empty list.
    static std::shared_ptr<SystemSelectorResultViewController> create(const ScreenContext& ctx,
                                                                      const SceneParams& params);
    explicit SystemSelectorResultViewController(const ScreenContext& ctx);

    const std::shared_ptr<ListView>& list() const { return list_; }

private:
    void build(const SelectedHistoryData& selected);

    ScreenContext ctx_;
    std::vector<std::string> sections_;
    std::shared_ptr<ListView> list_;
};

}  // namespace quellon
