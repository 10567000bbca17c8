/*
 * Turns SDL events into the display's touches, wheel turns, keys and text. Pointer positions are
 * first brought to output pixels, then PointerInput maps them through the renderer's letterbox
 * into content coordinates and remembers which fingers are down, so that moves and releases count
 * only after an accepted press. Window events resize the renderer, ask for redraws and report
 * suspend and resume once per change. Text input is switched separately by followKeyboardFocus,
 * which compares the display's focus with the state it last set.
 */
#include "platform/SdlEvents.h"

#include <SDL.h>

#include <algorithm>

#include "platform/Renderer.h"

namespace quellon {

void PointerInput::press(const Letterbox& box, int id, float px, float py) {
    auto p = box.toContent(px, py);
    if (!p) return;  // in a border: reaches nothing
    // An id that is already down is not listed twice, so one release is enough to clear it.
    if (!down(id)) down_.push_back(id);
    display_.touch("began", id, p->x, p->y);
}

void PointerInput::move(const Letterbox& box, int id, float px, float py) {
    if (!down(id)) return;
    // The unchecked conversion also gives a position outside the content, which lets a drag go on
    // into the borders.
    Point p = box.toContentUnchecked(px, py);
    display_.touch("moved", id, p.x, p.y);
}

void PointerInput::release(const Letterbox& box, int id, float px, float py) {
    if (!down(id)) return;
    // Once the id is off the list, a later move or release with it reaches nothing until a new
    // press.
    std::erase(down_, id);
    Point p = box.toContentUnchecked(px, py);
    display_.touch("ended", id, p.x, p.y);
}

// Emptying the list also makes the real release, which may still come from SDL, go unheard.
void PointerInput::cancelAll() {
    down_.clear();
    display_.cancelTouches();
}

bool PointerInput::down(int id) const { return std::find(down_.begin(), down_.end(), id) != down_.end(); }

namespace {
// Gives null for keys the app has no name for; handle drops those. Typed characters come by
// SDL_TEXTINPUT instead.
const char* keyName(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return "back";
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return "enter";
        case SDLK_BACKSPACE: return "deleteBack";
        case SDLK_UP: return "arrowUp";
        case SDLK_DOWN: return "arrowDown";
        default: return nullptr;
    }
}
}  // namespace

SdlEvents::SdlEvents(Display& display, Renderer& renderer, SDL_Window* window, SDL_Renderer* sdl,
                     std::function<void(const std::string& type)> systemEvent)
    : display_(display), renderer_(renderer), window_(window), sdl_(sdl), systemEvent_(std::move(systemEvent)),
      pointer_(display) {
    // Brings SDL in line with textInput_, which starts false; followKeyboardFocus acts only on a
    // difference and would not switch it off.
    SDL_StopTextInput();
}

// Window points to output pixels (they differ on high-density screens).
Point SdlEvents::toPixels(float wx, float wy) const {
    // With a window 800 points wide and an output of 1600 pixels, x 100 becomes 200.
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(sdl_, &pw, &ph);
    return Point{wx * pw / ww, wy * ph / wh};
}

// False comes from SDL_QUIT alone; events it has no use for are passed over and give true.
bool SdlEvents::handle(const SDL_Event& ev) {
    const Letterbox& box = renderer_.letterbox();
    switch (ev.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                int pw = 0, ph = 0;
                // The size is asked of the renderer because it needs output pixels, not window
                // points.
                SDL_GetRendererOutputSize(sdl_, &pw, &ph);
                renderer_.resize(pw, ph);
                display_.requestRedraw();
            } else if (ev.window.event == SDL_WINDOWEVENT_EXPOSED || ev.window.event == SDL_WINDOWEVENT_SHOWN) {
                display_.requestRedraw();
            } else if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED && !suspended_) {
                // The flag pairs the two events: a second minimise without a restore between sends
                // nothing. Touches are cancelled before the app hears of the suspend, so none is
                // still open by then.
                suspended_ = true;
                pointer_.cancelAll();
                systemEvent_("applicationSuspend");
                display_.requestFrame();
            } else if (ev.window.event == SDL_WINDOWEVENT_RESTORED && suspended_) {
                suspended_ = false;
                systemEvent_("applicationResume");
                display_.requestRedraw();
            } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // A release outside the window's focus might not arrive, so open touches end here.
                pointer_.cancelAll();
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // The target textures' contents are gone: the cached layers are drawn anew.
            renderer_.forgetLayers();
            display_.requestRedraw();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // The left button acts as finger 0; other buttons are ignored.
            if (ev.button.button == SDL_BUTTON_LEFT) {
                Point px = toPixels(float(ev.button.x), float(ev.button.y));
                if (ev.type == SDL_MOUSEBUTTONDOWN) pointer_.press(box, 0, px.x, px.y);
                else pointer_.release(box, 0, px.x, px.y);
            }
            break;
        case SDL_MOUSEWHEEL: {
            // preciseY carries a touchpad's fractions of a notch; the system has applied the
            // user's choice of scroll direction already.
            int wx = 0, wy = 0;
            // The wheel acts where the pointer is; over a letterbox border toContent gives nothing
            // and the turn is dropped.
            SDL_GetMouseState(&wx, &wy);
            Point px = toPixels(float(wx), float(wy));
            if (auto p = box.toContent(px.x, px.y)) display_.wheel(p->x, p->y, ev.wheel.preciseY);
            break;
        }
        case SDL_MOUSEMOTION: {
            Point px = toPixels(float(ev.motion.x), float(ev.motion.y));
            pointer_.move(box, 0, px.x, px.y);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Adding 1 keeps touch ids in 1 to 65536, apart from the mouse's 0.
            const int id = 1 + static_cast<int>(ev.tfinger.fingerId & 0xffff);
            // SDL gives finger positions as fractions of the window, so they are scaled by the
            // output size directly and skip toPixels: 0.5 of 1080 is 540.
            const float px = ev.tfinger.x * box.outputWidth, py = ev.tfinger.y * box.outputHeight;
            if (ev.type == SDL_FINGERDOWN) pointer_.press(box, id, px, py);
            else if (ev.type == SDL_FINGERUP) pointer_.release(box, id, px, py);
            else pointer_.move(box, id, px, py);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Repeats of a held key are left out here, so the app gets one down and one up; the
            // branch below lets them through for deleteBack only.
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
    return true;
}

void SdlEvents::followKeyboardFocus() {
    const bool wantText = display_.keyboardFocus() != nullptr;
    // Calls SDL only when the wish changes, so this can be called as often as the loop likes.
    if (wantText == textInput_) return;
    textInput_ = wantText;
    if (wantText)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

}  // namespace quellon
