#include "shell/WinMain.h"

#include <utility>

#include "platform/Kit.h"
#include "shell/Flow.h"
#include "shell/Game.h"
#include "shell/LoadAssets.h"
#include "shell/Menu.h"
#include "shell/Story.h"
#include "shell/Title.h"

namespace {

std::function<void(Game&)>& PassObserver() {
    static std::function<void(Game&)> observer;
    return observer;
}

void RunFrameLoop(Game& game) {
    // Each pass begins right after a pump, so the loop pumps once up front.
    int closed = PumpMessages();
    while (closed == 0 && game.quit == 0) {
        RunFramePass(game);
        if (PassObserver()) PassObserver()(game);
        closed = PumpMessages();
    }
}

}  // namespace

void SetPassObserver(std::function<void(Game&)> observer) { PassObserver() = std::move(observer); }

void RunFramePass(Game& game) {
    if (game.inGame == 0) {
        Music::Select(game.stage.music, 0, -1, false);
        UpdateTitle(game);
    } else {
        if (game.paused != 0 || game.stage.battle.health == 0) {
            UpdateMenu(game);
        } else {
            UpdateGame(game);
        }
        // Escape is looked at only here, after the update, so a menu that
        // closes in this pass with Escape still held opens again at once.
        if (KeyDown(game, KEY_ESCAPE) && game.paused == 0) {
            game.paused = 1;
            game.keyWait = 7;
        }
    }

    // The keys are read after the updates: every menu acts on the keys of
    // the pass before.
    ReadAllKeys(game.keys);
    if (game.keyWait != 0) --game.keyWait;
    ++game.frame;

    ClearDrawTarget();
    DrawFrame(game);
    FlipScreen();
}

int WinMain(void*, void*, char*, int) {
    SetArchiveLookup(1);
    SetArchiveFileExtension("dxa");
    ChangeWindowMode(0);
    RequestScreenMode(800, 600, 16, 60);
    if (InitKit() != 0) return -1;
    SelectDrawTarget(-2);
    {
        // Built only now: its colours and fonts need the kit. It outlives
        // EndKit, and its stage and story records are torn down after it.
        Game game;
        SetDefaultFontSize(20);
        LoadStory(game.story);
        LoadAssets();
        RunFrameLoop(game);
        EndKit();
    }
    return 0;
}
