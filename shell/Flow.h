#pragma once

#include <cstdint>

struct Game;

// The game update of the frame loop: sets a new run up, runs the story
// scene whose moment has come, ends a run after its closing scene, and
// otherwise lets the stage play one frame.
void UpdateGame(Game& game);
// The frame loop's only drawing call: the title, or the game with the pause
// or game-over menu and banner over it.
void DrawFrame(Game& game);
// The story scene whose moment holds, or the stage and the side panel.
void DrawGame(Game& game);

// The story script (0..5) whose scene shows in this pass, or -1 when none
// does. The update and the drawing ask the same question in the same order.
int32_t ActiveStoryScript(const Game& game);

// Leaves a game for the title: flags, key wait, a cleared world, score 0,
// no boss approach, full health, the pause cursor on "NO".
void ReturnToTitle(Game& game);
