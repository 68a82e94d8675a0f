#include "shell/Title.h"

#include "play/Assets.h"
#include "platform/Kit.h"
#include "shell/Game.h"

void UpdateTitle(Game& game) {
    if (game.keyWait != 0) return;

    const bool up = KeyDown(game, KEY_UP);
    const bool down = KeyDown(game, KEY_DOWN);
    const bool confirm = ConfirmDown(game);

    // The move comes before the confirm, and each case reads the cursor as
    // it stood when the pass began.
    bool movedOntoQuit = false;
    switch (game.titleCursor) {
        case 0:
            if (down) {
                game.titleCursor = 1;
                game.keyWait = 7;
            }
            break;
        case 1:
            if (up) {
                game.titleCursor = 0;
                game.keyWait = 7;
            } else if (down) {
                game.titleCursor = 2;
                game.keyWait = 7;
                movedOntoQuit = true;
            }
            break;
        case 2:
            if (up) {
                game.titleCursor = 1;
                game.keyWait = 7;
            }
            if (confirm) game.quit = 1;
            break;
        default:
            break;
    }

    // A confirm in the very pass that steps onto "Quit" would start a game
    // with no run to play and leave the title frozen, so it is dropped; the
    // player confirms "Quit" again once the cursor stands there.
    if (confirm && !movedOntoQuit) {
        game.inGame = 1;
        sound::PlayIfIdle(sound::decide);
        game.keyWait = 20;
    }
}

void DrawTitle(Game& game) {
    DrawImageAt(0, 0, img_title, 1);

    struct Entry {
        const char* label;
        const char* selected;
        int x;
        int selectedX;
        int y;
    };
    static const Entry kEntries[3] = {
        {"Game  Start", ">Game  Start", 470, 450, 310},
        {"Extra Start", ">Extra Start", 470, 450, 350},
        {"Quit", ">Quit", 535, 515, 390},
    };
    if (game.titleCursor < 0 || game.titleCursor > 2) return;
    for (int i = 0; i < 3; ++i) {
        const Entry& e = kEntries[i];
        if (i == game.titleCursor) {
            DrawTextWithFont(e.selectedX, e.y, e.selected, game.yellow, game.menuFont);
        } else {
            DrawTextWithFont(e.x, e.y, e.label, game.white, game.menuFont);
        }
    }
}
