// The heroine: steered with the arrow keys, shoots with Z, and loses time
// (not health) when she is hit.
#pragma once

#include <cstdint>

#include "play/object.h"

class Player final : public object {
public:
    void Draw() override;
    void Update() override;
    void Move();

    uint8_t keys[256] = {};       // her own key read, taken at the start of each update
    uint32_t frame = 0;           // updates since start-up; never reset
    int32_t bodyDamage = 3;       // what a Zako loses by touching her
    int32_t shotDamage = 5;       // what an enemy loses per shot of hers
    int32_t shotCooldown = 0;
    int32_t hitTimer = 0;         // 80 on a hit, then down to 0
    int32_t hitEffectFrame = 0;   // drawn frames of the hit animation
    int32_t speedX = 3;
    int32_t speedY = 3;
    int32_t minX = 75;
    int32_t maxX = 525;
};
