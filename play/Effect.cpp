#include "play/Effect.h"

#include "platform/Kit.h"
#include "play/Assets.h"

// Frames outside a table's range (including negative ones, which only a
// damaged record could hold) draw nothing rather than pick a cell.

void Effect::DrawSmall(int32_t x, int32_t y) {
    if (frame >= 42) {
        done = 1;
        return;
    }
    if (frame < 0) return;
    // Cell 0 is never shown: seven frames each of cells 1 to 6.
    DrawImageAt(x, y, img_effect_small[frame / 7 + 1], 1);
}

void Effect::DrawMiddle(int32_t x, int32_t y) {
    if (frame >= 200) {
        done = 1;
        return;
    }
    if (frame < 0) return;
    if (frame < 80) {
        DrawImageAt(x, y, img_effect_middle[frame / 10], 1);
        return;
    }
    // The clear banner runs through its six cells twice across the field,
    // wherever the boss fell; its sound starts only in the first ten frames.
    const int32_t t = (frame - 80) % 60;
    const int cell = t < 10 ? 0 : t < 20 ? 1 : 2 + (t - 20) / 10;
    DrawImageAt(0, 200, img_clear[cell], 1);
    if (frame < 90) sound::PlayIfIdle(sound::boss_clear);
}

void Effect::DrawBig(int32_t x, int32_t y) {
    if (frame >= 160) {
        done = 1;
        return;
    }
    if (frame < 0) return;
    DrawImageAt(x, y, img_effect_big[frame / 10], 1);
}
