#pragma once
// SDL's events as the app's input, for a main loop over an SDL window (the desktop's, or the
// canvas of a browser page): the mouse and touches as fingers (PointerInput), the keys the app
// knows, typed text, and the window's size and lifecycle (minimising suspends, restoring
// resumes). One place, so that every main loop treats input alike.

#include <functional>
#include <string>
#include <vector>

#include "platform/Display.h"

union SDL_Event;
struct SDL_Window;
struct SDL_Renderer;

namespace quellon {

class Renderer;
struct Letterbox;

// Turns a pointer in output pixels into the display's touches: a press in a letterbox border
// starts nothing (so its moves and release reach nothing either); a press in the content starts
// a touch whose moves and release follow the pointer even into the borders.
class PointerInput {
public:
    explicit PointerInput(Display& display) : display_(display) {}
    void press(const Letterbox& box, int id, float px, float py);
    void move(const Letterbox& box, int id, float px, float py);
    void release(const Letterbox& box, int id, float px, float py);
    // Ends every touch in progress (the window lost the pointer or was minimised).
    void cancelAll();
    bool down(int id) const;

private:
    Display& display_;
    std::vector<int> down_;
};

// Turns SDL's events into the display's input (see above).
class SdlEvents {
public:
    SdlEvents(Display& display, Renderer& renderer, SDL_Window* window, SDL_Renderer* sdl,
              std::function<void(const std::string& type)> systemEvent);
    // Handles one event; false when it asks to close (SDL_QUIT).
    bool handle(const SDL_Event& ev);
    // Starts or stops SDL's text input to follow the display's keyboard focus.
    void followKeyboardFocus();
    bool suspended() const { return suspended_; }

private:
    Point toPixels(float wx, float wy) const;

    Display& display_;
    Renderer& renderer_;
    SDL_Window* window_;
    SDL_Renderer* sdl_;
    std::function<void(const std::string&)> systemEvent_;
    PointerInput pointer_;
    bool suspended_ = false;
    bool textInput_ = false;
};

}  // namespace quellon
