// Sound play state under the frame-driven audio clock of headless mode:
// 44100 Hz, 735 sample frames per FlipScreen.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/Headless.h"
#include "platform/Kit.h"
#include "platform/kit/Mixer.h"
#include "tests/kit/KitFixtures.h"
#include "tools/packer/Packer.h"

using namespace kittest;

namespace {

// 44100 Hz divided by 60 flips a second gives 735 sample frames mixed per FlipScreen.
constexpr int kPerFrame = 735;

// Flips until the sound stops playing; the number of flips, or -1.
int FlipsUntilSilent(int sound, int limit) {
    // Counting starts at 1, so the result includes the flip after which the sound was found
    // silent.
    for (int i = 1; i <= limit; ++i) {
        FlipScreen();
        if (!IsSoundPlaying(sound)) return i;
    }
    return -1;
}

TEST(KitSound, OneShotPlaysFromTheReturnOfPlayUntilItsLastSampleIsMixed) {
    ScratchDir dir;
    dir.MakeDir("Music");
    WriteWav(dir.path() + "/Music/shot.wav", 44100, 1, 10 * kPerFrame + 1);
    WriteOgg(dir.path() + "/Music/track.ogg", 44100, 2, 10 * kPerFrame + 1);
    HeadlessKit kit;
    // The names differ from the files on disk in case and use backslashes, so each load has to
    // resolve both.
    for (const char* name : {"music\\Shot.wav", "Music\\track.ogg"}) {
        int sound = LoadSoundFile(name, 3);
        ASSERT_NE(sound, -1) << name;
        EXPECT_EQ(IsSoundPlaying(sound), 0) << name;
        PlaySoundHandle(sound, PLAY_BACKGROUND, 1);
        // A play counts as playing as soon as PlaySoundHandle returns, before any flip has mixed a
        // sample.
        EXPECT_EQ(IsSoundPlaying(sound), 1) << name << ": playing before any mixing";
        // 7351 frames need 11 passes of 735.
        EXPECT_EQ(FlipsUntilSilent(sound, 50), 11) << name;
        // Played again it starts from the top and lasts as long.
        PlaySoundHandle(sound, PLAY_BACKGROUND, 1);
        FlipScreen();
        // After one flip of the replay, 7351 - 735 = 6616 frames are left. Nine more flips mix
        // 6615, so the tenth mixes the last one.
        EXPECT_EQ(headless::SoundPosition(sound), kPerFrame) << name;
        EXPECT_EQ(FlipsUntilSilent(sound, 50), 10) << name;
    }
}

// Read from an archive member (compressed, so read through the decoder) a
// sound is the same as its loose file.
TEST(KitSound, SoundsPackedInAnArchiveLoadAndLastAsTheirLooseFilesDo) {
    ScratchDir dir;
    dir.MakeDir("Music");
    WriteWav(dir.path() + "/Music/shot.wav", 44100, 1, 10 * kPerFrame + 1);
    WriteOgg(dir.path() + "/Music/track.ogg", 44100, 2, 10 * kPerFrame + 1);
    Packer::Options options;
    options.forceCompress = true;
    std::string error;
    // forceCompress makes each member go through the decoder. With the loose folder deleted on the
    // next line, the sounds can only come from Music.dxa.
    ASSERT_TRUE(Packer::PackFolder(dir.path() + "/Music", dir.path() + "/Music.dxa", options, &error)) << error;
    std::filesystem::remove_all(dir.path() + "/Music");
    HeadlessKit kit(true);
    for (const char* name : {"Music\\shot.wav", "Music\\track.ogg"}) {
        int sound = LoadSoundFile(name, 3);
        ASSERT_NE(sound, -1) << name << "\n" << dir.Log();
        PlaySoundHandle(sound, PLAY_BACKGROUND, 1);
        // The same 7351 frames, so the count of 11 flips is the same as for the loose files.
        EXPECT_EQ(FlipsUntilSilent(sound, 50), 11) << name;
    }
}

TEST(KitSound, StopEndsAtOnceAndTheNextPlayStartsFromTheTop) {
    ScratchDir dir;
    WriteOgg(dir.path() + "/long.ogg", 44100, 2, 44100 * 3);
    HeadlessKit kit;
    int sound = LoadSoundFile("long.ogg", 3);
    ASSERT_NE(sound, -1);
    PlaySoundHandle(sound, PLAY_LOOP, 1);
    for (int i = 0; i < 5; ++i) FlipScreen();
    // The sound is three seconds long, so five flips (3675 frames) stay well inside it and no loop
    // has yet happened.
    EXPECT_EQ(headless::SoundPosition(sound), 5 * kPerFrame);
    StopSoundHandle(sound);
    EXPECT_EQ(IsSoundPlaying(sound), 0);
    FlipScreen();
    EXPECT_EQ(IsSoundPlaying(sound), 0);
    PlaySoundHandle(sound, PLAY_LOOP, 1);
    FlipScreen();
    // The replay starts at frame 0, so one flip puts it at 735 and not at 3675 + 735.
    EXPECT_EQ(headless::SoundPosition(sound), kPerFrame);
}

TEST(KitSound, AFailedOrUnknownSoundNeverPlaysAndEveryCallOnItIsANoOp) {
    ScratchDir dir;
    WriteFile(dir.path() + "/junk.wav", {'R', 'I', 'F', 'F', 1, 0, 0, 0, 'W', 'A', 'V', 'E'});
    WriteFile(dir.path() + "/junk.ogg", {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0});
    WriteFile(dir.path() + "/text.wav", {'h', 'i'});
    WriteOgg(dir.path() + "/cut.ogg", 44100, 1, 44100);
    auto cut = ReadFile(dir.path() + "/cut.ogg");
    WriteFile(dir.path() + "/cut.ogg", std::vector<uint8_t>(cut.begin(), cut.begin() + 200));
    HeadlessKit kit;
    // No load in this test succeeds, so handles 0 and 1 name nothing, just as -1 and 12345 do. The
    // five -1 results from the failed loads are added to the list below.
    std::vector<int> handles = {-1, 0, 1, 12345};
    for (const char* name : {"missing.wav", "junk.wav", "junk.ogg", "text.wav", "cut.ogg"}) {
        int h = LoadSoundFile(name, 3);
        EXPECT_EQ(h, -1) << name;
        // Each failure writes the file's name to the log.
        EXPECT_NE(dir.Log().find(name), std::string::npos) << name;
        handles.push_back(h);
    }
    for (int h : handles) {
        EXPECT_EQ(PlaySoundHandle(h, PLAY_LOOP, 1), -1);
        EXPECT_EQ(SetSoundVolume(100, h), -1);
        EXPECT_EQ(SetSoundLoopPoint(100, h), -1);
        EXPECT_EQ(StopSoundHandle(h), -1);
        FlipScreen();
        // Flipping between the calls shows that nothing starts later either.
        EXPECT_EQ(IsSoundPlaying(h), 0);
    }
}

TEST(KitSound, TruncatedDataPlaysAsFarAsItGoes) {
    ScratchDir dir;
    WriteWav(dir.path() + "/cut.wav", 44100, 2, 3000);
    auto bytes = ReadFile(dir.path() + "/cut.wav");
    // Assuming a 44-byte header and 4 bytes per 16-bit stereo frame. 1000 frames is more than one
    // flip's 735 and fewer than two flips' 1470, so the sound stops on the second flip and the
    // partial frame is ignored.
    bytes.resize(44 + 1000 * 4 + 3);  // 1000 whole frames and a partial one
    WriteFile(dir.path() + "/cut.wav", bytes);
    HeadlessKit kit;
    int sound = LoadSoundFile("cut.wav", 3);
    ASSERT_NE(sound, -1);
    PlaySoundHandle(sound, PLAY_BACKGROUND, 1);
    EXPECT_EQ(FlipsUntilSilent(sound, 10), 2);
}

// Loops: a loop range [start, end) and where the play is after n passes.
int64_t ExpectedLoopPosition(int64_t start, int64_t end, int64_t mixed) {
    // Before end the position equals the frames mixed. After that it wraps into [start, end). For
    // example, start 3000, end 8000 and 8820 mixed give 3000 + 5820 % 5000 = 3820.
    return mixed < end ? mixed : start + (mixed - start) % (end - start);
}

// One loop-point source setup. comments are Ogg comment tags, sideFile is the text of a
// "_loop.txt" file next to the sound, and start and end are in sample frames.
struct LoopCase {
    const char* what;
    bool ogg;
    std::vector<std::string> comments;
    std::string sideFile;  // empty: none
    int explicitMs;        // -1: none
    int64_t start, end;    // expected range
};

TEST(KitSound, LoopedPlaysReturnToTheLoopPointOfTheStrongestSource) {
    const int64_t total = 20000;
    // A later source beats an earlier one: an explicit millisecond point beats the side file,
    // which beats the comments, which beat the whole track. Milliseconds become frames at 44100 Hz
    // (100 ms is 4410, 200 ms is 8820). Tag keys match in any case, spaces around '=' and blank or
    // junk lines are allowed, and a start with no length loops to the end. A point past the end
    // (100000 ms), or a range past it (19000 + 5000 > 20000), falls back to the whole track.
    const LoopCase cases[] = {
        {"whole track", true, {}, "", -1, 0, total},
        {"ogg comments", true, {"LOOPSTART=3000", "looplength=5000"}, "", -1, 3000, 8000},
        {"ogg comment start only", true, {"LoopStart=4000"}, "", -1, 4000, total},
        {"side file over comments", true, {"LOOPSTART=3000"}, "LOOPSTART = 1000\r\n\r\nLOOPLENGTH=2500\r\n", -1,
         1000, 3500},
        {"side file for wav", false, {}, "junk\nLOOPSTART=6000\n", -1, 6000, total},
        {"milliseconds over side file", true, {}, "LOOPSTART=1000\n", 100, 4410, total},
        {"milliseconds for wav", false, {}, "", 200, 8820, total},
        {"milliseconds beyond the end", false, {}, "", 100000, 0, total},
        {"invalid side file range", false, {}, "LOOPSTART=19000\nLOOPLENGTH=5000\n", -1, 0, total},
    };
    for (const LoopCase& c : cases) {
        ScratchDir dir;
        dir.MakeDir("Music");
        const std::string base = dir.path() + "/Music/Boss_3";
        if (c.ogg) WriteOgg(base + ".ogg", 44100, 2, total, c.comments);
        else WriteWav(base + ".wav", 44100, 2, total);
        if (!c.sideFile.empty())
            WriteFile(base + "_loop.txt", std::vector<uint8_t>(c.sideFile.begin(), c.sideFile.end()));
        HeadlessKit kit;
        int sound = LoadSoundFile(c.ogg ? "Music\\Boss_3.ogg" : "Music\\Boss_3.wav", 3);
        ASSERT_NE(sound, -1) << c.what;
        if (c.explicitMs >= 0) SetSoundLoopPoint(c.explicitMs, sound);
        PlaySoundHandle(sound, PLAY_LOOP, 1);
        // 60 passes mix 44100 frames, more than two laps of a 20000-frame track. Each loop is
        // therefore crossed several times, and the sound must report playing after every pass.
        for (int pass = 1; pass <= 60; ++pass) {
            FlipScreen();
            ASSERT_EQ(IsSoundPlaying(sound), 1) << c.what;
            ASSERT_EQ(headless::SoundPosition(sound), ExpectedLoopPosition(c.start, c.end, pass * kPerFrame))
                << c.what << " after pass " << pass;
        }
    }
}

// A stream whose frame n holds the value n / 65536 on both channels.
class RampDecoder : public kit::StreamDecoder {
public:
    explicit RampDecoder(int64_t total) : total_(total) {}
    // Writes interleaved stereo, at most 333 frames and never past total_. At the end it returns
    // 0.
    int64_t Read(float* out, int64_t maxFrames) override {
        // Hand out odd-sized pieces, as a real decoder does.
        const int64_t n = std::min<int64_t>({maxFrames, total_ - pos_, 333});
        for (int64_t i = 0; i < n; ++i) out[i * 2] = out[i * 2 + 1] = static_cast<float>(pos_ + i) / 65536.0f;
        pos_ += n;
        return n;
    }
    // The position moves even when the frame is out of range; only the return value reports the
    // failure.
    bool Seek(int64_t frame) override {
        pos_ = frame;
        return frame >= 0 && frame <= total_;
    }

private:
    int64_t total_;
    int64_t pos_ = 0;
};

TEST(KitSound, LoopsJumpBackWithoutAGapInStreamedAndInMemorySounds) {
    const int64_t total = 5000;
    kit::LoopSource loops;
    loops.fileStart = 1500;
    loops.fileLength = 2000;
    kit::Mixer mixer;
    std::vector<float> pcm(total * 2);
    // Sample i / 2 makes both channels of frame n hold n / 65536, the same values RampDecoder
    // gives. Both sounds are therefore checked against one expectation, and the values stay exact
    // in float for frames under 2^24.
    for (int64_t i = 0; i < total * 2; ++i) pcm[i] = static_cast<float>(i / 2) / 65536.0f;
    const int inMemory = mixer.AddPcm(pcm, 44100, 3, loops);
    const int streamed = mixer.AddStream(std::make_unique<RampDecoder>(total), 44100, total, loops);
    for (int sound : {inMemory, streamed}) {
        mixer.Play(sound, true, true);
        std::vector<float> out(kPerFrame * 2);
        int64_t mixed = 0;
        // 20 passes of 735 are 14700 frames, several laps of [1500, 3500).
        for (int pass = 0; pass < 20; ++pass) {
            mixer.FillStreams(kPerFrame + 2);
            mixer.Mix(out.data(), kPerFrame);
            for (int i = 0; i < kPerFrame; ++i, ++mixed) {
                const float want = static_cast<float>(ExpectedLoopPosition(1500, 3500, mixed)) / 65536.0f;
                ASSERT_EQ(out[i * 2], want) << "sound " << sound << " frame " << mixed;
            }
        }
        // Stopped so that only the next sound is in the mix, which the exact comparison needs.
        mixer.Stop(sound);
    }
}

// With a device the producer runs on its own thread while the callback
// mixes. Whatever the interleaving, the frames that come out are the track's
// frames in loop order; an underrun may only delay them, never skip or
// repeat one, and a restart begins again at frame 0.
TEST(KitSound, AStreamFilledFromAnotherThreadKeepsItsFramesInOrder) {
    const int64_t total = 30000;
    kit::LoopSource loops;
    loops.fileStart = 10000;
    loops.fileLength = 15000;
    kit::Mixer mixer;
    // Frame n carries (n + 1) / 65536, so silence (0) is told apart.
    class Offset : public RampDecoder {
    public:
        using RampDecoder::RampDecoder;
        int64_t Read(float* out, int64_t maxFrames) override {
            const int64_t n = RampDecoder::Read(out, maxFrames);
            for (int64_t i = 0; i < n * 2; ++i) out[i] += 1.0f / 65536.0f;
            return n;
        }
    };
    // The loop range is [10000, 25000).
    const int sound = mixer.AddStream(std::make_unique<Offset>(total), 44100, total, loops);
    std::atomic<bool> run{true};
    // Fills as much as the stream will take, over and over, until run is cleared.
    std::thread producer([&] {
        while (run.load()) mixer.FillStreams(SIZE_MAX);
    });
    std::vector<float> out(512 * 2);
    // Each phase mixes until it has heard its frames, as a callback would,
    // giving the producer a moment between mixes.
    for (int64_t want : {40000, 20000}) {
        mixer.Play(sound, true, true);  // the second time: a restart from the top
        int64_t heard = 0;
        // The chunk limit ends the phase even if the producer never catches up. The EXPECT below
        // then reports the shortfall.
        for (int chunk = 0; heard < want && chunk < 20000; ++chunk) {
            mixer.Mix(out.data(), 512);
            for (int i = 0; i < 512; ++i) {
                if (out[i * 2] == 0.0f) continue;  // waiting for the producer
                const float expect = static_cast<float>(ExpectedLoopPosition(10000, 25000, heard) + 1) / 65536.0f;
                ASSERT_EQ(out[i * 2], expect) << "phase " << want << " frame " << heard;
                ++heard;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        EXPECT_GE(heard, want);
    }
    // The producer uses mixer by reference, so it is stopped and joined before mixer goes out of
    // scope.
    run.store(false);
    producer.join();
}

TEST(KitSound, VolumeScalesTheMixLinearlyAndOverlappingPlaysAdd) {
    kit::Mixer mixer;
    // 2000 floats are 1000 stereo frames, all 0.5.
    const int sound = mixer.AddPcm(std::vector<float>(2000, 0.5f), 44100, 3, {});
    std::vector<float> out(100 * 2);
    struct Case {
        int volume, plays;
        float want;
    } cases[] = {{255, 1, 0.5f}, {102, 1, 0.2f}, {0, 1, 0.0f}, {999, 1, 0.5f}, {-5, 1, 0.0f}, {255, 2, 1.0f},
                 {255, 3, 1.0f}};  // three plays clip at full scale
    for (const Case& c : cases) {
        mixer.SetVolume(sound, c.volume);
        for (int i = 0; i < c.plays; ++i) mixer.Play(sound, false, true);
        mixer.Mix(out.data(), 100);
        EXPECT_NEAR(out[0], c.want, 1e-6) << c.volume << " x" << c.plays;
        // out[199] is the right channel of the 100th frame, so the whole chunk is checked and not
        // only its start.
        EXPECT_NEAR(out[199], c.want, 1e-6) << c.volume << " x" << c.plays;
        // Stopping clears every play of the sound, so plays do not build up from one case to the
        // next.
        mixer.Stop(sound);
    }
}

TEST(KitSound, OtherSampleRatesLastTheirRealLengthOnTheFrameClock) {
    ScratchDir dir;
    WriteWav(dir.path() + "/half.wav", 22050, 1, 22050);      // one second
    WriteOgg(dir.path() + "/half.ogg", 22050, 1, 11025);      // half a second
    WriteWav(dir.path() + "/fast.wav", 48000, 2, 48000 / 2);  // half a second
    HeadlessKit kit;
    // The flip counts come from the real length at 60 flips a second: 22050 frames at 22050 Hz are
    // one second (60 flips), and 11025 frames at 22050 Hz or 24000 at 48000 Hz are half a second
    // (30 flips).
    const std::pair<const char*, int> cases[] = {{"half.wav", 60}, {"half.ogg", 30}, {"fast.wav", 30}};
    for (const auto& [name, passes] : cases) {
        int sound = LoadSoundFile(name, 3);
        ASSERT_NE(sound, -1) << name;
        PlaySoundHandle(sound, PLAY_BACKGROUND, 1);
        EXPECT_NEAR(FlipsUntilSilent(sound, 200), passes, 1) << name;
    }
}

TEST(KitSound, AnOggCutShortStillLoadsAndPlaysAsFarAsItGoes) {
    ScratchDir dir;
    // Long enough for many audio pages behind the header pages.
    WriteOgg(dir.path() + "/full.ogg", 44100, 1, 44100 * 8);
    auto bytes = ReadFile(dir.path() + "/full.ogg");
    // Three quarters of the bytes leave part of the audio but not all of it. The play should
    // therefore last more than one second (60 flips) and less than the full eight (480).
    bytes.resize(bytes.size() * 3 / 4);
    WriteFile(dir.path() + "/cut.ogg", bytes);
    HeadlessKit kit;
    int sound = LoadSoundFile("cut.ogg", 3);
    ASSERT_NE(sound, -1) << dir.Log();
    PlaySoundHandle(sound, PLAY_BACKGROUND, 1);
    const int passes = FlipsUntilSilent(sound, 600);
    EXPECT_GT(passes, 60);
    EXPECT_LT(passes, 8 * 60);
    // Looped, it keeps going over its cut end.
    PlaySoundHandle(sound, PLAY_LOOP, 1);
    // Twice the cut length: a one-shot would have stopped long before this.
    for (int i = 0; i < 2 * passes; ++i) FlipScreen();
    EXPECT_EQ(IsSoundPlaying(sound), 1);
}

TEST(KitSound, PlayBuffersLetASoundOverlapItself) {
    ScratchDir dir;
    // The sound is 3 * 735 frames, exactly three flips long.
    WriteWav(dir.path() + "/s.wav", 44100, 1, 3 * kPerFrame);
    HeadlessKit kit;
    int sound = LoadSoundFile("s.wav", 3);
    PlaySoundHandle(sound, PLAY_BACKGROUND, 1);
    FlipScreen();
    PlaySoundHandle(sound, PLAY_BACKGROUND, 1);  // a second buffer; the first goes on
    FlipScreen();
    // This is the first play's third flip, so it has ended. The second play has had two.
    FlipScreen();
    EXPECT_EQ(IsSoundPlaying(sound), 1);  // the second play has a pass left
    FlipScreen();
    EXPECT_EQ(IsSoundPlaying(sound), 0);
}

}  // namespace
