#include "platform/Desktop.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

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
    const WindowBox place = placeWindow(hooks_.width, hooks_.height, screenScale(0),
                                        {usable.x, usable.y, usable.w, usable.h}, kTitleBarAllowance);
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
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return true;
}

}  // namespace quellon
