/*
 * Checks how a Bullet moves and draws. The motion tests build a bullet with Make, call Update and
 * compare the integer position, the stored angle and the frame count against hand-traced values:
 * truncation toward zero, when an angle is taken as degrees, lifetimes and clamping at the integer
 * edge. The drawing tests give every image table cell its own handle in SetUp, record the kit
 * calls of one Draw, and read back which image, point, pivot and turn were chosen for each kind
 * and frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "play/Assets.h"
#include "play/Field.h"
#include "tests/play/PlayKit.h"
#include "tests/support/Handles.h"

namespace {

// Every test bullet starts at (300, 300) with one hit point, so the expected offsets below are
// measured from 300.
Bullet Make(int moveType, double angle, int kind = 1, int r = 10) {
    Bullet b;
    b.x = 300;
    b.y = 300;
    b.r = r;
    b.hp = 1;
    b.kind = kind;
    b.moveType = moveType;
    b.angle = angle;
    return b;
}

// One row of the first-move table: the offsets expected after a single Update from (300, 300).
struct MoveCase {
    int moveType;
    double angle;
    int dx;
    int dy;
    double storedAngle;  // the angle after the first move
};

}  // namespace

// The conversion factor is close to pi/180 but not equal to it, so a converted angle can land just
// under a round value and its product truncates one lower.
TEST(BulletMotion, MotionFactorIsTheShortPiQuotient) {
    EXPECT_EQ(play::kMotionDegree, 0.017453292500000002);
    EXPECT_NE(play::kMotionDegree, 3.141592653589793 / 180.0);
}

// One move from a fresh bullet: degree conversion, y then x, each product
// truncated toward zero.
TEST(BulletMotion, FirstMoveConvertsAndTruncatesPerMoveType) {
    // The rows imply these step lengths: 4 for type 1 and unlisted types, 5 for types 2 and 5, 8
    // for type 10, speedInt for type 3 (15 when left at its default), and none for type 4. For
    // example, type 1 at 120 degrees gives sin*4 = 3.46, truncated to 3, and cos*4 = -1.9999,
    // truncated toward zero to -1.
    const double f = play::kMotionDegree;
    const MoveCase cases[] = {
        {1, 30.0, 1, 3, 30.0 * f},     // sin*4 = 1.9999999979 -> 1, not 2
        {1, -30.0, -1, 3, -30.0 * f},
        {1, 0.0, 0, 4, 0.0},
        {1, -120.0, -3, -1, -120.0 * f},
        {1, 120.0, 3, -1, 120.0 * f},
        {1, 180.0, 0, -4, 180.0 * f},
        {1, -180.0, 0, -4, -180.0 * f},
        {1, 2.0, 3, -1, 2.0},          // not above 3.1416: already radians
        {1, 3.145, 0, 3, 3.145 * f},   // above 3.1416: converted
        {7, 30.0, 1, 3, 30.0 * f},     // an unlisted type moves as type 1
        {10, 180.0, 0, -8, 180.0 * f}, // the heroine's shot
        {5, 3.145, 0, -4, 3.145},      // not above 3.146: left as radians
        {5, 30.0, 2, 4, 30.0 * f},
        {2, 2.0, 0, 4, 2.0},           // always degrees, never stored
        {2, 30.0, 2, 4, 30.0},
        {3, 0.0, 0, 15, 0.0},
        {4, 90.0, 0, 0, 90.0},
    };
    // Each case starts from a fresh bullet, so no angle conversion carries over from an earlier
    // row.
    for (const MoveCase& c : cases) {
        Bullet b = Make(c.moveType, c.angle);
        b.Update();
        EXPECT_EQ(b.x - 300, c.dx) << "type " << c.moveType << " angle " << c.angle;
        EXPECT_EQ(b.y - 300, c.dy) << "type " << c.moveType << " angle " << c.angle;
        EXPECT_EQ(b.angle, c.storedAngle) << "type " << c.moveType << " angle " << c.angle;
        // The frame counter goes up once per Update whatever the move type.
        EXPECT_EQ(b.frame, 1u);
    }
}

// The angle is compared with the threshold again on each move. 200 degrees becomes 3.49 radians,
// which is still above 3.1416 and is converted a second time to 0.0609. After that it stays below
// the threshold and is left alone.
TEST(BulletMotion, AngleAboveTheThresholdIsConvertedOnEveryMove) {
    Bullet b = Make(1, 200.0);
    b.Update();
    EXPECT_EQ(b.angle, 200.0 * play::kMotionDegree);
    EXPECT_NEAR(b.angle, 3.4906585, 1e-7);
    b.Update();
    EXPECT_EQ(b.angle, 200.0 * play::kMotionDegree * play::kMotionDegree);
    EXPECT_NEAR(b.angle, 0.0609235, 1e-7);
    b.Update();
    EXPECT_EQ(b.angle, 200.0 * play::kMotionDegree * play::kMotionDegree);
}

// Type 3 adds the unrounded step to the position and truncates the sum. From y = 100, cos(2pi/3)*5
// is just above -2.5, so the sum is just above 97.5 and becomes 97. Truncating the product first
// would give -2 and so 98.
TEST(BulletMotion, MoveTypeThreeTruncatesTheSumNotTheProduct) {
    Bullet b = Make(3, 2.0 * play::kPi / 3.0);  // cos * 5 is just above -2.5
    b.speedInt = 5;
    b.y = 100;
    b.x = 100;
    b.Update();
    EXPECT_EQ(b.y, 97);  // trunc(97.5000...), where a truncated product would give 98
    EXPECT_EQ(b.x, 104);

    // With a zero step the position stays put. A negative speedInt moves the bullet against its
    // angle.
    Bullet still = Make(3, 0.7);
    still.speedInt = 0;
    still.Update();
    EXPECT_EQ(still.x, 300);
    EXPECT_EQ(still.y, 300);

    Bullet back = Make(3, 0.0);
    back.speedInt = -15;
    back.Update();
    EXPECT_EQ(back.y, 285);
}

// A type 2 bullet moves 5 per update for its first 30 updates, from y 300 to 450. It then stands
// for 89 updates and is marked dead on the 120th, and its angle is never stored in radians.
TEST(BulletMotion, MoveTypeTwoMovesThirtyStandsEightyNineAndDiesOnItsHundredTwentieth) {
    Bullet b = Make(2, 0.0);
    for (int i = 0; i < 30; ++i) b.Update();
    EXPECT_EQ(b.y, 300 + 30 * 5);
    for (int i = 0; i < 89; ++i) b.Update();
    EXPECT_EQ(b.y, 450);
    EXPECT_EQ(b.dead, 0);
    b.Update();
    EXPECT_EQ(b.dead, 1);
    EXPECT_EQ(b.angle, 0.0);
}

// A kind 14 bullet with type 4 never moves and dies exactly on its 360th update. The animation
// test below expects its image to go back to the first cell at frame 360.
TEST(BulletMotion, ShadowNeverMovesAndDiesOnItsThreeHundredSixtiethUpdate) {
    Bullet b = Make(4, 0.0, 14, 0);
    for (int i = 0; i < 359; ++i) b.Update();
    EXPECT_EQ(b.dead, 0);
    EXPECT_EQ(b.x, 300);
    EXPECT_EQ(b.y, 300);
    b.Update();
    EXPECT_EQ(b.dead, 1);
}

// 2147483640 + 15 would pass INT_MAX. The result must clamp to 2147483647, and a NaN angle must
// leave the position unchanged instead of turning into a garbage integer.
TEST(BulletMotion, AbsurdValuesNeitherWrapNorTrap) {
    Bullet b = Make(3, 0.0);
    b.y = 2147483640;
    b.speedInt = 15;
    b.Update();
    EXPECT_EQ(b.y, 2147483647);
    Bullet n = Make(1, std::nan(""));
    n.Update();
    EXPECT_EQ(n.x, 300);
    EXPECT_EQ(n.y, 300);
}

// Distinct handles per table cell make the recorded calls tell which image
// and cell were chosen.
class BulletDrawing : public ::testing::Test {
protected:
    // NumberCells gives each table's cells consecutive handles from the base, so handle 1015 means
    // cell 15 of the ivy table. The single images get handles of their own outside every table's
    // range.
    void SetUp() override {
        testsupport::NumberCells(img_bullet_ivy, 1000);
        testsupport::NumberCells(img_bullet_ivy_ex, 2000);
        testsupport::NumberCells(img_bullet_shadow, 3000);
        testsupport::NumberCells(img_bullet_poisonous, 3100);
        testsupport::NumberCells(img_bullet_meat, 3200);
        img_bullet_player = 4000;
        img_bullet_arrow = 4001;
        img_bullet_arrow_ex = 4002;
        img_bullet_ameba = 4003;
    }
    // The bullet is taken by value, so any change Draw makes stays with this copy and never
    // reaches the caller's bullet.
    static std::vector<headless::KitCall> Draw(Bullet b) {
        return playtest::Record([&] { b.Draw(); });
    }
};

// A bullet from the player with type 10 uses the player image whatever its kind. At x = 100, y =
// 200 it is placed at (95, 185), which is 5 left of and 15 above its centre.
TEST_F(BulletDrawing, HeroineShotUsesThePlayerImageWhateverItsKind) {
    Bullet b = Make(10, 180.0, 1, 15);
    b.fromPlayer = 1;
    b.x = 100;
    b.y = 200;
    auto calls = Draw(b);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].op, "DrawImageAt");
    EXPECT_EQ(calls[0].args, (std::vector<int64_t>{95, 185, 4000, 1}));
}

// One row of the kind table: the kit call expected for that kind, or none.
struct KindCase {
    int kind;
    const char* op;  // nullptr: nothing drawn
    int image;
    double degrees;  // for turned drawings
};

// The hundreds digit picks the turn and the last two digits pick the cell. 2xx is upright, 3xx to
// 6xx turn by 30, -30, 75 and -75 degrees, and cells above 15 draw nothing. 10xx to 14xx use the
// ex table with cells 0 to 11, turned by 0, 30, -30, 60 and -60 degrees. Kinds outside these
// bands, and outside the other handled kinds, draw nothing.
TEST_F(BulletDrawing, KindsDrawOnlyInsideTheirExactRanges) {
    const KindCase cases[] = {
        {0, nullptr, 0, 0},      {4, nullptr, 0, 0},       {15, nullptr, 0, 0},
        {106, nullptr, 0, 0},    {199, nullptr, 0, 0},     {-1, nullptr, 0, 0},
        {200, "DrawImageAt", 1000, 0},   {215, "DrawImageAt", 1015, 0},
        {216, nullptr, 0, 0},    {299, nullptr, 0, 0},
        {300, "DrawImageRotated", 1000, 30},  {315, "DrawImageRotated", 1015, 30},
        {316, nullptr, 0, 0},
        {407, "DrawImageRotated", 1007, -30}, {515, "DrawImageRotated", 1015, 75},
        {600, "DrawImageRotated", 1000, -75}, {616, nullptr, 0, 0},
        {999, nullptr, 0, 0},
        {1000, "DrawImageAt", 2000, 0},  {1011, "DrawImageAt", 2011, 0},
        {1012, nullptr, 0, 0},   {1099, nullptr, 0, 0},
        {1111, "DrawImageRotated", 2011, 30}, {1112, nullptr, 0, 0},
        {1200, "DrawImageRotated", 2000, -30}, {1305, "DrawImageRotated", 2005, 60},
        {1411, "DrawImageRotated", 2011, -60}, {1412, nullptr, 0, 0},
        {1500, nullptr, 0, 0},
    };
    // Type 3 with angle 0 keeps the bullet at (300, 300) with r = 12, so an upright draw has its
    // top-left at 300 - 12 = 288.
    for (const KindCase& c : cases) {
        Bullet b = Make(3, 0.0, c.kind, 12);
        auto calls = Draw(b);
        if (c.op == nullptr) {
            EXPECT_TRUE(calls.empty()) << "kind " << c.kind;
            continue;
        }
        ASSERT_EQ(calls.size(), 1u) << "kind " << c.kind;
        EXPECT_EQ(calls[0].op, c.op) << "kind " << c.kind;
        if (std::string(c.op) == "DrawImageAt") {
            EXPECT_EQ(calls[0].args, (std::vector<int64_t>{288, 288, c.image, 1})) << "kind " << c.kind;
        } else {
            EXPECT_EQ(calls[0].args, (std::vector<int64_t>{300, 300, c.image, 1, 0})) << "kind " << c.kind;
            EXPECT_EQ(calls[0].reals, (std::vector<double>{12.0, 12.0, 1.0, c.degrees * M_PI / 180.0}))
                << "kind " << c.kind;
        }
    }
}

// The arrow kinds turn around a pivot below the image centre: 108 for the first arrow image and
// 125 for the ex arrow. Other kinds use r, here 20, for both pivot coordinates.
TEST_F(BulletDrawing, TurnedDrawingsUseExactRadiansAndArrowPivots) {
    struct ArrowCase {
        int kind;
        double radians;
        double pivotY;
        int image;
    };
    // Kinds 10 and 12 turn by +30 and -30 degrees, 100 and 102 by +20 and -20, and 103 and 104 by
    // +40 and -40.
    const ArrowCase cases[] = {
        {10, 0.5235987755982988, 108, 4001},   {12, -0.5235987755982988, 108, 4001},
        {100, 0.3490658503988659, 125, 4002},  {102, -0.3490658503988659, 125, 4002},
        {103, 0.6981317007977318, 125, 4002},  {104, -0.6981317007977318, 125, 4002},
        {1100, 0.5235987755982988, 20, 2000},  {1300, 1.0471975511965976, 20, 2000},
        {500, 1.3089969389957472, 20, 1000},
    };
    for (const ArrowCase& c : cases) {
        auto calls = Draw(Make(1, 0.0, c.kind, 20));
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].op, "DrawImageRotated");
        EXPECT_EQ(calls[0].args[2], c.image);
        EXPECT_EQ(calls[0].reals, (std::vector<double>{20.0, c.pivotY, 1.0, c.radians})) << "kind " << c.kind;
    }
    // The straight arrows share the image point of their turned sisters.
    auto plain = Draw(Make(1, 0.0, 11, 20));
    // The upright arrow's top-left is (x - 20, y - 108) = (280, 192), which keeps it at the same
    // place as the turned arrows drawn around the pivot. The ex arrow uses 125 and lands at (280,
    // 175).
    EXPECT_EQ(plain[0].args, (std::vector<int64_t>{280, 192, 4001, 1}));
    plain = Draw(Make(1, 0.0, 101, 20));
    EXPECT_EQ(plain[0].args, (std::vector<int64_t>{280, 175, 4002, 1}));
}

// Kind 14 steps through six cells over its 360 frames and is always drawn with its left edge at
// 50, wherever x is. Kind 3 changes cell every 10 frames in a 40-frame cycle, and kind 105 changes
// cell every 20 frames. The last two are drawn at x - r = 290.
TEST_F(BulletDrawing, AnimatedKindsPickTheirCellByFrame) {
    struct FrameCase {
        int kind;
        uint32_t frame;
        int64_t image;
        int64_t left;
    };
    const FrameCase cases[] = {
        {14, 0, 3000, 50},   {14, 44, 3002, 50},  {14, 45, 3003, 50},  {14, 329, 3003, 50},
        {14, 330, 3004, 50}, {14, 359, 3005, 50}, {14, 360, 3000, 50},
        {3, 9, 3100, 290},   {3, 10, 3101, 290},  {3, 39, 3103, 290},  {3, 40, 3100, 290},
        {105, 19, 3200, 290}, {105, 20, 3201, 290}, {105, 59, 3202, 290},
    };
    for (const FrameCase& c : cases) {
        Bullet b = Make(4, 0.0, c.kind, 10);
        b.frame = c.frame;
        auto calls = Draw(b);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].args[2], c.image) << "kind " << c.kind << " frame " << c.frame;
        EXPECT_EQ(calls[0].args[0], c.left) << "kind " << c.kind;
    }
}
