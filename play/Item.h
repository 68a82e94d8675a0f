// Health pick-ups left by destroyed enemies and wounded bosses.
#pragma once

#include <cstdint>

#include "play/object.h"

class Item final : public object {
public:
    void Draw() override;
    void Update() override;

    int32_t speed = 2;     // pixels per update along angle
    double angle = 0.0;    // radians from straight down
    uint32_t frame = 0;
};
