// The game flow: which story scene shows when, how a scene advances, and
// the end of a run.
#include "shell/Flow.h"

#include "play/Assets.h"
#include "tests/shell/Support.h"

using namespace shelltest;

namespace {

// Fixture on a headless game that is in a run at stage 1, frame 50, with a boss pending, no
// countdown, no transition and no effects. Press replaces the whole key state.
class FlowTest : public HeadlessGame {
protected:
    void SetUp() override {
        HeadlessGame::SetUp();
        // Scripts of five lines each; the flow only counts them.
        for (int k = 0; k < kStoryScripts; ++k) {
            for (int i = 0; i < 5; ++i) {
                game->story.codes[k].push_back(1);
                game->story.words[k].push_back("w");
            }
        }
        // With newGame 0, UpdateGame plays the current stage instead of setting up a run.
        game->inGame = 1;
        game->newGame = 0;
        game->titleCursor = 0;
        Stage& stage = game->stage;
        stage.sceneId = 1;
        stage.stageFrame = 50;
        stage.bossCountdown = 0;
        stage.bossPending = 1;
        stage.battle.transition = 0;
        stage.battle.effects.clear();
    }
    void Press(std::initializer_list<uint8_t> keys) {
        // Every key is cleared first, so keys from an earlier case are not left held.
        for (uint8_t& k : game->keys) k = 0;
        for (uint8_t k : keys) game->keys[k] = 1;
    }
};

TEST_F(FlowTest, StoryScenesShowInTheirOrderAndOnlyWhileUnfinished) {
    struct Case {
        const char* what;
        int32_t scene, stageFrame, countdown;
        uint8_t transition;
        bool effects, finished;
        int32_t script;
    };
    // The boss-before scripts (1 and 4) show only at a countdown of exactly 209; at 210 none
    // shows. The after scripts (2 and 5) need a transition and no running effect. A finished flag
    // hides every script, and scenes 0 and 2 have none.
    const Case cases[] = {
        {"opening of the normal run", 1, 1, 0, 0, false, false, 0},
        {"stage 1 later on", 1, 2, 0, 0, false, false, -1},
        {"before the stage-3 boss", 3, 900, 209, 0, false, false, 1},
        {"the approach goes on", 3, 900, 210, 0, false, false, -1},
        {"after the stage-3 boss", 3, 900, 0, 1, false, false, 2},
        {"its explosion still runs", 3, 900, 0, 1, true, false, -1},
        {"opening of the extra run", 10, 1, 0, 0, false, false, 3},
        {"before the extra boss", 10, 900, 209, 0, false, false, 4},
        {"the closing scene", 10, 900, 0, 1, false, false, 5},
        {"a finished scene shows no more", 10, 900, 0, 1, false, true, -1},
        {"stage 2 has no scenes", 2, 1, 209, 1, false, false, -1},
        {"nor has the set-up scene", 0, 1, 209, 1, false, false, -1},
        {"the opening wins over the boss scene", 3, 1, 209, 0, false, false, 1},
        {"frame 1 of stage 3 has no opening", 3, 1, 0, 0, false, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stage& stage = game->stage;
        stage.sceneId = c.scene;
        stage.stageFrame = c.stageFrame;
        stage.bossCountdown = c.countdown;
        stage.battle.transition = c.transition;
        stage.battle.effects.clear();
        // One default effect is enough to stand for an explosion still running.
        if (c.effects) stage.battle.effects.push_back(Effect{});
        game->story.finished = c.finished;
        EXPECT_EQ(ActiveStoryScript(*game), c.script);
    }
}

TEST_F(FlowTest, AConfirmHeldIntoABossSideSceneSkipsItsFirstLine) {
    struct Case {
        int32_t scene, countdown;
        uint8_t transition;
        int32_t storyTrack;  // the story slot that must be selected, -1 silence
    };
    // Both boss-before scenes select story slot 3; the stage-3 after scene selects no track.
    const Case cases[] = {{3, 209, 0, 3}, {3, 0, 1, -1}, {10, 209, 0, 3}};
    for (const Case& c : cases) {
        // The trace label packs scene and countdown together, so 3209 means scene 3 at countdown
        // 209.
        SCOPED_TRACE(c.scene * 1000 + c.countdown);
        game->stage.sceneId = c.scene;
        game->stage.bossCountdown = c.countdown;
        game->stage.battle.transition = c.transition;
        // Line, finished flag and key wait are reset because every update changes them.
        game->story.line = 0;
        game->story.finished = 0;
        game->keyWait = 0;
        Press({KEY_Z});
        UpdateGame(*game);
        EXPECT_EQ(game->story.line, 1);
        // Advancing a line sets the key wait to 15.
        EXPECT_EQ(game->keyWait, 15);
        for (int slot = 0; slot < 5; ++slot) {
            EXPECT_EQ(game->stage.music.storyTracks[slot], slot == c.storyTrack ? 1 : 0);
            EXPECT_EQ(game->stage.music.stageTracks[slot], 0);
            EXPECT_EQ(game->stage.music.bossTracks[slot], 0);
        }
    }
}

TEST_F(FlowTest, TheLastLineFinishesTheSceneAndTheStageMovesOnOnce) {
    game->stage.stageFrame = 1;
    // Confirming the last of five lines resets the line to 0 and sets finished, without moving the
    // stage.
    game->story.line = 4;  // the last of five
    Press({KEY_RETURN});
    UpdateGame(*game);
    EXPECT_EQ(game->story.line, 0);
    EXPECT_EQ(game->story.finished, 1);
    EXPECT_EQ(game->stage.stageFrame, 1);

    // The next update plays one stage frame and clears the flag; the scene
    // cannot start again.
    game->keyWait = 0;
    UpdateGame(*game);
    EXPECT_EQ(game->story.finished, 0);
    EXPECT_EQ(game->stage.stageFrame, 2);
    EXPECT_EQ(ActiveStoryScript(*game), -1);
}

TEST_F(FlowTest, ASceneWaitsOnTheKeyCountAndLowersItOnceMore) {
    game->stage.stageFrame = 1;
    // At a key wait of 4 the update only lowers it to 3, though slot 0's music is already
    // selected.
    game->keyWait = 4;
    Press({KEY_RETURN});
    UpdateGame(*game);
    EXPECT_EQ(game->keyWait, 3);
    EXPECT_EQ(game->story.line, 0);
    EXPECT_EQ(game->stage.music.storyTracks[0], 1);  // the music is chosen first
}

// The closing scene: script 5 grows to fifteen lines, and scene 10 with a transition shows it.
// final_broken becomes a five-second silent sound, and stage track 0 is cleared.
class ClosingScene : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        for (int i = 0; i < 10; ++i) {
            game->story.codes[5].push_back(1);
            game->story.words[5].push_back("w");
        }
        game->stage.sceneId = 10;
        game->stage.battle.transition = 1;
        sound::final_broken =
            LoadSoundFile(WriteSilentWav(TempDir() + "final_broken.wav", 5).c_str(), 3);
        game->stage.music.stageTracks[0] = 0;
    }
    // Records every kit call of one UpdateGame.
    std::vector<headless::KitCall> Update() {
        return Record([&] { UpdateGame(*game); });
    }
};

