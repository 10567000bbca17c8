#include "platform/Desktop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>

#include "platform/FrameSchedule.h"
#include "platform/Renderer.h"
#include "platform/SystemBrowser.h"

namespace quellon {

void PointerInput::press(const Letterbox& box, int id, float px, float py) {
    auto p = box.toContent(px, py);
    if (!p) return;  // in a border: reaches nothing
    if (!down(id)) down_.push_back(id);
    display_.touch("began", id, p->x, p->y);
}

void PointerInput::move(const Letterbox& box, int id, float px, float py) {
    if (!down(id)) return;
    Point p = box.toContentUnchecked(px, py);
    display_.touch("moved", id, p.x, p.y);
}

void PointerInput::release(const Letterbox& box, int id, float px, float py) {
    if (!down(id)) return;
    std::erase(down_, id);
    Point p = box.toContentUnchecked(px, py);
    display_.touch("ended", id, p.x, p.y);
}

void PointerInput::cancelAll() {
    down_.clear();
    display_.cancelTouches();
}

bool PointerInput::down(int id) const { return std::find(down_.begin(), down_.end(), id) != down_.end(); }

Desktop::Desktop(Display& display, Clock& clock, NativeServices& native, DesktopHooks hooks)
    : display_(display), clock_(clock), native_(native), hooks_(std::move(hooks)) {}

namespace {
// The longest the loop sleeps without a frame.
constexpr std::chrono::milliseconds kLongestWait{250};

const char* keyName(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return "back";
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return "enter";
        case SDLK_BACKSPACE: return "deleteBack";
        default: return nullptr;
    }
}
}  // namespace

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

bool Desktop::run(std::string* reason) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches come as fingers, not also as a mouse
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (reason) *reason = SDL_GetError();
        return false;
    }
    SDL_Window* window = SDL_CreateWindow("Quellon", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, hooks_.width,
                                          hooks_.height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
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
    {
        Renderer renderer(display_, sdl);
        bool suspended = false;
        PointerInput pointer(display_);
        bool textInput = false;
        SDL_StopTextInput();
        // Window points to output pixels (they differ on high-density screens).
        auto toPixels = [&](float wx, float wy) {
            int ww = 1, wh = 1, pw = 1, ph = 1;
            SDL_GetWindowSize(window, &ww, &wh);
            SDL_GetRendererOutputSize(sdl, &pw, &ph);
            return Point{wx * pw / ww, wy * ph / wh};
        };
        FrameSchedule schedule(clock_, display_);
        const auto frameLength = std::chrono::microseconds(1000000 / Clock::kFramesPerSecond);
        auto lastFrame = std::chrono::steady_clock::now() - frameLength;
        bool running = true;
        int64_t frames = 0;
        auto handle = [&](const SDL_Event& ev) {
            const Letterbox& box = renderer.letterbox();
            switch (ev.type) {
                case SDL_QUIT:
                    running = false;
                    break;
                case SDL_WINDOWEVENT:
                    if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                        int pw = 0, ph = 0;
                        SDL_GetRendererOutputSize(sdl, &pw, &ph);
                        renderer.resize(pw, ph);
                        display_.requestRedraw();
                    } else if (ev.window.event == SDL_WINDOWEVENT_EXPOSED || ev.window.event == SDL_WINDOWEVENT_SHOWN) {
                        display_.requestRedraw();
                    } else if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED && !suspended) {
                        suspended = true;
                        pointer.cancelAll();
                        hooks_.systemEvent("applicationSuspend");
                        display_.requestFrame();
                    } else if (ev.window.event == SDL_WINDOWEVENT_RESTORED && suspended) {
                        suspended = false;
                        hooks_.systemEvent("applicationResume");
                        display_.requestRedraw();
                    } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                        pointer.cancelAll();
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    if (ev.button.button == SDL_BUTTON_LEFT) {
                        Point px = toPixels(float(ev.button.x), float(ev.button.y));
                        if (ev.type == SDL_MOUSEBUTTONDOWN) pointer.press(box, 0, px.x, px.y);
                        else pointer.release(box, 0, px.x, px.y);
                    }
                    break;
                case SDL_MOUSEMOTION: {
                    Point px = toPixels(float(ev.motion.x), float(ev.motion.y));
                    pointer.move(box, 0, px.x, px.y);
                    break;
                }
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    const int id = 1 + static_cast<int>(ev.tfinger.fingerId & 0xffff);
                    const float px = ev.tfinger.x * box.outputWidth, py = ev.tfinger.y * box.outputHeight;
                    if (ev.type == SDL_FINGERDOWN) pointer.press(box, id, px, py);
                    else if (ev.type == SDL_FINGERUP) pointer.release(box, id, px, py);
                    else pointer.move(box, id, px, py);
                    break;
                }
                case SDL_KEYDOWN:
                case SDL_KEYUP:
                    if (const char* name = keyName(ev.key.keysym.sym); name && !ev.key.repeat)
                        display_.key(ev.type == SDL_KEYDOWN ? "down" : "up", name);
                    else if (name && ev.type == SDL_KEYDOWN && std::string(name) == "deleteBack")
                        display_.key("down", name);  // held backspace keeps deleting
                    break;
                case SDL_TEXTINPUT:
                    display_.textInput(ev.text.text);
                    break;
                default:
                    break;
            }
        };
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
                handle(ev);
                while (running && SDL_PollEvent(&ev)) handle(ev);
            }
            if (!running) break;
            const bool wantText = display_.keyboardFocus() != nullptr;
            if (wantText != textInput) {
                textInput = wantText;
                if (wantText)
                    SDL_StartTextInput();
                else
                    SDL_StopTextInput();
            }
            browser.reap();
            if (hooks_.exited && hooks_.exited()) break;
            if (hooks_.stopRequested && hooks_.stopRequested()) break;
            const auto frameStart = std::chrono::steady_clock::now();
            if (frameStart < lastFrame + frameLength) continue;
            if (auto due = schedule.msUntilFrame(); !due || *due > 0) continue;
            lastFrame = frameStart;
            const bool changed = schedule.runFrame();
            if (hooks_.exited && hooks_.exited()) break;
            const bool hidden = (SDL_GetWindowFlags(window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
            if (!changed || suspended || hidden) continue;  // nothing new, or nothing to see it
            renderer.render();
            schedule.drawn();
            if (hooks_.afterFrame && !hooks_.afterFrame(renderer, ++frames)) break;
        }
    }
    native_.setUrlOpener(nullptr);
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return true;
}

}  // namespace quellon
