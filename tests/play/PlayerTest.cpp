/*
 * Tests of the heroine through the headless kit and the call recorder: where held keys move her
 * against the bounds, how a hit delays her moving and shooting, how held Z paces her shots and
 * their sound calls, and which image cells her drawing uses. PlayerKeys starts the kit before each
 * test, skipping when it will not come up, and places her at (300, 500) with radius 17. It
 * releases all keys after each test and ends the kit once after the whole suite. PlayerDrawing
 * never starts the kit; it numbers the image cells so that the recorded DrawImageAt handle names
 * the drawn cell.
 */
#include <gtest/gtest.h>

#include "platform/Kit.h"
#include "play/Assets.h"
#include "play/Field.h"
#include "tests/play/PlayKit.h"
#include "tests/shell/Support.h"
#include "tests/support/Handles.h"

namespace {

class PlayerKeys : public ::testing::Test {
protected:
    // Stopping only after the suite keeps one kit across all tests, since StartKit returns at once
    // while the kit is up.
    static void TearDownTestSuite() { playtest::StopKit(); }
    void SetUp() override {
        if (!playtest::StartKit()) GTEST_SKIP() << "the headless kit did not start";
        field.player.x = 300;
        field.player.y = 500;
        field.player.r = 17;
    }
    // Releasing every key keeps one test's held keys from steering the heroine in the next.
    void TearDown() override { headless::HoldKeys({}); }
    Field field;
};

}  // namespace

TEST_F(PlayerKeys, BoundsAreTestedBeforeTheStep) {
    struct Case {
        uint8_t key;
        int startX, startY, endX, endY;
    };
    // Each end is one 3-pixel step past the bound, because the bound is tested before the step.
    // For example, left from 300 passes 297 and so on down to 75; the step from 75 is still
    // allowed and lands on 72, where the test then fails.
    const Case cases[] = {
        {KEY_LEFT, 300, 500, 72, 500},
        {KEY_RIGHT, 300, 500, 528, 500},
        {KEY_UP, 300, 500, 300, 23},
        {KEY_DOWN, 300, 500, 300, 578},
    };
    for (const Case& c : cases) {
        field.player.x = c.startX;
        field.player.y = c.startY;
        headless::HoldKeys({c.key});
        // 400 updates outlast the longest run (159 steps up from 500 to 23), so every case ends at
        // rest.
        for (int i = 0; i < 400; ++i) field.player.Update();
        EXPECT_EQ(field.player.x, c.endX);
        EXPECT_EQ(field.player.y, c.endY);
    }
}

TEST_F(PlayerKeys, OppositeKeysCancelExceptWhereABoundStopsOne) {
    // With all four keys held, the left and right steps cancel and so do up and down, leaving her
    // at (300, 500).
    headless::HoldKeys({KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN});
    field.player.Update();
    EXPECT_EQ(field.player.x, 300);
    EXPECT_EQ(field.player.y, 500);
    field.player.x = 72;  // left of minX: only the right step happens
    field.player.y = 23;  // above the top bound: only the down step happens
    field.player.Update();
    // From x 72 only the right step of 3 is taken, giving 75; from y 23 only the down step is
    // taken, giving 26.
    EXPECT_EQ(field.player.x, 75);
    EXPECT_EQ(field.player.y, 26);
}

// Hit in frame H: no movement in H+1 to H+41, movement again from H+42, and
// the next shot no earlier than H+80.
TEST_F(PlayerKeys, HitReactionTimings) {
    // Up is held so that any movement shows as a change of y, and Z makes her shoot in frame H.
    headless::HoldKeys({KEY_UP, KEY_Z});
    field.Update();  // frame H: she shoots, then is hit after the field update
    ASSERT_EQ(field.bullets.size(), 1u);
    // Setting the timer to 80 after frame H's update starts the hit reaction from H; the loop then
    // finds her moving again at k 42 and firing at k 80.
    field.player.hitTimer = 80;
    // The shot of frame H is removed so that the first bullet seen in the loop is a new shot.
    field.bullets.clear();
    int firstMove = 0;
    int firstShot = 0;
    for (int k = 1; k <= 90; ++k) {
        const int y = field.player.y;
        field.Update();
        if (!firstMove && field.player.y != y) firstMove = k;
        if (!firstShot && !field.bullets.empty()) firstShot = k;
    }
    EXPECT_EQ(firstMove, 42);
    EXPECT_EQ(firstShot, 80);
}

