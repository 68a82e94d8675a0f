/*
 * Each draw steps one shared linear congruential state and answers bits 16 to 30.
 */
#include "play/Random.h"

namespace play {
namespace {
uint32_t state = 1;
}

int rand() {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFFu);
}

void ResetRandomForTest(uint32_t s) { state = s; }

}  // namespace play
