#include "play/Stage.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "play/Assets.h"
#include "play/ScriptScanner.h"
#include "platform/Kit.h"

namespace {

constexpr int32_t kScrollLoop = 1200;

// Script x values are not corrected, but nothing past a billion pixels can
// ever be seen or reached; holding them there keeps every later sum of an
// enemy's motion inside 32 bits.
constexpr int32_t kFarX = 1 << 30;

constexpr int32_t kSilence = 6;

struct StageLook {
    int* background;  // two cells
    int backdrop;
};

// Scenes 0 and 9 (just before a run's first stage) have no look at all.
bool LookOf(int32_t scene, StageLook& look) {
    switch (scene) {
        case 1: look = {img_stage_one, img_stage_one_boss}; return true;
        case 2: look = {img_stage_two, img_stage_two_boss}; return true;
        case 3: look = {img_stage_three_a, img_stage_three_boss}; return true;
        case 10: look = {img_stage_extra, img_stage_extra_boss}; return true;
        default: return false;
    }
}

int32_t ClampX(int32_t x) { return std::clamp(x, -kFarX, kFarX); }

// The script of a scene, or nullptr for the scenes that have none.
const char* ScriptPath(int32_t scene) {
    switch (scene) {
        case 1: return "Setfile\\Stage_One.txt";
        case 2: return "Setfile\\Stage_Two.txt";
        case 3: return "Setfile\\Stage_Three.txt";
        case 10: return "Setfile\\Stage_Extra.txt";
        default: return nullptr;
    }
}

}  // namespace

Stage::Stage() = default;
Stage::~Stage() = default;

void Stage::Update() {
    if (battle.transition) {
        if (!battle.effects.empty()) {
            // The stage is over (or a run is waiting for the last game's
            // explosions): the world moves on without music until they end.
            if (battle.effects.front().frame != 0) Music::Select(music, kSilence, kSilence, false);
            if (battle.health == 0) return;
            FrameBody();
            return;
        }
        Next();
        return;
    }
    if (battle.health != 0) FrameBody();
    if (sceneId == 10 && !battle.field.bosses.empty()) {
        const Boss& boss = battle.field.bosses.front();
        if (boss.hp <= 1200 && boss.firstForm == 0) Music::Select(music, 3, -1, true);
    }
}

void Stage::FrameBody() {
    battle.zakoItemValue = sceneId == 1 ? 25 : 15;
    Spawn();
    battle.battleActive = (bossCountdown == 0 && !battle.transition) ? 1 : 0;
    battle.Update();
    // An endless boss fight would run this past the 32-bit range; the
    // count stops at the top instead, and with it the scroll.
    play::IncSat(stageFrame);
    scroll = stageFrame % kScrollLoop;
}

void Stage::Next() {
    spawnTime.clear();
    spawnX.clear();
    spawnKind.clear();
    ClearWorld();
    sceneId += 1;
    Load();
    stageFrame = 0;
    battle.transition = 0;
    battle.health = 130;
    bossPending = 1;
}

void Stage::Spawn() {
    if (stageFrame == 1) Music::Select(music, sceneId == 10 ? 4 : sceneId, -1, false);

    // Once the stage clock has stopped at the top of its range it no longer
    // passes any frame, so nothing is released there again and again.
    const bool clockRuns = stageFrame < std::numeric_limits<int32_t>::max();
    for (std::size_t i = 0; clockRuns && i < spawnTime.size(); ++i) {
        if (spawnTime[i] == stageFrame) battle.field.AddZako(spawnX[i], 0, 15, 20, spawnKind[i]);
    }

    // A stage without lines (its script could not be opened) has nothing
    // left to release, so its approach begins as soon as the field is clear.
    const bool releasePending = !spawnTime.empty() && stageFrame <= spawnTime.back();
    if (!releasePending && bossPending && battle.field.zakos.empty()) {
        ClearWorld();
        ApproachBoss();
    }
}

