#include "platform/Desktop.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Files.h"
#include "platform/FrameSchedule.h"
#include "platform/Renderer.h"
#include "platform/SdlEvents.h"
#include "platform/SystemBrowser.h"

namespace quellon {

Desktop::Desktop(Display& display, Clock& clock, NativeServices& native, DesktopHooks hooks)
    : display_(display), clock_(clock), native_(native), hooks_(std::move(hooks)) {}

namespace {
// The longest the loop sleeps without a frame.
constexpr std::chrono::milliseconds kLongestWait{250};
// Room kept above the window for a window manager's title bar, which SDL cannot measure before
// the window is shown.
constexpr int kTitleBarAllowance = 40;
// How long after the start the loop looks for the window manager's frame.
constexpr std::chrono::seconds kFrameSearch{10};

// The window's box in screen points (its client area, as SDL places it).
WindowBox windowBox(SDL_Window* window) {
    WindowBox box;
    SDL_GetWindowPosition(window, &box.x, &box.y);
    SDL_GetWindowSize(window, &box.width, &box.height);
    return box;
}

// The window's place on the screen as the X server has it (SDL's own may still be a place asked
// for, or its frame's corner); SDL's where the window is not an X11 one.
WindowBox realBox(SDL_Window* window) {
    WindowBox box = windowBox(window);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return box;
    ::Window child = 0;
    int x = 0, y = 0;
    if (XTranslateCoordinates(info.info.x11.display, info.info.x11.window, DefaultRootWindow(info.info.x11.display), 0,
                              0, &x, &y, &child)) {
        box.x = x;
        box.y = y;
    }
    return box;
}

// Puts the window where it was meant to be once the window manager has framed it
// (_NET_FRAME_EXTENTS on X11): moved, and shrunk if need be, so that the frame too lies inside
// the usable area. Window managers differ in what a requested place means (the window's or the
// frame's corner), so the request is shifted by how far the window is from where it should be,
// and checked again once the window manager has had time to act.
class WindowFitter {
public:
    WindowFitter(const WindowBox& asked, const WindowBox& usable) : asked_(asked), usable_(usable) {}

