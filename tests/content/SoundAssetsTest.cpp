// Every sound the game loads exists, decodes, is short or long enough for
// the way the game plays it, and the music loops without a click.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "play/Assets.h"
#include "tests/content/ContentFiles.h"

using content_test::runPath;

namespace {

// Header facts of a RIFF/WAVE file; ok stays false unless both a fmt chunk and a data chunk were
// found, with non-zero rate and channels.
struct WavInfo {
    bool ok = false;
    int format = 0, channels = 0, rate = 0, bits = 0;
    double seconds = 0;
};

// Reads an n-byte little-endian unsigned value at offset at, starting from its highest byte: the
// bytes 0x10 0x27 give 0x2710, which is 10000.
uint32_t le(const std::string& b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | uint8_t(b[at + i]);
    return v;
}

WavInfo readWav(const std::string& path) {
    WavInfo w;
    std::string b;
    // Rejects a file under 12 bytes, or one without the RIFF tag and the WAVE form type; compare
    // returns non-zero on a mismatch.
    if (!content_test::readFile(path, b) || b.size() < 12 || b.compare(0, 4, "RIFF") || b.compare(8, 4, "WAVE")) return w;
    size_t pos = 12;
    uint32_t dataBytes = 0;
    bool haveFmt = false, haveData = false;
    // Walks the chunks in order; each is an 8-byte id and length header followed by its body.
    while (pos + 8 <= b.size()) {
        std::string id = b.substr(pos, 4);
        uint32_t len = le(b, pos + 4, 4);
        // A chunk that claims more bytes than the file holds ends the parse with ok false.
        if (pos + 8 + len > b.size()) return w;
        if (id == "fmt ") {
            // The format fields sit at fixed offsets inside the fmt body: the tag at 0, channels
            // at 2, rate at 4 and bits per sample at 14.
            w.format = int(le(b, pos + 8, 2));
            w.channels = int(le(b, pos + 10, 2));
            w.rate = int(le(b, pos + 12, 4));
            w.bits = int(le(b, pos + 22, 2));
            haveFmt = true;
        } else if (id == "data") {
            dataBytes = len;
            haveData = true;
        }
        // A body of odd length is followed by one pad byte, which is skipped to reach the next
        // header.
        pos += 8 + len + (len & 1);
    }
    if (!haveFmt || !haveData || w.rate == 0 || w.channels == 0) return w;
    // Duration is data bytes over bytes per second: 88200 bytes of 16-bit stereo at 22050 Hz give
    // 88200 / (22050 * 2 * 2) = 1 second.
    w.seconds = double(dataBytes) / (w.rate * w.channels * (w.bits / 8));
    w.ok = true;
    return w;
}

// A decoded track; ok is set only after the whole stream has decoded without error.
struct Ogg {
    bool ok = false;
    long rate = 0;
    int channels = 0;
    std::vector<float> mono;  // decoded, channels averaged
    // Set when any comment starts with LOOP, in any letter case.
    bool loopTags = false;
};

Ogg readOgg(const std::string& path) {
    Ogg o;
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) return o;
    vorbis_info* vi = ov_info(&vf, -1);
    o.rate = vi->rate;
    o.channels = vi->channels;
    vorbis_comment* vc = ov_comment(&vf, -1);
    for (int i = 0; i < vc->comments; ++i)
        if (!strncasecmp(vc->user_comments[i], "LOOP", 4)) o.loopTags = true;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        // Reads up to 4096 samples per channel at a time; a negative result is a decode error and
        // returns with ok false, and zero marks the end of the stream.
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n < 0) {
            ov_clear(&vf);
            return o;
        }
        if (n == 0) break;
        // Averages the channels into one sample per frame, so mono.size() is the length in frames.
        for (long i = 0; i < n; ++i) {
            float s = 0;
            for (int c = 0; c < o.channels; ++c) s += pcm[c][i];
            o.mono.push_back(s / o.channels);
        }
    }
    ov_clear(&vf);
    o.ok = true;
    return o;
}

// Cuts everything up to the first backslash and everything from the first dot on: "Music\\a.ogg"
// gives "a".
std::string name(const char* path) {
    std::string p = path;
    p = p.substr(p.find('\\') + 1);
    return p.substr(0, p.find('.'));
}

}  // namespace

