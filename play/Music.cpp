#include "play/Music.h"

#include "play/Assets.h"
#include "platform/Kit.h"

namespace {

// The sounds behind the slots of each group. Slot 4 of the story and boss
// groups has no track, so those tables hold four.
int* const kStorySounds[] = {&sound::Begining_of_Adventure, &sound::The_End_of_Lime,
                             &sound::Yourselves, &sound::Lime_on_Stage};
int* const kStageSounds[] = {&sound::Quorin, &sound::Stage_1, &sound::Stage_2, &sound::Stage_3,
                             &sound::Go_Through_Deeper_Pool};
int* const kBossSounds[] = {&sound::Boss_1_2, &sound::Boss_3, &sound::Ex_Boss_1,
                            &sound::Ex_Boss_2};

constexpr int32_t kGroupSlots = 5;

// Two boss tracks have an intro that the loop must not replay. Their loop
// point is set again before every start, so it holds whatever the file's
// own loop tags say.
int32_t LoopPointMs(const int* handle) {
    if (handle == &sound::Boss_3) return 59790;
    if (handle == &sound::Ex_Boss_1) return 2080;
    return -1;
}

void BringIntoLine(Music& music, uint8_t* flags, int* const* sounds, int32_t tracks) {
    for (music.loopIndex = 0; music.loopIndex < tracks; ++music.loopIndex) {
        const int* handle = sounds[music.loopIndex];
        const bool wanted = flags[music.loopIndex] != 0;
        const bool playing = IsSoundPlaying(*handle) != 0;
        if (wanted && !playing) {
            const int32_t loopMs = LoopPointMs(handle);
            if (loopMs >= 0) SetSoundLoopPoint(loopMs, *handle);
            PlaySoundHandle(*handle, PLAY_LOOP, 1);
        } else if (!wanted && playing) {
            StopSoundHandle(*handle);
        }
    }
}

}  // namespace

void Music::Select(Music& music, int32_t trackIndex, int32_t storyIndex, bool boss) {
    for (int32_t i = 0; i < kGroupSlots; ++i) {
        music.storyTracks[i] = 0;
        music.stageTracks[i] = 0;
        music.bossTracks[i] = 0;
    }

    // Only a slot that really has a track gets its flag; anything else is
    // silence, and never an index past a group or a track table.
    uint8_t* group = nullptr;
    int32_t slot = trackIndex;
    int32_t tracks = 0;
    if (storyIndex >= 0) {
        group = music.storyTracks;
        slot = storyIndex;
        tracks = 4;
    } else if (boss) {
        group = music.bossTracks;
        tracks = 4;
    } else {
        group = music.stageTracks;
        tracks = 5;
    }
    if (slot >= 0 && slot < tracks) group[slot] = 1;

    BringIntoLine(music, music.storyTracks, kStorySounds, 4);
    BringIntoLine(music, music.stageTracks, kStageSounds, 5);
    BringIntoLine(music, music.bossTracks, kBossSounds, 4);
}
