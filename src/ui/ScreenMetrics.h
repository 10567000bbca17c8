#pragma once
// The measures every screen and pop-up lays itself out by: the content size in points, the
// navigation bar's height (set once the bar is built), the app's font and the device's name.
// The App holds the one record; screens and widgets read it through a const reference.

#include <string>

namespace quellon {

struct ScreenMetrics {
    int _W = 480;
    int _H = 800;
    int navigationBarHeight = 0;
    std::string APPFont;
    std::string Device;  // the platform name the app reports (the support form's model)
};

}  // namespace quellon