void Stage::ApproachBoss() {
    if (bossCountdown == kBossArrives) {
        if (sceneId < 3) {
            Music::Select(music, 0, -1, true);
        } else if (sceneId == 3) {
            Music::Select(music, 1, -1, true);
        } else if (sceneId == 10) {
            Music::Select(music, 2, -1, true);
        }
        switch (sceneId) {
            case 1: battle.field.AddBoss(300, 48, 1); break;
            case 2: battle.field.AddBoss(1000, 75, 2); break;
            case 3: battle.field.AddBoss(2000, 75, 3); break;
            case 10: battle.field.AddBoss(4000, 150, 4); break;
            default: break;
        }
        if (sceneId == 3 || sceneId == 10) battle.health = 130;
        bossPending = 0;
        bossCountdown = 0;
        return;
    }
    if (bossCountdown == kWarningSounds) {
        Music::Select(music, kSilence, kSilence, false);
        if (!IsSoundPlaying(sound::boss_comming)) {
            SetSoundVolume(153, sound::boss_comming);
            PlaySoundHandle(sound::boss_comming, PLAY_BACKGROUND, 1);
        }
    }
    bossCountdown += 1;
}

void Stage::Draw() {
    StageLook look{};
    const bool hasLook = LookOf(sceneId, look);
    if (bossPending && bossCountdown < kWarningShows) {
        DrawBackground(sceneId);
    } else if (bossCountdown != 0) {
        // Six cells of ten frames each, three times over. Only the approach
        // itself (30 and up) ever gets here; any other count draws nothing
        // rather than a cell that does not exist.
        const int32_t cell = ((bossCountdown - kWarningShows) % 60) / 10;
        if (cell >= 0 && cell < 6) DrawImageAt(0, 100, img_warning[cell], 1);
    } else if (hasLook) {
        DrawImageAt(0, 0, look.backdrop, 1);
    }

    if (battle.health != 0 && bossCountdown < kWarningShows) battle.Draw();

    DrawImageAt(0, 0, img_stage_outline, 1);

    // The gauge is the bottom rows of the 130-row picture, standing on y 524.
    const int32_t rows = std::clamp<int32_t>(battle.health, 0, 130);
    for (int32_t i = 0; i < rows; ++i) DrawImageAt(600, 524 - i, img_health[129 - i], 1);
}

void Stage::DrawBackground(int32_t scene) {
    StageLook look{};
    if (!LookOf(scene, look)) return;
    // Two 600-pixel cells make a loop 1200 pixels tall, cell 0 above cell 1.
    const int32_t t = scroll;
    DrawImageAt(0, t - 600, look.background[0], 1);
    DrawImageAt(0, t <= 600 ? t : t - kScrollLoop, look.background[1], 1);
}

void Stage::ClearWorld() {
    for (Bullet& bullet : battle.field.bullets) bullet.dead = 1;
    for (Zako& zako : battle.field.zakos) zako.dead = 1;
    for (Item& item : battle.field.items) item.dead = 1;
}

void Stage::Load() {
    Player& heroine = battle.field.player;
    heroine.x = 300;
    heroine.y = 500;
    heroine.r = 17;

    const char* path = ScriptPath(sceneId);
    stageFile = path != nullptr ? OpenTextStream(path) : nullptr;
    if (stageFile == nullptr) {
        PrintToScreenLog("error!");
        return;
    }

    const ScanTarget targets[3] = {{&readBuffer[0]}, {&readBuffer[1]}, {&readBuffer[2]}};
    while (!ScriptAtEnd(stageFile)) {
        const int filled = ScanScript(stageFile, "%d, %d, %d\n", targets, 3);
        // Whatever the read reached is appended, the rest as it was left.
        spawnTime.push_back(readBuffer[0]);
        spawnX.push_back(ClampX(readBuffer[1]));
        spawnKind.push_back(readBuffer[2]);
        // A line that is not three numbers would be met again by every
        // later read without a byte being taken: it ends the script.
        if (filled < 3 && !ScriptAtEnd(stageFile)) break;
    }
    std::fclose(stageFile);
    stageFile = nullptr;

    // Delays become release frames. The running sum is kept wide so that
    // huge delays cannot wrap; each release frame is held at the 32-bit
    // range, where a frame that large simply never comes.
    // (The bound on the sum itself is only there so that no file, however
    // long, can overflow it.)
    constexpr int64_t kWide = int64_t{1} << 62;
    int64_t sum = 0;
    for (int32_t& time : spawnTime) {
        sum = std::clamp<int64_t>(sum + time, -kWide, kWide);
        time = play::ClampToInt(sum);
    }
}
