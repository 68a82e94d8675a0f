#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/Kit.h"
#include "play/Assets.h"
#include "tests/bosses/BossArena.h"
#include "tests/support/Wav.h"

using namespace bosstest;

namespace {

constexpr double kPi6 = 0.5235987755982988;
constexpr double kPi3 = 1.0471975511965976;

Arena MakeParasite(int32_t hp = 4000) { return Arena(hp, 150, 4); }

// A Parasite Lime already at its post, y 150, in the band of hp.
Arena ParasiteAtPost(int32_t hp) {
    Arena a = MakeParasite(hp);
    a.boss().y = 150;
    return a;
}

// The meat balls of the meat and last bands, below the centre.
std::vector<ShotRecord> MeatBalls(int x, int y) {
    return {{x, y + 80, 1, 50, 105, 1, -45.0, 0}, {x, y + 80, 1, 50, 105, 1, 0.0, 0}, {x, y + 80, 1, 50, 105, 1, 45.0, 0}};
}

}  // namespace

TEST(ParasiteLime, ArrowsBandDescendsWhileSwayingThenSwaysBetween100And500) {
    Arena a = MakeParasite();
    a.Step(75);
    EXPECT_EQ(a.boss().y, 150);
    EXPECT_EQ(a.boss().x, 375);
    const Extent e = a.Track(1000, true);
    EXPECT_EQ(e.loY, 150);
    EXPECT_EQ(e.hiY, 150);
    EXPECT_EQ(e.loX, 100);
    EXPECT_EQ(e.hiX, 500);
}

TEST(ParasiteLime, ArrowsBandFiresFiveLargeArrowsOnTheListedFrames) {
    Arena a = MakeParasite(3401);
    a.StepTo(49);
    EXPECT_TRUE(a.field().bullets.empty());
    a.Step();
    const int x = a.boss().x, y = a.boss().y;
    EXPECT_EQ(Shots(a.field(), 0, 10), (std::vector<ShotRecord>{
                                            {x - 40, y + 80, 1, 25, 100, 1, -20.0, 0},
                                            {x, y + 80, 1, 25, 101, 1, 0.0, 0},
                                            {x + 40, y + 80, 1, 25, 102, 1, 20.0, 0},
                                            {x - 80, y + 80, 1, 25, 103, 1, -40.0, 0},
                                            {x + 80, y + 80, 1, 25, 104, 1, 40.0, 0},
                                        }));
    const std::pair<uint32_t, size_t> volleys[] = {{109, 5}, {110, 10}, {290, 25}, {359, 25}, {410, 30}};
    for (auto [frame, count] : volleys) {
        a.StepTo(frame);
        EXPECT_EQ(a.field().bullets.size(), count) << frame;
    }
}

// Falling into the vine band at its post: five frames down to 160 with the
// frame held at 20, then the 250-frame cycle; the sway rests from 170 to 15.
TEST(ParasiteLime, VineBandSecondDescentHoldsTheFrameAt20AndTheSwayRests) {
    Arena a = ParasiteAtPost(3400);
    a.Step(4);
    EXPECT_EQ(a.boss().y, 158);
    EXPECT_EQ(a.boss().frame, 21u);
    EXPECT_EQ(a.boss().x, 304);  // it sways as it descends
    a.Step();
    EXPECT_EQ(a.boss().y, 160);
    EXPECT_EQ(a.boss().frame, 21u);
    a.StepTo(170);
    const int x = a.boss().x;
    a.StepTo(266);  // the movement saw 170 to 265 (mod 250: 170 to 15)
    EXPECT_EQ(a.boss().x, x);
    a.Step();  // saw 266, that is 16
    EXPECT_EQ(a.boss().x, x + 1);
}

TEST(ParasiteLime, VineBandGrowsFiveBranchesAndLeavesTheImageRangeAtStep13) {
    Arena a = ParasiteAtPost(3400);
    a.StepTo(170);
    EXPECT_EQ(a.field().vinePhase, 1);
    a.Step();  // 171
    const int x = a.boss().x, y = a.boss().y;
    EXPECT_EQ(Shots(a.field(), 0, 10), (std::vector<ShotRecord>{
                                            {x, y, 100, 20, 1011, 3, 0.0, 0},
                                            {x, y, 100, 20, 1111, 3, -kPi6, 0},
                                            {x, y, 100, 20, 1211, 3, kPi6, 0},
                                            {x, y, 100, 20, 1311, 3, -kPi3, 0},
                                            {x, y, 100, 20, 1411, 3, kPi3, 0},
                                        }));
    a.StepTo(193);
    EXPECT_EQ(a.field().bullets[55].kind, 1000);
    a.Step(2);  // 195: the 13th step
    EXPECT_EQ(a.field().vineSegment, 13);
    EXPECT_EQ(a.field().bullets[60].kind, 999);
    EXPECT_EQ(a.field().bullets[64].kind, 1399);
    a.StepTo(249);
    EXPECT_EQ(a.field().vineSegment, 40);
    a.StepTo(251);
    EXPECT_EQ(a.field().vinePhase, 2);
    EXPECT_EQ(a.field().vineSegment, 0);
}

