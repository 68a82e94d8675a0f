#include "shell/Hud.h"

#include <algorithm>

#include "play/Assets.h"
#include "platform/Kit.h"
#include "shell/Game.h"

namespace {

struct StageLabel {
    int32_t sceneId;
    const char* number;
    const char* name;
    int nameX;
};
constexpr StageLabel kStageLabels[] = {
    {1, "Stage 1", "Shoku-do", 640},
    {2, "Stage 2", "Sho-cho", 650},
    {3, "Stage 3", "Kek-kan", 650},
    {10, "Extra Stage", "Chu-su", 675},
};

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

    for (const StageLabel& label : kStageLabels) {
        if (label.sceneId != stage.sceneId) continue;
        DrawTextWithFont(650, 20, label.number, game.white, game.panelFont);
        DrawTextWithFont(label.nameX, 45, label.name, game.white, game.panelFont);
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

    switch (stage.sceneId) {
        case 1:
            DrawTextWithFont(680, 294, "Leraje", game.white, game.panelFont);
            break;
        case 2:
            DrawTextWithFont(680, 294, "Buer", game.white, game.panelFont);
            break;
        case 3:
            DrawTextWithFont(680, 294, "Lime", game.white, game.panelFont);
            break;
        case 10:
            DrawTextWithFont(680, 296, "Parasite Lime", game.white, game.bossNameFont);
            break;
        default:
            return;
    }
    const std::deque<Boss>& bosses = battle.field.bosses;
    if (bosses.empty()) return;
    const BossGauge gauge = BossGaugeFor(stage.sceneId, bosses.front());
    if (gauge.cells != nullptr) DrawGauge(gauge.cells, gauge.segments, game);
}
