#include "shell/Menu.h"

#include "play/Assets.h"
#include "platform/Kit.h"
#include "shell/Flow.h"
#include "shell/Game.h"

void UpdateMenu(Game& game) {
    const bool confirm = ConfirmDown(game);
    // Moves take effect at once; only a confirm waits for the key count.
    switch (game.pauseCursor) {
        case 0:
            if (KeyDown(game, KEY_DOWN)) game.pauseCursor = 1;
            if (confirm && game.keyWait == 0) {
                sound::PlayIfIdle(sound::decide);
                ReturnToTitle(game);
                // Left in the middle of a scene, the next run starts its
                // scenes from their first line.
                game.story.line = 0;
            }
            break;
        case 1:
            if (KeyDown(game, KEY_UP)) game.pauseCursor = 0;
            if (confirm && game.keyWait == 0) {
                // At game over the menu stays: health is still 0.
                game.paused = 0;
                game.keyWait = 5;
            }
            break;
        default:
            break;
    }
}

void DrawMenu(Game& game) {
    DrawTextWithFont(140, 250, "Return to Title?", game.white, game.menuFont);
    switch (game.pauseCursor) {
        case 0:
            DrawTextWithFont(250, 300, ">YES", game.yellow, game.menuFont);
            DrawTextWithFont(280, 350, "NO", game.white, game.menuFont);
            break;
        case 1:
            DrawTextWithFont(270, 300, "YES", game.white, game.menuFont);
            DrawTextWithFont(260, 350, ">NO", game.yellow, game.menuFont);
            break;
        default:
            break;
    }
}

void DrawGameOverBanner(Game& game) {
    // Game.frame is unsigned, so the cell is always one of the six.
    DrawImageAt(0, 80, img_gameover[(game.frame % 60) / 10], 1);
}
