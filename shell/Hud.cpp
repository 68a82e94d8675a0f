#include "shell/Hud.h"

#include <algorithm>

#include "play/Assets.h"
#include "platform/Kit.h"
#include "shell/Game.h"

namespace {

// What the panel names in each stage: its label, and its boss. The long
// name of the extra boss takes a smaller font, two pixels lower.
struct StagePanel {
    int32_t sceneId;
    const char* number;
    const char* name;
    int nameX;
    const char* boss;
    int bossY;
    bool smallBossFont;
};
constexpr StagePanel kStagePanels[] = {
    {1, "Stage 1", "Shoku-do", 640, "Leraje", 294, false},
    {2, "Stage 2", "Sho-cho", 650, "Buer", 294, false},
    {3, "Stage 3", "Kek-kan", 650, "Lime", 294, false},
    {10, "Extra Stage", "Chu-su", 675, "Parasite Lime", 296, true},
};

// Scenes without a stage (0 and 9, before a run's first) have no panel entry.
const StagePanel* PanelOf(int32_t sceneId) {
    for (const StagePanel& panel : kStagePanels)
        if (panel.sceneId == sceneId) return &panel;
    return nullptr;
}

void DrawGauge(const int* cells, int32_t segments, Game& game) {
    for (game.loopIndex = 0; game.loopIndex < segments; ++game.loopIndex) {
        DrawImageAt(604 + 2 * game.loopIndex, 327, cells[game.loopIndex], 1);
    }
}

}  // namespace

BossGauge BossGaugeFor(int32_t sceneId, const Boss& boss) {
    BossGauge gauge;
    gauge.cells = img_health_boss;
    int32_t count = 0;
    switch (sceneId) {
        case 1:
            count = boss.hp / 3;
            break;
        case 2:
            count = boss.hp / 10;
            break;
        case 3:
            count = boss.hp / 20;
            break;
        case 10:
            if (boss.type != 4) return gauge;
            if (boss.firstForm != 0) {
                count = static_cast<int32_t>((static_cast<int64_t>(boss.hp) - 1200) / 28);
            } else {
                gauge.cells = img_health_boss_final;
                count = boss.hp / 12;
            }
            break;
        default:
            return BossGauge{};
    }
    // A boss never has more than its starting hit points, but the tables
    // hold 100 slices and nothing may be read past them.
    gauge.segments = std::clamp(count, 0, 100);
    return gauge;
}

void DrawHud(Game& game) {
    const Stage& stage = game.stage;
    const Battle& battle = stage.battle;

    // Health fills from y 524 upward, one pixel row per point.
    const int32_t health = std::clamp(battle.health, 0, 130);
    for (int32_t b = 0; b < health; ++b) DrawImageAt(600, 524 - b, img_health[129 - b], 1);

    const StagePanel* panel = PanelOf(stage.sceneId);
    if (panel != nullptr) {
        DrawTextWithFont(650, 20, panel->number, game.white, game.panelFont);
        DrawTextWithFont(panel->nameX, 45, panel->name, game.white, game.panelFont);
    }

    DrawTextWithFont(660, 170, "SCORE", game.white, game.panelFont);
    DrawFormattedTextWithFont(680, 210, game.white, game.panelFont, "%d", battle.score);
    DrawTextWithFont(610, 294, "Boss : ", game.white, game.panelFont);

    // Until the boss arrives its gauge stands full; once it has fallen only
    // "Boss : " is left.
    if (stage.bossPending != 0) {
        DrawGauge(img_health_boss, 100, game);
        return;
    }
    if (battle.transition != 0) return;

    if (panel == nullptr) return;
    DrawTextWithFont(680, panel->bossY, panel->boss, game.white,
                     panel->smallBossFont ? game.bossNameFont : game.panelFont);
    const std::deque<Boss>& bosses = battle.field.bosses;
    if (bosses.empty()) return;
    const BossGauge gauge = BossGaugeFor(stage.sceneId, bosses.front());
    if (gauge.cells != nullptr) DrawGauge(gauge.cells, gauge.segments, game);
}
