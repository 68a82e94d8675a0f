// The stage controller frame by frame: releases, the boss approach with its
// warning and arrival, and what a stage draws behind the battle.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Headless.h"
#include "platform/Kit.h"
#include "play/Assets.h"
#include "play/Stage.h"
#include "tests/stage/ScriptDir.h"
#include "tests/support/Handles.h"

namespace {

class StageControllerTest : public ScriptDirTest {
protected:
    void SetUp() override {
        ScriptDirTest::SetUp();
        savedWarningSound_ = sound::boss_comming;
        sound::boss_comming = kWarningSound;
        stage = std::make_unique<Stage>();
    }
    void TearDown() override {
        sound::boss_comming = savedWarningSound_;
        ScriptDirTest::TearDown();
    }

    // The update that passes from `from` to the next scene and loads it.
    void Enter(int32_t from) {
        stage->sceneId = from;
        stage->battle.transition = 1;
        stage->Update();
        ASSERT_EQ(stage->battle.transition, 0);
    }

    static constexpr int kWarningSound = 9001;
    std::unique_ptr<Stage> stage;

private:
    int savedWarningSound_ = -1;
};

TEST_F(StageControllerTest, ReleasesEachLineInTheFrameBodyOfItsReleaseFrame) {
    // The third line has delay 0, so it comes in the same frame as the
    // second, after it.
    PutScript("Stage_Two.txt", "0, 300, 1\n60, 100, 2\n0, 200, 3\n");
    Enter(1);
    const std::deque<Zako>& zakos = stage->battle.field.zakos;

    stage->Update();  // first frame body: stageFrame 0
    ASSERT_EQ(zakos.size(), 1u);
    EXPECT_EQ(zakos[0].kind, 1);
    // Released before the field moved, so it has already taken its first step.
    EXPECT_EQ(zakos[0].frame, 1u);
    EXPECT_EQ(zakos[0].x, 301);
    EXPECT_EQ(zakos[0].hp, 15);
    EXPECT_EQ(zakos[0].r, 20);

    while (stage->stageFrame < 60) {
        stage->Update();
        ASSERT_EQ(zakos.size(), 1u) << "at stageFrame " << stage->stageFrame;
    }
    stage->Update();  // the frame body with stageFrame 60
    ASSERT_EQ(zakos.size(), 3u);
    EXPECT_EQ(zakos[1].kind, 2);
    EXPECT_EQ(zakos[1].x, 100);
    EXPECT_EQ(zakos[2].kind, 3);
    EXPECT_EQ(zakos[2].x, 200);
    EXPECT_EQ(stage->bossCountdown, 0);
}

TEST_F(StageControllerTest, ApproachWaitsForTheLastReleaseFrameEvenWithTheFieldClear) {
    PutScript("Stage_Two.txt", "0, 300, 1\n100, 100, 1\n");
    Enter(1);
    // Every enemy is gone at once; still nothing happens until the frame
    // body after the last line's release frame.
    int32_t firstApproachFrame = -1;
    while (firstApproachFrame < 0 && stage->stageFrame < 500) {
        const int32_t frame = stage->stageFrame;
        stage->Update();
        stage->battle.field.zakos.clear();
        if (stage->bossCountdown != 0) firstApproachFrame = frame;
    }
    EXPECT_EQ(firstApproachFrame, 101);
    EXPECT_EQ(stage->bossCountdown, 1);
}

TEST_F(StageControllerTest, ApproachWaitsForTheLastEnemyToGo) {
    // Kind 4 drifts about the field for as long as nobody shoots it.
    PutScript("Stage_Two.txt", "0, 300, 4\n");
    Enter(1);
    for (int i = 0; i < 400; ++i) stage->Update();
    ASSERT_FALSE(stage->battle.field.zakos.empty());
    EXPECT_EQ(stage->bossCountdown, 0);

    stage->battle.field.zakos.clear();
    stage->Update();
    EXPECT_EQ(stage->bossCountdown, 1);
}

TEST_F(StageControllerTest, StageClockStopsAtTheTopOfItsRangeAndReleasesNothingThere) {
    // A release frame of the 32-bit maximum is one the clock never passes.
    PutScript("Stage_Two.txt", "2147483647, 300, 1\n");
    Enter(1);
    stage->stageFrame = INT32_MAX - 1;
    for (int i = 0; i < 3; ++i) stage->Update();
    EXPECT_EQ(stage->stageFrame, INT32_MAX);
    EXPECT_EQ(stage->scroll, INT32_MAX % 1200);
    EXPECT_TRUE(stage->battle.field.zakos.empty());
    EXPECT_EQ(stage->bossCountdown, 0) << "the last line is still to come";
}

struct ArrivalCase {
    int32_t from;  // the scene before the stage under test
    int32_t hp, r, type;
    bool refillsHealth;
};

TEST_F(StageControllerTest, WithoutAScriptTheWarningSoundsInFrame32AndTheBossArrivesIn211) {
    // No script at all: nothing to release, so the approach starts in the
    // stage's first frame body.
    const ArrivalCase cases[] = {
        {1, 1000, 75, 2, false},  // stage 2
        {2, 2000, 75, 3, true},   // stage 3
        {9, 4000, 150, 4, true},  // the extra stage
    };
    for (const ArrivalCase& c : cases) {
        SCOPED_TRACE("stage after scene " + std::to_string(c.from));
        stage = std::make_unique<Stage>();
        Enter(c.from);
        stage->battle.health = 50;

        int warningFrame = 0;
        int arrivalFrame = 0;
        int warnings = 0;
        for (int frame = 1; frame <= 260; ++frame) {
            headless::StartRecording();
            stage->Update();
            for (const headless::KitCall& call : headless::StopRecording()) {
                if (call.op == "PlaySoundHandle" && call.args.at(0) == kWarningSound) {
                    ++warnings;
                    warningFrame = frame;
                }
            }
            if (arrivalFrame == 0 && !stage->battle.field.bosses.empty()) {
                arrivalFrame = frame;
                // The countdown is back to 0 before the battle is told it
                // is active, so the fight starts in the arrival frame.
                EXPECT_EQ(stage->battle.battleActive, 1);
            }
            if (frame == 1 || frame == 30) {
                EXPECT_EQ(stage->bossCountdown, frame);
            }
        }
        EXPECT_EQ(warnings, 1);
        EXPECT_EQ(warningFrame, 32);
        EXPECT_EQ(arrivalFrame, 211);
        ASSERT_EQ(stage->battle.field.bosses.size(), 1u);
        const Boss& boss = stage->battle.field.bosses.front();
        EXPECT_EQ(boss.type, c.type);
        EXPECT_EQ(boss.r, c.r);
        EXPECT_LE(boss.hp, c.hp);
        EXPECT_EQ(stage->bossPending, 0);
        EXPECT_EQ(stage->bossCountdown, 0);
        // Drained a little since the arrival, if at all.
        if (c.refillsHealth) {
            EXPECT_GT(stage->battle.health, 120);
        } else {
            EXPECT_LE(stage->battle.health, 50);
        }
        EXPECT_TRUE(stage->spawnTime.empty());
    }
}

TEST_F(StageControllerTest, WarningSilencesTheMusicAndStartsTheSoundOnlyWhenIdle) {
    // In the pass with countdown 31 the sound is asked about first and, being
    // idle, set to 153 and started once in the background from the top.
    stage->sceneId = 2;
    stage->bossPending = 1;
    stage->bossCountdown = 31;
    headless::StartRecording();
    stage->ApproachBoss();
    std::vector<headless::KitCall> touching;
    for (const headless::KitCall& call : headless::StopRecording()) {
        for (int64_t arg : call.args) {
            if (arg == kWarningSound) {
                touching.push_back(call);
                break;
            }
        }
    }
    ASSERT_EQ(touching.size(), 3u);
    EXPECT_EQ(touching[0].op, "IsSoundPlaying");
    EXPECT_EQ(touching[1].op, "SetSoundVolume");
    EXPECT_EQ(touching[1].args, (std::vector<int64_t>{153, kWarningSound}));
    EXPECT_EQ(touching[2].op, "PlaySoundHandle");
    EXPECT_EQ(touching[2].args, (std::vector<int64_t>{kWarningSound, PLAY_BACKGROUND, 1}));
    EXPECT_EQ(stage->bossCountdown, 32);
}

struct TransitionCase {
    const char* name;
    bool effectListed;
    int32_t effectFrame;
    int32_t health;
    bool silenced, frameBodyRuns, nextStage;
};

TEST_F(StageControllerTest, StageOverWaitsForTheLastEffectThenPassesOn) {
    const TransitionCase cases[] = {
        {"an effect not yet drawn keeps the music", true, 0, 130, false, true, false},
        {"a drawn effect silences the music", true, 5, 130, true, true, false},
        {"at health 0 the world stands still", true, 5, 0, true, false, false},
        {"no effect left: the next stage", false, 0, 130, false, false, true},
    };
    for (const TransitionCase& c : cases) {
        SCOPED_TRACE(c.name);
        stage = std::make_unique<Stage>();
        stage->sceneId = 1;
        stage->stageFrame = 40;
        stage->battle.transition = 1;
        stage->battle.health = c.health;
        if (c.effectListed) {
            Effect effect;
            effect.kind = 2;
            effect.frame = c.effectFrame;
            stage->battle.effects.push_back(effect);
        }
        stage->Update();
        EXPECT_EQ(stage->music.stageTracks[0] == 0, c.silenced) << "the title track's flag";
        EXPECT_EQ(stage->sceneId, c.nextStage ? 2 : 1);
        EXPECT_EQ(stage->stageFrame, c.nextStage ? 0 : c.frameBodyRuns ? 41 : 40);
    }
}

TEST_F(StageControllerTest, ExtraStageSwitchesToTheLastFormTrackOnlyOnceTheFirstFormIsOver) {
    struct {
        int32_t hp;
        uint8_t firstForm;
        bool lastFormTrack;
    } cases[] = {{1200, 0, true}, {1201, 0, false}, {1200, 1, false}, {3, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("hp " + std::to_string(c.hp) + " first form " + std::to_string(c.firstForm));
        stage = std::make_unique<Stage>();
        stage->sceneId = 10;
        stage->battle.transition = 0;
        stage->bossPending = 0;
        // At health 0 no frame body runs, so the boss stays as set; the
        // music test comes after the frame body either way.
        stage->battle.health = 0;
        stage->battle.field.AddBoss(4000, 150, 4);
        stage->battle.field.bosses.front().hp = c.hp;
        stage->battle.field.bosses.front().firstForm = c.firstForm;
        stage->Update();
        EXPECT_EQ(stage->music.bossTracks[3], c.lastFormTrack ? 1 : 0);
    }
}

// What Stage::Draw puts behind the battle, for the images a test gives
// handles of its own.
struct BackdropCase {
    const char* name;
    int32_t scene;
    uint8_t bossPending;
    int32_t countdown;
    int32_t scroll;
    std::vector<std::vector<int64_t>> draws;  // x, y, image
};

TEST_F(StageControllerTest, DrawShowsBackgroundWarningOrBackdropByScene) {
    const int saved[] = {img_stage_one[0], img_stage_one[1], img_stage_extra[0],
                         img_stage_extra[1], img_stage_three_boss, img_stage_outline};
    int savedWarning[6];
    for (int i = 0; i < 6; ++i) savedWarning[i] = img_warning[i];
    img_stage_one[0] = 100;
    img_stage_one[1] = 101;
    img_stage_extra[0] = 110;
    img_stage_extra[1] = 111;
    img_stage_three_boss = 130;
    img_stage_outline = 200;
    testsupport::NumberCells(img_warning, 300);

    const BackdropCase cases[] = {
        {"extra stage scrolled past half", 10, 1, 0, 601, {{0, 1, 110}, {0, -599, 111}}},
        {"stage one at the seam", 1, 1, 29, 600, {{0, 0, 100}, {0, 600, 101}}},
        {"first warning cell", 1, 1, 30, 0, {{0, 100, 300}}},
        {"last cell of the first cycle", 1, 1, 89, 0, {{0, 100, 305}}},
        {"second cycle", 1, 1, 90, 0, {{0, 100, 300}}},
        {"last warning frame", 3, 1, 209, 0, {{0, 100, 305}}},
        {"boss backdrop", 3, 0, 0, 0, {{0, 0, 130}}},
        {"nothing before a run's first stage", 9, 0, 0, 0, {}},
        {"a countdown below the warning shows no cell", 1, 0, 5, 0, {}},
    };
    for (const BackdropCase& c : cases) {
        SCOPED_TRACE(c.name);
        stage->sceneId = c.scene;
        stage->bossPending = c.bossPending;
        stage->bossCountdown = c.countdown;
        stage->scroll = c.scroll;
        stage->battle.health = 2;
        headless::StartRecording();
        stage->Draw();
        const std::vector<headless::KitCall> calls = headless::StopRecording();
        std::vector<std::vector<int64_t>> draws;
        std::size_t i = 0;
        for (; i < calls.size(); ++i) {
            if (calls[i].op != "DrawImageAt") continue;
            const int64_t image = calls[i].args.at(2);
            if (image == 200) break;  // the outline: the backdrop is done
            if (image >= 100) draws.push_back({calls[i].args.at(0), calls[i].args.at(1), image});
        }
        EXPECT_EQ(draws, c.draws);
        // After the outline, the health gauge: its bottom rows standing on 524.
        std::vector<std::vector<int64_t>> gauge;
        for (++i; i < calls.size(); ++i) {
            if (calls[i].op == "DrawImageAt") {
                gauge.push_back({calls[i].args.at(0), calls[i].args.at(1), calls[i].args.at(2)});
            }
        }
        EXPECT_EQ(gauge, (std::vector<std::vector<int64_t>>{{600, 524, img_health[129]},
                                                             {600, 523, img_health[128]}}));
    }

    img_stage_one[0] = saved[0];
    img_stage_one[1] = saved[1];
    img_stage_extra[0] = saved[2];
    img_stage_extra[1] = saved[3];
    img_stage_three_boss = saved[4];
    img_stage_outline = saved[5];
    for (int i = 0; i < 6; ++i) img_warning[i] = savedWarning[i];
}

}  // namespace