TEST_F(PlayerKeys, HeldZFiresAtOnceThenEveryFifteenFramesWithTheShootSound) {
    headless::HoldKeys({KEY_Z});
    std::vector<int> shotFrames;
    std::vector<headless::KitCall> sound;
    for (int k = 0; k < 46; ++k) {
        // A change in the bullet count marks a frame in which she fired.
        const size_t before = field.bullets.size();
        auto calls = playtest::Record([&] { field.Update(); });
        if (field.bullets.size() != before) shotFrames.push_back(k);
        // Only the sound calls of the first frame, the one with the first shot, are kept.
        if (k == 0) {
            for (auto& c : calls)
                if (c.op == "IsSoundPlaying" || c.op == "SetSoundVolume" || c.op == "PlaySoundHandle") sound.push_back(c);
        }
    }
    EXPECT_EQ(shotFrames, (std::vector<int>{0, 15, 30, 45}));
    // bullets[0] is the shot of frame 0, fired 10 pixels left of her x (290) at y 475. It then
    // rises 8 pixels in each of the 45 later updates: 475 - 360 = 115.
    const Bullet& shot = field.bullets[0];
    EXPECT_EQ(shot.x, 290);
    EXPECT_EQ(shot.y, 475 - 8 * 45);  // it moved from the next frame on
    EXPECT_EQ(shot.fromPlayer, 1);
    EXPECT_EQ(shot.r, 15);
    EXPECT_EQ(shot.moveType, 10);
    // The first sound call asks whether the shoot sound plays; then its volume is set to 102 and
    // it is started in the background.
    ASSERT_EQ(sound.size(), 3u);
    EXPECT_EQ(sound[1].op, "SetSoundVolume");
    EXPECT_EQ(sound[1].args, (std::vector<int64_t>{102, sound::shoot}));
    EXPECT_EQ(sound[2].op, "PlaySoundHandle");
    EXPECT_EQ(sound[2].args, (std::vector<int64_t>{sound::shoot, PLAY_BACKGROUND, 1}));
}

class PlayerDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::NumberCells(img_player, 10);
        testsupport::NumberCells(img_effect_playerhitted, 20);
        p.x = 300;
        p.y = 500;
    }
    // Collects the image handle, which is argument 2 of each DrawImageAt, from one Draw. With the
    // cells numbered from 10 and from 20, the handle tells which cell was drawn.
    std::vector<int64_t> Images() {
        std::vector<int64_t> images;
        for (auto& c : playtest::Record([&] { p.Draw(); }, "DrawImageAt")) images.push_back(c.args[2]);
        return images;
    }
    Player p;
};

TEST_F(PlayerDrawing, FacingCellFollowsTheKeysAndTheOverlayFollowsTheFrame) {
    struct Case {
        std::vector<uint8_t> keys;
        uint32_t frame;
        std::vector<int64_t> images;
    };
    // The body cell is 11 facing ahead, 10 with left and 12 with right; both keys together give
    // 11. The overlay cell follows the frame: 13, 14, 15 and 16 at frames 0, 10, 34 and 49, and
    // frame 50 starts again at 13.
    const std::vector<Case> cases = {
        {{}, 0, {11, 13}},
        {{KEY_LEFT}, 10, {10, 14}},
        {{KEY_RIGHT}, 34, {12, 15}},
        {{KEY_LEFT, KEY_RIGHT}, 49, {11, 16}},
        {{}, 50, {11, 13}},
    };
    for (const Case& c : cases) {
        // Every key is cleared first, because a case only sets the keys it holds.
        std::fill(std::begin(p.keys), std::end(p.keys), 0);
        for (uint8_t k : c.keys) p.keys[k] = 1;
        p.frame = c.frame;
        EXPECT_EQ(Images(), c.images) << "frame " << c.frame;
    }
    // Argument 0 is x: the body is drawn 37 pixels left of x 300 (263) and the overlay 38 pixels
    // left (262).
    auto calls = playtest::Record([&] { p.Draw(); }, "DrawImageAt");
    EXPECT_EQ(calls[0].args[0], 263);
    EXPECT_EQ(calls[1].args[0], 262);
}

