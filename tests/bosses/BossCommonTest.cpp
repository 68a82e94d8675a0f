#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "platform/Kit.h"
#include "play/Battle.h"
#include "tests/bosses/BossArena.h"

using namespace bosstest;

TEST(BossFrame, UnknownTypeStaysAdvancesItsFrameAndDoesNothingElse) {
    Arena a(500, 40, 9);
    a.Step(1000);
    EXPECT_EQ(a.boss().x, 300);
    EXPECT_EQ(a.boss().y, 0);
    EXPECT_EQ(a.boss().frame, 1000u);
    EXPECT_TRUE(a.field().bullets.empty());
    EXPECT_TRUE(a.field().zakos.empty());
    EXPECT_TRUE(a.Draw().empty());
}

TEST(BossFrame, ChangeTimerCountsDownToZeroAndStops) {
    Arena a(1195, 150, 4);
    a.boss().changeTimer = 3;
    a.Step(2);
    EXPECT_EQ(a.boss().changeTimer, 1);
    a.Step(5);
    EXPECT_EQ(a.boss().changeTimer, 0);
}

TEST(BossFrame, FrameCounterWrapsAtTheTopOfItsRange) {
    Arena a(300, 48, 1);
    a.boss().frame = 0xFFFFFFFFu;
    a.Step();
    EXPECT_EQ(a.boss().frame, 0u);
}

// A rule at frame mod N = k fires in the k-th frame from AddBoss: the one
// whose movement step saw k - 1. Nothing comes a frame earlier.
TEST(BossFrame, FirstAttacksComeOnTheFrameAfterTheMovementSawOneLess) {
    struct Case {
        const char* what;
        int32_t type, hp;
        uint32_t frame;
        size_t bullets, zakos;
    };
    const Case cases[] = {
        {"Leraje arrows", 1, 300, 350, 3, 0},
        {"Buer sugikahun", 2, 350, 250, 0, 5},
        {"Lime callers", 3, 1601, 350, 0, 3},
        {"Lime aimed ball", 3, 1600, 48, 1, 0},
        {"Lime aimed ball, lowest middle", 3, 801, 48, 1, 0},
        {"Parasite Lime arrows", 4, 3401, 50, 5, 0},
        {"Parasite Lime brood", 4, 2800, 350, 0, 6},
        {"Parasite Lime brood, lowest", 4, 2201, 350, 0, 6},
        {"Parasite Lime meat", 4, 2200, 50, 3, 0},
        {"Parasite Lime meat, lowest", 4, 1201, 50, 3, 0},
        {"Parasite Lime last", 4, 1200, 50, 4, 0},
        {"Parasite Lime last, below zero", 4, -3, 50, 4, 0},
    };
    for (const Case& c : cases) {
        Arena a(c.hp, 75, c.type);
        a.Step(static_cast<int>(c.frame) - 1);
        EXPECT_TRUE(a.field().bullets.empty()) << c.what;
        EXPECT_TRUE(a.field().zakos.empty()) << c.what;
        a.Step();
        EXPECT_EQ(a.boss().frame, c.frame) << c.what;
        EXPECT_EQ(a.field().bullets.size(), c.bullets) << c.what;
        EXPECT_EQ(a.field().zakos.size(), c.zakos) << c.what;
    }
}

// The wander takes two draws from the game's generator every 90 frames, x
// first. From a fresh generator (41, 18467, 6334, 26500, ...) the headings
// are (-1, 0), then (2, -2); drawn the other way round they would differ.
TEST(BossFrame, WanderDrawsXThenYEvery90Frames) {
    struct Case {
        const char* what;
        int32_t type, hp;
        uint32_t firstDraw;  // the first frame the movement sees with f mod 90 = 0
    };
    for (const Case c : {Case{"Buer", 2, 350, 180}, Case{"Parasite Lime", 4, 1200, 0}}) {
        Arena a(c.hp, 75, c.type);
        a.boss().y = 150;
        // The sugikahun Buer calls in draw from the same generator; they are
        // taken off the field before they move.
        auto stepTo = [&](uint32_t f) {
            while (a.boss().frame != f) {
                a.Step();
                a.field().zakos.clear();
            }
        };
        stepTo(c.firstDraw);
        const int x = a.boss().x, y = a.boss().y;
        a.Step();
        EXPECT_EQ(a.boss().wanderX, -1) << c.what;
        EXPECT_EQ(a.boss().wanderY, 0) << c.what;
        EXPECT_EQ(a.boss().x, x - 1) << c.what;
        EXPECT_EQ(a.boss().y, y) << c.what;
        stepTo(c.firstDraw + 91);
        EXPECT_EQ(a.boss().wanderX, 2) << c.what;
        EXPECT_EQ(a.boss().wanderY, -2) << c.what;
    }
}

