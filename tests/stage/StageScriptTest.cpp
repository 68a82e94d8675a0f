// Reading stage scripts: what lines a script gives, including the scripts
// that are not quite right.
#include <array>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Headless.h"
#include "play/Stage.h"
#include "tests/stage/ScriptDir.h"

namespace {

using Line = std::array<int32_t, 3>;  // release frame, x, kind

// One script case: the bytes written as Setfile/Stage_Two.txt, the read buffer preset before
// loading, and the lines expected in spawnTime, spawnX and spawnKind.
struct LoadCase {
    const char* name;
    std::string script;
    Line before;  // what the last read of an earlier script left behind
    std::vector<Line> lines;
};

// Two well-formed lines, released at frames 0 and 60.
const std::string kTwoLines = "0, 300, 1\n60, 100, 2\n";

// Release frames are running sums of the first column: delays 10, 0 and -30 give 10, 10 and -20.
// The sum is held wide and each result is saturated: 2e9, then 4e9 saturates to INT_MAX, then 4e9
// - 2e9 gives 2e9 again rather than INT_MAX - 2e9. An empty script still yields one line taken
// from the preset buffer.
std::vector<LoadCase> LoadCases() {
    return {
        {"two lines", kTwoLines, {0, 0, 0}, {{0, 300, 1}, {60, 100, 2}}},
        {"no blanks after commas, CR LF, blank lines, no last line end",
         "0,300,1\r\n\r\n\r\n  60,\t100,2", {0, 0, 0}, {{0, 300, 1}, {60, 100, 2}}},
        {"delays add up, negative ones too", "10, 1, 1\n0, 2, 2\n-30, 3, 3\n", {0, 0, 0},
         {{10, 1, 1}, {10, 2, 2}, {-20, 3, 3}}},
        {"an empty script gives the numbers left over", "", {7, 8, 9}, {{7, 8, 9}}},
        {"white space alone reads as empty", " \n\t\r\n\n", {7, 8, 9}, {{7, 8, 9}}},
        {"a blank before a comma ends the reading", "10 ,300,1\n0, 0, 0\n", {7, 8, 9},
         {{10, 8, 9}}},
        {"a comment line repeats the last line and ends the reading",
         "5, 1, 1\n# wave two\n5, 2, 2\n", {0, 0, 0}, {{5, 1, 1}, {10, 1, 1}}},
        {"a byte-order mark ends the reading at once", "\xEF\xBB\xBF" "0, 300, 1\n", {7, 8, 9},
         {{7, 8, 9}}},
        {"an incomplete last line keeps the rest from the line before", "0, 1, 1\n5, 2",
         {0, 0, 0}, {{0, 1, 1}, {5, 2, 1}}},
        {"numbers beyond 32 bits saturate and x stays within a billion pixels",
         "99999999999, 99999999999, -99999999999\n", {0, 0, 0},
         {{INT_MAX, 1 << 30, INT_MIN}}},
        {"release frames are summed wide and saturate",
         "2000000000, 0, 1\n2000000000, 0, 1\n-2000000000, 0, 1\n", {0, 0, 0},
         {{2000000000, 0, 1}, {INT_MAX, 0, 1}, {2000000000, 0, 1}}},
        {"a number ten million digits long", std::string(10'000'000, '7'), {0, 5, 6},
         {{INT_MAX, 5, 6}}},
    };
}

class StageScriptTest : public ScriptDirTest {
protected:
    // Passes from scene 1 to scene 2, which loads Setfile\Stage_Two.txt.
    void EnterStageTwo(const Line& before) {
        // A fresh Stage per case, so no lines or buffer from an earlier case remain.
        stage = std::make_unique<Stage>();
        stage->sceneId = 1;
        stage->battle.transition = 1;
        // The preset buffer shows which numbers a short or failed read reuses; in the {7, 8, 9}
        // cases they show up in the result.
        for (int i = 0; i < 3; ++i) stage->readBuffer[i] = before[i];
        // With transition set in scene 1, this single update moves to scene 2 and reads its
        // script.
        stage->Update();
        ASSERT_EQ(stage->sceneId, 2);
    }
    // Zips the three parallel spawn vectors into lines, first checking that they have the same
    // length.
    std::vector<Line> Lines() const {
        EXPECT_EQ(stage->spawnTime.size(), stage->spawnX.size());
        EXPECT_EQ(stage->spawnTime.size(), stage->spawnKind.size());
        std::vector<Line> lines;
        for (std::size_t i = 0; i < stage->spawnTime.size(); ++i) {
            lines.push_back({stage->spawnTime[i], stage->spawnX[i], stage->spawnKind[i]});
        }
        return lines;
    }
    std::unique_ptr<Stage> stage;
};

TEST_F(StageScriptTest, ScriptsGiveTheirLinesAndBadOnesEndTheReading) {
    for (const LoadCase& c : LoadCases()) {
        SCOPED_TRACE(c.name);
        PutScript("Stage_Two.txt", c.script);
        EnterStageTwo(c.before);
        EXPECT_EQ(Lines(), c.lines);
        // Each case, including those whose reading ends early, is expected to leave stageFile null
        // once loading is done.
        EXPECT_EQ(stage->stageFile, nullptr);
    }
}

TEST_F(StageScriptTest, NextStagePlacesTheHeroineAndStartsAfresh) {
    PutScript("Stage_Two.txt", kTwoLines);
    stage = std::make_unique<Stage>();
    // Odd values that the stage change is expected to overwrite: position 300,500, radius 17,
    // health 130, stage frame 0, and bossPending set to 1.
    stage->battle.field.player.x = 17;
    stage->battle.field.player.y = 40;
    stage->battle.field.player.r = 0;
    stage->battle.health = 3;
    stage->sceneId = 1;
    stage->stageFrame = 999;
    stage->battle.transition = 1;
    stage->Update();
    EXPECT_EQ(stage->battle.field.player.x, 300);
    EXPECT_EQ(stage->battle.field.player.y, 500);
    EXPECT_EQ(stage->battle.field.player.r, 17);
    EXPECT_EQ(stage->battle.health, 130);
    EXPECT_EQ(stage->stageFrame, 0);
    EXPECT_EQ(stage->battle.transition, 0);
    EXPECT_EQ(stage->bossPending, 1);
}

TEST_F(StageScriptTest, MissingScriptPrintsErrorAndLeavesTheStageWithoutLines) {
    PutScript("Stage_One.txt", kTwoLines);  // another stage's script is no help
    headless::StartRecording();
    EnterStageTwo({4, 5, 6});
    const std::vector<headless::KitCall> calls = headless::StopRecording();

    int errors = 0;
    for (const headless::KitCall& call : calls) {
        // Exactly one log line, "error!", is expected for the missing script.
        if (call.op == "PrintToScreenLog") {
            EXPECT_EQ(call.text, "error!");
            ++errors;
        }
    }
    EXPECT_EQ(errors, 1);
    // Unlike an empty script, which still gives one line from the buffer, a missing one gives no
    // lines, so the preset {4, 5, 6} never becomes a line.
    EXPECT_TRUE(Lines().empty());
}

}  // namespace
