// The painters of every picture of the game, one function per file, and
// the list that ties them to their file names.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "content/gen/Canvas.h"

namespace gen {

// Lays cells out row by row from the top left, the way the game cuts them.
Image cells(int cols, int rows, int cw, int ch, const std::function<Image(int k)>& cell);

// A common ink for outlines, so every sprite shares one look.
Color ink();
// Rims a layer with that ink and lays it over the picture.
void drawInked(Image& img, Image& layer, float width);

struct Picture {
    const char* file;   // file name inside graphics/
    const char* group;  // generation batch (run in parallel by the build)
    uint32_t seed;      // the seed its scattering starts from
    Image (*make)(uint32_t seed);
};
const std::vector<Picture>& pictures();

// Painters, by file.
Image makePlayer(uint32_t);
Image makePlayerHit(uint32_t);
Image makeAmeba(uint32_t);
Image makeCholesterol(uint32_t);
Image makePoisonous(uint32_t);
Image makeSugikahun(uint32_t);
Image makeVirus(uint32_t);
Image makeWorm(uint32_t);
Image makeBulletAmeba(uint32_t);
Image makeBulletCholesterol(uint32_t);
Image makeBulletPlayer(uint32_t);
Image makeBulletPoisonous(uint32_t);
Image makeBulletVirus(uint32_t);
Image makeBulletWorm(uint32_t);
Image makeBulletArrow(uint32_t);
Image makeBulletIvy(uint32_t);
Image makeBulletMagic(uint32_t);
Image makeBulletShadow(uint32_t);
Image makeBulletArrowEx(uint32_t);
Image makeBulletIvyEx(uint32_t);
Image makeBulletMeat(uint32_t);
Image makeItem(uint32_t);
Image makeEffectSmall(uint32_t);
Image makeEffectMiddle(uint32_t);
Image makeEffectBig(uint32_t);
Image makeClear(uint32_t);
Image makeHealth(uint32_t);
Image makeLeraje(uint32_t);
Image makeBuer(uint32_t);
Image makeLime(uint32_t);
Image makeParasiteStay(uint32_t);
Image makeParasiteIvy(uint32_t);
Image makeParasiteChange(uint32_t);
Image makeParasiteEx2(uint32_t);
Image makeStageOne(uint32_t);
Image makeStageTwo(uint32_t);
Image makeStageThree(uint32_t);
Image makeStageExtra(uint32_t);
Image makeStageOneBoss(uint32_t);
Image makeStageTwoBoss(uint32_t);
Image makeStageThreeBoss(uint32_t);
Image makeStageExtraBoss(uint32_t);
Image makeOutline(uint32_t);
Image makeWarning(uint32_t);
Image makeGameOver(uint32_t);
Image makeHealthBoss(uint32_t);
Image makeHealthBossFinal(uint32_t);
Image makeTitle(uint32_t);
Image makeCgOne(uint32_t);
Image makeCgTwo(uint32_t);
Image makeCgThree(uint32_t);
Image makeCgFour(uint32_t);
Image makeScgQuorin(uint32_t);
Image makeScgLime(uint32_t);
Image makeBox(uint32_t);

}  // namespace gen