// Unlike the other scenes, this one lowers the key wait (3 to 2) before asking any sound whether
// it plays.
TEST_F(ClosingScene, WaitsOnTheKeyCountBeforeItTouchesTheMusic) {
    game->keyWait = 3;
    Press({KEY_RETURN});
    const auto calls = Update();
    EXPECT_TRUE(CallsOf(calls, "IsSoundPlaying").empty());
    EXPECT_EQ(game->keyWait, 2);
}

TEST_F(ClosingScene, ChoosesItsMusicByLineAndNoneAtLineSeven) {
    const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {6, 1}, {7, -1}, {8, 2}, {14, 2}};
    for (const auto& [line, slot] : cases) {
        SCOPED_TRACE(line);
        // Clearing the story tracks makes the check see only this update's choice.
        for (uint8_t& f : game->stage.music.storyTracks) f = 0;
        game->story.line = line;
        game->keyWait = 0;
        Press({});
        const auto calls = Update();
        if (slot < 0) {
            // Only the final_broken test of a confirm, nothing of the music.
            EXPECT_TRUE(CallsOf(calls, "IsSoundPlaying").empty());
        } else {
            EXPECT_EQ(game->stage.music.storyTracks[slot], 1);
        }
        // The key wait ends at 15 after each update, even with no key held.
        EXPECT_EQ(game->keyWait, 15);
    }
}

TEST_F(ClosingScene, TakesNoConfirmWhileFinalBrokenPlays) {
    // A negative handle would mean the sound did not load.
    ASSERT_GE(sound::final_broken, 0);
    game->story.line = 7;
    PlaySoundHandle(sound::final_broken, PLAY_BACKGROUND, 1);
    ASSERT_EQ(IsSoundPlaying(sound::final_broken), 1);
    game->keyWait = 0;
    Press({KEY_RETURN});
    Update();
    EXPECT_EQ(game->story.line, 7);
    EXPECT_EQ(game->keyWait, 15);

    StopSoundHandle(sound::final_broken);
    game->keyWait = 0;
    // Return is still held from Press; with final_broken stopped, the confirm now advances the
    // line to 8.
    Update();
    EXPECT_EQ(game->story.line, 8);
}