// Buer waits for frame 101 before it wanders; until then it stands.
TEST(BossFrame, BuerWandersOnlyAfterFrame100) {
    Arena a(100, 75, 2);
    a.boss().y = 150;
    a.Step(101);
    EXPECT_EQ(a.boss().x, 300);
    a.Step();
    EXPECT_EQ(a.boss().x, 302);  // the sweep's step, kept until the first draw
}

// The wander keeps inside x 100 to 500 and y 0 to 300, give or take a step.
TEST(BossFrame, WanderIsPushedBackAtTheEdges) {
    Arena a(1200, 60, 4);
    a.boss().y = 150;
    const Extent e = a.Track(20000, true);
    EXPECT_GE(e.loX, 98);
    EXPECT_LE(e.hiX, 502);
    EXPECT_GE(e.loY, -2);
    EXPECT_LE(e.hiY, 302);
}

// Whatever the hit points, frame, pose, state or timer, a boss draws one
// cell of its own tables or nothing: never a handle from outside them.
TEST(BossFrame, EveryDrawingPicksACellInsideItsTables) {
    std::set<int64_t> own;
    for (int i = 0; i < 10; ++i) own.insert(kLeraje + i);
    for (int i = 0; i < 24; ++i) own.insert(kBuer + i);
    for (int i = 0; i < 40; ++i) own.insert(kLime + i);
    for (int i = 0; i < 6; ++i) own.insert(kStay + i), own.insert(kIvy + i);
    for (int i = 0; i < 24; ++i) own.insert(kChange + i);
    for (int i = 0; i < 5; ++i) own.insert(kEx2 + i);
    const int32_t hps[] = {-2147483647 - 1, -5, 0, 1, 350, 351, 800, 801, 1200, 1201, 1600, 1601,
                           2200, 2201, 2800, 2801, 3400, 3401, 2147483647};
    const uint32_t frames[] = {0, 1, 59, 215, 359, 599, 719, 4294967295u};
    const int32_t timers[] = {0, 0, 1, 10, 240, 241, -1};
    for (int type = 1; type <= 4; ++type)
        for (int32_t hp : hps)
            for (uint32_t f : frames)
                for (int32_t timer : timers)
                    for (int32_t state : {1, 2, 7}) {
                        Arena a(4000, 75, type);
                        Boss& b = a.boss();
                        b.hp = hp;
                        b.frame = f;
                        b.changeTimer = timer;
                        b.animState = state;
                        b.moveState = state;
                        b.attacking = static_cast<uint8_t>(state & 1);
                        for (const auto& call : a.Draw()) ASSERT_TRUE(own.count(call[2])) << type << " " << hp;
                    }
}

// Two bosses on one field each move and fire by themselves but share the
// vine count: the second Buer's first segments already count one down.
TEST(BossFrame, TwoBossesShareTheVineState) {
    Arena a(1000, 75, 2);
    a.field().AddBoss(1000, 75, 2);
    a.StepTo(421);
    ASSERT_EQ(a.field().bullets.size(), 10u);
    EXPECT_EQ(a.field().bullets[0].kind, 215);
    EXPECT_EQ(a.field().bullets[5].kind, 214);
    EXPECT_EQ(a.field().vineSegment, 2);
    EXPECT_EQ(a.field().bosses[1].frame, 421u);
}