    // One look, at most every kStep; true once the window stands in place (or three tries failed).
    bool step(SDL_Window* window) {
        const auto now = std::chrono::steady_clock::now();
        if (now < next_) return false;
        next_ = now + kStep;
        if (!target_) {
            FrameExtents frame;
            if (SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0) return false;
            if (frame.top == 0 && frame.left == 0 && frame.bottom == 0 && frame.right == 0) return false;
            target_ = fitWithFrame(asked_, frame, usable_);
            const WindowBox sdl = windowBox(window);
            if (target_->width != sdl.width || target_->height != sdl.height)
                SDL_SetWindowSize(window, target_->width, target_->height);
        }
        const WindowBox real = realBox(window);
        if ((real.x == target_->x && real.y == target_->y) || tries_ == kTries) return true;
        const WindowBox sdl = windowBox(window);
        SDL_SetWindowPosition(window, sdl.x + target_->x - real.x, sdl.y + target_->y - real.y);
        ++tries_;
        next_ = now + kSettle;
        return false;
    }

private:
    static constexpr std::chrono::milliseconds kStep{100};
    static constexpr std::chrono::milliseconds kSettle{400};  // time for the window manager to act
    static constexpr int kTries = 3;
    WindowBox asked_, usable_;
    std::optional<WindowBox> target_;
    int tries_ = 0;
    std::chrono::steady_clock::time_point next_{};
};

std::optional<WindowBox> readRemembered(const std::string& file) {
    if (file.empty()) return std::nullopt;
    std::ifstream in(file);
    char text[128] = {};
    in.read(text, sizeof text - 1);  // a few numbers: anything longer is not the app's
    return readWindowState(text);
}

// The place and size the user gave the window, for the next start; a minimised, maximised or
// full-screen window keeps the last plain one.
void remember(SDL_Window* window, const std::string& file) {
    if (file.empty()) return;
    if (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) return;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
    replaceFile(file, windowStateText(realBox(window)), false);
}

}  // namespace

WindowBox placeWindow(int width, int height, double scale, const WindowBox& usable, int titleBar) {
    const double roomW = usable.width, roomH = std::max(usable.height - titleBar, 1);
    double w = width * scale, h = height * scale;
    const double shrink = std::min({1.0, roomW / w, roomH / h});
    w *= shrink;
    h *= shrink;
    WindowBox box;
    box.width = std::max(1, static_cast<int>(std::floor(w)));
    box.height = std::max(1, static_cast<int>(std::floor(h)));
    box.x = usable.x + (usable.width - box.width) / 2;
    box.y = usable.y + titleBar + (static_cast<int>(roomH) - box.height) / 2;
    return box;
}

WindowBox fitWithFrame(const WindowBox& window, const FrameExtents& frame, const WindowBox& usable) {
    const double roomW = std::max(usable.width - frame.left - frame.right, 1);
    const double roomH = std::max(usable.height - frame.top - frame.bottom, 1);
    const double shrink = std::min({1.0, roomW / std::max(window.width, 1), roomH / std::max(window.height, 1)});
    WindowBox box;
    box.width = std::max(1, static_cast<int>(std::floor(window.width * shrink)));
    box.height = std::max(1, static_cast<int>(std::floor(window.height * shrink)));
    const int lowestX = usable.x + frame.left, highestX = usable.x + usable.width - frame.right - box.width;
    const int lowestY = usable.y + frame.top, highestY = usable.y + usable.height - frame.bottom - box.height;
    box.x = std::max(lowestX, std::min(window.x, highestX));
    box.y = std::max(lowestY, std::min(window.y, highestY));
    return box;
}

std::string windowStateText(const WindowBox& box) {
    return std::to_string(box.x) + " " + std::to_string(box.y) + " " + std::to_string(box.width) + " " +
           std::to_string(box.height) + "\n";
}

std::optional<WindowBox> readWindowState(std::string_view text) {
    std::istringstream in{std::string(text)};
    WindowBox box;
    std::string rest;
    if (!(in >> box.x >> box.y >> box.width >> box.height) || (in >> rest)) return std::nullopt;
    constexpr int kSmallest = 100;
    if (box.width < kSmallest || box.height < kSmallest) return std::nullopt;
    return box;
}

double screenScale(int displayIndex) {
    double scale = 1;
    float ddpi = 0, hdpi = 0, vdpi = 0;
    if (SDL_GetDisplayDPI(displayIndex, &ddpi, &hdpi, &vdpi) == 0 && hdpi > 0) {
        scale = hdpi / 96.0;
    } else if (const char* gdk = SDL_getenv("GDK_SCALE"); gdk && *gdk) {
        scale = std::atof(gdk);
    }
    if (!(scale >= 1)) scale = 1;  // also a malformed value
    return std::min(4.0, std::round(scale * 4) / 4);
}

bool Desktop::hasDisplay(std::string* reason) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (reason) *reason = SDL_GetError();
        return false;
    }
    const char* current = SDL_GetCurrentVideoDriver();
    const std::string driver = current ? current : "";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(chosen && *chosen)) {
        if (reason) *reason = "only SDL's " + driver + " video driver is left";
        return false;
    }
    return true;
}

bool Desktop::showMessage(const std::string& title, const std::string& message) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const bool shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) == 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return shown;
}

