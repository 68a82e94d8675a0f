#include "shell/Flow.h"

#include "play/Assets.h"
#include "platform/Kit.h"
#include "shell/Game.h"
#include "shell/Hud.h"
#include "shell/Menu.h"
#include "shell/Title.h"

namespace {

bool PlayingARun(const Game& game) {
    return (game.titleCursor == 0 || game.titleCursor == 1) && game.inGame != 0;
}

void SetUpNewRun(Game& game) {
    // Scene 9 passes to the extra stage, scene 0 to the first; the stage
    // controller makes that passage once the last game's effects are gone.
    Stage& stage = game.stage;
    stage.sceneId = game.titleCursor == 1 ? 9 : 0;
    stage.battle.transition = 1;
    game.newGame = 0;
    // A boss left over from an abandoned game goes with the next removal.
    std::deque<Boss>& bosses = stage.battle.field.bosses;
    if (!bosses.empty()) bosses.front().dead = 1;
}

// Moves the scene on by one line, or finishes it after its last line. The
// test is ">=" rather than "==": should the line ever stand past the end,
// the scene still finishes instead of climbing for ever.
void AdvanceStoryLine(Game& game, int32_t script) {
    Story& story = game.story;
    const int64_t lines = static_cast<int64_t>(story.words[script].size());
    if (story.line >= lines - 1) {
        story.line = 0;
        story.finished = 1;
    } else {
        ++story.line;
        story.finished = 0;
    }
}

// The music each scene asks for while it shows; the closing scene chooses
// by line instead.
struct SceneMusic {
    int32_t trackIndex;
    int32_t storyIndex;
};
constexpr SceneMusic kSceneMusic[5] = {
    {1, 0},  // opening of the normal run: Begining_of_Adventure
    {1, 3},  // before the stage-3 boss: Lime_on_Stage
    {1, 6},  // after the stage-3 boss: silence
    {1, 6},  // opening of the extra run: silence
    {1, 3},  // before the extra boss: Lime_on_Stage
};

void RunStoryScene(Game& game, int32_t script) {
    Story& story = game.story;
    const bool confirm = ConfirmDown(game);
    if (script < 5) {
        Music::Select(game.stage.music, kSceneMusic[script].trackIndex,
                      kSceneMusic[script].storyIndex, false);
        if (game.keyWait != 0) {
            --game.keyWait;
            return;
        }
        if (confirm) AdvanceStoryLine(game, script);
        game.keyWait = 15;
        return;
    }

    // The closing scene waits on the key count before it touches the music,
    // and leaves line 7's track alone: final_broken plays there.
    if (game.keyWait != 0) {
        --game.keyWait;
        return;
    }
    if (story.line < 7) {
        Music::Select(game.stage.music, 1, 1, false);
    } else if (story.line > 7) {
        Music::Select(game.stage.music, 1, 2, false);
    }
    if (confirm && IsSoundPlaying(sound::final_broken) == 0) AdvanceStoryLine(game, script);
    game.keyWait = 15;
}

}  // namespace

int32_t ActiveStoryScript(const Game& game) {
    const Stage& stage = game.stage;
    const Battle& battle = stage.battle;
    if (game.story.finished != 0) return -1;
    const bool bossFallen = battle.transition != 0 && battle.effects.empty();
    if (stage.sceneId == 1 && stage.stageFrame == 1) return 0;
    if (stage.sceneId == 3 && stage.bossCountdown == Stage::kBossStoryHolds) return 1;
    if (stage.sceneId == 3 && bossFallen) return 2;
    if (stage.sceneId == 10 && stage.stageFrame == 1) return 3;
    if (stage.sceneId == 10 && stage.bossCountdown == Stage::kBossStoryHolds) return 4;
    if (stage.sceneId == 10 && bossFallen) return 5;
    return -1;
}

void ReturnToTitle(Game& game) {
    game.inGame = 0;
    game.newGame = 1;
    game.paused = 0;
    game.keyWait = 15;
    game.stage.ClearWorld();
    game.stage.battle.score = 0;
    game.stage.bossCountdown = 0;
    game.stage.battle.health = 130;
    game.pauseCursor = 1;
}

void UpdateGame(Game& game) {
    if (!PlayingARun(game)) return;
    if (game.newGame != 0) SetUpNewRun(game);

    const int32_t script = ActiveStoryScript(game);
    if (script >= 0) {
        RunStoryScene(game, script);
        return;
    }

    Stage& stage = game.stage;
    if ((stage.sceneId == 3 || stage.sceneId == 10) && stage.battle.transition != 0 &&
        game.story.finished != 0) {
        // The closing scene has just passed its last line; Story.line is
        // already back at 0.
        ReturnToTitle(game);
        return;
    }

    stage.Update();
    game.story.finished = 0;
}

void DrawGame(Game& game) {
    const int32_t script = ActiveStoryScript(game);
    if (script < 0) {
        game.stage.Draw();
        DrawHud(game);
        return;
    }
    // The scenes around a boss stand in the stage's frame, beside the panel;
    // the others fill the screen alone.
    if (script == 1 || script == 2 || script == 4) {
        DrawImageAt(0, 0, img_stage_outline, 1);
        DrawHud(game);
    }
    kStoryScenes[script](game.story);
}

void DrawFrame(Game& game) {
    if (!PlayingARun(game)) {
        DrawTitle(game);
        return;
    }
    DrawGame(game);
    const bool gameOver = game.stage.battle.health == 0;
    if (game.paused != 0 || gameOver) DrawMenu(game);
    if (gameOver) DrawGameOverBanner(game);
}
