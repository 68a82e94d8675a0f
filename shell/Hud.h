#pragma once

#include <cstdint>

struct Game;

// The side panel right of the field: health gauge, stage label, score and
// the boss's name and gauge. It only draws.
void DrawHud(Game& game);

class Boss;

// The boss gauge of a scene's boss: the slice table it is cut from and how
// many of its 100 segments stand (0 to 100). No table for a scene without a
// boss gauge.
struct BossGauge {
    const int* cells = nullptr;
    int32_t segments = 0;
};
BossGauge BossGaugeFor(int32_t sceneId, const Boss& boss);
