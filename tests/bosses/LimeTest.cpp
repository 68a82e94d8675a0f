#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/bosses/BossArena.h"

using namespace bosstest;

namespace {

Arena MakeLime(int32_t hp = 2000) { return Arena(hp, 75, 3); }

// A Lime made at 800 goes straight down to (300, 300) and starts its figure
// eight on the 101st frame, with its frame at 1.
Arena LimeOnItsFigureEight() {
    Arena a = MakeLime(800);
    a.Step(101);
    EXPECT_EQ(a.boss().moveState, 2);
    EXPECT_EQ(a.boss().frame, 1u);
    return a;
}

}  // namespace

TEST(Lime, HighBandDescendsTo102WhileSweepingBetween100And450) {
    Arena a = MakeLime();
    for (int i = 1; i <= 34; ++i) {
        a.Step();
        ASSERT_EQ(a.boss().y, 3 * i);
        ASSERT_EQ(a.boss().x, 300 + 2 * i);
    }
    const Extent e = a.Track(2000);
    EXPECT_EQ(e.hiY, 102);
    EXPECT_EQ(e.loX, 100);
    EXPECT_EQ(e.hiX, 450);
}

TEST(Lime, HighBandCallsThreeSmallEnemiesAt350) {
    Arena a = MakeLime(1601);
    a.StepTo(349);
    EXPECT_TRUE(a.field().zakos.empty());
    EXPECT_EQ(a.boss().attacking, 1);
    a.Step();
    const int x = a.boss().x, y = a.boss().y;
    EXPECT_EQ(Callers(a.field()), (std::vector<CallerRecord>{{x, y, 1, 30, 1}, {x, y, 1, 35, 2}, {x, y, 1, 50, 6}}));
    EXPECT_TRUE(a.field().bullets.empty());
}

TEST(Lime, MiddleBandAimsABallAtTheHeroineEvery48Frames) {
    Arena a = MakeLime(1600);
    a.StepTo(47);
    EXPECT_TRUE(a.field().bullets.empty());
    a.Step();
    ASSERT_EQ(a.field().bullets.size(), 1u);
    const Boss& b = a.boss();
    const double angle = std::atan2(300.0 - b.x, 500.0 - b.y);
    EXPECT_EQ(Describe(a.field().bullets[0]), (ShotRecord{b.x, b.y, 100, 25, 13, 1, angle, 0}));
    a.StepTo(96);
    EXPECT_EQ(a.field().bullets.size(), 2u);
    EXPECT_TRUE(a.field().zakos.empty());  // no callers in this band, not even at 350
    a.StepTo(351);
    EXPECT_TRUE(a.field().zakos.empty());
}

// From y 102 down in steps of 3 to exactly 300, then sideways in steps of 2
// to exactly 300, the frame held at 0 all the way; only then the eight.
TEST(Lime, LowBandMovesToTheCentreBeforeItsFigureEight) {
    Arena a = MakeLime();
    a.Step(100);
    ASSERT_EQ(a.boss().y, 102);
    const int startX = a.boss().x;
    ASSERT_NE(startX, 300);
    a.boss().hp = 800;
    int steps = 0;
    while (a.boss().moveState == 1 && steps < 400) {
        a.Step();
        ++steps;
        ASSERT_EQ(a.boss().frame, 1u);
        ASSERT_EQ(a.boss().x % 2, 0);
        if (steps <= 66) {
            ASSERT_EQ(a.boss().y, 102 + 3 * steps);
        }
    }
    EXPECT_EQ(steps, 66 + std::abs(startX - 300) / 2 + 1);
    EXPECT_EQ(a.boss().x, 300);
    EXPECT_EQ(a.boss().y, 300);
    EXPECT_TRUE(a.field().bullets.empty());  // nothing fires on the way
}

// The first cycle starts at t = 1: its first leg is one step short, so the
// whole figure then lies 3 pixels left of x 300.
TEST(Lime, FigureEightLegsAndTheShortFirstCycle) {
    Arena a = LimeOnItsFigureEight();
    struct Corner {
        uint32_t frame;
        int x, y;
    };
    const Corner corners[] = {
        {45, 432, 300}, {90, 432, 435}, {135, 297, 435}, {180, 297, 300}, {225, 162, 300},
        {270, 162, 435}, {315, 297, 435}, {360, 297, 300}, {719, 297, 300}, {765, 432, 300},
        {1080, 297, 300},
    };
    for (const Corner& c : corners) {
        a.StepTo(c.frame);
        EXPECT_EQ(a.boss().x, c.x) << c.frame;
        EXPECT_EQ(a.boss().y, c.y) << c.frame;
    }
}