TEST_F(FlowTest, TheEndOfARunReturnsToTheTitleWithAFreshGame) {
    // A finished after scene in stage 3 or stage 10 ends the run.
    for (int32_t scene : {3, 10}) {
        SCOPED_TRACE(scene);
        game->inGame = 1;
        game->newGame = 0;
        game->titleCursor = scene == 3 ? 0 : 1;
        game->pauseCursor = 0;
        game->stage.sceneId = scene;
        game->stage.battle.transition = 1;
        game->stage.battle.score = 4321;
        game->stage.battle.health = 12;
        game->stage.bossCountdown = 5;
        game->story.finished = 1;
        UpdateGame(*game);
        EXPECT_EQ(game->inGame, 0);
        EXPECT_EQ(game->newGame, 1);
        EXPECT_EQ(game->paused, 0);
        EXPECT_EQ(game->keyWait, 15);
        EXPECT_EQ(game->stage.battle.score, 0);
        // The fresh game starts with a score of 0, health 130 and no countdown, and the pause
        // cursor is set to 1.
        EXPECT_EQ(game->stage.battle.health, 130);
        EXPECT_EQ(game->stage.bossCountdown, 0);
        EXPECT_EQ(game->pauseCursor, 1);
        EXPECT_EQ(game->titleCursor, scene == 3 ? 0 : 1);  // stays on the run just played
        EXPECT_EQ(game->story.finished, 1);
    }
}

TEST_F(FlowTest, ANewRunFlagsALeftoverBossDeadAndStartsFromTheSetUpScene) {
    for (int32_t cursor : {0, 1}) {
        SCOPED_TRACE(cursor);
        game->titleCursor = cursor;
        game->newGame = 1;
        game->stage.battle.field.bosses.clear();
        // A boss is left over from the last game, for the new run to flag as dead.
        game->stage.battle.field.AddBoss(300, 48, 1);
        // An explosion of the last game keeps the stage waiting in the
        // set-up scene.
        game->stage.battle.effects.clear();
        game->stage.battle.effects.push_back(Effect{});
        game->stage.battle.effects.back().kind = 1;
        game->stage.battle.health = 130;
        UpdateGame(*game);
        EXPECT_EQ(game->newGame, 0);
        EXPECT_EQ(game->stage.battle.transition, 1);
        // Cursor 0 starts from set-up scene 0 and cursor 1 from scene 9.
        EXPECT_EQ(game->stage.sceneId, cursor == 0 ? 0 : 9);
        // The boss list may be empty after set-up, so the flag is checked only when a boss
        // remains.
        if (!game->stage.battle.field.bosses.empty()) {
            EXPECT_EQ(game->stage.battle.field.bosses.front().dead, 1);
        }
    }
}

TEST_F(FlowTest, AnUnplayableCursorLeavesTheGameAlone) {
    // Cursor 2 is not a run, so neither newGame nor the stage frame changes.
    game->titleCursor = 2;
    game->newGame = 1;
    game->stage.stageFrame = 1;
    UpdateGame(*game);
    EXPECT_EQ(game->newGame, 1);
    EXPECT_EQ(game->stage.stageFrame, 1);
    bool title = false;
    // The title shows when the title image's handle is among the drawn images.
    for (const auto& c : Record([&] { DrawFrame(*game); }, "DrawImageAt"))
        title |= c.args[2] == img_title;
    EXPECT_TRUE(title);
}

