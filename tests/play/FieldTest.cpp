#include <gtest/gtest.h>

#include "play/Assets.h"
#include "play/Field.h"
#include "tests/play/PlayKit.h"

// Later draws cover earlier ones: shots lie under everything, the boss on
// top of the heroine and the small enemies.
TEST(FieldDrawing, DrawsBulletsHeroineZakosItemsThenBosses) {
    img_bullet_ameba = 1;
    for (int& h : img_player) h = 2;
    for (int& h : img_ameba) h = 3;
    for (int& h : img_item) h = 4;
    for (int& h : img_boss_leraje) h = 5;
    Field field;
    field.player.x = 300;
    field.player.y = 500;
    field.AddBoss(300, 48, 1);
    field.AddItem(100, 100, 15);
    field.AddZako(200, 100, 15, 20, 1);
    field.AddBullet(250, 100, 1, 13, 1, 1, 0.0, 0);
    std::vector<int64_t> order;
    for (const auto& c : playtest::Record([&] { field.Draw(); }, "DrawImageAt")) {
        if (order.empty() || order.back() != c.args[2]) order.push_back(c.args[2]);
    }
    EXPECT_EQ(order, (std::vector<int64_t>{1, 2, 3, 4, 5}));
}

TEST(FieldUpdate, EmptyFieldStillAdvancesItsFrameAndAppendedEntitiesWaitANextFrame) {
    Field field;
    field.frame = 41;
    field.Update();
    EXPECT_EQ(field.frame, 42u);
    EXPECT_EQ(field.player.frame, 1u);

    // A volley fired in this update stands at its birth point until the next.
    field.AddZako(300, 100, 15, 20, 5);
    field.frame = 60;
    field.Update();
    ASSERT_EQ(field.bullets.size(), 1u);
    EXPECT_EQ(field.bullets[0].y, field.zakos[0].y);
    EXPECT_EQ(field.bullets[0].frame, 0u);
    field.Update();
    EXPECT_EQ(field.bullets[0].frame, 1u);
}
