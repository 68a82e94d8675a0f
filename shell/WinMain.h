#pragma once

#include <functional>

struct Game;

// The whole life of the program. The four arguments are ignored; -1 when
// the kit cannot start, else 0.
int WinMain(void* instance, void* previousInstance, char* commandLine, int showMode);

// One pass of the frame loop after the pump: update by state, read the
// keys, run the key wait down, count the pass, draw and flip.
void RunFramePass(Game& game);

// For tests and tools that drive the real loop: called at the end of every
// pass, after the flip and before the pump, with the live record. The game
// itself never sets one. An empty function removes it.
void SetPassObserver(std::function<void(Game&)> observer);
