// The small enemies: 1 ameba, 2 cholesterol, 3 poisonous, 4 sugikahun,
// 5 virus, 6 worm. Any other kind walks and looks like an ameba and never
// fires.
#pragma once

#include <cstdint>

#include "play/object.h"

class Zako final : public object {
public:
    void Draw() override;
    void Update() override;

    uint32_t frame = 0;
    int32_t minX = 75;      // kind 1: left turn, against the centre
    int32_t maxX = 525;     // kind 1: right turn, against x + 2r
    int32_t vx = 1;         // kind 1
    int32_t vy = 3;         // kind 2
    int32_t bounceVy = 2;   // kind 3
    int32_t bounces = 0;    // kind 3
    int32_t wanderVx = 0;   // kind 4
    int32_t wanderVy = 0;   // kind 4
    int32_t creepStep = 1;  // kind 6
    int32_t kind = 0;
};
