/*
 * Checks the rules of Battle: contact between circles, damage, scoring, boss hit sounds and forms,
 * culling off the field, removing dead entries, and the health drain. Each test builds a Battle
 * directly, places entities with the field's Add calls, runs one check method or Update, and reads
 * the fields afterwards. Sounds are checked through the PlaySoundHandle calls that
 * playtest::Record captures. RemoveDead is called between shots where the test needs the spent
 * shot gone, as at the end of a frame.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/Kit.h"
#include "play/Assets.h"
#include "play/Battle.h"
#include "tests/play/PlayKit.h"

namespace {

// A battle with the heroine parked at the stage start point.
std::unique_ptr<Battle> MakeBattle() {
    // The heroine is at (300, 500) with radius 17. The contact distances in the tests below are
    // measured from here.
    auto b = std::make_unique<Battle>();
    b->field.player.x = 300;
    b->field.player.y = 500;
    b->field.player.r = 17;
    return b;
}

// A shot of radius 15 that takes 5 points from whatever it hits in these tests. It ends with 1,
// where the enemy bullets below pass 0.
void AddShot(Battle& b, int x, int y) { b.field.AddBullet(x, y, 1, 15, 1, 10, 180.0, 1); }

bool Played(const std::vector<headless::KitCall>& calls, int sound) {
    // Only the first argument, the sound handle, is compared.
    for (const auto& c : testsupport::CallsOf(calls, "PlaySoundHandle"))
        if (!c.args.empty() && c.args[0] == sound) return true;
    return false;
}

}  // namespace

// A shot of radius 15 against a Zako of radius 20: touching at exactly 35 is
// a miss.
TEST(BattleContacts, CircleTestIsStrictlyLessThanTheSumOfRadii) {
    struct Case {
        int dx, dy;
        bool hit;
    };
    // The radii sum to 15 + 20 = 35. (21, 28) is exactly 35 away (7 times 3-4-5) and misses. (21,
    // 27) is about 34.2 away and hits.
    const Case cases[] = {{0, 35, false}, {0, 34, true}, {21, 28, false}, {21, 27, true}, {-35, 0, false}};
    for (const Case& c : cases) {
        auto b = MakeBattle();
        b->field.AddZako(300, 100, 15, 20, 1);
        AddShot(*b, 300 + c.dx, 100 + c.dy);
        b->CheckShotsOnZakos();
        EXPECT_EQ(b->field.zakos[0].hp, c.hit ? 10 : 15) << c.dx << "," << c.dy;
        EXPECT_EQ(b->field.bullets[0].dead, c.hit ? 1 : 0);
    }
}

// 15 points at 5 a shot: three shots take the Zako to 0.
TEST(BattleContacts, ThirdShotDestroysAFifteenPointZakoWithSoundItemEffectAndScore) {
    auto b = MakeBattle();
    b->zakoItemValue = 25;
    b->field.AddZako(300, 100, 15, 20, 1);
    std::vector<int> hp;
    std::vector<headless::KitCall> calls;
    for (int i = 0; i < 3; ++i) {
        AddShot(*b, 300, 120);
        // Only the calls of the last check are kept, so the sound check below looks at the
        // destroying shot.
        calls = playtest::Record([&] { b->CheckShotsOnZakos(); });
        hp.push_back(b->field.zakos[0].hp);
        if (i == 2) break;
        EXPECT_EQ(b->field.zakos[0].dead, 0);
        b->RemoveDead();  // the spent shot goes, as at the end of a frame
    }
    EXPECT_EQ(hp, (std::vector<int>{10, 5, 0}));
    EXPECT_EQ(b->field.zakos[0].dead, 1);
    EXPECT_TRUE(Played(calls, sound::enemy_broken));
    ASSERT_EQ(b->field.items.size(), 1u);
    EXPECT_EQ(b->field.items[0].x, 300);
    EXPECT_EQ(b->field.items[0].y, 100);
    // The dropped item takes its value from zakoItemValue and appears at the Zako's position.
    EXPECT_EQ(b->field.items[0].hp, 25);
    ASSERT_EQ(b->effects.size(), 1u);
    EXPECT_EQ(b->effects[0].kind, 1);
    EXPECT_EQ(b->effects[0].x, 300);
    EXPECT_EQ(b->effects[0].y, 100);
    EXPECT_EQ(b->effects[0].frame, 0);
    EXPECT_EQ(b->score, 100);
    // A further shot into the wreck still hurts it but cannot destroy it again.
    AddShot(*b, 300, 120);
    b->CheckShotsOnZakos();
    EXPECT_EQ(b->score, 100);
    EXPECT_EQ(b->effects.size(), 1u);
}

// Both Zakos are 10 px from the shot, well inside 35. A shot is not spent on its first hit.
TEST(BattleContacts, OneShotHurtsEveryZakoItTouches) {
    auto b = MakeBattle();
    b->field.AddZako(290, 100, 15, 20, 1);
    b->field.AddZako(310, 100, 15, 20, 2);
    AddShot(*b, 300, 100);
    b->CheckShotsOnZakos();
    EXPECT_EQ(b->field.zakos[0].hp, 10);
    EXPECT_EQ(b->field.zakos[1].hp, 10);
}

TEST(BattleContacts, OnlyTheFirstTouchingZakoHurtsTheHeroineAndOnlyWhileSheIsNotHit) {
    auto b = MakeBattle();
    // This Zako is 20 px above her, inside 17 + 20. The second Zako, about 22.4 px away, touches
    // her too but is left alone.
    b->field.AddZako(300, 480, 3, 20, 1);
    b->field.AddZako(310, 480, 15, 20, 1);
    b->CheckZakoContact();
    EXPECT_EQ(b->field.player.hitTimer, 80);
    EXPECT_EQ(b->field.zakos[0].dead, 1);  // three points or fewer: her body destroys it
    EXPECT_EQ(b->score, 100);
    EXPECT_EQ(b->field.zakos[1].hp, 15);
    EXPECT_EQ(b->health, 130);  // being hit costs no health
    // A nonzero hitTimer means she is still being hit, so contact is not checked.
    b->field.player.hitTimer = 1;
    b->CheckZakoContact();
    EXPECT_EQ(b->field.zakos[1].hp, 15);
}

TEST(BattleContacts, LastingEnemyBulletLosesOnePointPerContactAndStays) {
    auto b = MakeBattle();
    // This bullet has 100 points and radius 25. The second, weaker bullet overlaps her too.
    b->field.AddBullet(300, 500, 100, 25, 13, 1, 0.0, 0);
    b->field.AddBullet(300, 500, 1, 10, 1, 1, 0.0, 0);
    AddShot(*b, 300, 500);  // her own shots never hurt her
    b->CheckBulletContact();
    EXPECT_EQ(b->field.player.hitTimer, 80);
    EXPECT_EQ(b->field.bullets[0].hp, 99);
    EXPECT_EQ(b->field.bullets[0].dead, 0);
    EXPECT_EQ(b->field.bullets[1].hp, 1);  // at most one bullet per frame
    b->field.player.hitTimer = 0;
    b->CheckBulletContact();
    // Once hitTimer is back at 0, the same bullet is counted again: one point per contact.
    EXPECT_EQ(b->field.bullets[0].hp, 98);
}

// The final 0 marks these as enemy bullets. The boss starts with the 300 passed as AddBoss's first
// argument.
TEST(BattleContacts, EnemyBulletsNeverHurtZakosOrBosses) {
    auto b = MakeBattle();
    b->field.AddZako(300, 100, 15, 20, 1);
    b->field.AddBoss(300, 48, 1);
    b->field.bosses[0].y = 100;
    b->field.AddBullet(300, 100, 1, 10, 1, 1, 0.0, 0);
    b->CheckShotsOnZakos();
    b->CheckShotsOnBosses();
    EXPECT_EQ(b->field.zakos[0].hp, 15);
    EXPECT_EQ(b->field.bosses[0].hp, 300);
    EXPECT_EQ(b->field.bullets[0].dead, 0);
}

TEST(BattleContacts, BossContactHitsTheHeroineButHurtsNobody) {
    auto b = MakeBattle();
    b->field.AddBoss(300, 48, 1);
    b->field.bosses[0].y = 440;
    // Contact with the boss is checked even while the battle is inactive.
    b->battleActive = 0;
    b->CheckBossContact();
    EXPECT_EQ(b->field.player.hitTimer, 80);
    EXPECT_EQ(b->field.bosses[0].hp, 300);
}

TEST(BattleBosses, EveryTwentiethCountedHitPlaysTheDamageSoundScoresAndDropsAnItem) {
    auto b = MakeBattle();
    b->field.AddBoss(300, 48, 1);
    b->field.bosses[0].y = 150;
    std::vector<headless::KitCall> calls;
    for (int i = 0; i < 20; ++i) {
        AddShot(*b, 300, 150);
        calls = playtest::Record([&] { b->CheckShotsOnBosses(); });
        if (i == 19) break;
        EXPECT_FALSE(Played(calls, sound::boss_damaged));
        b->RemoveDead();
    }
    EXPECT_TRUE(Played(calls, sound::boss_damaged));
    const Boss& boss = b->field.bosses[0];
    // 20 shots of 5 take 300 down to 200. The counter goes back to 0 on the 20th hit, and that hit
    // scores 50 and drops a 40-point item at the boss's y.
    EXPECT_EQ(boss.hp, 200);
    EXPECT_EQ(boss.hitCount, 0);
    EXPECT_EQ(b->score, 50);
    ASSERT_EQ(b->field.items.size(), 1u);
    EXPECT_EQ(b->field.items[0].hp, 40);
    EXPECT_EQ(b->field.items[0].y, 150);
}

TEST(BattleBosses, DamageSoundDependsOnTypeAndForm) {
    struct Case {
        int type;
        uint8_t firstForm;
        int* sound;
    };
    // Types 1 and 2 share a sound. Type 4 uses its own sound in its first form and the type 3
    // sound once firstForm is 0.
    const Case cases[] = {{1, 1, &sound::boss_damaged}, {2, 1, &sound::boss_damaged},
                          {3, 1, &sound::lime_damaged}, {4, 1, &sound::palime_damaged},
                          {4, 0, &sound::lime_damaged}};
    // Distinct handles so the recorded call names the sound.
    sound::boss_damaged = 71;
    sound::lime_damaged = 72;
    sound::palime_damaged = 73;
    for (const Case& c : cases) {
        auto b = MakeBattle();
        b->field.AddBoss(4000, 150, c.type);
        b->field.bosses[0].firstForm = c.firstForm;
        // With the count at 19, the one shot is the 20th hit, so exactly one damage sound plays.
        b->field.bosses[0].hitCount = 19;
        AddShot(*b, 300, 0);
        auto calls = playtest::Record([&] { b->CheckShotsOnBosses(); }, "PlaySoundHandle");
        ASSERT_EQ(calls.size(), 1u) << "type " << c.type;
        EXPECT_EQ(calls[0].args[0], *c.sound) << "type " << c.type;
    }
}

TEST(BattleBosses, ParasiteLimeTransformsBelow1200AndIgnoresShotsWhileChanging) {
    auto b = MakeBattle();
    b->field.AddBoss(4000, 150, 4);
    Boss& boss = b->field.bosses[0];
    // 1205 - 5 = 1200 does not yet change its form. The change happens only below 1200, on the
    // next shot (1195).
    boss.hp = 1205;
    AddShot(*b, 300, 0);
    b->CheckShotsOnBosses();
    EXPECT_EQ(boss.hp, 1200);
    EXPECT_EQ(boss.firstForm, 1);
    EXPECT_EQ(boss.changeTimer, 0);
    AddShot(*b, 300, 0);
    b->CheckShotsOnBosses();
    EXPECT_EQ(boss.hp, 1195);
    EXPECT_EQ(boss.firstForm, 0);
    // For 240 frames after the change, shots neither hurt it nor count as hits.
    EXPECT_EQ(boss.changeTimer, 240);
    const int count = boss.hitCount;
    AddShot(*b, 300, 0);
    b->CheckShotsOnBosses();
    EXPECT_EQ(boss.hp, 1195);
    EXPECT_EQ(boss.hitCount, count);
    EXPECT_EQ(b->field.bullets.back().dead, 1);  // spent all the same
}

TEST(BattleBosses, DestroyedBossEndsTheStageOnceAndLaterShotsPassThrough) {
    struct Case {
        int type;
        int effectKind;
    };
    for (const Case c : {Case{1, 2}, Case{2, 2}, Case{3, 3}, Case{4, 3}}) {
        auto b = MakeBattle();
        b->transition = 0;
        b->field.AddBoss(5, 48, c.type);
        // With firstForm 0, type 4 cannot transform and dies like the rest. Five points go with
        // one shot.
        b->field.bosses[0].firstForm = 0;
        AddShot(*b, 300, 0);
        AddShot(*b, 300, 0);
        b->CheckShotsOnBosses();
        const Boss& boss = b->field.bosses[0];
        EXPECT_EQ(boss.dead, 1);
        EXPECT_EQ(boss.hp, 0);
        EXPECT_EQ(b->battleActive, 0);
        EXPECT_EQ(b->transition, 1);
        // The score is 1000 per type number. Types 1 and 2 use effect kind 2, and types 3 and 4
        // use kind 3.
        EXPECT_EQ(b->score, 1000 * c.type);
        ASSERT_EQ(b->effects.size(), 1u);
        EXPECT_EQ(b->effects[0].kind, c.effectKind);
        // The kill makes the battle inactive, so the second shot in the same check is not spent.
        EXPECT_EQ(b->field.bullets[1].dead, 0) << "the second shot passes through";
    }
}

TEST(BattleBosses, ShotsPassThroughWhileTheBattleIsInactive) {
    auto b = MakeBattle();
    b->battleActive = 0;
    b->field.AddBoss(300, 48, 1);
    AddShot(*b, 300, 0);
    b->CheckShotsOnBosses();
    EXPECT_EQ(b->field.bosses[0].hp, 300);
    // An inactive battle leaves the shot alive as well as the boss unhurt.
    EXPECT_EQ(b->field.bullets[0].dead, 0);
}

TEST(BattleScore, ScoreSaturatesInsteadOfWrapping) {
    auto b = MakeBattle();
    // A kill adds 100, which would pass the int maximum 2147483647 by 53. The score stops at the
    // maximum instead.
    b->score = 2147483600;
    b->field.AddZako(300, 100, 1, 20, 1);
    AddShot(*b, 300, 100);
    b->CheckShotsOnZakos();
    EXPECT_EQ(b->score, 2147483647);
}

TEST(BattleItems, PickupHealsUpTo130AndWorksWhileHitAndInactive) {
    auto b = MakeBattle();
    b->health = 125;
    b->battleActive = 0;
    b->field.player.hitTimer = 50;
    b->field.AddItem(300, 520, 40);
    b->field.items[0].dead = 1;  // already flagged this frame: still collected
    b->CollectItems();
    // 125 + 40 is capped at 130. The pickup also adds 100 to the score.
    EXPECT_EQ(b->health, 130);
    EXPECT_EQ(b->score, 100);
    EXPECT_EQ(b->field.items[0].dead, 1);
}

// A bullet of radius r survives at x = 50 + r and goes at 49 + r; Zakos and
// items go only at the bottom.
TEST(BattleCulling, BoundsOfEachList) {
    struct Case {
        int x, y;
        bool bulletCulled, zakoCulled;
    };
    const int r = 10;
    // Bullets are culled left of x = 50 + r, right of 550 - r, below y = 600 + r and above y = -r.
    // Zakos and items go only past the bottom, and the boss never does, even far off the field.
    const Case cases[] = {
        {50 + r, 300, false, false}, {49 + r, 300, true, false},
        {550 - r, 300, false, false}, {551 - r, 300, true, false},
        {300, 600 + r, false, false}, {300, 601 + r, true, true},
        {300, -r, false, false},     {300, -r - 1, true, false},
        {-5000, -5000, true, false},
    };
    for (const Case& c : cases) {
        auto b = MakeBattle();
        b->field.AddBullet(c.x, c.y, 1, r, 1, 1, 0.0, 0);
        b->field.AddZako(c.x, c.y, 15, r, 1);
        b->field.AddItem(c.x, c.y, 15);  // items have radius 10 too
        b->field.AddBoss(300, r, 1);
        b->field.bosses[0].x = c.x;
        b->field.bosses[0].y = c.y;
        b->CullOffField();
        EXPECT_EQ(b->field.bullets[0].dead, c.bulletCulled ? 1 : 0) << c.x << "," << c.y;
        EXPECT_EQ(b->field.zakos[0].dead, c.zakoCulled ? 1 : 0) << c.x << "," << c.y;
        EXPECT_EQ(b->field.items[0].dead, c.zakoCulled ? 1 : 0) << c.x << "," << c.y;
        EXPECT_EQ(b->field.bosses[0].dead, 0);
    }
}

TEST(BattleRemoval, DeadEntriesGoAndTheRestKeepTheirOrder) {
    auto b = MakeBattle();
    for (int i = 0; i < 4; ++i) {
        b->field.AddZako(i, 0, 1, 1, 1);
        b->field.AddBullet(i, 0, 1, 1, 1, 1, 0.0, 0);
        b->field.AddItem(i, 0, 1);
        b->field.AddBoss(1, 1, 1);
        b->field.bosses.back().x = i;
        // Effects use done where the other lists use dead. Their second field is the x that the
        // check below reads.
        b->effects.push_back(Effect{0, i, 0, 1, 0});
    }
    for (int i : {0, 2}) {
        b->field.zakos[i].dead = 1;
        b->field.bullets[i].dead = 1;
        b->field.items[i].dead = 1;
        b->field.bosses[i].dead = 1;
        b->effects[i].done = 1;
    }
    b->RemoveDead();
    auto xs = [](const auto& list) {
        std::vector<int> v;
        for (const auto& e : list) v.push_back(e.x);
        return v;
    };
    // Entries 0 and 2 are removed from each list, which leaves x values 1 and 3 in their old
    // order.
    const std::vector<int> bd = {1, 3};
    EXPECT_EQ(xs(b->field.zakos), bd);
    EXPECT_EQ(xs(b->field.bullets), bd);
    EXPECT_EQ(xs(b->field.items), bd);
    EXPECT_EQ(xs(b->field.bosses), bd);
    EXPECT_EQ(xs(b->effects), bd);
}

// The tick starts at 1 and counts every update, so the first drain comes on
// the 12th; an inactive stretch skips drains but not ticks.
TEST(BattleHealth, DrainEveryTwelfthUpdateWithThePhaseCarriedAcrossInactiveFrames) {
    auto b = MakeBattle();
    std::vector<int> drains;
    for (int call = 1; call <= 60; ++call) {
        // Active except on calls 13 to 30. The drain due on call 24 is skipped, but the tick still
        // counts.
        b->battleActive = (call > 12 && call <= 30) ? 0 : 1;
        const int before = b->health;
        b->Update();
        if (b->health != before) drains.push_back(call);
    }
    // 4 drains from 130 leave 126. After 60 updates the tick is 61.
    EXPECT_EQ(drains, (std::vector<int>{12, 36, 48, 60}));
    EXPECT_EQ(b->health, 126);
    EXPECT_EQ(b->healthTick, 61u);

    b->health = 1;
    // From tick 61 the next multiples of 12 are 72 and 84. Two drains from 1 stop at 0 and do not
    // go negative.
    for (int i = 0; i < 24; ++i) b->Update();
    EXPECT_EQ(b->health, 0);
}

TEST(BattleHealth, TickWrapsWithoutTrouble) {
    auto b = MakeBattle();
    b->healthTick = 0xFFFFFFFFu;
    // The tick is checked before it is increased. 0xFFFFFFFF is not a multiple of 12, so this
    // update only wraps the tick to 0.
    b->Update();
    EXPECT_EQ(b->healthTick, 0u);
    b->Update();  // tick 0 is a multiple of 12
    EXPECT_EQ(b->health, 129);
}
