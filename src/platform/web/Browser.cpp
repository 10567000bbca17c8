#include "platform/web/Browser.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/FrameSchedule.h"
#include "platform/Renderer.h"
#include "platform/SdlEvents.h"
#include "platform/Value.h"
#include "platform/web/PageFiles.h"

namespace quellon {

namespace {

// The page's side of the loop lives in web/pre.js (Module.quellon).

// Sleeps (the page goes on) until `ms` have passed (ms < 0: no limit) or input arrives, then until
// the next animation frame (at once while the page is hidden).
EM_ASYNC_JS(void, waitForFrame, (int ms), { await Module.quellon.waitForFrame(ms); });
// Writes the documents folder to the browser's storage when a file in it changed.
EM_ASYNC_JS(void, persistDocuments, (), { await Module.quellon.persist(); });
EM_JS(int, takeBackPresses, (), { return Module.quellon.takeBackPresses(); });
EM_JS(int, pageHidden, (), { return document.hidden ? 1 : 0; });
EM_JS(void, openInNewTab, (const char* url), { Module.quellon.openUrl(UTF8ToString(url)); });
EM_JS(void, shareWithPage, (const char* name, const char* mime, const char* bytes, int size), {
    Module.quellon.shareFile(UTF8ToString(name), UTF8ToString(mime), HEAPU8.slice(bytes, bytes + size));
});

// A test of the page (Module.quellonTest set before the app starts) reads what each drawn frame
// shows: the texts on the screen with their bounds, how many frames were drawn, in all and
// while long work ran, and whether the fallback font had come in.
EM_JS(int, pageTestWatches, (), { return Module.quellonTest ? 1 : 0; });
EM_JS(void, publishFrame, (const char* screen, int frames, int workFrames, double frameMs, int fontGeneration), {
    const test = Module.quellonTest;
    test.screen = JSON.parse(UTF8ToString(screen));
    test.frames = frames;
    test.workFrames = workFrames;
    test.fontGeneration = fontGeneration;  // moves on when the fallback font has come in
    (test.frameTimes = test.frameTimes || []).push(frameMs);  // the frame's own work: run and draw
});

std::string screenJson(const Display& display) {
    std::string json = "[";
    for (const ShownText& shown : display.shownTexts()) {
        if (json.size() > 1) json += ",";
        const Bounds& b = shown.bounds;
        json += "{\"text\":" + jsonString(shown.text) + ",\"x\":" + std::to_string(b.xMin) +
                ",\"y\":" + std::to_string(b.yMin) + ",\"w\":" + std::to_string(b.width()) +
                ",\"h\":" + std::to_string(b.height()) + "}";
    }
    return json + "]";
}

using Steady = std::chrono::steady_clock;
constexpr auto kFrameLength = std::chrono::microseconds(1000000 / Clock::kFramesPerSecond);

int msUntil(Steady::time_point when) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - Steady::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

Browser::Browser(Display& display, Clock& clock, NativeServices& native, BrowserHooks hooks)
    : display_(display), clock_(clock), native_(native), hooks_(std::move(hooks)) {}

bool Browser::run(std::string* reason) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches come as fingers, not also as a mouse
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Keys reach the page as well (the browser's own shortcuts keep working).
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (reason) *reason = SDL_GetError();
        return false;
    }
    // The canvas is sized by the page (the whole viewport); a resizable window follows it, drawn
    // at the device's pixel ratio.
    SDL_Window* window = SDL_CreateWindow("Quellon", 0, 0, 480, 800, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* sdl = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (window && !sdl) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl) {
        if (reason) *reason = SDL_GetError();
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    native_.setUrlOpener([](const std::string& url) { openInNewTab(url.c_str()); });
    native_.setFileSharer([](const std::string& name, const std::string& mime, const std::string& bytes) {
        shareWithPage(name.c_str(), mime.c_str(), bytes.data(), static_cast<int>(bytes.size()));
    });
    {
        PageFiles pageFiles(native_, hooks_.fileShared);
        Renderer renderer(display_, sdl);
        {
            int pw = 0, ph = 0;
            SDL_GetRendererOutputSize(sdl, &pw, &ph);
            renderer.resize(pw, ph);
        }
        SdlEvents events(display_, renderer, window, sdl, hooks_.systemEvent);
        FrameSchedule schedule(clock_, display_);
        const bool watched = pageTestWatches() != 0;
        int drawnFrames = 0, workFrames = 0;
        auto drawn = [&](Steady::time_point started) {
            ++drawnFrames;
            const double ms = std::chrono::duration<double, std::milli>(Steady::now() - started).count();
            if (watched)
                publishFrame(screenJson(display_).c_str(), drawnFrames, workFrames, ms,
                             static_cast<int>(display_.fonts().generation()));
        };
        bool hidden = false;
        auto lastFrame = Steady::now() - kFrameLength;

        // While long work runs, a frame is let through whenever one is due: the page paints and
        // the animations (the loading bar) go on. Input and timers wait for the work's end, as
        // they would on the desktop.
        bool inWork = false;
        clock_.setResponsiveHook([&] {
            if (inWork || Steady::now() < lastFrame + kFrameLength) return;
            inWork = true;
            waitForFrame(0);
            lastFrame = Steady::now();
            const auto started = lastFrame;
            clock_.runListeners();
            if (!hidden) {
                renderer.render();
                ++workFrames;
                drawn(started);
                display_.requestRedraw();  // the frame after the work draws whatever it left
            }
            inWork = false;
        });

        while (true) {
            SDL_Event ev;
            bool running = true;
            while (running && SDL_PollEvent(&ev)) running = events.handle(ev);
            if (!running) break;
            // A frame is drawn after a delivered file: its change came without input, and the
            // schedule did not always see it (a plan's picture taken in showed only at the next
            // touch).
            if (pageFiles.deliver()) display_.requestRedraw();
            for (int presses = takeBackPresses(); presses > 0; --presses) {
                display_.key("down", "back");
                display_.key("up", "back");
            }
            const bool nowHidden = pageHidden() != 0;
            if (nowHidden != hidden) {
                hidden = nowHidden;
                hooks_.systemEvent(hidden ? "applicationSuspend" : "applicationResume");
                if (hidden) display_.requestFrame();
                else display_.requestRedraw();
            }
            events.followKeyboardFocus();
            if (hooks_.exited && hooks_.exited()) break;
            const auto due = schedule.msUntilFrame();
            if (due && *due == 0 && Steady::now() >= lastFrame + kFrameLength) {
                lastFrame = Steady::now();
                const auto started = lastFrame;
                const bool changed = schedule.runFrame();
                if (hooks_.exited && hooks_.exited()) break;
                if (changed && !hidden) {
                    renderer.render();
                    schedule.drawn();
                    drawn(started);
                }
            }
            persistDocuments();
            // The next frame: at the pace of 30 a second while one is needed, at the next timer,
            // or when input arrives (the page wakes the wait).
            int wait = -1;
            if (const auto next = schedule.msUntilFrame())
                wait = std::max(msUntil(lastFrame + kFrameLength), static_cast<int>(std::min<int64_t>(*next, 1 << 30)));
            waitForFrame(wait);
        }
        clock_.setResponsiveHook(nullptr);
    }
    persistDocuments();
    native_.setUrlOpener(nullptr);
    native_.setFileSharer(nullptr);
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return true;
}

}  // namespace quellon