// Only this band's retraction removes the heroine's shots above the centre;
// the brood band's continuous retraction spares them.
TEST(ParasiteLime, RetractionRemovesShotsAboveTheCentreOnlyInTheVineBand) {
    struct Case {
        int32_t hp;
        bool shotRemoved;
    };
    for (const Case c : {Case{3400, true}, Case{2800, false}}) {
        Arena a = ParasiteAtPost(c.hp);
        a.boss().y = 160;
        a.boss().frame = 250;  // the next frame is an odd retraction frame
        a.field().AddBullet(300, 100, 1, 15, 1, 4, 0.0, 1);
        a.field().AddBullet(300, 100, 1, 10, 1, 4, 0.0, 0);
        a.field().AddBullet(300, 200, 1, 15, 1, 4, 0.0, 1);
        a.Step();
        ASSERT_EQ(a.boss().frame, 251u);
        const size_t expected = c.shotRemoved ? 1u : 2u;
        ASSERT_EQ(a.field().bullets.size(), expected) << c.hp;
        EXPECT_EQ(a.field().bullets.back().y, 200);
        for (const Bullet& b : a.field().bullets) EXPECT_EQ(b.speedInt, -15);
    }
}

TEST(ParasiteLime, BroodBandCallsSixSmallEnemiesAt350) {
    Arena a = ParasiteAtPost(2800);
    a.StepTo(349);
    EXPECT_TRUE(a.field().zakos.empty());
    a.Step();
    const int x = a.boss().x, y = a.boss().y;
    EXPECT_EQ(Callers(a.field()), (std::vector<CallerRecord>{
                                       {x + 50, y + 50, 1, 30, 1},
                                       {x + 50, y - 50, 1, 35, 2},
                                       {x - 50, y, 1, 40, 3},
                                       {x - 50, y + 50, 1, 25, 4},
                                       {x - 50, y - 50, 1, 45, 5},
                                       {x + 50, y, 1, 50, 6},
                                   }));
    EXPECT_TRUE(a.field().bullets.empty());
}

TEST(ParasiteLime, MeatBandFiresThreeMeatBalls) {
    Arena a = ParasiteAtPost(2200);
    a.StepTo(50);
    EXPECT_EQ(Shots(a.field(), 0, 6), MeatBalls(a.boss().x, a.boss().y));
    a.StepTo(110);
    EXPECT_EQ(a.field().bullets.size(), 6u);
}

// At exactly 1200 it is in its last band but still in its first form: it
// wanders, fires the last pattern and shows the small cells at a fixed
// offset while its radius is still 150.
TEST(ParasiteLime, At1200TheLastBandRunsWhileStillInTheFirstForm) {
    Arena a = ParasiteAtPost(1200);
    a.Step();
    EXPECT_EQ(a.boss().x, 299);  // the first wander heading, drawn at frame 0
    EXPECT_EQ(a.boss().y, 150);
    EXPECT_EQ(a.boss().firstForm, 1);
    EXPECT_EQ(a.boss().r, 150);
    EXPECT_EQ(DrawOnce(a), (Drawn{a.boss().x - 60, 90, kEx2}));
    a.StepTo(50);
    const Boss& b = a.boss();
    std::vector<ShotRecord> volley = MeatBalls(b.x, b.y);
    volley.push_back({b.x, b.y, 100, 25, 13, 1, std::atan2(300.0 - b.x, 500.0 - b.y), 0});
    EXPECT_EQ(Shots(a.field(), 0, 8), volley);
    a.StepTo(150);
    EXPECT_EQ(a.field().bullets.size(), 8u);
    a.StepTo(250);
    EXPECT_EQ(a.field().bullets.size(), 12u);
    a.StepTo(409);
    EXPECT_EQ(a.field().bullets.size(), 12u);
}

// The band boundaries as the drawing shows them: stay cells, ivy cells by
// frame mod 250, ex2 cells at (x - 60, y - 60).
TEST(ParasiteLime, DrawsTheCellsOfItsBand) {
    struct Case {
        int32_t hp;
        uint32_t frame;
        int image;
        bool small;
    };
    const Case cases[] = {
        {9000, 0, kStay + 0, false},  {3401, 59, kStay + 5, false}, {3400, 0, kIvy + 4, false},
        {3400, 4, kIvy + 4, false},   {3400, 5, kIvy + 3, false},   {3400, 19, kIvy + 1, false},
        {3400, 20, kIvy + 0, false},  {3400, 169, kIvy + 0, false}, {3400, 170, kIvy + 1, false},
        {2801, 185, kIvy + 4, false}, {2801, 189, kIvy + 4, false}, {2801, 190, kIvy + 5, false},
        {2801, 249, kIvy + 5, false}, {2801, 250, kIvy + 4, false}, {2800, 30, kStay + 3, false},
        {2201, 10, kStay + 1, false}, {2200, 50, kStay + 5, false}, {1201, 0, kStay + 0, false},
        {1200, 0, kEx2 + 0, true},    {1200, 49, kEx2 + 4, true},   {-50, 60, kEx2 + 1, true},
    };
    for (const Case& c : cases) {
        Arena a = ParasiteAtPost(c.hp);
        a.boss().frame = c.frame;
        const Drawn expected = c.small ? Drawn{240, 90, c.image} : Drawn{150, 0, c.image};
        EXPECT_EQ(DrawOnce(a), expected) << c.hp << " " << c.frame;
    }
}

