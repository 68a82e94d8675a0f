// When the window counts as closed or inactive, from SDL's window events.
#include <gtest/gtest.h>

#include "platform/kit/Activity.h"

namespace {

// Only the type and the window subevent are set; every other field stays zeroed.
SDL_Event Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// Each case replays its events on a fresh tracker. The table fixes two rules: losing focus counts
// only after focus was once gained, and a window restored after losing focus while minimised stays
// inactive. No case ever closes.
TEST(KitActivity, InactiveWhenMinimisedOrUnfocusedAfterHavingFocus) {
    struct Case {
        const char* what;
        std::vector<Uint8> events;
        bool inactive;
    } cases[] = {
        {"fresh window", {}, false},
        {"focus lost before ever having it", {SDL_WINDOWEVENT_FOCUS_LOST}, false},
        {"focus lost after having it", {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST}, true},
        {"focus back", {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
         false},
        {"minimised", {SDL_WINDOWEVENT_MINIMIZED}, true},
        {"restored", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}, false},
        {"restored without focus",
         {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST,
          SDL_WINDOWEVENT_RESTORED},
         true},
    };
    for (const Case& c : cases) {
        kit::WindowActivity a;
        for (Uint8 ev : c.events) a.OnEvent(Window(ev));
        EXPECT_EQ(a.Inactive(), c.inactive) << c.what;
        EXPECT_FALSE(a.Closed()) << c.what;
    }
}

// The close subevent arrives once under SDL_QUIT and once under SDL_WINDOWEVENT. Each run starts
// from a minimised, inactive window, and a later focus gain must not reopen it.
TEST(KitActivity, ACloseEndsTheWaitAndStaysClosed) {
    for (Uint32 closing : {Uint32(SDL_QUIT), Uint32(SDL_WINDOWEVENT)}) {
        kit::WindowActivity a;
        a.OnEvent(Window(SDL_WINDOWEVENT_MINIMIZED));
        ASSERT_TRUE(a.Inactive());
        SDL_Event e = Window(SDL_WINDOWEVENT_CLOSE);
        e.type = closing;
        a.OnEvent(e);
        EXPECT_TRUE(a.Closed());
        EXPECT_FALSE(a.Inactive());  // nothing to wait for once closed
        a.OnEvent(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
        EXPECT_TRUE(a.Closed());
    }
}

}  // namespace
