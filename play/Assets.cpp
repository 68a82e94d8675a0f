/*
 * Gives every image and sound handle of the game its storage, and pairs each handle with its asset
 * file in two tables. A single-image row points at one int and leaves cells, columns, rows and
 * cell sizes at zero. A sheet row points at an array and says how the file is cut into it. Each
 * sound row points at one int in namespace sound. The table lengths are computed from the tables
 * themselves, so a walk over them needs no other count.
 */
#include "play/Assets.h"

#include "platform/Kit.h"

// With static storage every handle, and every cell of every array, holds zero until something
// writes it through the pointers in kImageAssets. Each array's length equals the cells value of
// its row there, so changing a sheet's length means changing that row too, and the reverse.
int img_player[7];
int img_effect_playerhitted[8];
int img_ameba[5];
int img_cholesterol[8];
int img_poisonous[4];
int img_sugikahun[4];
int img_virus[4];
int img_worm[6];
int img_bullet_ameba;
int img_bullet_cholesterol;
int img_bullet_player;
int img_bullet_poisonous[4];
int img_bullet_virus;
int img_bullet_worm;
int img_bullet_arrow;
int img_bullet_ivy[16];
int img_bullet_magic;
int img_bullet_shadow[6];
int img_bullet_arrow_ex;
int img_bullet_ivy_ex[12];
int img_bullet_meat[3];
int img_item[4];
int img_effect_small[7];
int img_effect_middle[8];
int img_effect_big[16];
int img_clear[6];
int img_health[130];
int img_boss_leraje[10];
int img_boss_buer[24];
int img_boss_lime[40];
int img_boss_parasitelime_stay[6];
int img_boss_parasitelime_ivy[6];
int img_boss_parasitelime_change[24];
int img_boss_parasitelime_ex2[5];
int img_stage_one[2];
int img_stage_two[2];
int img_stage_three_a[2];
int img_stage_extra[2];
int img_stage_one_boss;
int img_stage_two_boss;
int img_stage_three_boss;
int img_stage_extra_boss;
int img_stage_outline;
int img_warning[6];
int img_gameover[6];
int img_health_boss[100];
int img_health_boss_final[100];
int img_title;
int img_CG_one;
int img_CG_two;
int img_CG_three;
int img_CG_four;
int img_SCG_quorin;
int img_SCG_lime;
int img_box;

namespace sound {
// Like the images, these start at zero and get their value through their pointers in kSoundAssets,
// one handle per file.
int boss_clear;
int boss_damaged;
int decide;
int enemy_broken;
int final_broken;
int heal;
int lime_damaged;
int palime_broken;
int palime_damaged;
int shoot;
int boss_comming;
int Quorin;
int Begining_of_Adventure;
int Stage_1;
int Boss_1_2;
int Stage_2;
int Stage_3;
int Boss_3;
int Go_Through_Deeper_Pool;
int Ex_Boss_1;
int Ex_Boss_2;
int The_End_of_Lime;
int Yourselves;
int Lime_on_Stage;

// A nonzero answer from IsSoundPlaying skips the call, so a sound asked for again while it plays
// is not restarted. Battle asks for enemy_broken once per destroyed Zako, and several destroyed
// together do not restart it.
void PlayIfIdle(int handle) {
    if (IsSoundPlaying(handle) == 0) PlaySoundHandle(handle, PLAY_BACKGROUND, 1);
}
}  // namespace sound

