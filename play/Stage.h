// The stage controller: it passes from stage to stage, releases the small
// enemies when the stage script says so, runs the boss approach (warning,
// then the boss and its music), drives one battle frame per game frame and
// draws the stage around the battle.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>

#include "play/Battle.h"
#include "play/Music.h"

struct Stage {
    // The boss approach, as values of bossCountdown: the warning picture
    // shows from kWarningShows on, its sound starts at kWarningSounds, and
    // the boss arrives at kBossArrives. The story before a run's last boss
    // holds the stage while the countdown reads kBossStoryHolds, the
    // warning's last frame.
    static constexpr int32_t kWarningShows = 30;
    static constexpr int32_t kWarningSounds = 31;
    static constexpr int32_t kBossArrives = 210;
    static constexpr int32_t kBossStoryHolds = kBossArrives - 1;

    Stage();
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // One game frame of the stage.
    void Update();
    // Passes to the next scene: 0 -> 1 -> 2 -> 3, 9 -> 10.
    void Next();
    // Releases the script's enemies for this frame, or steps the approach.
    void Spawn();
    // One step of the boss approach: countdown, warning, arrival.
    void ApproachBoss();
    // Backdrop, battle, outline and health gauge.
    void Draw();
    void DrawBackground(int32_t scene);
    // Flags every bullet, Zako and item dead; bosses and effects stay.
    void ClearWorld();
    // Places the heroine and reads the script of the current scene.
    void Load();

    int32_t loopIndex = 0;       // walk index; carries nothing between calls
    int32_t scroll = 0;          // stageFrame mod 1200 after each frame body
    uint8_t bossPending = 1;     // 1 until the stage's boss has arrived
    int32_t bossCountdown = 0;   // 0 idle, 1..kBossArrives during the approach
    Battle battle;
    Music music;
    std::FILE* stageFile = nullptr;    // open only while Load reads
    int32_t readBuffer[3] = {0, 0, 0};  // delay, x, kind of the last line read
    std::deque<int32_t> spawnTime;  // release frame of each script line
    std::deque<int32_t> spawnX;
    std::deque<int32_t> spawnKind;
    int32_t sceneId = 0;     // 1, 2, 3, 10 in play; 0 and 9 before a run's first stage
    int32_t stageFrame = 0;  // frame bodies since the stage began

private:
    // Item value, release or approach, battle frame, stage clock.
    void FrameBody();
};
