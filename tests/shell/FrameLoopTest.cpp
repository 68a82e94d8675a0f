// The real WinMain, headless, driven by key scripts: start-up, the order of
// a pass, and the title as the player meets it.
#include <algorithm>

#include "play/Assets.h"
#include "tests/shell/Support.h"

using namespace shelltest;

namespace {

// Passes at which the title cursor took a new value.
std::vector<std::pair<size_t, int32_t>> CursorChanges(const RunResult& run) {
    std::vector<std::pair<size_t, int32_t>> changes;
    int32_t last = 0;
    for (size_t i = 0; i < run.passes.size(); ++i) {
        if (run.passes[i].titleCursor != last) changes.emplace_back(i, run.passes[i].titleCursor);
        last = run.passes[i].titleCursor;
    }
    return changes;
}

TEST(FrameLoop, HeldDownMovesTheCursorOncePerSevenPassesAndStopsOnQuit) {
    KeyScript script;
    Hold(script, 40, {KEY_DOWN});
    const RunResult run = RunGame(script);
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.passes.size(), 40u);

    // Read in pass 0, acted on in pass 1; the move's key wait of 7 runs
    // down by one in every pass, so the next move comes 7 passes later.
    const auto changes = CursorChanges(run);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0], std::make_pair(size_t{1}, 1));
    EXPECT_EQ(changes[1], std::make_pair(size_t{8}, 2));
    for (size_t i = 1; i <= 7; ++i) EXPECT_EQ(run.passes[i].keyWait, static_cast<int32_t>(7 - i));
    EXPECT_EQ(run.passes.back().titleCursor, 2);
    for (const Pass& p : run.passes) EXPECT_EQ(p.inGame, 0);
}

TEST(FrameLoop, FrameCountAndKeyWaitAdvanceInEveryPass) {
    KeyScript script;
    Hold(script, 1, {KEY_DOWN});
    Hold(script, 12);
    const RunResult run = RunGame(script);
    ASSERT_EQ(run.passes.size(), 13u);
    for (size_t i = 0; i < run.passes.size(); ++i) {
        EXPECT_EQ(run.passes[i].frame, i + 1);
        const int32_t wait = i == 0 ? 0 : std::max<int32_t>(0, 6 - static_cast<int32_t>(i - 1));
        EXPECT_EQ(run.passes[i].keyWait, wait) << "pass " << i;
    }
}

TEST(FrameLoop, KeyHeldForExactlyOneReadIsSeenByExactlyOneUpdate) {
    KeyScript script;
    Hold(script, 3);
    Hold(script, 1, {KEY_DOWN});
    Hold(script, 20);
    const RunResult run = RunGame(script);
    size_t seen = 0;
    for (const Pass& p : run.passes) seen += p.keyDown[KEY_DOWN];
    EXPECT_EQ(seen, 1u);
    const auto changes = CursorChanges(run);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], std::make_pair(size_t{4}, 1));
}

TEST(FrameLoop, EscapeOnTheTitleDoesNothing) {
    KeyScript script;
    Hold(script, 20, {KEY_ESCAPE});
    const RunResult run = RunGame(script);
    for (const Pass& p : run.passes) {
        EXPECT_EQ(p.paused, 0);
        EXPECT_EQ(p.inGame, 0);
        EXPECT_EQ(p.keyWait, 0);
    }
}

TEST(FrameLoop, DownAndReturnOnGameStartStartTheExtraRun) {
    KeyScript script;
    Hold(script, 1, {KEY_DOWN, KEY_RETURN});
    Hold(script, 3);
    const RunResult run = RunGame(script);
    // The window closes in the middle of the game: the program still ends well.
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.passes.size(), 4u);
    EXPECT_EQ(run.passes[1].titleCursor, 1);
    EXPECT_EQ(run.passes[1].inGame, 1);
    EXPECT_EQ(run.passes[1].keyWait, 19);
    // The next pass sets the extra run up.
    EXPECT_EQ(run.passes[2].newGame, 0);
    EXPECT_TRUE(run.passes[2].sceneId == 9 || run.passes[2].sceneId == 10);
}

