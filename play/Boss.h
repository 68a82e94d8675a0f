// The stage bosses: 1 Leraje, 2 Buer, 3 Lime, 4 Parasite Lime. Which rules
// move, fire and draw a boss is chosen by its type and its current hit
// points every frame.
#pragma once

#include <cstdint>

#include "play/object.h"

class Boss final : public object {
public:
    void Draw() override;
    void Update() override;

    // Movement by type, run first by Update.
    void Move();
    void MoveBuer();
    void MoveLime();
    void MoveParasiteLime();

    // Drawing by type; DrawChange is the transformation.
    void DrawLeraje();
    void DrawBuer();
    void DrawLime();
    void DrawParasiteLime();
    void DrawChange();

    uint32_t frame = 0;       // unsigned: every "frame mod n" wraps cleanly
    int32_t changeTimer = 0;  // frames of the transformation left
    int32_t type = 0;
    int32_t step = 2;         // Leraje's descent and sweep
    int32_t wanderX = 2;      // Buer's sweep and the random wander
    int32_t wanderY = 0;
    int32_t sweepX = 2;       // Lime
    int32_t descentY = 3;     // Lime
    int32_t loopStep = 3;     // Lime's figure eight
    int32_t swayX = 1;        // Parasite Lime
    int32_t hitCount = 0;     // player hits since the last damage sound
    int32_t animState = 1;    // Buer: 1 opening run, 2 loop
    int32_t moveState = 1;    // Lime: 1 to the centre, 2 figure eight
    uint8_t attacking = 0;    // attack pose of Leraje and Lime
    uint8_t firstForm = 1;    // Parasite Lime before its transformation
};