bool Desktop::run(std::string* reason) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches come as fingers, not also as a mouse
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (reason) *reason = SDL_GetError();
        return false;
    }
    // On a screen too short for the content (a 1366 x 768 laptop) the window opens smaller, whole
    // inside the usable area; on a high-density X11 screen it opens larger, and the renderer
    // draws at its real pixels. Where the system itself scales windows (points differ from
    // pixels), SDL's high-density support gives the real pixels and the factor stays 1.
    SDL_Rect usable{0, 0, hooks_.width, hooks_.height + kTitleBarAllowance};
    SDL_GetDisplayUsableBounds(0, &usable);
    const WindowBox usableBox{usable.x, usable.y, usable.w, usable.h};
    WindowBox place = placeWindow(hooks_.width, hooks_.height, screenScale(0), usableBox, kTitleBarAllowance);
    // Where the user left it last time, kept inside the screen as it is now.
    if (std::optional<WindowBox> remembered = readRemembered(hooks_.windowStateFile))
        place = fitWithFrame(*remembered, {}, usableBox);
    SDL_Window* window = SDL_CreateWindow("Quellon", place.x, place.y, place.width, place.height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window && !hooks_.iconFile.empty())
        if (SDL_Surface* icon = IMG_Load(hooks_.iconFile.c_str())) {  // without it the window gets the default
            SDL_SetWindowIcon(window, icon);
            SDL_FreeSurface(icon);
        }
    SDL_Renderer* sdl = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
                               : nullptr;
    if (window && !sdl) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl) {
        if (reason) *reason = SDL_GetError();
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    SystemBrowser browser;
    native_.setUrlOpener([&browser](const std::string& url) { browser.open(url); });
    native_.setDocumentOpener([&browser](const std::string& path) { browser.openFile(path); });
    {
        Renderer renderer(display_, sdl);
        SdlEvents events(display_, renderer, window, sdl, hooks_.systemEvent);
        FrameSchedule schedule(clock_, display_);
        const auto frameLength = std::chrono::microseconds(1000000 / Clock::kFramesPerSecond);
        auto lastFrame = std::chrono::steady_clock::now() - frameLength;
        // The window manager's frame is known only once the window is mapped: until it is (or
        // for a few seconds, with no window manager), each turn looks for it once.
        const auto frameDeadline = std::chrono::steady_clock::now() + kFrameSearch;
        WindowFitter fitter(place, usableBox);
        bool fitted = false;
        bool running = true;
        int64_t frames = 0;
        while (running) {
            // Sleep until input arrives or the next frame is needed: at most 30 frames a second,
            // none while nothing moves and no timer is due. The wait is capped so that a
            // termination signal (polled, not delivered) still ends the app promptly.
            const auto now = std::chrono::steady_clock::now();
            const auto pace = std::chrono::duration_cast<std::chrono::milliseconds>(lastFrame + frameLength - now);
            auto wait = kLongestWait;
            if (auto due = schedule.msUntilFrame())
                wait = std::min(kLongestWait, std::max(pace, std::chrono::milliseconds(*due)));
            wait = std::max(wait, std::chrono::milliseconds(0));
            SDL_Event ev;
            if (SDL_WaitEventTimeout(&ev, static_cast<int>(wait.count()))) {
                running = events.handle(ev);
                while (running && SDL_PollEvent(&ev)) running = events.handle(ev);
            }
            if (!running) break;
            events.followKeyboardFocus();
            browser.reap();
            if (!fitted && std::chrono::steady_clock::now() < frameDeadline) fitted = fitter.step(window);
            if (hooks_.raiseRequested && hooks_.raiseRequested()) {
                SDL_RestoreWindow(window);
                SDL_RaiseWindow(window);
                display_.requestRedraw();
            }
            if (hooks_.exited && hooks_.exited()) break;
            if (hooks_.stopRequested && hooks_.stopRequested()) break;
            const auto frameStart = std::chrono::steady_clock::now();
            if (frameStart < lastFrame + frameLength) continue;
            if (auto due = schedule.msUntilFrame(); !due || *due > 0) continue;
            lastFrame = frameStart;
            const bool changed = schedule.runFrame();
            if (hooks_.exited && hooks_.exited()) break;
            const bool hidden = (SDL_GetWindowFlags(window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
            if (!changed || events.suspended() || hidden) continue;  // nothing new, or nothing to see it
            renderer.render();
            schedule.drawn();
            if (hooks_.afterFrame && !hooks_.afterFrame(renderer, ++frames)) break;
        }
    }
    native_.setUrlOpener(nullptr);
    native_.setDocumentOpener(nullptr);
    remember(window, hooks_.windowStateFile);
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return true;
}

}  // namespace quellon