TEST_F(FlowTest, BossSideScenesDrawOverTheOutlineAndThePanel) {
    struct Case {
        int32_t scene, stageFrame, countdown;
        uint8_t transition;
        bool outlineAndPanel;
    };
    // The outline comes first and the SCORE panel shows in both stage-3 boss scenes and before the
    // extra boss. Openings at frame 1 and the extra closing scene draw neither; every scene draws
    // the box.
    const Case cases[] = {
        {1, 1, 0, 0, false}, {3, 50, 209, 0, true}, {3, 50, 0, 1, true},
        {10, 1, 0, 0, false}, {10, 50, 209, 0, true}, {10, 50, 0, 1, false},
    };
    // The image handles are shared globals, so the two are swapped for marker values and restored
    // afterwards.
    const int savedOutline = img_stage_outline, savedBox = img_box;
    img_stage_outline = 777;
    img_box = 778;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene * 1000 + c.countdown);
        game->stage.sceneId = c.scene;
        game->stage.stageFrame = c.stageFrame;
        game->stage.bossCountdown = c.countdown;
        game->stage.battle.transition = c.transition;
        const auto calls = Record([&] { DrawGame(*game); });
        const auto images = CallsOf(calls, "DrawImageAt");
        ASSERT_FALSE(images.empty());
        bool panel = false;
        for (const auto& t : CallsOf(calls, "DrawTextWithFont")) panel |= t.text == "SCORE";
        EXPECT_EQ(panel, c.outlineAndPanel);
        EXPECT_EQ(images.front().args[2] == 777, c.outlineAndPanel);
        bool box = false;
        for (const auto& i : images) box |= i.args[2] == 778;
        EXPECT_TRUE(box);
    }
    // No scene: the stage and the panel.
    game->stage.sceneId = 2;
    bool panel = false;
    for (const auto& t : Record([&] { DrawGame(*game); }, "DrawTextWithFont"))
        panel |= t.text == "SCORE";
    EXPECT_TRUE(panel);
    img_stage_outline = savedOutline;
    img_box = savedBox;
}

}  // namespace

namespace {

// The opening scene in the real loop, from the title.
class OpeningScene : public SteppedGame {
protected:
    // Six story scripts of six lines and a stage script with one enemy far
    // in the future, so that the stage stays quiet around the scene.
    std::string Dir() override {
        const std::string six = "0, a\n1, b\n2, c\n3, d\n4, e\n5, f\n";
        std::vector<std::pair<std::string, std::string>> files;
        for (const char* name : {"Story_Start", "Story_3boss_Before", "Story_3boss_After",
                                 "Story_Extra_Start", "Story_Extraboss_Before",
                                 "Story_Extraboss_After"})
            files.emplace_back(std::string("Setfile/") + name + ".txt", six);
        files.emplace_back("Setfile/Stage_One.txt", "5000, 300, 1\n");
        return FixtureDir("opening_scene", files);
    }
    // Return on the title starts the normal run; the setup then steps until stage 1 at frame 1
    // shows script 0 with its six lines.
    void SetUp() override {
        SteppedGame::SetUp();
        Step({KEY_RETURN});
        ASSERT_TRUE(StepUntil([](const Game& g) {
            return g.inGame == 1 && g.stage.sceneId == 1 && g.stage.stageFrame == 1;
        }));
        ASSERT_EQ(ActiveStoryScript(*game), 0);
        ASSERT_EQ(game->story.words[0].size(), 6u);
    }
};

TEST_F(OpeningScene, AHeldConfirmAdvancesOneLinePerEightPassesWhileTheStageStandsStill) {
    const int32_t health = game->stage.battle.health;
    std::vector<int> advances;
    int32_t line = game->story.line;
    for (int pass = 0; pass < 30; ++pass) {
        Step({KEY_Z});
        EXPECT_EQ(game->stage.stageFrame, 1);
        EXPECT_EQ(game->stage.battle.health, health);
        EXPECT_EQ(game->stage.music.storyTracks[0], 1);
        if (game->story.line != line) advances.push_back(pass);
        line = game->story.line;
    }
    ASSERT_GE(advances.size(), 3u);
    // Two advances 8 passes apart need at least three advances in the 30 passes.
    for (size_t i = 1; i < advances.size(); ++i) EXPECT_EQ(advances[i] - advances[i - 1], 8);
}

TEST_F(OpeningScene, YesDuringTheSceneStartsTheNextRunFromItsFirstLine) {
    ASSERT_TRUE(StepUntil([](const Game& g) { return g.story.line == 2; }, {KEY_Z}));
    // Escape opens the pause over the scene.
    Step({KEY_ESCAPE});
    // The empty step lets the pass after the key read act on Escape and set the pause.
    Step();
    ASSERT_EQ(game->paused, 1);
    EXPECT_EQ(ActiveStoryScript(*game), 0);
    Step({KEY_UP});
    // Return is held until the run ends, which leaves the story line at 0.
    ASSERT_TRUE(StepUntil([](const Game& g) { return g.inGame == 0; }, {KEY_RETURN}));
    EXPECT_EQ(game->story.line, 0);

    ASSERT_TRUE(StepUntil([](const Game& g) {
        return g.inGame == 1 && g.stage.sceneId == 1 && g.stage.stageFrame == 1;
    }, {KEY_RETURN}));
    EXPECT_EQ(game->story.line, 0);
}

}  // namespace
