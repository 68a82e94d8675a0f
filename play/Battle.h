// The battle rules: lets the field move, then decides what touches what,
// who is hurt, what is destroyed and scored, what is picked up or pulled in,
// what has left the field, drops the dead, and runs the health clock. It also
// owns the running explosion effects.
#pragma once

#include <cstdint>
#include <deque>

#include "play/Effect.h"
#include "play/Field.h"

class Battle {
public:
    // One frame of play. The stage controller sets zakoItemValue and
    // battleActive before each call.
    void Update();
    // The field, then every effect; effects age here, not in Update.
    void Draw();

    // The passes of Update, in the order it runs them.
    void CheckZakoContact();
    void CheckBulletContact();
    void CheckBossContact();
    void CheckShotsOnZakos();
    void CheckShotsOnBosses();
    void CollectItems();
    void AttractItems();
    void CullOffField();
    void RemoveDead();
    void RunHealthClock();

    uint8_t transition = 1;       // a boss fell: the stage is over
    int32_t zakoItemValue = 15;   // health in the item a destroyed Zako leaves
    Field field;
    uint32_t healthTick = 1;      // Update calls for the drain; never reset
    uint8_t battleActive = 1;     // 0 during the boss warning and after a boss fell
    int32_t health = 130;         // 0 to 130; 0 is game over
    std::deque<Effect> effects;   // in order of creation
    int32_t score = 0;            // saturates instead of wrapping

private:
    void DestroyZako(Zako& zako);
    void AddScore(int64_t points);
};
