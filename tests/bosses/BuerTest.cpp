#include <gtest/gtest.h>

#include "tests/bosses/BossArena.h"

using namespace bosstest;

namespace {
Arena MakeBuer(int32_t hp = 1000) { return Arena(hp, 75, 2); }

constexpr double kPi6 = 0.5235987755982988;
constexpr double k5Pi12 = 1.3089969389957472;
}  // namespace

TEST(Buer, DescentHoldsTheFrameAt15ThenSweepsBetween200And350) {
    Arena a = MakeBuer();
    a.Step(99);
    EXPECT_EQ(a.boss().y, 198);
    EXPECT_EQ(a.boss().frame, 16u);
    a.Step();
    EXPECT_EQ(a.boss().y, 200);
    EXPECT_EQ(a.boss().x, 300);  // no sweep while the frame is held
    a.Step();                    // saw 16: the first sweep step
    EXPECT_EQ(a.boss().x, 302);
    const Extent e = a.Track(1200);
    EXPECT_EQ(e.loX, 200);
    EXPECT_EQ(e.hiX, 350);
}

// Growth on odd frames 421 to 599 of each 600, five segments a step with
// kinds counting down; retraction on odd frames 1 to 419.
TEST(Buer, VineGrowsFiveBranchesAndTheKindsCountDown) {
    Arena a = MakeBuer();
    a.StepTo(420);
    EXPECT_EQ(a.field().vinePhase, 1);
    EXPECT_TRUE(a.field().bullets.empty());
    const int32_t sweepX = a.boss().x;
    a.Step();  // 421
    const int x = a.boss().x, y = a.boss().y;
    EXPECT_EQ(x, sweepX);  // the sweep rests while the vine grows
    EXPECT_EQ(Shots(a.field(), 0, 10), (std::vector<ShotRecord>{
                                            {x, y, 100, 15, 215, 3, 0.0, 0},
                                            {x, y, 100, 15, 315, 3, -kPi6, 0},
                                            {x, y, 100, 15, 415, 3, kPi6, 0},
                                            {x, y, 100, 15, 515, 3, -k5Pi12, 0},
                                            {x, y, 100, 15, 615, 3, k5Pi12, 0},
                                        }));
    EXPECT_EQ(a.field().vineSegment, 1);
    a.Step();  // 422: even, nothing
    EXPECT_EQ(a.field().bullets.size(), 5u);
    a.Step();  // 423
    ASSERT_EQ(a.field().bullets.size(), 10u);
    EXPECT_EQ(a.field().bullets[5].kind, 214);
    EXPECT_EQ(a.field().bullets[9].kind, 614);
    // The 17th step leaves every image range: kinds 199, 299, ..., 599.
    a.StepTo(453);
    EXPECT_EQ(a.field().vineSegment, 17);
    const size_t n = a.field().bullets.size();
    EXPECT_EQ(a.field().bullets[n - 5].kind, 199);
    EXPECT_EQ(a.field().bullets[n - 1].kind, 599);
}

TEST(Buer, RetractionResetsTheSegmentCountAndDrawsEverySegmentBack) {
    Arena a = MakeBuer();
    a.StepTo(599);
    EXPECT_EQ(a.field().vineSegment, 90);
    a.Step();  // 600: phase 2, even frame: nothing yet
    EXPECT_EQ(a.field().vinePhase, 2);
    EXPECT_EQ(a.field().vineSegment, 90);
    a.Step();  // 601
    EXPECT_EQ(a.field().vineSegment, 0);
    for (const Bullet& b : a.field().bullets) EXPECT_EQ(b.speedInt, -15);
    a.StepTo(1019);
    EXPECT_TRUE(a.field().bullets.empty());  // each one removed above the centre
    EXPECT_EQ(a.field().vineSegment, 0);
}

// While anything lies beyond y 600 the new segments stop where they are made.
TEST(Buer, GrowthStepFreezesEveryBulletWhileOneIsBeyondTheLine) {
    Arena a = MakeBuer();
    a.StepTo(420);
    a.field().AddBullet(100, 601, 1, 5, 1, 4, 0.0, 0);  // a still bullet
    a.Step(3);  // 421 and 423 grow
    ASSERT_EQ(a.field().bullets.size(), 11u);
    for (const Bullet& b : a.field().bullets) EXPECT_EQ(b.speedInt, 0);
    EXPECT_EQ(a.field().bullets[1].y, a.boss().y);  // the 421 segment has not moved
    a.field().bullets.pop_front();
    a.Step(2);  // 425: nothing beyond the line any more; the new ones move
    EXPECT_EQ(a.field().bullets.back().speedInt, 15);
}

