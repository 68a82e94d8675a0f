/*
 * Checks how a field item falls, animates and is pulled toward the heroine by
 * Battle::AttractItems, and that far-off items are neither pulled nor collected by
 * Battle::CollectItems. The expected positions follow from truncating speed times sine or cosine
 * on each axis. The range tests push coordinates far enough that a 32-bit distance or position
 * would overflow.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "play/Assets.h"
#include "play/Battle.h"
#include "tests/play/PlayKit.h"
#include "tests/support/Handles.h"

// A new item has r = 10, keeps the given value as hp, falls 2 per update and changes cell every 10
// frames over four cells.
TEST(ItemMotion, NewItemFallsTwoPixelsAFrameAndAnimatesInFortyFrameCycles) {
    Field field;
    field.AddItem(300, 100, 15);
    Item& item = field.items[0];
    EXPECT_EQ(item.r, 10);
    EXPECT_EQ(item.hp, 15);
    testsupport::NumberCells(img_item, 50);
    std::vector<int64_t> cells;
    for (int i = 0; i < 41; ++i) {
        auto calls = playtest::Record([&] { item.Draw(); });
        ASSERT_EQ(calls.size(), 1u);
        // Sampled every 10 draws, the cells run 50 to 53 and then back to 50 at the 41st draw.
        if (i % 10 == 0) cells.push_back(calls[0].args[2]);
        EXPECT_EQ(calls[0].args[0], item.x - 10);
        item.Update();
    }
    EXPECT_EQ(cells, (std::vector<int64_t>{50, 51, 52, 53, 50}));
    EXPECT_EQ(item.x, 300);
    EXPECT_EQ(item.y, 100 + 41 * 2);
}

TEST(ItemMotion, AttractedDiagonallyItMovesTwoAndTwoNotThreeAndThree) {
    Battle battle;
    battle.field.player.x = 300;
    battle.field.player.y = 300;
    battle.field.AddItem(340, 340, 15);
    battle.AttractItems();
    Item& item = battle.field.items[0];
    EXPECT_EQ(item.speed, 4);
    EXPECT_EQ(item.angle, -3 * M_PI / 4);
    item.Update();
    EXPECT_EQ(item.x, 338);
    EXPECT_EQ(item.y, 338);
}

// Angle 0 points down the screen, so the item above is pulled down at speed 4. The item 80 below
// is out of reach and keeps falling at speed 2.
TEST(ItemMotion, PullReachesSeventyNinePixelsButNotEighty) {
    Battle battle;
    battle.field.player.x = 300;
    battle.field.player.y = 300;
    battle.field.AddItem(300, 221, 15);  // 79 above
    battle.field.AddItem(300, 380, 15);  // 80 below
    battle.AttractItems();
    EXPECT_EQ(battle.field.items[0].speed, 4);
    EXPECT_EQ(battle.field.items[0].angle, 0.0);
    EXPECT_EQ(battle.field.items[1].speed, 2);
    EXPECT_EQ(battle.field.items[1].angle, 0.0);
}

// The first pull sets angle pi, which points up. Once the heroine is out of reach, AttractItems
// leaves the speed and angle alone, so the item keeps rising 4 per update: 350 - 10 * 4 = 310.
TEST(ItemMotion, ItemLeftBehindKeepsItsSpeedAndDirection) {
    Battle battle;
    battle.field.player.x = 300;
    battle.field.player.y = 300;
    battle.field.AddItem(300, 350, 15);
    battle.AttractItems();
    battle.field.player.y = 600;  // she moves away; the item no longer feels her
    for (int i = 0; i < 10; ++i) {
        battle.field.items[0].Update();
        battle.AttractItems();
    }
    EXPECT_EQ(battle.field.items[0].y, 310);  // on upward, away from her
    EXPECT_EQ(battle.field.items[0].x, 300);
    EXPECT_EQ(battle.field.items[0].speed, 4);
}

// Far off the field a 32-bit sum of squares wraps: a horizontal offset of
// 65536 squares to exactly 2^32, which would read as distance 0.
TEST(ItemMotion, FarOffItemIsNeitherPickedUpNorPulled) {
    // 46341 squared is already above INT_MAX, and the last pair overflows even a single coordinate
    // difference. Each case must leave health, score, death flag and speed untouched.
    const int offsets[][2] = {{65536, 0}, {0, 65536}, {65536, 65536}, {46341, 0}, {2000000000, -2000000000}};
    for (const auto& o : offsets) {
        Battle battle;
        battle.health = 100;
        battle.field.player.x = 300;
        battle.field.player.y = 500;
        battle.field.player.r = 17;
        battle.field.AddItem(300 + o[0], 500 + o[1], 15);
        battle.CollectItems();
        battle.AttractItems();
        EXPECT_EQ(battle.health, 100);
        EXPECT_EQ(battle.score, 0);
        EXPECT_EQ(battle.field.items[0].dead, 0);
        EXPECT_EQ(battle.field.items[0].speed, 2);
        battle.field.items[0].Update();
    }
}

// Two upward steps of 4 from -2147483646 would pass INT_MIN, so the position must stop at the
// lowest int value.
TEST(ItemMotion, DriftingItemStopsAtTheEdgeOfTheIntegerRange) {
    Item item;
    item.speed = 4;
    item.angle = M_PI;
    item.y = -2147483646;
    item.Update();
    item.Update();
    EXPECT_EQ(item.y, -2147483647 - 1);
}
