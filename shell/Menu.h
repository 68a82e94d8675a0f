#pragma once

struct Game;

// The one small menu of a game, "Return to Title?" with "YES" and "NO",
// for the pause and for the game over. UpdateMenu acts on the keys of the
// pass before; the drawing goes over the game.
void UpdateMenu(Game& game);
void DrawMenu(Game& game);
// The animated game-over banner, drawn last while health is 0.
void DrawGameOverBanner(Game& game);