TEST(Buer, RetractionStepRemovesEnemyShotsAboveTheCentreOnly) {
    Arena a = MakeBuer();
    a.Step(100);  // y 200 now, the frame still held at 16
    a.field().AddBullet(300, 150, 1, 10, 1, 4, 0.0, 0);  // enemy, above
    a.field().AddBullet(300, 250, 1, 10, 1, 4, 0.0, 0);  // enemy, below
    a.field().AddBullet(300, 150, 1, 15, 1, 4, 0.0, 1);  // heroine's shot, above
    a.Step();  // 17: the first retraction step
    ASSERT_EQ(a.boss().frame, 17u);
    ASSERT_EQ(a.field().bullets.size(), 2u);
    EXPECT_EQ(a.field().bullets[0].y, 250);
    EXPECT_EQ(a.field().bullets[1].fromPlayer, 1);
}

TEST(Buer, FallingTo350DuringGrowthTurnsTheVineBackAndAddsNoMore) {
    Arena a = MakeBuer();
    a.StepTo(451);
    const size_t n = a.field().bullets.size();
    a.boss().hp = 350;
    a.Step();
    EXPECT_EQ(a.field().bullets.size(), n);
    for (const Bullet& b : a.field().bullets) EXPECT_EQ(b.speedInt, -15);
    EXPECT_EQ(a.field().vineSegment, 16);  // kept: only a retraction step resets it
    a.Step(60);
    EXPECT_TRUE(a.field().bullets.empty());
}

TEST(Buer, WanderBandCallsFiveSugikahunAtOnePointEvery300Frames) {
    Arena a = MakeBuer(350);
    a.StepTo(249);
    EXPECT_TRUE(a.field().zakos.empty());
    a.Step();
    EXPECT_EQ(Callers(a.field()),
              std::vector<CallerRecord>(5, CallerRecord{a.boss().x, a.boss().y, 1, 25, 4}));
}

TEST(Buer, DrawsTheVineBandByFrameMod600) {
    const std::pair<uint32_t, int> cases[] = {
        {0, 5}, {2, 5}, {3, 4}, {12, 1}, {14, 1}, {15, 0}, {359, 0}, {360, 1},
        {369, 1}, {370, 2}, {399, 4}, {400, 5}, {409, 5}, {410, 6}, {599, 6}, {1200, 5},
    };
    for (auto [frame, cell] : cases) {
        Arena a = MakeBuer(351);
        a.boss().frame = frame;
        EXPECT_EQ(DrawOnce(a), (Drawn{225, -75, kBuer + cell})) << frame;
    }
}

// The opening run goes by frame mod 220, wherever the cycle stands when the
// band begins; cell 7 never shows; the first cell 23 hands over to the loop.
TEST(Buer, WanderBandOpeningRunThenLoop) {
    const std::pair<uint32_t, int> run[] = {
        {0, 1}, {9, 1}, {10, 2}, {59, 6}, {60, 8}, {69, 8}, {70, 9}, {209, 22}, {220, 1}, {440 + 65, 8},
    };
    for (auto [frame, cell] : run) {
        Arena a = MakeBuer(350);
        a.boss().frame = frame;
        EXPECT_EQ(DrawOnce(a).image, kBuer + cell) << frame;
        EXPECT_EQ(a.boss().animState, 1);
    }
    Arena a = MakeBuer(-20);
    a.boss().frame = 215;
    EXPECT_EQ(DrawOnce(a).image, kBuer + 23);
    EXPECT_EQ(a.boss().animState, 2);
    const std::pair<uint32_t, int> loop[] = {{240, 20}, {249, 20}, {250, 21}, {265, 22}, {279, 23}, {0, 20}};
    for (auto [frame, cell] : loop) {
        a.boss().frame = frame;
        EXPECT_EQ(DrawOnce(a).image, kBuer + cell) << frame;
    }
}