// Every sheet row keeps cells equal to columns times rows, and cells is the length of the array it
// points at. img_effect_big is 8 columns by 2 rows of 400 x 400 cells, a 3200 x 800 sheet whose
// cell 9 is column 1 of row 1, counting row by row from the top left. img_health is 1 column by
// 130 rows of 200 x 1, a 200 x 130 strip. img_health_boss is 100 columns of 2 x 36 in one 200 x 36
// row. Paths keep the backslash and the folder spelling exactly as written.
const ImageAsset kImageAssets[] = {
    {"graphics\\img_player.png", img_player, 7, 7, 1, 75, 75},
    {"graphics\\img_effect_playerhitted.png", img_effect_playerhitted, 8, 8, 1, 100, 100},
    {"graphics\\img_ameba.png", img_ameba, 5, 5, 1, 60, 60},
    {"graphics\\img_cholesterol.png", img_cholesterol, 8, 8, 1, 70, 70},
    {"graphics\\img_poisonous.png", img_poisonous, 4, 4, 1, 45, 80},
    {"graphics\\img_sugikahun.png", img_sugikahun, 4, 4, 1, 50, 50},
    {"graphics\\img_virus.png", img_virus, 4, 4, 1, 90, 90},
    {"graphics\\img_worm.png", img_worm, 6, 6, 1, 65, 100},
    {"graphics\\img_bullet_ameba.png", &img_bullet_ameba, 0, 0, 0, 0, 0},
    {"graphics\\img_bullet_cholesterol.png", &img_bullet_cholesterol, 0, 0, 0, 0, 0},
    {"graphics\\img_bullet_player.png", &img_bullet_player, 0, 0, 0, 0, 0},
    {"graphics\\img_bullet_poisonous.png", img_bullet_poisonous, 4, 4, 1, 35, 35},
    {"graphics\\img_bullet_virus.png", &img_bullet_virus, 0, 0, 0, 0, 0},
    {"graphics\\img_bullet_worm.png", &img_bullet_worm, 0, 0, 0, 0, 0},
    {"graphics\\img_bullet_arrow.png", &img_bullet_arrow, 0, 0, 0, 0, 0},
    {"graphics\\img_bullet_ivy.png", img_bullet_ivy, 16, 1, 16, 30, 30},
    {"graphics\\img_bullet_magic.png", &img_bullet_magic, 0, 0, 0, 0, 0},
    {"graphics\\img_bullet_shadow.png", img_bullet_shadow, 6, 6, 1, 500, 500},
    {"graphics\\img_bullet_arrow_ex.png", &img_bullet_arrow_ex, 0, 0, 0, 0, 0},
    {"graphics\\img_bullet_ivy_ex.png", img_bullet_ivy_ex, 12, 1, 12, 40, 40},
    {"graphics\\img_bullet_meat.png", img_bullet_meat, 3, 3, 1, 100, 100},
    {"graphics\\img_item.png", img_item, 4, 4, 1, 45, 45},
    {"graphics\\img_effect_small.png", img_effect_small, 7, 7, 1, 100, 100},
    {"graphics\\img_effect_middle.png", img_effect_middle, 8, 8, 1, 300, 300},
    {"graphics\\img_effect_big.png", img_effect_big, 16, 8, 2, 400, 400},
    {"graphics\\img_clear.png", img_clear, 6, 6, 1, 600, 140},
    {"graphics\\img_health.png", img_health, 130, 1, 130, 200, 1},
    {"graphics\\img_boss_leraje.png", img_boss_leraje, 10, 5, 2, 96, 192},
    {"graphics\\img_boss_buer.png", img_boss_buer, 24, 8, 3, 150, 150},
    {"graphics\\img_boss_lime.png", img_boss_lime, 40, 8, 5, 150, 120},
    {"graphics\\img_boss_parasitelime_stay.png", img_boss_parasitelime_stay, 6, 6, 1, 300, 300},
    {"graphics\\img_boss_parasitelime_ivy.png", img_boss_parasitelime_ivy, 6, 6, 1, 300, 300},
    {"graphics\\img_boss_parasitelime_change.png", img_boss_parasitelime_change, 24, 8, 3, 300, 300},
    {"graphics\\img_boss_parasitelime_ex2.png", img_boss_parasitelime_ex2, 5, 5, 1, 80, 120},
    {"graphics\\img_stage_one.png", img_stage_one, 2, 1, 2, 600, 600},
    {"graphics\\img_stage_two.png", img_stage_two, 2, 1, 2, 600, 600},
    {"graphics\\img_stage_three_a.png", img_stage_three_a, 2, 1, 2, 600, 600},
    {"graphics\\img_stage_extra.png", img_stage_extra, 2, 1, 2, 600, 600},
    {"graphics\\img_stage_one_boss.png", &img_stage_one_boss, 0, 0, 0, 0, 0},
    {"graphics\\img_stage_two_boss.png", &img_stage_two_boss, 0, 0, 0, 0, 0},
    {"graphics\\img_stage_three_boss.png", &img_stage_three_boss, 0, 0, 0, 0, 0},
    {"graphics\\img_stage_extra_boss.png", &img_stage_extra_boss, 0, 0, 0, 0, 0},
    {"graphics\\img_stage_outline.png", &img_stage_outline, 0, 0, 0, 0, 0},
    {"graphics\\img_warning.png", img_warning, 6, 6, 1, 600, 160},
    {"graphics\\img_gameover.png", img_gameover, 6, 6, 1, 600, 160},
    {"graphics\\img_health_boss.png", img_health_boss, 100, 100, 1, 2, 36},
    {"graphics\\img_health_boss_final.png", img_health_boss_final, 100, 100, 1, 2, 36},
    {"graphics\\img_title.png", &img_title, 0, 0, 0, 0, 0},
    {"Graphics\\img_CG_one.png", &img_CG_one, 0, 0, 0, 0, 0},
    {"Graphics\\img_CG_two.png", &img_CG_two, 0, 0, 0, 0, 0},
    {"Graphics\\img_CG_three.png", &img_CG_three, 0, 0, 0, 0, 0},
    {"Graphics\\img_CG_four.png", &img_CG_four, 0, 0, 0, 0, 0},
    {"Graphics\\img_SCG_quorin.png", &img_SCG_quorin, 0, 0, 0, 0, 0},
    {"Graphics\\img_SCG_lime.png", &img_SCG_lime, 0, 0, 0, 0, 0},
    {"Graphics\\img_box.png", &img_box, 0, 0, 0, 0, 0},
};
// The sizeof division is done at compile time over the full definition above, so adding or
// removing a row updates the count. Other files see kImageAssets with no bound and take its length
// from here.
const std::size_t kImageAssetCount = sizeof kImageAssets / sizeof kImageAssets[0];