TEST(FrameLoop, QuitDrawsTheTitleOnceMoreAndEndsTheLoopInTheNextPass) {
    KeyScript script;
    Hold(script, 3, {KEY_DOWN});
    Hold(script, 10);
    Hold(script, 3, {KEY_DOWN});
    Hold(script, 10);
    Hold(script, 1, {KEY_RETURN});
    Hold(script, 30);
    RunResult run;
    const auto calls = Record([&] { run = RunGame(script); });

    EXPECT_EQ(run.status, 0);
    ASSERT_FALSE(run.passes.empty());
    EXPECT_LT(run.passes.size(), script.size());
    EXPECT_EQ(run.passes.back().quit, 1);
    for (size_t i = 0; i + 1 < run.passes.size(); ++i) EXPECT_EQ(run.passes[i].quit, 0);

    // The confirming pass draws ">Quit", starts "decide" and flips; after
    // it only the pump and the shutdown follow.
    size_t lastFlip = 0;
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].op == "FlipScreen") lastFlip = i;
    bool drewQuit = false, startedDecide = false;
    for (size_t i = lastFlip; i-- > 0 && calls[i].op != "FlipScreen";) {
        if (calls[i].op == "DrawTextWithFont" && calls[i].text == ">Quit") drewQuit = true;
        if (calls[i].op == "PlaySoundHandle" && calls[i].args[0] == sound::decide) startedDecide = true;
    }
    EXPECT_TRUE(drewQuit);
    EXPECT_TRUE(startedDecide);
    std::vector<std::string> tail;
    for (size_t i = lastFlip + 1; i < calls.size(); ++i) tail.push_back(calls[i].op);
    EXPECT_EQ(tail, (std::vector<std::string>{"PumpMessages", "EndKit"}));
}

TEST(FrameLoop, StartUpRunsInItsOrder) {
    KeyScript script;
    Hold(script, 2);
    RunResult run;
    const auto calls = Record([&] { run = RunGame(script); });
    EXPECT_EQ(run.status, 0);

    std::vector<std::string> ops;
    for (const auto& c : calls) ops.push_back(c.op);
    auto first = [&](const std::string& op) {
        return std::find(ops.begin(), ops.end(), op) - ops.begin();
    };
    ASSERT_GE(ops.size(), 6u);
    EXPECT_EQ((std::vector<std::string>(ops.begin(), ops.begin() + 6)),
              (std::vector<std::string>{"SetArchiveLookup", "SetArchiveFileExtension",
                                        "ChangeWindowMode", "RequestScreenMode", "InitKit",
                                        "SelectDrawTarget"}));
    EXPECT_EQ(calls[0].args, std::vector<int64_t>{1});
    EXPECT_EQ(calls[1].text, "dxa");
    EXPECT_EQ(calls[2].args, std::vector<int64_t>{0});
    EXPECT_EQ(calls[3].args, (std::vector<int64_t>{800, 600, 16, 60}));
    EXPECT_EQ(calls[5].args, std::vector<int64_t>{-2});
    // The record's colours and fonts, then the font size, the story
    // scripts, the assets, and only then the loop's first pump.
    EXPECT_LT(first("MakeColor"), first("SetDefaultFontSize"));
    EXPECT_LT(first("CreateFontHandle"), first("SetDefaultFontSize"));
    EXPECT_LT(first("SetDefaultFontSize"), first("OpenTextStream"));
    EXPECT_LT(first("OpenTextStream"), first("LoadImageCells"));
    EXPECT_LT(first("LoadImageCells"), first("LoadSoundFile"));
    EXPECT_LT(first("LoadSoundFile"), first("PumpMessages"));
    EXPECT_EQ(ops.back(), "EndKit");
}

// One pass, in its order: title music and update, then the key read, then
// clear, draw, flip, pump.
TEST(FrameLoop, APassOnTheTitleSelectsMusicUpdatesReadsKeysThenDraws) {
    KeyScript script;
    Hold(script, 3);
    const auto calls = Record([&] { RunGame(script); });
    std::vector<std::string> pass;
    size_t pumps = 0;
    for (const auto& c : calls) {
        if (c.op == "PumpMessages") ++pumps;
        if (pumps == 2) pass.push_back(c.op);  // the whole of the second pass
    }
    auto first = [&](const std::string& op) {
        return std::find(pass.begin(), pass.end(), op) - pass.begin();
    };
    // Thirteen questions of the music selector come before the key read.
    EXPECT_EQ(std::count(pass.begin(), pass.begin() + first("ReadAllKeys"), "IsSoundPlaying"), 13);
    EXPECT_EQ(first("PumpMessages"), 0);
    EXPECT_LT(first("ReadAllKeys"), first("ClearDrawTarget"));
    EXPECT_LT(first("ClearDrawTarget"), first("DrawImageAt"));
    EXPECT_LT(first("DrawImageAt"), first("DrawTextWithFont"));
    EXPECT_LT(first("DrawTextWithFont"), first("FlipScreen"));
    EXPECT_EQ(pass.back(), "FlipScreen");
}

}  // namespace
