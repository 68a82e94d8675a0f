/*
 * Tests of the enemies by kind: how each kind moves under Update, which cell and offsets its Draw
 * uses, and which frames of Field::ZakoFire produce volleys of what size and aim. Make builds each
 * enemy on its own, with hp 15 and a default radius of 20. Tests that use random draws reset the
 * generator first, so the values they expect are fixed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "play/Assets.h"
#include "play/Field.h"
#include "play/Random.h"
#include "tests/play/PlayKit.h"
#include "tests/support/Handles.h"

namespace {

// Only position, hp, radius and kind are set; every other field keeps its default.
Zako Make(int kind, int x, int y, int r = 20) {
    Zako z;
    z.x = x;
    z.y = y;
    z.hp = 15;
    z.r = r;
    z.kind = kind;
    return z;
}

}  // namespace

// The ameba steps one pixel sideways and one down per update. After 185 updates x is 300 + 185 =
// 485 and y is 185, and it turns in the same update as the step that brings x + 2r to 525.
TEST(ZakoMotion, AmebaTurnsAfterTheStepThatReachesEachBound) {
    Zako z = Make(1, 300, 0);
    for (int i = 0; i < 184; ++i) z.Update();
    EXPECT_EQ(z.vx, 1);
    z.Update();
    EXPECT_EQ(z.x, 485);  // x + 2r reaches 525
    EXPECT_EQ(z.vx, -1);
    EXPECT_EQ(z.y, 185);
    // 410 steps left from 485 end on 75, the left bound, where vx turns back to 1.
    for (int i = 0; i < 410; ++i) z.Update();
    EXPECT_EQ(z.x, 75);
    EXPECT_EQ(z.vx, 1);
}

TEST(ZakoMotion, AmebaReleasedLeftOfTheBoundShakesInPlaceWhileSinking) {
    // Starting at 60, left of the bound at 75, the turn fires again after every step, so x swings
    // between 61 and 60 while y sinks 1 per update.
    Zako z = Make(1, 60, 0);
    const int expected[] = {61, 60, 61, 60};
    for (int x : expected) {
        z.Update();
        EXPECT_EQ(z.x, x);
    }
    EXPECT_EQ(z.y, 4);
}

TEST(ZakoMotion, PoisonousBouncesFiveTimesTakingTheLastStepsBackThenLeaves) {
    Zako z = Make(3, 300, 0);
    std::vector<int> turns;
    // The loop records y at each change of bounceVy and stops once y passes 620 or after 2000
    // updates. The turns come at 526 and 0 twice, then at 524 and 2.
    for (int i = 0; i < 2000 && z.y <= 620; ++i) {
        const int before = z.bounceVy;
        z.Update();
        if (z.bounceVy != before) turns.push_back(z.y);
    }
    EXPECT_EQ(turns, (std::vector<int>{526, 0, 526, 0, 524, 2}));
    EXPECT_GT(z.y, 620);
}

TEST(ZakoMotion, SugikahunDrawsItsTwoStepsInOrderAndIsPushedBackAtTheEdges) {
    // Resetting the generator makes the first two draws 41 and 18467, which set the wander steps
    // below.
    play::ResetRandomForTest();
    Zako z = Make(4, 300, 300);
    z.Update();  // frame 0: rand 41 -> -1, then rand 18467 -> +1
    EXPECT_EQ(z.wanderVx, -1);
    EXPECT_EQ(z.wanderVy, 1);
    EXPECT_EQ(z.x, 299);
    EXPECT_EQ(z.y, 301);

    Zako edge = Make(4, 100, 300);
    // At the edge the push is +2 per update, so ten updates from 100 give 120.
    for (int i = 0; i < 10; ++i) edge.Update();
    EXPECT_EQ(edge.x, 120);  // +2 at the edge, and kept until the next draw
}

TEST(ZakoMotion, VirusSwaysAboutSeventyEightPixelsEachWay) {
    Zako z = Make(5, 300, 0);
    z.Update();
    EXPECT_EQ(z.x, 300);
    EXPECT_EQ(z.y, 5);
    // The checkpoints show a sway of 78 pixels each way about x 300, with a period of 240 updates.
    const std::pair<int, int> checkpoints[] = {{56, 378}, {120, 300}, {176, 222}, {240, 300}};
    // The count starts at 1 because one update has already run.
    int done = 1;
    for (auto [updates, x] : checkpoints) {
        for (; done < updates; ++done) z.Update();
        EXPECT_EQ(z.x, x) << "after " << updates;
    }
}

TEST(ZakoMotion, WormSinksOnEveryThirdUpdateStartingWithTheFirst) {
    Zako z = Make(6, 300, 0);
    // y rises on updates 1, 4 and 7, so the first update already sinks it.
    const int expected[] = {1, 1, 1, 2, 2, 2, 3};
    for (int y : expected) {
        z.Update();
        EXPECT_EQ(z.y, y);
    }
}

TEST(ZakoDrawing, EachKindUsesItsTableCellsAndOffsets) {
    testsupport::NumberCells(img_ameba, 100);
    testsupport::NumberCells(img_poisonous, 300);
    testsupport::NumberCells(img_worm, 600);
    struct Case {
        int kind;
        uint32_t frame;
        std::vector<int64_t> args;
    };
    // Arguments are x, y, cell and 1. x is always x - r (280); y is y - r (80) for the ameba but
    // 30 for the poisonous and 34 for the worm. The ameba cell wraps from 104 at frame 49 to 100
    // at frame 50.
    const Case cases[] = {
        {1, 49, {280, 80, 104, 1}}, {1, 50, {280, 80, 100, 1}},
        {9, 12, {280, 80, 101, 1}},  // unknown kinds look like an ameba
        {3, 39, {280, 30, 303, 1}}, {6, 59, {280, 34, 605, 1}},
    };
    for (const Case& c : cases) {
        Zako z = Make(c.kind, 300, 100);
        z.frame = c.frame;
        auto calls = playtest::Record([&] { z.Draw(); });
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].args, c.args) << "kind " << c.kind << " frame " << c.frame;
    }
}

// Which kinds fire at which field frames: the volley intervals belong to
// kinds 1, 2, 3, 5, 6; kind 4 and unknown kinds never fire.
TEST(ZakoFire, VolleyIntervalsFollowTheKindMap) {
    struct Case {
        int kind;
        int bullets;  // per volley
        std::vector<uint32_t> firing;
    };
    const Case cases[] = {
        {1, 3, {0, 90, 180}}, {2, 6, {0, 70, 140}}, {3, 1, {0, 90, 180}},
        {5, 1, {0, 60, 120, 180}}, {6, 1, {0, 60, 120, 180}},
        {4, 0, {}}, {7, 0, {}}, {0, 0, {}}, {-3, 0, {}},
    };
    // Each kind gets a fresh field holding only that enemy, and ZakoFire runs once for every frame
    // from 0 to 180. Intervals are 90 for kinds 1 and 3, 70 for kind 2 and 60 for kinds 5 and 6.
    for (const Case& c : cases) {
        Field field;
        field.zakos.push_back(Make(c.kind, 300, 100));
        std::vector<uint32_t> fired;
        for (uint32_t f = 0; f <= 180; ++f) {
            field.frame = f;
            const size_t before = field.bullets.size();
            field.ZakoFire();
            if (field.bullets.size() != before) {
                fired.push_back(f);
                EXPECT_EQ(field.bullets.size() - before, static_cast<size_t>(c.bullets));
            }
        }
        EXPECT_EQ(fired, c.firing) << "kind " << c.kind;
    }
}

TEST(ZakoFire, AmebaFanSpreadsOnePixelSidewaysPerFrame) {
    Field field;
    field.zakos.push_back(Make(1, 300, 100));
    field.frame = 90;
    field.ZakoFire();
    ASSERT_EQ(field.bullets.size(), 3u);
    // All three ameba bullets start at the enemy's centre with radius 13; one update moves them by
    // (-1, 3), (0, 4) and (1, 3).
    for (Bullet& b : field.bullets) {
        EXPECT_EQ(b.x, 300);
        EXPECT_EQ(b.y, 100);
        EXPECT_EQ(b.r, 13);
        EXPECT_EQ(b.moveType, 1);
        b.Update();
    }
    EXPECT_EQ(field.bullets[0].x, 299);
    EXPECT_EQ(field.bullets[0].y, 103);
    EXPECT_EQ(field.bullets[1].x, 300);
    EXPECT_EQ(field.bullets[1].y, 104);
    EXPECT_EQ(field.bullets[2].x, 301);
    EXPECT_EQ(field.bullets[2].y, 103);
}

TEST(ZakoFire, WormAimsAtTheHeroinesCentre) {
    Field field;
    field.zakos.push_back(Make(6, 300, 100));
    field.player.x = 300;
    field.player.y = 500;
    field.ZakoFire();
    field.player.x = 400;
    field.player.y = 100;
    field.ZakoFire();
    ASSERT_EQ(field.bullets.size(), 2u);
    // An angle of 0 points straight down, at the heroine below; with her level and to the right
    // the angle is pi/2, and one update moves that bullet 4 pixels right.
    EXPECT_EQ(field.bullets[0].angle, 0.0);
    EXPECT_EQ(field.bullets[1].angle, M_PI / 2);
    field.bullets[1].Update();
    EXPECT_EQ(field.bullets[1].x, 304);
    EXPECT_EQ(field.bullets[1].y, 100);
}

// The sugikahun's steps are drawn during the enemy updates, the poisonous
// angles afterwards in the volleys.
TEST(ZakoFire, RandomDrawsFollowTheFieldUpdateOrder) {
    // The poisonous enemy is at index 0 and the sugikahun at index 1. Its two steps still use
    // draws 1 and 2: 41 % 5 - 2 = -1 and 18467 % 5 - 1 = 1. The volley's angle comes from draw 3:
    // 6334 % 180 - 90 = -56.
    play::ResetRandomForTest();
    Field field;
    field.player.x = 300;
    field.player.y = 500;
    field.zakos.push_back(Make(3, 200, 100));
    field.zakos.push_back(Make(4, 300, 300));
    field.Update();
    EXPECT_EQ(field.zakos[1].wanderVx, 41 % 5 - 2);
    EXPECT_EQ(field.zakos[1].wanderVy, 18467 % 5 - 1);
    ASSERT_EQ(field.bullets.size(), 1u);
    EXPECT_EQ(field.bullets[0].angle, 6334 % 180 - 90);
    EXPECT_EQ(field.frame, 1u);
}
