#include <gtest/gtest.h>

#include "tests/bosses/BossArena.h"

using namespace bosstest;

namespace {
Arena MakeLeraje() { return Arena(300, 48, 1); }
}  // namespace

TEST(Leraje, DescendsToExactly150ThenSweepsRightFirst) {
    Arena a = MakeLeraje();
    a.Step(74);
    EXPECT_EQ(a.boss().y, 148);
    a.Step();
    EXPECT_EQ(a.boss().y, 150);
    EXPECT_EQ(a.boss().x, 300);
    a.Step();
    EXPECT_EQ(a.boss().y, 150);
    EXPECT_EQ(a.boss().x, 302);
}

TEST(Leraje, SweepTurnsAt502And98AndNeverBeyond) {
    Arena a = MakeLeraje();
    a.Step(75);
    const Extent e = a.Track(420 * 4);
    EXPECT_EQ(e.loX, 98);
    EXPECT_EQ(e.hiX, 502);
}

// The pose flag comes from the frame the movement saw; the boss then stands
// through the movement steps that saw 301 to 419 and 0.
TEST(Leraje, AttackPoseHoldsTheBossFrom300To420) {
    Arena a = MakeLeraje();
    a.Step(300);
    EXPECT_EQ(a.boss().attacking, 0);
    a.Step();  // saw 300
    EXPECT_EQ(a.boss().attacking, 1);
    const int x = a.boss().x;
    a.Step(120);  // saw 301 to 419 and 0
    EXPECT_EQ(a.boss().x, x);
    EXPECT_EQ(a.boss().attacking, 0);
    a.Step();
    EXPECT_NE(a.boss().x, x);
}

TEST(Leraje, FiresThreeArrowsAt350And410OfEachCycle) {
    Arena a = MakeLeraje();
    a.Step(349);
    EXPECT_TRUE(a.field().bullets.empty());
    a.Step();  // the movement saw 349
    ASSERT_EQ(a.boss().frame, 350u);
    const int x = a.boss().x, y = a.boss().y;
    EXPECT_EQ(Shots(a.field(), 0, 9), (std::vector<ShotRecord>{
                                           {x - 40, y + 80, 1, 12, 10, 1, -30.0, 0},
                                           {x, y + 80, 1, 12, 11, 1, 0.0, 0},
                                           {x + 40, y + 80, 1, 12, 12, 1, 30.0, 0},
                                       }));
    a.Step(59);
    EXPECT_EQ(a.field().bullets.size(), 3u);
    a.Step();  // 410
    EXPECT_EQ(a.field().bullets.size(), 6u);
    a.StepTo(769);
    EXPECT_EQ(a.field().bullets.size(), 6u);
    a.Step();  // 770 = 420 + 350
    EXPECT_EQ(a.field().bullets.size(), 9u);
}

// Cell (F mod 60) div 12, plus 5 in the pose, at (x - r, y - 96); the
// rules do not depend on the hit points.
TEST(Leraje, DrawsMovingAndPoseCellsByFrame) {
    struct Case {
        uint32_t frame;
        uint8_t attacking;
        int32_t hp;
        int cell;
    };
    const Case cases[] = {
        {0, 0, 300, 0}, {11, 0, 300, 0}, {12, 0, 300, 1}, {59, 0, 300, 4}, {60, 0, 300, 0},
        {350, 1, 300, 9}, {336, 1, 300, 8}, {360, 1, 300, 5}, {13, 0, -40, 1}, {13, 1, 9999, 6},
    };
    for (const Case& c : cases) {
        Arena a = MakeLeraje();
        a.boss().frame = c.frame;
        a.boss().attacking = c.attacking;
        a.boss().hp = c.hp;
        a.boss().x = 200;
        a.boss().y = 150;
        EXPECT_EQ(DrawOnce(a), (Drawn{152, 54, kLeraje + c.cell})) << c.frame;
    }
}
