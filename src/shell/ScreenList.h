#pragma once
// The list of a screen: built with the screens' list variant inside a group that draws and takes
// touches only from the list's top down, so rows dragged upwards pass under the navigation bar
// unseen; the screen's unload handler stops the list's per-frame work.
//
// The About screen and the history lists share one look of rows: dark bands with a white text
// at the left and, at the right end, a value, a forward arrow or a button.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "ui/NormalTableView.h"

namespace quellon {

struct ScreenContext;

// Builds the list of `params`, adds it to `screen` and registers its clean-up as the unload
// handler.
std::shared_ptr<ListView> showScreenList(const ScreenContext& ctx, Group& screen, ListParams params);

inline constexpr const char* kDarkRowImage = "image/common/black.png";
inline constexpr const char* kDarkRowPressedImage = "image/common/black_press.png";
inline constexpr const char* kForwardArrowImage = "image/button/b3.png";
inline constexpr float kDarkRowInset = 20;  // the text and the right-hand part from the edges

// A list of dark rows from `top` to the bottom of the screen.
ListParams darkRowList(Rows data, double top);
float darkRowHeight(const ScreenContext& ctx);
// A dark row's content: `text` in the app's font at the left, centred on the row.
std::shared_ptr<Group> darkRowWithText(const ScreenContext& ctx, const std::string& text, float size);
// Puts `part` at the right end of a dark row, centred on it.
void placeAtRowEnd(const ScreenContext& ctx, DisplayObject& part);
// A dark row with its text and the forward arrow.
std::shared_ptr<Group> forwardRow(const ScreenContext& ctx, const std::string& text, float size);
// A dark row of two lines: `text` above in white (or `textColor`), `detail` below, smaller, in
// the value colour.
std::shared_ptr<Group> darkRowWithDetail(const ScreenContext& ctx, const std::string& text, const std::string& detail,
                                         Color textColor = {255, 255, 255, 255});
inline constexpr Color kDarkRowValueColor{190, 206, 228, 255};

// A screen's list of dark rows in sections, which the screen builds again after each edit made on
// it, where it was scrolled to (the project screen, the Prices screen). Each row's "category"
// names its section; the sections are drawn in the order given, under the blue heading band.
class EditedScreenList {
public:
    struct Handlers {
        std::function<bool(const TouchEvent&)> onRelease;  // a tapped row
        std::function<ObjectPtr(const Row&)> drawRow;
    };
    // Shows `rows` on `screen` from below the navigation bar, in place of the list shown before,
    // scrolled to `position` when one is given; the screen's unload handler stops its per-frame
    // work.
    void show(const ScreenContext& ctx, Group& screen, Rows rows, std::vector<std::string> sections, Handlers handlers,
              std::optional<double> position = std::nullopt);
    // Takes the shown list off its screen and stops its per-frame work; where it was scrolled to
    // (0 without one).
    double take();
    const std::shared_ptr<ListView>& list() const { return list_; }

private:
    std::vector<std::string> sections_;
    std::shared_ptr<Group> area_;
    std::shared_ptr<ListView> list_;
};

}  // namespace quellon
