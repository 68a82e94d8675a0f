// The top game-state record: what the frame loop, the title, the game flow,
// the menus and the side panel share. WinMain holds exactly one for the
// whole run. Every field starts at the value the game expects without any
// zero fill: the stage and story records hold queues and strings, so the
// record is only ever built by its constructor.
#pragma once

#include <cstdint>

#include "platform/Kit.h"
#include "play/Stage.h"
#include "shell/Story.h"

struct Game {
    // The colours and fonts come from the kit, so a Game is built only once
    // InitKit has succeeded. Members are built in the order they are listed.
    Game() = default;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    uint8_t inGame = 0;   // 0 on the title; 1 during a game, its menus and stories
    uint8_t newGame = 1;  // the next game update sets a run up
    uint8_t paused = 0;
    uint32_t frame = 0;   // passes of the frame loop; unsigned so it wraps cleanly
    uint32_t white = MakeColor(255, 255, 255);
    uint32_t yellow = MakeColor(255, 255, 0);
    int32_t loopIndex = 0;  // walk index of the boss gauge; holds nothing between passes
    int32_t keyWait = 0;    // passes during which menu and story input is ignored
    int panelFont = CreateFontHandle(nullptr, 20, 3);
    int bossNameFont = CreateFontHandle(nullptr, 17, 3);
    int menuFont = CreateFontHandle(nullptr, 40, 4);
    uint8_t quit = 0;
    int32_t pauseCursor = 1;  // 0 "YES", 1 "NO"
    int32_t titleCursor = 0;  // 0 the normal run, 1 the extra run, 2 "Quit"
    uint8_t keys[256] = {};   // read once per pass, after the updates
    Stage stage;
    Story story;
};

// Shorthands for the key tests every menu makes: a key counts only when its
// byte is exactly 1.
inline bool KeyDown(const Game& game, uint8_t key) { return game.keys[key] == 1; }
inline bool ConfirmDown(const Game& game) {
    return KeyDown(game, KEY_RETURN) || KeyDown(game, KEY_Z);
}
