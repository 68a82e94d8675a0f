// Every shot of either side.
#pragma once

#include <cstdint>

#include "play/object.h"

class Bullet final : public object {
public:
    void Draw() override;
    void Update() override;

    uint32_t frame = 0;       // updates done; the move step reads it before the raise
    uint8_t fromPlayer = 0;   // non-zero for the heroine's shots
    double angle = 0.0;       // from straight down, positive towards growing x
    int32_t kind = 0;         // graphic kind
    int32_t moveType = 0;     // 1, 2, 3, 4, 5 or 10; anything else moves as 1
    double speed = 5.0;       // move type 5
    int32_t speedInt = 15;    // move type 3; the bosses set it to -15 or 0
};
