// Whether the game window is open and active, from SDL's window events.
// The frame loop stands still while the window is inactive: minimised, or
// without focus after having had it. A window that never received focus
// (an X server without a window manager) counts as active.
#pragma once

#include <SDL.h>

namespace kit {

class WindowActivity {
public:
    void OnEvent(const SDL_Event& e) {
        if (e.type == SDL_QUIT) {
            closed_ = true;
            return;
        }
        if (e.type != SDL_WINDOWEVENT) return;
        switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE: closed_ = true; break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                hadFocus_ = true;
                unfocused_ = false;
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST: unfocused_ = hadFocus_; break;
            case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED: minimised_ = false; break;
            default: break;
        }
    }
    bool Closed() const { return closed_; }
    bool Inactive() const { return !closed_ && (minimised_ || unfocused_); }

private:
    bool closed_ = false;
    bool hadFocus_ = false;
    bool minimised_ = false;
    bool unfocused_ = false;
};

}  // namespace kit