// The change: cells 0 to 23 for ten frames each as the timer runs from 240
// to 1, the radius 60 from the frame the timer is 10 (drawn at the old
// radius that once), no motion, and the last band's volleys keep coming.
TEST(ParasiteLime, ChangeAnimationRunsItsCellsAndShrinksTheBody) {
    Arena a = ParasiteAtPost(1195);
    a.boss().firstForm = 0;
    a.boss().changeTimer = 240;
    a.boss().frame = 40;
    const int x = a.boss().x, y = a.boss().y;
    for (int c = 240; c >= 1; --c) {
        ASSERT_EQ(a.boss().changeTimer, c);
        const int offset = c >= 10 ? 150 : 60;
        ASSERT_EQ(DrawOnce(a), (Drawn{x - offset, y - offset, kChange + 23 - (c - 1) / 10})) << c;
        a.Step();
        ASSERT_EQ(a.boss().x, x);
        ASSERT_EQ(a.boss().y, y);
    }
    EXPECT_EQ(a.boss().changeTimer, 0);
    EXPECT_EQ(a.boss().r, 60);
    EXPECT_EQ(a.boss().frame, 280u);
    EXPECT_EQ(a.field().bullets.size(), 12u);  // volleys at 50, 150 and 250
    EXPECT_EQ(DrawOnce(a).image, kEx2 + 3);
    a.Step(5);
    EXPECT_EQ(a.boss().changeTimer, 0);
    EXPECT_NE(std::make_pair(a.boss().x, a.boss().y), std::make_pair(x, y));  // wandering again
}

// Whatever the type, a running timer draws the change and nothing else, and
// even absurd timer values pick a cell inside the table.
TEST(ParasiteLime, ChangeTimerOverridesEveryTypeAndStaysInsideTheTable) {
    const std::pair<int32_t, int> cases[] = {{240, 0}, {231, 0}, {230, 1}, {11, 22}, {10, 23},
                                             {1, 23},  {5000, 0}, {-7, 23}};
    for (int type : {1, 2, 3, 4, 9}) {
        for (auto [c, cell] : cases) {
            Arena a(300, 150, type);
            a.boss().changeTimer = c;
            EXPECT_EQ(DrawOnce(a).image, kChange + cell) << type << " " << c;
        }
    }
}

// The sound starts on the first frame of each window (230 to 221 and 110 to
// 101) on which it is idle, and a sound still playing is not restarted.
TEST(ParasiteLime, BrokenSoundStartsOnceInEachWindowWhenIdle) {
    auto playsAt = [](Arena& a, auto between) {
        std::vector<int> at;
        for (int c = 240; c >= 1; --c) {
            between(c);
            for (const auto& call : Record([&] { a.boss().Draw(); }, "PlaySoundHandle")) {
                EXPECT_EQ(call.args, (std::vector<int64_t>{sound::palime_broken, PLAY_BACKGROUND, 1}));
                at.push_back(c);
            }
            a.Step();
        }
        return at;
    };
    {
        // A handle that never plays: asked and started on every frame of the windows.
        Arena a = ParasiteAtPost(1195);
        a.boss().changeTimer = 240;
        std::vector<int> expected;
        for (int c = 230; c >= 221; --c) expected.push_back(c);
        for (int c = 110; c >= 101; --c) expected.push_back(c);
        EXPECT_EQ(playsAt(a, [](int) {}), expected);
    }
    if (!KitUp()) GTEST_SKIP() << "no headless kit for a real sound";
    // A real sound that keeps playing (the headless audio clock only runs
    // with FlipScreen): started once, and once more after it has ended.
    const std::string path = std::string(QUORIN_BINARY_DIR) + "/boss_test_tone.wav";
    ASSERT_TRUE(testsupport::WriteWavFile(path, 44100, 1, 4410, [](int i, int) {
        return static_cast<int16_t>((i % 100) * 100);
    }));
    const int tone = LoadSoundFile(path.c_str(), 3);
    std::remove(path.c_str());
    if (tone < 0) GTEST_SKIP() << "the kit would not load the test tone";
    Arena a = ParasiteAtPost(1195);
    sound::palime_broken = tone;
    a.boss().changeTimer = 240;
    const auto at = playsAt(a, [&](int c) {
        if (c == 150) StopSoundHandle(tone);  // it has ended between the windows
    });
    EXPECT_EQ(at, (std::vector<int>{230, 110}));
    StopSoundHandle(tone);
}