// One row per sound file, .wav and .ogg alike; each row points at the variable of the same name in
// namespace sound.
const SoundAsset kSoundAssets[] = {
    {"Music\\boss_clear.wav", &sound::boss_clear},
    {"Music\\boss_damaged.wav", &sound::boss_damaged},
    {"Music\\decide.wav", &sound::decide},
    {"Music\\enemy_broken.wav", &sound::enemy_broken},
    {"Music\\final_broken.wav", &sound::final_broken},
    {"Music\\heal.wav", &sound::heal},
    {"Music\\lime_damaged.wav", &sound::lime_damaged},
    {"Music\\palime_broken.wav", &sound::palime_broken},
    {"Music\\palime_damaged.wav", &sound::palime_damaged},
    {"Music\\shoot.wav", &sound::shoot},
    {"Music\\boss_comming.wav", &sound::boss_comming},
    {"Music\\Quorin.ogg", &sound::Quorin},
    {"Music\\Begining_of_Adventure.ogg", &sound::Begining_of_Adventure},
    {"Music\\Stage_1.ogg", &sound::Stage_1},
    {"Music\\Boss_1_2.ogg", &sound::Boss_1_2},
    {"Music\\Stage_2.ogg", &sound::Stage_2},
    {"Music\\Stage_3.ogg", &sound::Stage_3},
    {"Music\\Boss_3.ogg", &sound::Boss_3},
    {"Music\\Go_Through_Deeper_Pool.ogg", &sound::Go_Through_Deeper_Pool},
    {"Music\\Ex_Boss_1.ogg", &sound::Ex_Boss_1},
    {"Music\\Ex_Boss_2.ogg", &sound::Ex_Boss_2},
    {"Music\\The_End_of_Lime.ogg", &sound::The_End_of_Lime},
    {"Music\\Yourselves.ogg", &sound::Yourselves},
    {"Music\\Lime_on_Stage.ogg", &sound::Lime_on_Stage},
};
// Computed the same way as kImageAssetCount.
const std::size_t kSoundAssetCount = sizeof kSoundAssets / sizeof kSoundAssets[0];