// Posing for F mod 720 from 361 to 719: the shadow at 600 and seven rays a
// frame from 601 to 719; not posing, the clearing at 240.
TEST(Lime, LowBandCycleClearsThenCastsAShadowAndRays) {
    Arena a = LimeOnItsFigureEight();
    a.StepTo(230);
    a.field().AddBullet(100, 100, 1, 10, 1, 4, 0.0, 0);
    a.field().AddBullet(100, 100, 1, 15, 1, 4, 0.0, 1);
    a.StepTo(239);
    EXPECT_EQ(a.field().bullets.size(), 2u);
    a.Step();
    EXPECT_TRUE(a.field().bullets.empty());  // the heroine's shots go too

    a.StepTo(599);
    EXPECT_TRUE(a.field().bullets.empty());
    a.Step();
    ASSERT_EQ(a.field().bullets.size(), 1u);
    const int x = a.boss().x, y = a.boss().y;
    EXPECT_EQ(Describe(a.field().bullets[0]), (ShotRecord{x, y, 100, 0, 14, 4, 0.0, 0}));
    a.Step();  // 601
    ASSERT_EQ(a.field().bullets.size(), 8u);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(Describe(a.field().bullets[1 + i]), (ShotRecord{x, y, 1, 25, 0, 5, i * 60 - 180.0, 0}));
    a.StepTo(719);
    EXPECT_EQ(a.field().bullets.size(), 1u + 7u * 119u);
    // Once the downward ray passed y 550 every ray stopped, and those of
    // the later frames never left the centre.
    int maxY = 0;
    for (const Bullet& b : a.field().bullets) {
        if (b.kind != 0) continue;
        EXPECT_EQ(b.speed, 0.0);
        maxY = std::max(maxY, b.y);
    }
    EXPECT_GT(maxY, 550);
    EXPECT_LE(maxY, 555);
    EXPECT_EQ(a.field().bullets.back().y, y);
    a.StepTo(720);
    EXPECT_EQ(a.field().bullets.size(), 1u + 7u * 119u);  // no rays once the pose ends
    a.StepTo(960);
    EXPECT_TRUE(a.field().bullets.empty());  // frozen rays and shadow swept away
}

// A Lime caught in its pose as it falls to 800 keeps the flag: it still goes
// to the centre, then stands through its first cycle and casts a shadow at
// 240 where it would otherwise clear the field.
TEST(Lime, PoseCarriedIntoTheLowBandStandsAndCastsAShadowAt240) {
    Arena a = MakeLime();
    a.StepTo(331);
    ASSERT_EQ(a.boss().attacking, 1);
    a.boss().hp = 800;
    while (a.boss().moveState == 1) a.Step();
    EXPECT_EQ(a.boss().attacking, 1);
    a.field().AddBullet(100, 100, 1, 10, 1, 4, 0.0, 0);
    a.StepTo(240);
    EXPECT_EQ(a.boss().x, 300);
    EXPECT_EQ(a.boss().y, 300);
    ASSERT_EQ(a.field().bullets.size(), 2u);
    EXPECT_EQ(a.field().bullets[1].kind, 14);
    a.StepTo(601);
    EXPECT_EQ(a.field().bullets.back().kind, 0);
    a.StepTo(719);
    EXPECT_EQ(a.boss().attacking, 1);
    a.Step();  // the movement saw 719: the flag drops, the next cycle moves
    EXPECT_EQ(a.boss().attacking, 0);
    a.Step();
    EXPECT_EQ(a.boss().x, 303);
}

// The bands split at 1600 and 800 for drawing as for everything else; every
// cell at (x - r, y - 60).
TEST(Lime, DrawsTheCellOfItsBandAndPose) {
    struct Case {
        int32_t hp;
        uint32_t frame;
        uint8_t attacking;
        int cell;
    };
    const Case cases[] = {
        {5000, 0, 0, 0},    {1601, 59, 0, 4},   {1601, 12, 0, 1},   {1601, 14, 1, 8},  {1601, 15, 1, 9},
        {1601, 59, 1, 11},  {1600, 0, 0, 24},   {801, 47, 1, 27},   {1600, 12, 0, 25}, {800, 0, 0, 19},
        {800, 44, 0, 19},   {800, 45, 0, 17},   {800, 90, 0, 18},   {800, 135, 0, 16}, {800, 180, 0, 18},
        {800, 225, 0, 17},  {800, 270, 0, 19},  {800, 359, 0, 16},  {800, 360, 0, 0},  {-9, 719, 0, 0},
        {800, 44, 1, 32},   {800, 45, 1, 33},   {800, 179, 1, 35},  {800, 180, 1, 36}, {800, 215, 1, 37},
        {800, 240, 1, 38},  {800, 275, 1, 39},  {800, 600, 1, 38},  {800, 719, 1, 39},
    };
    for (const Case& c : cases) {
        Arena a = MakeLime(c.hp);
        a.boss().frame = c.frame;
        a.boss().attacking = c.attacking;
        a.boss().y = 100;
        EXPECT_EQ(DrawOnce(a), (Drawn{225, 40, kLime + c.cell})) << c.hp << " " << c.frame;
    }
}
