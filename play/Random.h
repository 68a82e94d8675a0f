// The game's own random generator. Every run draws the same sequence from
// start-up, and the order of the draws is fixed by the update order, so runs
// repeat exactly. The C library's rand is not used: its sequence differs
// between platforms.
#pragma once

#include <cstdint>

namespace play {

// Next value, 0 to 32767.
int rand();

// Puts the generator back to its start-up state. For tests only: the game
// itself never reseeds.
void ResetRandomForTest(uint32_t state = 1);

}  // namespace play
