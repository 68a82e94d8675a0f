#include <gtest/gtest.h>

#include <memory>

#include "platform/Kit.h"
#include "play/Assets.h"
#include "play/Battle.h"
#include "tests/play/PlayKit.h"
#include "tests/support/Handles.h"

namespace {

class EffectDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::NumberCells(img_effect_small, 100);
        testsupport::NumberCells(img_effect_middle, 200);
        testsupport::NumberCells(img_effect_big, 300);
        testsupport::NumberCells(img_clear, 400);
        sound::boss_clear = 77;
        battle = std::make_unique<Battle>();
    }

    // What each Battle::Draw of a lone effect shows, frame by frame:
    // -1 for nothing.
    std::vector<int64_t> Timeline(int kind, int frames, std::vector<std::vector<int64_t>>* where = nullptr) {
        battle->effects.push_back(Effect{0, 300, 250, kind, 0});
        std::vector<int64_t> shown;
        for (int i = 0; i < frames; ++i) {
            auto calls = playtest::Record([&] { battle->Draw(); }, "DrawImageAt");
            // The heroine is drawn too: keep only effect images.
            int64_t image = -1;
            for (auto& c : calls) {
                if (c.args[2] >= 100 && c.args[2] < 500) {
                    image = c.args[2];
                    if (where) where->push_back({c.args[0], c.args[1]});
                }
            }
            shown.push_back(image);
        }
        return shown;
    }

    std::unique_ptr<Battle> battle;
};

std::vector<int64_t> Expand(std::initializer_list<std::pair<int64_t, int>> runs) {
    std::vector<int64_t> v;
    for (auto [image, count] : runs) v.insert(v.end(), count, image);
    return v;
}

}  // namespace

TEST_F(EffectDrawing, SmallExplosionShowsCellsOneToSixForSevenFramesEachThenIsDone) {
    std::vector<std::vector<int64_t>> where;
    auto shown = Timeline(1, 43, &where);
    EXPECT_EQ(shown, Expand({{101, 7}, {102, 7}, {103, 7}, {104, 7}, {105, 7}, {106, 7}, {-1, 1}}));
    EXPECT_EQ(where[0], (std::vector<int64_t>{250, 200}));
    EXPECT_EQ(battle->effects[0].done, 1);
    EXPECT_EQ(battle->effects[0].frame, 43);
    battle->Update();
    EXPECT_TRUE(battle->effects.empty());
}

TEST_F(EffectDrawing, MiddleExplosionThenTheBannerTwiceWithItsSoundOnlyAtTheFirstStart) {
    std::vector<headless::KitCall> sounds;
    battle->effects.push_back(Effect{0, 40, 250, 2, 0});
    std::vector<int64_t> shown;
    for (int i = 0; i < 201; ++i) {
        auto calls = playtest::Record([&] { battle->Draw(); });
        int64_t image = -1;
        for (auto& c : calls) {
            if (c.op == "DrawImageAt" && c.args[2] >= 200 && c.args[2] < 500) {
                image = c.args[2];
                // The banner stands at (0, 200) wherever the boss fell.
                const std::vector<int64_t> at = {c.args[0], c.args[1]};
                const std::vector<int64_t> banner = {0, 200};
                const std::vector<int64_t> blast = {40 - 150, 250 - 150};
                EXPECT_EQ(at, image >= 400 ? banner : blast);
            }
            if (c.op == "PlaySoundHandle" && c.args[0] == 77) sounds.push_back(c);
        }
        shown.push_back(image);
    }
    EXPECT_EQ(shown, Expand({{200, 10}, {201, 10}, {202, 10}, {203, 10}, {204, 10}, {205, 10}, {206, 10},
                             {207, 10}, {400, 10}, {401, 10}, {402, 10}, {403, 10}, {404, 10}, {405, 10},
                             {400, 10}, {401, 10}, {402, 10}, {403, 10}, {404, 10}, {405, 10}, {-1, 1}}));
    // The sound is idle in this kit, so it is asked for in each of the
    // banner's first ten frames and never in the second run.
    EXPECT_EQ(sounds.size(), 10u);
    EXPECT_EQ(battle->effects[0].done, 1);
}

TEST_F(EffectDrawing, BigExplosionRunsSixteenCellsWithoutBannerOrSound) {
    auto shown = Timeline(3, 161);
    std::vector<int64_t> expected;
    for (int c = 0; c < 16; ++c) expected.insert(expected.end(), 10, 300 + c);
    expected.push_back(-1);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(battle->effects[0].done, 1);
}

TEST_F(EffectDrawing, EffectsAgeOnlyWhenDrawnAndNeverWrap) {
    battle->effects.push_back(Effect{0, 300, 250, 1, 0});
    for (int i = 0; i < 5; ++i) battle->Update();
    EXPECT_EQ(battle->effects[0].frame, 0);
    battle->Draw();
    EXPECT_EQ(battle->effects[0].frame, 1);

    // A done effect left listed behind a pause for ever stays put at the top.
    battle->effects[0].frame = 2147483647;
    auto calls = playtest::Record([&] { battle->Draw(); }, "DrawImageAt");
    EXPECT_EQ(battle->effects[0].frame, 2147483647);
    EXPECT_EQ(battle->effects[0].done, 1);
    // A negative frame from a damaged record draws nothing rather than index
    // before a table.
    for (int kind : {1, 2, 3}) {
        Effect e{-5, 0, 0, kind, 0};
        auto none = playtest::Record([&] {
            e.DrawSmall(0, 0);
            e.DrawMiddle(0, 0);
            e.DrawBig(0, 0);
        });
        EXPECT_TRUE(none.empty());
    }
}