// A segment whose kind has left the image ranges draws nothing, yet it
// touches the heroine like any other.
TEST(BossFrame, SegmentsBeyondTheImageRangesAreInvisibleButSolid) {
    Arena a(1000, 75, 2);
    a.StepTo(453);  // the 17th growth step: kinds 199, 299, 399, 499, 599
    Bullet visible = a.field().bullets[0];  // kind 215, the first step's
    EXPECT_EQ(Record([&] { visible.Draw(); }, "DrawImageAt").size(), 1u);
    Battle battle;
    battle.transition = 0;
    battle.field.player.r = 17;
    for (size_t i = a.field().bullets.size() - 5; i < a.field().bullets.size(); ++i) {
        Bullet b = a.field().bullets[i];
        b.speedInt = 0;
        battle.field.bullets.assign(1, b);
        EXPECT_TRUE(Record([&] { battle.field.bullets[0].Draw(); }, "DrawImageAt").empty()) << b.kind;
        EXPECT_TRUE(Record([&] { battle.field.bullets[0].Draw(); }, "DrawImageRotated").empty()) << b.kind;
        battle.field.player.x = b.x;
        battle.field.player.y = b.y + 20;
        battle.field.player.hitTimer = 0;
        battle.CheckBulletContact();
        EXPECT_EQ(battle.field.player.hitTimer, 80) << b.kind;
        EXPECT_EQ(battle.field.bullets[0].hp, 99) << b.kind;
    }
}

namespace {

// A Parasite Lime on a battle field, at its post, with the heroine's shot
// about to strike it.
struct Struck {
    std::unique_ptr<Battle> battle = std::make_unique<Battle>();
    Boss& boss() { return battle->field.bosses.front(); }

    explicit Struck(int32_t hp) {
        headless::HoldKeys({});
        battle->transition = 0;
        BringOnBoss(battle->field, hp, 150, 4);
        battle->field.player.y = 560;
        boss().y = 150;
    }
    // One battle frame with a fresh shot of the heroine's inside the boss;
    // returns the sounds it started.
    std::vector<int64_t> Shoot() {
        battle->field.AddBullet(boss().x, boss().y + 100, 1, 15, 1, 10, 180.0, 1);
        std::vector<int64_t> sounds;
        for (const auto& c : Record([&] { battle->battleActive = 1; battle->Update(); }, "PlaySoundHandle"))
            sounds.push_back(c.args.at(0));
        return sounds;
    }
};

}  // namespace

// 1205 takes a shot: 1200, no change. The next leaves 1195 and starts the
// 240-frame change; shots during it are spent without damage or count.
TEST(ParasiteLimeChange, StartsBelow1200AndShotsDoNoDamageWhileItRuns) {
    Struck s(1205);
    s.Shoot();
    EXPECT_EQ(s.boss().hp, 1200);
    EXPECT_EQ(s.boss().firstForm, 1);
    EXPECT_EQ(s.boss().changeTimer, 0);
    s.Shoot();
    EXPECT_EQ(s.boss().hp, 1195);
    EXPECT_EQ(s.boss().firstForm, 0);
    EXPECT_EQ(s.boss().changeTimer, 240);
    const int x = s.boss().x, y = s.boss().y;
    const int32_t count = s.boss().hitCount;
    for (int i = 0; i < 200; ++i) {
        s.Shoot();
        ASSERT_TRUE(s.battle->field.bullets.empty() ||
                    s.battle->field.bullets.back().fromPlayer == 0);  // every shot spent
    }
    EXPECT_EQ(s.boss().hp, 1195);
    EXPECT_EQ(s.boss().hitCount, count);
    EXPECT_EQ(s.boss().changeTimer, 40);
    EXPECT_EQ(s.boss().x, x);  // it stands while it changes
    EXPECT_EQ(s.boss().y, y);
    s.battle->field.bullets.clear();
    for (int i = 0; i < 40; ++i) s.Shoot();
    EXPECT_EQ(s.boss().changeTimer, 0);
    EXPECT_LT(s.boss().hp, 1195);  // the last shot hurts again
}

// The damage sound of every 20th counted hit: "palime_damaged" up to and
// including the hit that starts the change, "lime_damaged" after it.
TEST(ParasiteLimeChange, DamageSoundChangesWithTheForm) {
    Struck s(1200 + 5);
    s.boss().hitCount = 19;
    EXPECT_EQ(s.Shoot(), (std::vector<int64_t>{kPalimeDamaged}));
    Struck t(1200);
    t.boss().hitCount = 19;
    EXPECT_EQ(t.Shoot(), (std::vector<int64_t>{kPalimeDamaged}));
    EXPECT_EQ(t.boss().changeTimer, 240);
    t.boss().changeTimer = 0;
    t.boss().hitCount = 19;
    EXPECT_EQ(t.Shoot(), (std::vector<int64_t>{kLimeDamaged}));
}
