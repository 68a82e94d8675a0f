// The side panel: health gauge, labels, score and the boss gauge.
#include "shell/Hud.h"

#include <algorithm>
#include <iterator>
#include <tuple>

#include "play/Assets.h"
#include "tests/shell/Support.h"
#include "tests/support/Handles.h"

using namespace shelltest;

namespace {

// Each expected count follows from the table: scene 1 gives hp / 3 (300 → 100, 299 → 99, 2 → 0),
// scene 2 hp / 10 (19 → 1), scene 3 hp / 20 (39 → 1), the extra stage's first form (hp − 1200) /
// 28 (4000 → 100, 1228 → 1, 1227 → 0), and its final form hp / 12 (1200 → 100, 11 → 0). The count
// is held between 0 and 100, so 1000 hp in scene 1 still shows 100, and negative or INT32_MIN hp
// show none.
TEST(BossGauge, SegmentCountsByScene) {
    struct Case {
        const char* what;
        int32_t scene, hp, type;
        uint8_t firstForm;
        int32_t segments;
        bool finalGauge;
    };
    const Case cases[] = {
        {"Leraje full", 1, 300, 1, 0, 100, false},
        {"Leraje 299", 1, 299, 1, 0, 99, false},
        {"Leraje 2", 1, 2, 1, 0, 0, false},
        {"Buer full", 2, 1000, 2, 0, 100, false},
        {"Buer 19", 2, 19, 2, 0, 1, false},
        {"Lime full", 3, 2000, 3, 0, 100, false},
        {"Lime 39", 3, 39, 3, 0, 1, false},
        {"Parasite Lime full", 10, 4000, 4, 1, 100, false},
        {"Parasite Lime 1227 in its first form", 10, 1227, 4, 1, 0, false},
        {"Parasite Lime 1228 in its first form", 10, 1228, 4, 1, 1, false},
        {"Parasite Lime below 1200, still first form", 10, 1100, 4, 1, 0, false},
        {"Parasite Lime final form full", 10, 1200, 4, 0, 100, true},
        {"Parasite Lime final form 11", 10, 11, 4, 0, 0, true},
        {"another boss type in the extra stage", 10, 4000, 1, 1, 0, false},
        {"more hit points than a gauge holds", 1, 1000, 2, 0, 100, false},
        {"negative hit points", 2, -50, 2, 0, 0, false},
        {"the lowest hit points", 10, INT32_MIN, 4, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boss boss;
        boss.hp = c.hp;
        boss.type = c.type;
        boss.firstForm = c.firstForm;
        const BossGauge gauge = BossGaugeFor(c.scene, boss);
        // Scenes 1, 2, 3 and 10 always get a table, even for a boss type the scene does not
        // expect; only the segment count drops to zero then.
        ASSERT_NE(gauge.cells, nullptr);
        EXPECT_EQ(gauge.segments, c.segments);
        EXPECT_EQ(gauge.cells, c.finalGauge ? img_health_boss_final : img_health_boss);
    }
    // Any scene outside 1, 2, 3 and 10, negative included, gives no table at all.
    Boss boss;
    boss.hp = 300;
    for (int32_t scene : {0, 4, 9, 11, -1}) EXPECT_EQ(BossGaugeFor(scene, boss).cells, nullptr);
}

// Saves the three global gauge tables, renumbers them so that the handle in each draw call names
// its table and cell, and puts them back in TearDown, since other tests read the same globals.
class HudTest : public HeadlessGame {
protected:
    void SetUp() override {
        HeadlessGame::SetUp();
        std::copy(std::begin(img_health), std::end(img_health), savedHealth_);
        std::copy(std::begin(img_health_boss), std::end(img_health_boss), savedBoss_);
        std::copy(std::begin(img_health_boss_final), std::end(img_health_boss_final), savedFinal_);
        // Distinct handles, so that every slice can be told apart.
        testsupport::NumberCells(img_health, 10000);
        testsupport::NumberCells(img_health_boss, 20000);
        testsupport::NumberCells(img_health_boss_final, 30000);
        // A known panel state for every test: scene 1, no boss pending or fallen, full health and
        // a zero score.
        Stage& stage = game->stage;
        stage.sceneId = 1;
        stage.bossPending = 0;
        stage.battle.transition = 0;
        stage.battle.health = 130;
        stage.battle.score = 0;
    }
    void TearDown() override {
        std::copy(std::begin(savedHealth_), std::end(savedHealth_), img_health);
        std::copy(std::begin(savedBoss_), std::end(savedBoss_), img_health_boss);
        std::copy(std::begin(savedFinal_), std::end(savedFinal_), img_health_boss_final);
        HeadlessGame::TearDown();
    }
    struct Drawn {
        std::vector<headless::KitCall> images, texts, numbers;
    };
    // Records every kit call made by one DrawHud and sorts them into images, plain texts and
    // formatted numbers.
    Drawn Draw() {
        const auto calls = Record([&] { DrawHud(*game); });
        return {CallsOf(calls, "DrawImageAt"), CallsOf(calls, "DrawTextWithFont"),
                CallsOf(calls, "DrawFormattedTextWithFont")};
    }
    // Keeps the handle argument of each image call that falls in [lo, hi), in draw order.
    static std::vector<int64_t> HandlesFrom(const std::vector<headless::KitCall>& images, int lo,
                                            int hi) {
        std::vector<int64_t> out;
        for (const auto& i : images)
            if (i.args[2] >= lo && i.args[2] < hi) out.push_back(i.args[2]);
        return out;
    }

private:
    // Each array must be at least as long as the table copied into it.
    int savedHealth_[130], savedBoss_[100], savedFinal_[100];
};

// Row b is drawn at (600, 524 − b) with cell 129 − b, so the gauge grows upward from the foot
// using the table from its end; health 1 draws only cell 10129 at y 524.
TEST_F(HudTest, HealthGaugeFillsFromTheFootOneRowPerPoint) {
    for (int32_t health : {130, 1, 0, 200, -5}) {
        SCOPED_TRACE(health);
        game->stage.battle.health = health;
        game->stage.battle.transition = 1;  // no boss gauge in the way
        const Drawn d = Draw();
        std::vector<std::vector<int64_t>> rows;
        for (const auto& i : d.images)
            if (i.args[2] >= 10000 && i.args[2] < 10130) rows.push_back(i.args);
        // Health beyond 0..130 is clamped: 200 draws 130 rows and −5 draws none.
        const int32_t want = std::clamp(health, 0, 130);
        ASSERT_EQ(rows.size(), static_cast<size_t>(want));
        for (int32_t b = 0; b < want; ++b) {
            EXPECT_EQ(rows[b], (std::vector<int64_t>{600, 524 - b, 10000 + 129 - b, 1}));
        }
    }
}

// Scene 9 has no stage label or boss name, only "SCORE" and "Boss : "; the score is drawn once as
// formatted text "0" at (680, 210).
TEST_F(HudTest, LabelsScoreAndBossNameBySceneInWhite) {
    struct Case {
        int32_t scene;
        std::vector<std::tuple<int, int, std::string>> texts;
    };
    const Case cases[] = {
        {1, {{650, 20, "Stage 1"}, {640, 45, "Shoku-do"}, {660, 170, "SCORE"}, {610, 294, "Boss : "},
             {680, 294, "Leraje"}}},
        {2, {{650, 20, "Stage 2"}, {650, 45, "Sho-cho"}, {660, 170, "SCORE"}, {610, 294, "Boss : "},
             {680, 294, "Buer"}}},
        {3, {{650, 20, "Stage 3"}, {650, 45, "Kek-kan"}, {660, 170, "SCORE"}, {610, 294, "Boss : "},
             {680, 294, "Lime"}}},
        {10, {{650, 20, "Extra Stage"}, {675, 45, "Chu-su"}, {660, 170, "SCORE"},
              {610, 294, "Boss : "}, {680, 296, "Parasite Lime"}}},
        {9, {{660, 170, "SCORE"}, {610, 294, "Boss : "}}},
    };
    game->stage.battle.field.AddBoss(300, 48, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        game->stage.sceneId = c.scene;
        const Drawn d = Draw();
        ASSERT_EQ(d.texts.size(), c.texts.size());
        for (size_t i = 0; i < d.texts.size(); ++i) {
            EXPECT_EQ(d.texts[i].args[0], std::get<0>(c.texts[i]));
            EXPECT_EQ(d.texts[i].args[1], std::get<1>(c.texts[i]));
            EXPECT_EQ(d.texts[i].text, std::get<2>(c.texts[i]));
            EXPECT_EQ(d.texts[i].args[2], game->white);
            // Only the long boss name uses its own font and sits two pixels lower; every other
            // text uses the panel font.
            const bool longName = d.texts[i].text == "Parasite Lime";
            EXPECT_EQ(d.texts[i].args[3], longName ? game->bossNameFont : game->panelFont);
        }
        ASSERT_EQ(d.numbers.size(), 1u);
        EXPECT_EQ(d.numbers[0].text, "0");
        EXPECT_EQ(d.numbers[0].args[0], 680);
        EXPECT_EQ(d.numbers[0].args[1], 210);
    }
}

TEST_F(HudTest, BossGaugeBeforeDuringAndAfterTheFight) {
    std::vector<int64_t> full;
    for (int i = 0; i < 100; ++i) full.push_back(20000 + i);

    // Until the boss arrives: the full gauge and no name.
    game->stage.bossPending = 1;
    Drawn d = Draw();
    // While a boss is pending the gauge is full: all 100 cells, the last 100 images, stepping 2
    // pixels from x 604 at y 327.
    EXPECT_EQ(HandlesFrom(d.images, 20000, 20100), full);
    EXPECT_EQ(d.texts.back().text, "Boss : ");
    for (int i = 0; i < 100; ++i) {
        const auto& seg = d.images[d.images.size() - 100 + i];
        EXPECT_EQ(seg.args[0], 604 + 2 * i);
        EXPECT_EQ(seg.args[1], 327);
    }

    // No boss in the field: the name and no segment.
    game->stage.bossPending = 0;
    d = Draw();
    EXPECT_EQ(d.texts.back().text, "Leraje");
    EXPECT_TRUE(HandlesFrom(d.images, 20000, 20100).empty());

    // During the fight: hp / 3 segments.
    game->stage.battle.field.AddBoss(299, 48, 1);
    // 299 hp in scene 1 gives 299 / 3 = 99 segments.
    d = Draw();
    EXPECT_EQ(HandlesFrom(d.images, 20000, 20100).size(), 99u);

    // After it fell: only "Boss : ".
    game->stage.battle.transition = 1;
    d = Draw();
    EXPECT_EQ(d.texts.back().text, "Boss : ");
    EXPECT_TRUE(HandlesFrom(d.images, 20000, 20100).empty());

    // Parasite Lime's second gauge comes from the other table.
    game->stage.battle.transition = 0;
    game->stage.sceneId = 10;
    game->stage.battle.field.bosses.clear();
    game->stage.battle.field.AddBoss(600, 150, 4);
    game->stage.battle.field.bosses.front().firstForm = 0;
    d = Draw();
    // In its final form the gauge comes only from the final table; 50 segments match hp / 12 with
    // 600 hp.
    EXPECT_EQ(HandlesFrom(d.images, 30000, 30100).size(), 50u);
    EXPECT_TRUE(HandlesFrom(d.images, 20000, 20100).empty());
}

}  // namespace
