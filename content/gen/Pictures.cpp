/*
 * Builds every picture the game loads: each entry in the `pictures()` table pairs an output file
 * name with a group, a distinct number from 101 to 155 and the function that paints it. `cells`
 * lays frames out in a sheet, and `ink` is the dark outline colour shared by the painters.
 * `drawInked` outlines a layer in that colour and then composites it.
 */
#include "content/gen/Art.h"

namespace gen {

// Lays out `cols * rows` frames in row-major order, cell k going to column k % cols and row k /
// cols. For example, cols 6, rows 1 and cw 600 give a 3600-pixel-wide sheet with k = 3 at x =
// 1800, y = 0. Each cell is expected to be cw x ch.
Image cells(int cols, int rows, int cw, int ch, const std::function<Image(int k)>& cell) {
    Image out(cols * cw, rows * ch);
    // `cell` is called exactly once per index, in ascending k, so a callback that keeps state sees
    // the frames in order.
    for (int k = 0; k < cols * rows; ++k) out.put(cell(k), (k % cols) * cw, (k / cols) * ch);
    return out;
}

// The near-black violet used for rims and outlines, so every outlined shape shares one edge
// colour.
Color ink() { return rgb(22, 12, 30); }

// Changes `layer` itself: the outline is baked into the caller's layer before it is drawn, so the
// layer keeps the rim afterwards.
void drawInked(Image& img, Image& layer, float width) {
    outline(layer, ink(), width);
    // The layer is composited at the origin, so it must already be positioned in the target's
    // coordinates.
    img.draw(layer, 0, 0);
}

// The static list is built once, on the first call, and the returned reference stays valid for the
// rest of the program. The shadow bullet sits in the "effects" group rather than "sprites".
const std::vector<Picture>& pictures() {
    // Groups split the work so the build can paint them side by side.
    static const std::vector<Picture> list = {
        {"img_player.png", "sprites", 101, makePlayer},
        {"img_effect_playerhitted.png", "sprites", 102, makePlayerHit},
        {"img_ameba.png", "sprites", 103, makeAmeba},
        {"img_cholesterol.png", "sprites", 104, makeCholesterol},
        {"img_poisonous.png", "sprites", 105, makePoisonous},
        {"img_sugikahun.png", "sprites", 106, makeSugikahun},
        {"img_virus.png", "sprites", 107, makeVirus},
        {"img_worm.png", "sprites", 108, makeWorm},
        {"img_bullet_ameba.png", "sprites", 109, makeBulletAmeba},
        {"img_bullet_cholesterol.png", "sprites", 110, makeBulletCholesterol},
        {"img_bullet_player.png", "sprites", 111, makeBulletPlayer},
        {"img_bullet_poisonous.png", "sprites", 112, makeBulletPoisonous},
        {"img_bullet_virus.png", "sprites", 113, makeBulletVirus},
        {"img_bullet_worm.png", "sprites", 114, makeBulletWorm},
        {"img_bullet_arrow.png", "sprites", 115, makeBulletArrow},
        {"img_bullet_ivy.png", "sprites", 116, makeBulletIvy},
        {"img_bullet_magic.png", "sprites", 117, makeBulletMagic},
        {"img_bullet_shadow.png", "effects", 118, makeBulletShadow},
        {"img_bullet_arrow_ex.png", "sprites", 119, makeBulletArrowEx},
        {"img_bullet_ivy_ex.png", "sprites", 120, makeBulletIvyEx},
        {"img_bullet_meat.png", "sprites", 121, makeBulletMeat},
        {"img_item.png", "sprites", 122, makeItem},
        {"img_effect_small.png", "effects", 123, makeEffectSmall},
        {"img_effect_middle.png", "effects", 124, makeEffectMiddle},
        {"img_effect_big.png", "effects", 125, makeEffectBig},
        {"img_clear.png", "banners", 126, makeClear},
        {"img_health.png", "banners", 127, makeHealth},
        {"img_boss_leraje.png", "bosses", 128, makeLeraje},
        {"img_boss_buer.png", "bosses", 129, makeBuer},
        {"img_boss_lime.png", "bosses", 130, makeLime},
        {"img_boss_parasitelime_stay.png", "parasite", 131, makeParasiteStay},
        {"img_boss_parasitelime_ivy.png", "parasite", 132, makeParasiteIvy},
        {"img_boss_parasitelime_change.png", "parasite", 133, makeParasiteChange},
        {"img_boss_parasitelime_ex2.png", "parasite", 134, makeParasiteEx2},
        {"img_stage_one.png", "stages", 135, makeStageOne},
        {"img_stage_two.png", "stages", 136, makeStageTwo},
        {"img_stage_three_a.png", "stages", 137, makeStageThree},
        {"img_stage_extra.png", "stages", 138, makeStageExtra},
        {"img_stage_one_boss.png", "backdrops", 139, makeStageOneBoss},
        {"img_stage_two_boss.png", "backdrops", 140, makeStageTwoBoss},
        {"img_stage_three_boss.png", "backdrops", 141, makeStageThreeBoss},
        {"img_stage_extra_boss.png", "backdrops", 142, makeStageExtraBoss},
        {"img_stage_outline.png", "banners", 143, makeOutline},
        {"img_warning.png", "banners", 144, makeWarning},
        {"img_gameover.png", "banners", 145, makeGameOver},
        {"img_health_boss.png", "banners", 146, makeHealthBoss},
        {"img_health_boss_final.png", "banners", 147, makeHealthBossFinal},
        {"img_title.png", "story", 148, makeTitle},
        {"img_CG_one.png", "story", 149, makeCgOne},
        {"img_CG_two.png", "story", 150, makeCgTwo},
        {"img_CG_three.png", "story", 151, makeCgThree},
        {"img_CG_four.png", "story", 152, makeCgFour},
        {"img_SCG_quorin.png", "story", 153, makeScgQuorin},
        {"img_SCG_lime.png", "story", 154, makeScgLime},
        {"img_box.png", "story", 155, makeBox},
    };
    return list;
}

}  // namespace gen