TEST_F(PlayerDrawing, HitBodyBlinksAndTheAnimationCountsDrawnFramesUpToItsLastCell) {
    p.keys[KEY_LEFT] = 1;
    p.hitTimer = 40;
    p.frame = 9;
    // At a hit timer of 40 the body faces ahead (cell 11) even with left held, and the hit effect
    // shows cell 20.
    EXPECT_EQ(Images(), (std::vector<int64_t>{11, 20}));  // ahead-facing body while >= 40
    p.frame = 10;
    EXPECT_EQ(Images(), (std::vector<int64_t>{20}));      // blinked out
    p.hitTimer = 39;
    p.frame = 20;
    p.hitEffectFrame = 69;
    // The effect count rises with each draw: at 69 it shows cell 26, and the next draw shows 27,
    // the last cell.
    EXPECT_EQ(Images(), (std::vector<int64_t>{10, 26}));
    EXPECT_EQ(Images(), (std::vector<int64_t>{10, 27}));
    // At the largest int the count is not raised any further, so it cannot overflow and the cell
    // stays 27.
    p.hitEffectFrame = 2147483647;  // paused for ever: stays on the last cell
    EXPECT_EQ(Images(), (std::vector<int64_t>{10, 27}));
    EXPECT_EQ(p.hitEffectFrame, 2147483647);
    p.hitTimer = 0;
    // A draw with the hit timer at 0 resets the effect count to 0.
    Images();
    EXPECT_EQ(p.hitEffectFrame, 0);
}

TEST_F(PlayerKeys, ShotWhileTheShootSoundStillPlaysLeavesSilently) {
    // A one-second silent sound becomes the shoot sound, so that the second shot, 15 frames later,
    // finds it still playing.
    const std::string wav = shelltest::WriteSilentWav(shelltest::TempDir() + "quorin_play_silence.wav", 1);
    const int handle = LoadSoundFile(wav.c_str(), 3);
    if (handle < 0) GTEST_SKIP() << "the kit could not load the test sound";
    // sound::shoot is shared with every other test, so it is saved here and restored after the
    // loop.
    const int saved = sound::shoot;
    sound::shoot = handle;
    headless::HoldKeys({KEY_Z});
    std::vector<std::vector<headless::KitCall>> perShot;
    for (int k = 0; k < 16; ++k) {
        // No page flips here, so the audio clock stands and the first shot's
        // sound is still playing at the second.
        auto calls = playtest::Record([&] { field.Update(); });
        // Only the update calls of frames 0 and 15, the two shots, are kept.
        if (k == 0 || k == 15) perShot.push_back(calls);
    }
    sound::shoot = saved;
    StopSoundHandle(handle);
    // ReadAllKeys, the key read of each update, is filtered out so that only the sound calls are
    // compared.
    auto ops = [&](const std::vector<headless::KitCall>& calls) {
        std::vector<std::string> v;
        for (const auto& c : calls)
            if (c.op != "ReadAllKeys") v.push_back(c.op);
        return v;
    };
    ASSERT_EQ(field.bullets.size(), 2u);
    EXPECT_EQ(ops(perShot[0]), (std::vector<std::string>{"IsSoundPlaying", "SetSoundVolume", "PlaySoundHandle"}));
    EXPECT_EQ(ops(perShot[1]), (std::vector<std::string>{"IsSoundPlaying"}));
}
