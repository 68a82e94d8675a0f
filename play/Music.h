// The background-music selector. The game plays at most one of its thirteen
// looped tracks at a time; callers name the track that should be playing
// now (or none) in every pass their condition holds, and Select brings the
// sound system into line without ever restarting the track that plays.
#pragma once

#include <cstdint>

struct Music {
    // Slot counter of Select's walks; carries nothing between calls.
    int32_t loopIndex = 0;
    // Slot 0..3: Begining_of_Adventure, The_End_of_Lime, Yourselves,
    // Lime_on_Stage; slot 4 has no track.
    uint8_t storyTracks[5] = {0, 0, 0, 0, 0};
    // Slot 0..4: Quorin (the title track), Stage_1, Stage_2, Stage_3,
    // Go_Through_Deeper_Pool.
    uint8_t stageTracks[5] = {1, 0, 0, 0, 0};
    // Slot 0..3: Boss_1_2, Boss_3, Ex_Boss_1, Ex_Boss_2; slot 4 has no track.
    uint8_t bossTracks[5] = {0, 0, 0, 0, 0};

    // storyIndex >= 0 picks a story slot; otherwise trackIndex picks a boss
    // slot (boss true) or a stage slot. A slot outside 0..4, or one without
    // a track, means silence: every track stops. Callers pass 6 for that.
    static void Select(Music& music, int32_t trackIndex, int32_t storyIndex, bool boss);
};
