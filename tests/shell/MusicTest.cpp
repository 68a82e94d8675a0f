// The music selector against the kit's recorded sound calls. Every track is
// a short silent WAV here, so that "playing" is real.
#include "play/Music.h"

#include <map>

#include "play/Assets.h"
#include "tests/shell/Support.h"

using namespace shelltest;

namespace {

// Holds the address of the global handle, so a load writes the same variable that the selector
// reads.
struct Track {
    const char* name;
    int* handle;
};
// The order Select walks them in: story 0..3, stage 0..4, boss 0..3.
const Track kTracks[13] = {
    {"Begining_of_Adventure", &sound::Begining_of_Adventure},
    {"The_End_of_Lime", &sound::The_End_of_Lime},
    {"Yourselves", &sound::Yourselves},
    {"Lime_on_Stage", &sound::Lime_on_Stage},
    {"Quorin", &sound::Quorin},
    {"Stage_1", &sound::Stage_1},
    {"Stage_2", &sound::Stage_2},
    {"Stage_3", &sound::Stage_3},
    {"Go_Through_Deeper_Pool", &sound::Go_Through_Deeper_Pool},
    {"Boss_1_2", &sound::Boss_1_2},
    {"Boss_3", &sound::Boss_3},
    {"Ex_Boss_1", &sound::Ex_Boss_1},
    {"Ex_Boss_2", &sound::Ex_Boss_2},
};

class MusicTest : public HeadlessGame {
protected:
    // Each track gets its own load of one silent WAV, so every handle is a separate sound that can
    // really play.
    void SetUp() override {
        HeadlessGame::SetUp();
        const std::string wav = WriteSilentWav(TempDir() + "music_track.wav", 3);
        for (const Track& t : kTracks) {
            *t.handle = LoadSoundFile(wav.c_str(), 3);
            ASSERT_GE(*t.handle, 0) << t.name;
        }
    }
    // Records the kit calls made by one selection on the fixture's own Music.
    std::vector<headless::KitCall> Select(int32_t track, int32_t story, bool boss) {
        return Record([&] { Music::Select(music, track, story, boss); });
    }
    // The one track that plays, or "" for none; fails if more than one does.
    std::string Playing() {
        std::string name;
        for (const Track& t : kTracks) {
            if (IsSoundPlaying(*t.handle) == 0) continue;
            EXPECT_TRUE(name.empty()) << name << " and " << t.name << " both play";
            name = t.name;
        }
        return name;
    }
    // Maps a handle back to its track name, or "?" when it is not a track handle.
    static std::string NameOf(int64_t handle) {
        for (const Track& t : kTracks)
            if (*t.handle == handle) return t.name;
        return "?";
    }
    // Sums the three groups of five flags; a flag marks the slot that was last chosen.
    int FlagsSet() const {
        int n = 0;
        for (int i = 0; i < 5; ++i)
            n += music.storyTracks[i] + music.stageTracks[i] + music.bossTracks[i];
        return n;
    }
    Music music;
};

// A new selector marks stage slot 0, the title track, and nothing else.
TEST_F(MusicTest, StartsWithOnlyTheTitleFlag) {
    const Music fresh;
    EXPECT_EQ(fresh.stageTracks[0], 1);
    int flags = 0;
    for (int i = 0; i < 5; ++i) flags += fresh.storyTracks[i] + fresh.stageTracks[i] + fresh.bossTracks[i];
    EXPECT_EQ(flags, 1);
}

// A story index of 0..3 wins over everything; otherwise `boss` chooses the boss group and `track`
// the slot, with stage slot 0 as the title track. A slot without a track, or out of range, gives
// silence and clears every flag.
TEST_F(MusicTest, EachCallPicksItsTrackOrSilence) {
    struct Case {
        int32_t track, story;
        bool boss;
        const char* plays;  // "" for silence
    };
    const Case cases[] = {
        {0, -1, false, "Quorin"},
        {1, 0, false, "Begining_of_Adventure"},
        {1, 1, false, "The_End_of_Lime"},
        {1, 2, false, "Yourselves"},
        {1, 3, false, "Lime_on_Stage"},
        {1, 4, false, ""},  // the story group's slot 4 has no track
        {1, 6, false, ""},
        {6, 6, false, ""},
        {1, -1, false, "Stage_1"},
        {2, -1, false, "Stage_2"},
        {3, -1, false, "Stage_3"},
        {4, -1, false, "Go_Through_Deeper_Pool"},
        {5, -1, false, ""},
        {6, -1, false, ""},
        {-1, -1, false, ""},
        {0, -1, true, "Boss_1_2"},
        {1, -1, true, "Boss_3"},
        {2, -1, true, "Ex_Boss_1"},
        {3, -1, true, "Ex_Boss_2"},
        {4, -1, true, ""},  // nor has the boss group's
        {6, -1, true, ""},
        {0, 3, true, "Lime_on_Stage"},  // a story slot wins over boss and track
        {INT32_MAX, INT32_MIN, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.track) + "," + std::to_string(c.story) + "," +
                     std::to_string(c.boss));
        const auto calls = Select(c.track, c.story, c.boss);
        EXPECT_EQ(Playing(), c.plays);
        EXPECT_EQ(FlagsSet(), *c.plays ? 1 : 0);
        // Thirteen questions, one per track, in the walk order.
        const auto asked = CallsOf(calls, "IsSoundPlaying");
        ASSERT_EQ(asked.size(), 13u);
        for (size_t i = 0; i < 13; ++i) EXPECT_EQ(asked[i].args[0], *kTracks[i].handle);
        // A call starts at most one track.
        EXPECT_LE(CallsOf(calls, "PlaySoundHandle").size(), 1u);
    }
}

