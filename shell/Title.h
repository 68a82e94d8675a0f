#pragma once

struct Game;

// The title menu: "Game  Start", "Extra Start", "Quit". UpdateTitle runs
// once per pass on the keys read in the pass before; DrawTitle draws it.
void UpdateTitle(Game& game);
void DrawTitle(Game& game);
