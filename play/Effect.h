// Explosions and the stage-clear banner, drawn over the field. An effect
// ages only when it is drawn.
#pragma once

#include <cstdint>

struct Effect {
    // Each draws at most one image with its top-left corner at (x, y) and
    // sets done once the animation is over; none of them ages the effect.
    void DrawSmall(int32_t x, int32_t y);
    void DrawMiddle(int32_t x, int32_t y);
    void DrawBig(int32_t x, int32_t y);

    int32_t frame = 0;  // frames drawn so far
    int32_t x = 0;      // centre
    int32_t y = 0;
    int32_t kind = 0;   // 1 small (Zako), 2 middle with the clear banner, 3 big
    uint8_t done = 0;
};
