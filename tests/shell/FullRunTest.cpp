// Whole runs from the title and back, played by a simple bot: it holds Z
// (fire, and confirm through every story line), steers under the boss or
// the first small enemy, and keeps the health topped up so that the run
// cannot end in a game over. Nothing else of the game is touched.
#include <set>

#include "play/Assets.h"
#include "shell/Flow.h"
#include "tests/shell/Support.h"

using namespace shelltest;

namespace {

struct RunLog {
    std::set<int32_t> scenes;   // stage scenes played
    std::set<int32_t> scripts;  // story scenes shown
    bool backOnTitle = false;
    int32_t titleCursor = -1, health = -1, score = -1;
    int closingLine7Passes = 0;  // passes the closing scene stood on line 7
    bool finalBrokenPlayed = false;
};

// Plays `runs` runs one after the other in one program; each log ends when
// its run is back on the title.
std::vector<RunLog> PlayRuns(bool extra, int runs) {
    std::vector<RunLog> logs(1);
    bool started = false;
    int passes = 0;
    auto bot = [&](Game& g) {
        RunLog& log = logs.back();
        if (++passes > 300000) {
            g.quit = 1;
            return;
        }
        if (g.inGame != 0) started = true;
        if (started && g.inGame == 0) {
            log.backOnTitle = true;
            log.titleCursor = g.titleCursor;
            log.health = g.stage.battle.health;
            log.score = g.stage.battle.score;
            started = false;
            if (static_cast<int>(logs.size()) == runs) {
                g.quit = 1;
                return;
            }
            logs.emplace_back();
        }
        Battle& battle = g.stage.battle;
        if (g.inGame != 0 && g.newGame == 0) {
            if (battle.health > 0) battle.health = 130;
            log.scenes.insert(g.stage.sceneId);
            const int32_t script = ActiveStoryScript(g);
            if (script >= 0) log.scripts.insert(script);
            if (script == 5 && g.story.line == 7) ++log.closingLine7Passes;
            if (IsSoundPlaying(sound::final_broken) != 0) log.finalBrokenPlayed = true;
        }

        Keys keys = {KEY_Z};
        if (g.inGame == 0 && extra && g.titleCursor == 0) keys = {KEY_DOWN};
        if (g.inGame != 0) {
            int32_t target = 300;
            if (!battle.field.bosses.empty()) {
                target = battle.field.bosses.front().x;
            } else if (!battle.field.zakos.empty()) {
                target = battle.field.zakos.front().x;
            }
            const int32_t x = battle.field.player.x;
            if (target < x - 4) keys.push_back(KEY_LEFT);
            if (target > x + 4) keys.push_back(KEY_RIGHT);
        }
        headless::SetKeyScript({keys}, false);
    };
    // Some ten minutes of play a run: the pictures are not what these runs
    // check, so they are not rasterised.
    headless::SetRasterising(false);
    KeyScript first = {{extra ? KEY_DOWN : KEY_Z}};
    const RunResult run = RunGame(first, bot, QUORIN_RUN_DIR, false);
    headless::SetRasterising(true);
    EXPECT_EQ(run.status, 0);
    return logs;
}

TEST(FullRun, TheNormalRunPlaysItsThreeStagesAndReturnsToTheTitle) {
    const RunLog log = PlayRuns(false, 1).back();
    ASSERT_TRUE(log.backOnTitle);
    EXPECT_EQ(log.scenes, (std::set<int32_t>{1, 2, 3}));
    EXPECT_EQ(log.scripts, (std::set<int32_t>{0, 1, 2}));
    EXPECT_EQ(log.titleCursor, 0);
    EXPECT_EQ(log.health, 130);
    EXPECT_EQ(log.score, 0);
}

// Twice in one program: the closing scene plays "final_broken" and waits
// for it only the first time, since nothing clears the flag it leaves.
TEST(FullRun, TheExtraRunPlaysItsStageAndClosingSceneTwiceAndReturnsToTheTitle) {
    const std::vector<RunLog> logs = PlayRuns(true, 2);
    ASSERT_EQ(logs.size(), 2u);
    for (const RunLog& log : logs) {
        ASSERT_TRUE(log.backOnTitle);
        EXPECT_EQ(log.scenes, (std::set<int32_t>{10}));
        EXPECT_EQ(log.scripts, (std::set<int32_t>{3, 4, 5}));
        EXPECT_EQ(log.titleCursor, 1);
        EXPECT_EQ(log.health, 130);
        EXPECT_EQ(log.score, 0);
    }
    ASSERT_GE(sound::final_broken, 0);
    EXPECT_TRUE(logs[0].finalBrokenPlayed);
    EXPECT_GT(logs[0].closingLine7Passes, 8);
    EXPECT_FALSE(logs[1].finalBrokenPlayed);
    EXPECT_EQ(logs[1].closingLine7Passes, 8);
}

}  // namespace
