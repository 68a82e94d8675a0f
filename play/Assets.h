// The game's images and sounds: one global handle, or table of handles, per
// asset file, named after the file. They are filled once at start-up and
// only read afterwards; a failed load leaves -1 (every cell of a table).
#pragma once

#include <cstddef>

extern int img_player[7];
extern int img_effect_playerhitted[8];
extern int img_ameba[5];
extern int img_cholesterol[8];
extern int img_poisonous[4];
extern int img_sugikahun[4];
extern int img_virus[4];
extern int img_worm[6];
extern int img_bullet_ameba;
extern int img_bullet_cholesterol;
extern int img_bullet_player;
extern int img_bullet_poisonous[4];
extern int img_bullet_virus;
extern int img_bullet_worm;
extern int img_bullet_arrow;
extern int img_bullet_ivy[16];
extern int img_bullet_magic;
extern int img_bullet_shadow[6];
extern int img_bullet_arrow_ex;
extern int img_bullet_ivy_ex[12];
extern int img_bullet_meat[3];
extern int img_item[4];
extern int img_effect_small[7];
extern int img_effect_middle[8];
extern int img_effect_big[16];
extern int img_clear[6];
extern int img_health[130];
extern int img_boss_leraje[10];
extern int img_boss_buer[24];
extern int img_boss_lime[40];
extern int img_boss_parasitelime_stay[6];
extern int img_boss_parasitelime_ivy[6];
extern int img_boss_parasitelime_change[24];
extern int img_boss_parasitelime_ex2[5];
extern int img_stage_one[2];
extern int img_stage_two[2];
extern int img_stage_three_a[2];
extern int img_stage_extra[2];
extern int img_stage_one_boss;
extern int img_stage_two_boss;
extern int img_stage_three_boss;
extern int img_stage_extra_boss;
extern int img_stage_outline;
extern int img_warning[6];
extern int img_gameover[6];
extern int img_health_boss[100];
extern int img_health_boss_final[100];
extern int img_title;
extern int img_CG_one;
extern int img_CG_two;
extern int img_CG_three;
extern int img_CG_four;
extern int img_SCG_quorin;
extern int img_SCG_lime;
extern int img_box;

// Sounds, named after their files in Music\.
namespace sound {
extern int boss_clear;
extern int boss_damaged;
extern int decide;
extern int enemy_broken;
extern int final_broken;
extern int heal;
extern int lime_damaged;
extern int palime_broken;
extern int palime_damaged;
extern int shoot;
extern int boss_comming;
extern int Quorin;
extern int Begining_of_Adventure;
extern int Stage_1;
extern int Boss_1_2;
extern int Stage_2;
extern int Stage_3;
extern int Boss_3;
extern int Go_Through_Deeper_Pool;
extern int Ex_Boss_1;
extern int Ex_Boss_2;
extern int The_End_of_Lime;
extern int Yourselves;
extern int Lime_on_Stage;

// Starts a sound once in the background, unless it is playing already.
void PlayIfIdle(int handle);
}  // namespace sound

// One image asset. cells 0 means a whole image (one handle); otherwise the
// file is cut into cells of cellW x cellH, row by row from the top left.
struct ImageAsset {
    const char* path;
    int* handles;
    int cells;
    int columns;
    int rows;
    int cellW;
    int cellH;
};

struct SoundAsset {
    const char* path;
    int* handle;
};

// Every asset in loading order.
extern const ImageAsset kImageAssets[];
extern const std::size_t kImageAssetCount;
extern const SoundAsset kSoundAssets[];
extern const std::size_t kSoundAssetCount;
