// The game's sound effects and music, each rendered into a wave.
#pragma once

#include <string>
#include <vector>

#include "content/gen/Audio.h"
#include "content/gen/Canvas.h"

namespace gen {

Wave sfxBossClear();
Wave sfxBossDamaged();
Wave sfxDecide();
Wave sfxEnemyBroken();
Wave sfxFinalBroken();
Wave sfxHeal();
Wave sfxLimeDamaged();
Wave sfxPalimeBroken();
Wave sfxPalimeDamaged();
Wave sfxShoot();
Wave sfxBossComming();

struct Effect {
    const char* file;  // inside Music/
    Wave (*make)();
};
const std::vector<Effect>& effects();

// Music: rendered by name ("Stage_1" etc.) in two channels; loopStart is
// where the loop body begins, in samples (0 for a whole-file loop).
struct Track {
    Wave wave;   // left
    Wave right;
    size_t loopStart = 0;
};
Track renderTrack(const std::string& name);
const std::vector<std::string>& trackNames();

}  // namespace gen
