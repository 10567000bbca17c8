#pragma once
// The slide menu: the eight first-level screens, listed over a background that swallows every
// touch, under a header with a hide button. Choosing an entry replaces the first-level screen
// through the scene controller, which also closes the menu. The scene controller makes the menu
// once, places it off screen and slides it in and out.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Display.h"

namespace quellon {

class NormalTableView;
class SeceneController;
class TextCommon;
struct ScreenMetrics;
class Button;
class ListView;

struct SlideMenuEntry {
    const char* name;       // the row's text and the screen's title
    const char* scenePath;  // the screen module
};

class SlideMenuViewController : public Group {
public:
    static constexpr const char* kBackground = "image/common/bg2.png";
    static constexpr const char* kHeader = "image/common/u0.png";
    static constexpr const char* kRowImage = "image/common/u3.png";
    static constexpr const char* kRowPressedImage = "image/common/u3_press.png";
    static constexpr float kRowTextSize = 30;
    static constexpr float kRowTextWidthShare = 0.8f;  // of the header's width

    static const std::vector<SlideMenuEntry>& entries();

    // `new`: `listener` is called when the hide button is released.
    // The menu list and the text layout draw the rows; a row's release changes the screen
    // through the scene controller.
    static std::shared_ptr<SlideMenuViewController> create(Display& display, const ScreenMetrics& screen,
                                                           NormalTableView& menuList, TextCommon& textCommon,
                                                           SeceneController& navigation,
                                                           std::function<void()> listener);
    SlideMenuViewController(Display& display, const ScreenMetrics& screen, NormalTableView& menuList,
                            TextCommon& textCommon, SeceneController& navigation, std::function<void()> listener);

    // The menu's width (its background's).
    float menuWidth() const;
    Button* hideButton() const { return hideButton_.get(); }
    // Removes the background, the header and the hide button.
    void cleanUp();

private:
    void build();
    std::shared_ptr<DisplayObject> buildRow(const std::string& name);
    bool onEntryReleased(const TouchEvent& event);

    Display& display_;
    const ScreenMetrics& screen_;
    NormalTableView& menuList_;
    TextCommon& textCommon_;
    SeceneController& navigation_;
    std::function<void()> listener_;
    std::shared_ptr<Image> background_;
    std::shared_ptr<ListView> list_;
    std::shared_ptr<Image> header_;
    std::shared_ptr<Button> hideButton_;
};

}  // namespace quellon