// The first call starts Stage_1; each later call finds it playing and neither stops nor starts it,
// while FlipScreen lets time pass.
TEST_F(MusicTest, TheTrackThatPlaysIsNeverRestarted) {
    Select(1, -1, false);
    for (int pass = 0; pass < 30; ++pass) {
        const auto calls = Select(1, -1, false);
        EXPECT_TRUE(CallsOf(calls, "PlaySoundHandle").empty());
        EXPECT_TRUE(CallsOf(calls, "StopSoundHandle").empty());
        FlipScreen();
    }
    EXPECT_EQ(Playing(), "Stage_1");
}

// The switch happens in one call: a single stop of the old track, then a single looping start of
// the new one from its beginning.
TEST_F(MusicTest, SwitchingStopsTheOldTrackAndStartsTheNewOneInOneCall) {
    Select(0, -1, false);
    const auto calls = Select(0, -1, true);
    const auto stops = CallsOf(calls, "StopSoundHandle");
    const auto plays = CallsOf(calls, "PlaySoundHandle");
    ASSERT_EQ(stops.size(), 1u);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(NameOf(stops[0].args[0]), "Quorin");
    EXPECT_EQ(NameOf(plays[0].args[0]), "Boss_1_2");
    EXPECT_EQ(plays[0].args[1], PLAY_LOOP);
    EXPECT_EQ(plays[0].args[2], 1);  // from the top
}

// Boss slots 1 and 2 get loop points of 59790 and 2080, set just before each start; Select(6, 6,
// false) silences everything first, so every round starts afresh. kTracks[9 + slot] is that slot's
// handle.
TEST_F(MusicTest, TwoBossTracksGetTheirLoopPointBeforeEveryStart) {
    const std::pair<int32_t, int64_t> cases[] = {{1, 59790}, {2, 2080}};
    for (const auto& [slot, ms] : cases) {
        SCOPED_TRACE(slot);
        for (int round = 0; round < 2; ++round) {
            Select(6, 6, false);
            const auto calls = Select(slot, -1, true);
            std::vector<std::string> ops;
            for (const auto& c : calls)
                if (c.op != "IsSoundPlaying") ops.push_back(c.op);
            EXPECT_EQ(ops, (std::vector<std::string>{"SetSoundLoopPoint", "PlaySoundHandle"}));
            const auto loop = CallsOf(calls, "SetSoundLoopPoint");
            ASSERT_EQ(loop.size(), 1u);
            EXPECT_EQ(loop[0].args, (std::vector<int64_t>{ms, *kTracks[9 + slot].handle}));
        }
        // Playing on, it is left alone.
        EXPECT_TRUE(CallsOf(Select(slot, -1, true), "SetSoundLoopPoint").empty());
    }
    // No other track gets one.
    for (int32_t slot : {0, 3}) {
        Select(6, 6, false);
        EXPECT_TRUE(CallsOf(Select(slot, -1, true), "SetSoundLoopPoint").empty());
    }
}

// After 40 frames Boss_1_2 has moved on; a story track stops it, and selecting it again restarts
// it at position 0.
TEST_F(MusicTest, ABossTrackStoppedAndSelectedAgainStartsFromTheTop) {
    Select(0, -1, true);
    for (int i = 0; i < 40; ++i) FlipScreen();
    EXPECT_GT(headless::SoundPosition(sound::Boss_1_2), 0);
    Select(1, 0, false);
    const auto plays = CallsOf(Select(0, -1, true), "PlaySoundHandle");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].args[2], 1);
    EXPECT_EQ(headless::SoundPosition(sound::Boss_1_2), 0);
}

// Boss_3 set to −1 never reports playing, so each call tries it again with a loop point and a
// start that do nothing; the other boss tracks still play.
TEST_F(MusicTest, ATrackThatFailedToLoadIsAskedForInVainAndTheOthersStillFollow) {
    Select(1, -1, false);
    sound::Boss_3 = -1;
    for (int pass = 0; pass < 3; ++pass) {
        const auto calls = Select(1, -1, true);
        // Its loop point and start go to the invalid handle and do nothing.
        const auto loop = CallsOf(calls, "SetSoundLoopPoint");
        ASSERT_EQ(loop.size(), 1u);
        EXPECT_EQ(loop[0].args[1], -1);
        EXPECT_EQ(Playing(), "");
        EXPECT_EQ(IsSoundPlaying(-1), 0);
    }
    Select(2, -1, true);
    EXPECT_EQ(Playing(), "Ex_Boss_1");
}

}  // namespace