TEST(SoundAssets, EffectsAreSixteenBitPcmWithinTheirLengthLimits) {
    // Lengths decide what is heard: an effect still playing is not started
    // again, and some must end before the next thing happens.
    struct Limit {
        const char* name;
        double minSec, maxSec;
    };
    const Limit limits[] = {
        {"boss_clear", 0.3, 2.0},     {"boss_damaged", 0.1, 1.0},  {"decide", 0.05, 0.5},
        {"enemy_broken", 0.2, 0.4},   {"final_broken", 2.0, 4.0},  {"heal", 0.2, 0.4},
        {"lime_damaged", 0.1, 1.0},   {"palime_broken", 0.5, 1.8}, {"palime_damaged", 0.1, 1.0},
        {"shoot", 0.1, 0.249},        {"boss_comming", 2.5, 2.96},
    };
    int wavs = 0;
    for (size_t i = 0; i < kSoundAssetCount; ++i) {
        std::string path = kSoundAssets[i].path;
        // Only paths containing .wav are checked here; the tally must come to 11, one for each
        // entry in limits.
        if (path.find(".wav") == std::string::npos) continue;
        ++wavs;
        SCOPED_TRACE(path);
        WavInfo w = readWav(runPath(path));
        ASSERT_TRUE(w.ok) << "missing or malformed";
        // Format tag 1 is uncompressed PCM.
        EXPECT_EQ(w.format, 1);
        EXPECT_EQ(w.bits, 16);
        const Limit* lim = nullptr;
        for (const Limit& l : limits)
            if (name(kSoundAssets[i].path) == l.name) lim = &l;
        ASSERT_NE(lim, nullptr);
        EXPECT_GE(w.seconds, lim->minSec);
        EXPECT_LE(w.seconds, lim->maxSec);
    }
    EXPECT_EQ(wavs, 11);
}

TEST(SoundAssets, TracksDecodeAndLoopWithoutAClick) {
    // Two tracks jump back to a point inside the file, set by the game;
    // the rest loop whole and carry no loop tags of their own.
    struct Loop {
        const char* name;
        double loopSec;
    };
    // Loop points in seconds from the start; every other track keeps loopSec 0 and loops from its
    // first sample.
    const Loop inner[] = {{"Boss_3", 59.79}, {"Ex_Boss_1", 2.08}};
    int tracks = 0;
    for (size_t i = 0; i < kSoundAssetCount; ++i) {
        std::string path = kSoundAssets[i].path;
        if (path.find(".ogg") == std::string::npos) continue;
        ++tracks;
        SCOPED_TRACE(path);
        Ogg o = readOgg(runPath(path));
        ASSERT_TRUE(o.ok) << "missing or undecodable";
        double seconds = double(o.mono.size()) / o.rate;
        double loopSec = 0;
        for (const Loop& l : inner)
            if (name(kSoundAssets[i].path) == l.name) loopSec = l.loopSec;
        EXPECT_FALSE(o.loopTags);
        EXPECT_GE(seconds, loopSec + 30) << "a loop body of at least half a minute";
        // The loop point in frames, rounded: 2.08 s at 44100 Hz would be frame 91728.
        size_t loopAt = size_t(std::llround(loopSec * o.rate));
        ASSERT_LT(loopAt, o.mono.size());
        // The jump from the last sample back to the loop point should be
        // no bigger than the steps the music takes anyway.
        double jump = std::fabs(o.mono.back() - o.mono[loopAt]);
        std::vector<float> steps(o.mono.size() - 1);
        for (size_t k = 1; k < o.mono.size(); ++k) steps[k - 1] = std::fabs(o.mono[k] - o.mono[k - 1]);
        auto p999 = steps.begin() + ptrdiff_t(steps.size() * 999 / 1000);
        // nth_element puts at p999 the value that sorted order would put there: with 100000 steps,
        // index 99900, the 99.9th percentile step.
        std::nth_element(steps.begin(), p999, steps.end());
        // The seam may exceed that percentile step by 0.001 at most.
        EXPECT_LE(jump, *p999 + 1e-3) << "click at the loop seam";
    }
    // Exactly 13 .ogg tracks must appear in the asset table.
    EXPECT_EQ(tracks, 13);
}
