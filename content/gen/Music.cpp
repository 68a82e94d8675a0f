// The thirteen music tracks: a small chip-style sequencer that writes a
// melody over a chord progression, with bass, arpeggio, pad and drums.
// Each track loops without a seam: whatever rings past the loop's end is
// folded back onto its start, so the jump back lands on the same sound.
#include <algorithm>
#include <cmath>

#include "content/gen/Sounds.h"

namespace gen {

namespace {

// Song::lead picks one of these, and it reaches Mixer::note as the wave argument. kBell is handled
// by that switch's default branch, so any value not listed also plays the bell mix.
enum Lead { kSquareThin, kSquare, kTriangle, kSaw, kBell };
// Part::drums picks one of these. kNone and any other value match the default case and play no
// drums. Only kDrive and kIntense also give the bass its eighth-note pattern.
enum Drums { kNone, kSoft, kDrive, kIntense, kHalf };

// Each row lists a mode's seven semitone offsets from the tonic. chord and scaleNote wrap indices
// modulo 7 and add an octave for every seven steps, so each row needs exactly seven ascending
// entries below 12.
const std::vector<std::vector<int>> kModes = {
    {0, 2, 4, 5, 7, 9, 11},  // 0 major
    {0, 2, 3, 5, 7, 8, 10},  // 1 minor
    {0, 2, 3, 5, 7, 9, 10},  // 2 dorian
    {0, 2, 3, 5, 7, 8, 11},  // 3 harmonic minor
    {0, 1, 3, 5, 7, 8, 10},  // 4 phrygian
    {0, 2, 4, 5, 7, 9, 10},  // 5 mixolydian
};

struct Part {
    // renderTrack sums these counts to place each following part and to size the buffer.
    int bars;
    // It is read as prog[bar % prog.size()], so it must not be empty. A degree plus 4 above 6
    // reaches into the next octave in chord.
    std::vector<int> prog;  // chord degree per bar, cycled
    // Beyond the melody, seed * 7 + 1 and + 2 seed phrases A and B, and seed + bar seeds each
    // bar's drum noise.
    uint32_t seed;          // melody seed
    int drums;
    // arp adds a sixteenth-note arpeggio; pad adds a triad held for the whole bar.
    bool arp, pad;
    // This multiplies the melody's base volume of 0.28.
    float leadVol;
    // Each unit adds 12 semitones to every melody note, and only to the melody.
    int octave;  // lead octave shift
};

struct Song {
    const char* name;
    // A bar is four beats, so 120 bpm gives 2 s bars. At 150 or more, renderTrack sets fast, which
    // switches the melody to busier rhythms.
    double bpm;
    // chord builds the bass and arpeggio from this note. scaleNote puts the melody 24 semitones
    // above it.
    int root;  // MIDI note of the tonic (bass register)
    int mode;
    // Besides the oscillator, this changes the melody's attack, release, vibrato and filter cutoff
    // in renderPart.
    int lead;
    std::vector<Part> intro;  // played once
    std::vector<Part> body;   // looped
};

const std::vector<Song>& songs() {
    // Boss_3's first movement lasts exactly 59.79 s (32 bars) and Ex_Boss_1's
    // sting 2.08 s (one bar): the game jumps back to those points.
    static const double kBoss3Bpm = 32 * 4 * 60 / 59.79;
    // Both tempos are chosen so the intro ends at an exact length: 32 bars of four beats in 59.79
    // s is 7680 / 59.79 ≈ 128.45 bpm, and one bar in 2.08 s is 240 / 2.08 ≈ 115.38 bpm. Boss_3's
    // intro parts add up to 8 + 8 + 16 = 32 bars and Ex_Boss_1's to one, so renderTrack's
    // loopStart falls on those points.
    static const double kExBoss1Bpm = 4 * 60 / 2.08;
    // Fields are filled in declaration order: name, bpm, root, mode, lead, intro, body. Each part
    // reads bars, prog, seed, drums, arp, pad, leadVol, octave. The static is built on the first
    // call and shared by trackNames and renderTrack.
    static const std::vector<Song> list = {
        {"Quorin", 112, 41, 0, kSquareThin, {},
         {{16, {0, 5, 3, 4}, 1001, kSoft, true, true, 1.0f, 0}, {16, {3, 4, 2, 5, 3, 4, 0, 0}, 1002, kDrive, true, true, 1.0f, 0}}},
        {"Begining_of_Adventure", 84, 38, 0, kBell, {},
         {{8, {0, 3, 4, 0}, 1101, kSoft, false, true, 0.9f, 0}, {8, {5, 3, 1, 4}, 1102, kSoft, false, true, 0.9f, 0}}},
        {"Stage_1", 140, 40, 2, kSquare, {},
         {{16, {0, 0, 6, 3}, 1201, kDrive, true, false, 1.0f, 0}, {12, {3, 4, 0, 0, 5, 6}, 1202, kDrive, true, false, 1.0f, 0},
          {8, {0, 6, 5, 4}, 1203, kDrive, true, false, 1.0f, 1}}},
        {"Boss_1_2", 160, 45, 3, kSaw, {},
         {{16, {0, 5, 3, 4}, 1301, kIntense, true, false, 1.0f, 0}, {16, {3, 3, 0, 0, 5, 4, 4, 4}, 1302, kIntense, true, false, 1.0f, 0},
          {8, {0, 1, 4, 4}, 1303, kDrive, true, true, 1.0f, 1}}},
        {"Stage_2", 132, 43, 5, kSquareThin, {},
         {{16, {0, 6, 3, 0}, 1401, kDrive, true, false, 1.0f, 0}, {18, {1, 4, 0, 5, 3, 6}, 1402, kDrive, true, true, 1.0f, 0}}},
        {"Stage_3", 148, 40, 4, kSquare, {},
         {{16, {0, 1, 0, 6}, 1501, kIntense, true, false, 1.0f, 0}, {14, {5, 6, 0, 0, 3, 1, 0}, 1502, kDrive, true, true, 1.0f, 0},
          {8, {0, 1, 6, 0}, 1503, kIntense, true, false, 1.0f, 1}}},
        {"Boss_3", kBoss3Bpm, 36, 1, kSaw,
         {{8, {0, 5, 0, 5}, 1601, kNone, false, true, 0.7f, 0}, {8, {0, 3, 5, 4}, 1602, kHalf, true, true, 0.9f, 0},
          {16, {0, 5, 3, 4, 0, 5, 6, 4}, 1603, kDrive, true, true, 1.0f, 0}},
         {{12, {0, 0, 5, 4}, 1604, kIntense, true, false, 1.0f, 1}, {12, {3, 4, 0, 6}, 1605, kIntense, true, true, 1.0f, 1}}},
        {"Go_Through_Deeper_Pool", 136, 38, 2, kSquare, {},
         {{16, {0, 3, 0, 6}, 1701, kDrive, true, true, 1.0f, 0}, {20, {4, 3, 0, 0, 5, 6, 3, 4, 0, 0}, 1702, kIntense, true, true, 1.0f, 0}}},
        {"Ex_Boss_1", kExBoss1Bpm, 47, 3, kSaw, {{1, {0}, 1801, kIntense, false, true, 1.0f, 1}},
         {{16, {0, 0, 5, 4}, 1802, kIntense, true, false, 1.0f, 0}, {16, {3, 1, 4, 4, 0, 5, 1, 4}, 1803, kIntense, true, true, 1.0f, 1}}},
        {"Ex_Boss_2", 172, 38, 3, kSaw, {},
         {{16, {0, 5, 1, 4}, 1901, kIntense, true, false, 1.0f, 0}, {16, {5, 3, 4, 0}, 1902, kIntense, true, true, 1.0f, 1},
          {12, {0, 1, 4, 4}, 1903, kIntense, true, false, 1.0f, 1}}},
        {"The_End_of_Lime", 72, 45, 1, kTriangle, {},
         {{8, {0, 5, 3, 4}, 2001, kNone, false, true, 0.9f, 0}, {8, {5, 3, 0, 4}, 2002, kNone, true, true, 0.8f, 0}}},
        {"Yourselves", 96, 36, 0, kBell, {},
         {{8, {0, 4, 5, 3}, 2101, kSoft, false, true, 0.9f, 0}, {8, {3, 4, 0, 5}, 2102, kSoft, true, true, 0.9f, 0},
          {8, {3, 4, 2, 5, 3, 4, 0, 0}, 2103, kSoft, true, true, 0.9f, 1}}},
        {"Lime_on_Stage", 108, 43, 3, kBell, {},
         {{12, {0, 3, 0, 4}, 2201, kHalf, true, false, 1.0f, 0}, {12, {5, 3, 1, 4}, 2202, kHalf, true, true, 1.0f, 0}}},
    };
    return list;
}

// Two channels; every voice has a place between them (-1 left, +1 right).
struct Mixer {
    // These add up the dry mix. They are sized once, and put drops any sample past the end.
    std::vector<float> left, right;
    // Only the melody sets a nonzero sendLevel (0.3). Every voice after it in the bar runs at 0,
    // so only the lead is echoed.
    std::vector<float> send;  // what feeds the echo
    // put reads these as state. pan and sendLevel must be set before a voice's calls and stay in
    // force for later voices until changed.
    float gainL = 1, gainR = 1, sendLevel = 0;
    explicit Mixer(size_t n) : left(n, 0.0f), right(n, 0.0f), send(n, 0.0f) {}

    // Constant-power pan: p in -1..1 maps to an angle of 0..π/2, and the √2 factor makes both
    // gains 1 at the centre. For example, p = 0.15 gives an angle of ≈ 0.903, so gainL ≈ 0.876 and
    // gainR ≈ 1.111.
    void pan(float p) {
        float a = (p + 1) * 3.14159265f / 4;
        gainL = std::cos(a) * 1.41421356f;
        gainR = std::sin(a) * 1.41421356f;
    }
    // Samples at or past the buffer's end are ignored, so notes that overrun are cut off.
    void put(size_t at, float v) {
        if (at >= left.size()) return;
        left[at] += v * gainL;
        right[at] += v * gainR;
        send[at] += v * sendLevel;
    }

    // A ping-pong echo of the send, a dotted eighth apart, bouncing between
    // the channels and fading.
    void echo(size_t delay, float feedback) {
        // The echo is built in buffers of its own so it can feed back on its own output without
        // re-echoing the dry mix.
        std::vector<float> l(left.size(), 0.0f), r(left.size(), 0.0f);
        for (size_t i = delay; i < left.size(); ++i) {
            // Repeats alternate sides: the send lands left after one delay, right after two (×
            // feedback), left after three (× feedback²), and so on.
            l[i] = send[i - delay] + r[i - delay] * feedback;
            r[i] = l[i - delay] * feedback;
        }
        for (size_t i = 0; i < left.size(); ++i) {
            left[i] += l[i];
            right[i] += r[i];
        }
    }

    // One note with an attack, a gentle decay to sustain and a release.
    void note(size_t start, size_t len, double hz, int wave, float vol, double attack, double release, double vib = 0,
              float cutoff = 5000) {
        // The attack is at least one sample so the ramp never divides by zero. If rel comes out 0,
        // the loop stops at len and the release scaling never runs.
        size_t rel = size_t(release * kRate), att = std::max<size_t>(1, size_t(attack * kRate));
        // Phase is accumulated sample by sample, so vibrato bends the pitch without jumps in the
        // waveform.
        double ph = 0;
        // Each note gets a fresh filter, so filter state does not carry between notes.
        LowPass lp(cutoff);
        for (size_t i = 0; i < len + rel && start + i < left.size(); ++i) {
            double t = double(i) / kRate;
            // Vibrato runs at 5.5 Hz with depth vib and fades in over the first third of a second.
            // With vib = 0.006 the pitch swings ±0.6%.
            double f = hz * (1 + vib * std::sin(2 * 3.14159265 * 5.5 * t) * std::min(1.0, t * 3));
            ph += f / kRate;
            // The envelope rises linearly over att samples, then decays from 1 toward a 0.75
            // sustain (exp(-4 t)). After len it ramps linearly to zero over rel samples.
            float e = i < att ? float(i) / att : float(0.75 + 0.25 * std::exp(-(t - attack) * 4));
            if (i >= len) e *= 1 - float(i - len) / rel;
            float s;
            switch (wave) {
                case kSquareThin: s = oscSquare(ph, 0.25f); break;
                case kSquare: s = oscSquare(ph, 0.5f); break;
                case kTriangle: s = oscTriangle(ph); break;
                // 80% saw plus 20% square tuned 0.5% sharp, which thickens the tone.
                case kSaw: s = oscSaw(ph) * 0.8f + oscSquare(ph * 1.005, 0.5f) * 0.2f; break;
                // Bell: a sine, a second harmonic that dies quickly (exp(-6t)) and a touch of
                // triangle.
                default: s = oscSine(ph) * 0.7f + oscSine(ph * 2) * 0.2f * float(std::exp(-t * 6)) + oscTriangle(ph) * 0.2f;
            }
            put(start + i, lp(s) * e * vol);
        }
    }

    // A 0.25 s sine whose pitch sinks from 155 Hz toward 45 Hz while its level decays at
    // exp(-14t). It leaves the pan centred for whatever plays next.
    void kick(size_t start, float vol) {
        pan(0);
        double ph = 0;
        for (size_t i = 0; i < size_t(0.25 * kRate) && start + i < left.size(); ++i) {
            double t = double(i) / kRate;
            ph += (45 + 110 * std::exp(-t * 30)) / kRate;
            put(start + i, oscSine(ph) * float(std::exp(-t * 14)) * vol);
        }
    }

    // A noise burst of len seconds decaying with time constant decay. A nonzero toneHz adds a
    // quickly fading triangle body, used for snares. The pan it sets persists afterwards.
    void noise(size_t start, double len, double decay, float vol, float cutoff, uint32_t seed, double toneHz = 0) {
        pan(cutoff > 6000 ? 0.35f : 0.0f);  // hats and cymbals a little to the right
        Noise n(seed);
        LowPass lp(cutoff);
        float prev = 0;
        double ph = 0;
        for (size_t i = 0; i < size_t(len * kRate) && start + i < left.size(); ++i) {
            double t = double(i) / kRate;
            float x = n.next();
            float y = lp(x);
            // High cutoffs keep the hiss, low ones the thump.
            float s = cutoff > 6000 ? x - prev : y;
            prev = x;
            if (toneHz > 0) {
                ph += toneHz / kRate;
                s = s * 0.7f + oscTriangle(ph) * 0.5f * float(std::exp(-t * 30));
            }
            // A two-millisecond attack: an instant onset would click.
            put(start + i, s * float(std::exp(-t / decay) * std::min(1.0, t / 0.002)) * vol);
        }
    }
};

// Stacks scale thirds at indices degree, degree + 2 and degree + 4. For example, major with root
// 41 and degree 5 gives indices 5, 7, 9, which become 50, 53, 57. Every prog entry is
// non-negative, as the % here requires.
std::vector<int> chord(const Song& s, int degree, int octaveShift) {
    const auto& sc = kModes[s.mode];
    std::vector<int> out;
    for (int k = 0; k < 3; ++k) {
        int idx = degree + 2 * k;
        out.push_back(s.root + 12 * octaveShift + sc[idx % 7] + 12 * (idx / 7));
    }
    return out;
}

// The octave uses floor division, so negative indices step down. For example, idx -1 gives o = -1
// and sc[6]. In major with root 41, idx 7 gives 41 + 24 + 12 = 77.
int scaleNote(const Song& s, int idx) {
    const auto& sc = kModes[s.mode];
    int o = idx >= 0 ? idx / 7 : (idx - 6) / 7;
    return s.root + 24 + 12 * o + sc[((idx % 7) + 7) % 7];
}

using Rhythm = std::vector<std::pair<int, int>>;  // (start, length) in 16ths

// One-bar rhythms in sixteenths. Entry 6 leaves a rest from 4 to 6. Slow songs draw from 0..6;
// fast ones take 7 half the time, otherwise 0..7.
const std::vector<Rhythm> kRhythms = {
    {{0, 4}, {4, 4}, {8, 4}, {12, 4}},
    {{0, 6}, {6, 2}, {8, 8}},
    {{0, 2}, {2, 2}, {4, 4}, {8, 2}, {10, 2}, {12, 4}},
    {{0, 8}, {8, 4}, {12, 4}},
    {{0, 3}, {3, 3}, {6, 2}, {8, 4}, {12, 2}, {14, 2}},
    {{0, 12}, {12, 4}},
    {{0, 4}, {6, 2}, {8, 2}, {10, 6}},
    {{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 4}, {12, 4}},
};

// Renders one part's bars starting at bar index `first` of the timeline.
void renderPart(Mixer& m, const Song& s, const Part& p, double barLen, size_t firstSample, bool fast) {
    Rng rng(p.seed);
    // Seconds per sixteenth note.
    double six = barLen / 16;
    // A four-bar phrase: rhythm per bar and a walk of scale steps.
    std::vector<Rhythm> phraseR;
    std::vector<std::vector<int>> phraseP;
    // Overwrites phraseR and phraseP. The pitch walk starts at 7..11 and moves by -2..2 per note,
    // and is folded back by 3 whenever it leaves 4..14. For example, 13 + 2 = 15 becomes 12.
    auto makePhrase = [&](Rng& r) {
        phraseR.clear();
        phraseP.clear();
        int cur = 7 + r.irange(0, 4);
        for (int b = 0; b < 4; ++b) {
            const Rhythm& rh = kRhythms[fast ? (r.uni() < 0.5f ? 7 : r.irange(0, 7)) : r.irange(0, 6)];
            phraseR.push_back(rh);
            std::vector<int> ps;
            for (size_t i = 0; i < rh.size(); ++i) {
                cur += r.irange(-2, 2);
                if (cur < 4) cur += 3;
                if (cur > 14) cur -= 3;
                ps.push_back(cur);
            }
            phraseP.push_back(ps);
        }
    };
    // The A and B phrases use separate generators and are copied out before the next makePhrase
    // clears the shared vectors.
    Rng phraseRng(p.seed * 7 + 1);
    makePhrase(phraseRng);
    auto phraseA = std::make_pair(phraseR, phraseP);
    Rng phraseRngB(p.seed * 7 + 2);
    makePhrase(phraseRngB);
    auto phraseB = std::make_pair(phraseR, phraseP);

    for (int bar = 0; bar < p.bars; ++bar) {
        // Each bar start is rounded from the exact time, so rounding errors do not accumulate
        // across bars.
        size_t b0 = firstSample + size_t(std::llround(bar * barLen * kRate));
        int deg = p.prog[bar % p.prog.size()];
        std::vector<int> ch = chord(s, deg, 0);
        // Melody: A A B A, the last bar of each eight landing on the chord root.
        int block = (bar / 4) % 4;
        const auto& ph = block == 2 ? phraseB : phraseA;
        const Rhythm& rh = ph.first[bar % 4];
        const auto& ps = ph.second[bar % 4];
        m.pan(0.15f);
        m.sendLevel = 0.3f;
        for (size_t i = 0; i < rh.size(); ++i) {
            int idx = ps[i];
            // Strong beats snap to a chord tone so the tune sits on the harmony.
            if (rh[i].first % 8 == 0) {
                int best = idx, bestD = 99;
                for (int c = -3; c <= 3; ++c) {
                    int cand = idx + c;
                    int pc = ((cand % 7) + 7) % 7;
                    if (pc == deg % 7 || pc == (deg + 2) % 7 || pc == (deg + 4) % 7) {
                        if (std::abs(c) < bestD) {
                            bestD = std::abs(c);
                            best = cand;
                        }
                    }
                }
                idx = best;
            }
            // The last note of every eighth bar becomes 7 + deg, the chord root in the melody
            // register.
            bool cadence = (bar % 8 == 7) && i + 1 == rh.size();
            if (cadence) idx = 7 + deg;
            int midi = scaleNote(s, idx) + 12 * p.octave;
            // Lengths are cut to 90% so repeated notes stay separate.
            size_t st = b0 + size_t(rh[i].first * six * kRate);
            size_t len = size_t(rh[i].second * six * kRate * 0.9);
            float vol = 0.28f * p.leadVol;
            // The bell gets a faster attack, a 0.4 s release and no vibrato. The other leads get a
            // 0.08 s release and 0.6% vibrato, and the saw is filtered lower (3500 vs 6000).
            double att = s.lead == kBell ? 0.005 : 0.01;
            m.note(st, len, noteHz(midi), s.lead, vol, att, s.lead == kBell ? 0.4 : 0.08, s.lead == kBell ? 0 : 0.006,
                   s.lead == kSaw ? 3500.0f : 6000.0f);
        }
        // Bass, in the octave of the chord's root (low enough to carry, high
        // enough for small speakers).
        m.pan(0);
        m.sendLevel = 0;
        int rootB = ch[0];
        // Driving parts play eight eighth notes, the seventh on the fifth ch[2], and intense ones
        // jump the octave on the off-beats. Other parts play the root for half a bar, then the
        // fifth.
        if (p.drums == kIntense || p.drums == kDrive) {
            for (int e = 0; e < 8; ++e) {
                int n = (e % 2 == 1 && p.drums == kIntense) ? rootB + 12 : rootB;
                if (e == 6) n = ch[2];
                m.note(b0 + size_t(e * 2 * six * kRate), size_t(2 * six * kRate * 0.8), noteHz(n), kTriangle, 0.34f, 0.004,
                       0.03);
            }
        } else {
            m.note(b0, size_t(8 * six * kRate * 0.95), noteHz(rootB), kTriangle, 0.34f, 0.01, 0.1);
            m.note(b0 + size_t(8 * six * kRate), size_t(8 * six * kRate * 0.9), noteHz(ch[2]), kTriangle, 0.3f, 0.01, 0.1);
        }
        // Arpeggio: chord tones an octave up, sixteenths.
        if (p.arp) {
            m.pan(-0.45f);
            for (int q = 0; q < 16; ++q) {
                // Cycles root, third, fifth, one octave up for the first three sixteenths and two
                // octaves up for the next three, repeating every six.
                int n = ch[q % 3] + 12 + (q % 6 >= 3 ? 12 : 0);
                m.note(b0 + size_t(q * six * kRate), size_t(six * kRate * 0.6), noteHz(n), kSquareThin, 0.06f, 0.002, 0.02, 0,
                       3000);
            }
        }
        // Three triad notes an octave up, panned -0.6, 0 and +0.6, detuned ±0.2%, with slow attack
        // and release under an 1800 Hz filter.
        if (p.pad) {
            for (int c = 0; c < 3; ++c) {
                m.pan((c - 1) * 0.6f);
                m.note(b0, size_t(barLen * kRate), noteHz(ch[c] + 12) * (1 + 0.002 * (c - 1)), kTriangle, 0.07f, 0.25, 0.3, 0,
                       1800);
            }
        }
        // Drums.
        uint32_t dseed = p.seed + uint32_t(bar);
        // Converts a sixteenth position into a sample index from the bar start.
        auto at = [&](double sixteenth) { return b0 + size_t(sixteenth * six * kRate); };
        switch (p.drums) {
            case kSoft:
                m.kick(at(0), 0.35f);
                m.noise(at(8), 0.1, 0.03, 0.12f, 2500, dseed, 200);
                for (int h = 2; h < 16; h += 4) m.noise(at(h), 0.05, 0.015, 0.05f, 9000, dseed + h);
                break;
            case kDrive:
                m.kick(at(0), 0.5f);
                m.kick(at(10), 0.4f);
                m.noise(at(4), 0.15, 0.05, 0.2f, 3500, dseed, 180);
                m.noise(at(12), 0.15, 0.05, 0.2f, 3500, dseed + 1, 180);
                // Hats fall on every eighth note and are louder on the quarter beats (h % 4 == 0).
                for (int h = 0; h < 16; h += 2) m.noise(at(h), 0.04, 0.012, h % 4 ? 0.05f : 0.08f, 9000, dseed + 10 + h);
                break;
            case kIntense:
                for (int k = 0; k < 16; k += 4) m.kick(at(k), 0.5f);
                m.kick(at(14), 0.35f);
                m.noise(at(4), 0.16, 0.06, 0.24f, 4000, dseed, 190);
                m.noise(at(12), 0.16, 0.06, 0.24f, 4000, dseed + 1, 190);
                for (int h = 0; h < 16; ++h) m.noise(at(h), 0.03, 0.01, h % 2 ? 0.04f : 0.07f, 9000, dseed + 20 + h);
                break;
            case kHalf:
                m.kick(at(0), 0.45f);
                m.kick(at(6), 0.3f);
                m.noise(at(8), 0.2, 0.07, 0.22f, 3000, dseed, 160);
                for (int h = 0; h < 16; h += 2) m.noise(at(h), 0.04, 0.012, 0.05f, 9000, dseed + 10 + h);
                break;
            default:
                break;
        }
        // A snare run closes each eight bars and a cymbal opens the next.
        if (p.drums == kDrive || p.drums == kIntense || p.drums == kHalf) {
            if (bar % 8 == 7)
                for (int h = 12; h < 16; ++h) m.noise(at(h), 0.1, 0.04, 0.1f + 0.04f * (h - 12), 4000, dseed + 40 + h, 200);
            if (bar % 8 == 0) m.noise(at(0), 1.2, 0.35, 0.09f, 9000, dseed + 60);
        }
    }
}

}  // namespace

// Built once, in the same order as the song table.
const std::vector<std::string>& trackNames() {
    static std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (auto& s : songs()) n.push_back(s.name);
        return n;
    }();
    return names;
}

// An unknown name returns a default Track. If several songs matched, the last would win.
Track renderTrack(const std::string& name) {
    const Song* song = nullptr;
    for (auto& s : songs())
        if (name == s.name) song = &s;
    Track out;
    if (!song) return out;
    double barLen = 4 * 60.0 / song->bpm;
    int introBars = 0, bodyBars = 0;
    for (auto& p : song->intro) introBars += p.bars;
    for (auto& p : song->body) bodyBars += p.bars;
    // Lengths come from the rounded end times, so the body ends exactly where the continuous
    // timeline does.
    size_t introLen = size_t(std::llround(introBars * barLen * kRate));
    size_t bodyLen = size_t(std::llround((introBars + bodyBars) * barLen * kRate)) - introLen;
    // Two extra seconds catch releases and echoes that run past the loop's end.
    size_t tail = size_t(2.0 * kRate);
    Mixer m(introLen + bodyLen + tail);
    bool fast = song->bpm >= 150;
    int bar = 0;
    // Parts follow each other intro first, each starting at its own rounded bar.
    for (const std::vector<Part>* parts : {&song->intro, &song->body})
        for (auto& p : *parts) {
            renderPart(m, *song, p, barLen, size_t(std::llround(bar * barLen * kRate)), fast);
            bar += p.bars;
        }
    // The delay is 3/16 of a bar, a dotted eighth: 0.375 s for a 2 s bar.
    m.echo(size_t(std::llround(barLen * 3 / 16 * kRate)), 0.35f);
    // Fold what rings past the end back onto the loop's start.
    for (std::vector<float>* ch : {&m.left, &m.right}) {
        // Adding the tail onto introLen and then truncating means that when playback jumps from
        // the end to loopStart, the sound that would have rung on is already there.
        for (size_t i = 0; i < tail; ++i) (*ch)[introLen + i] += (*ch)[introLen + bodyLen + i];
        ch->resize(introLen + bodyLen);
    }
    // wave carries the left channel and right the right channel.
    out.wave.s.resize(m.left.size());
    out.right.s.resize(m.right.size());
    for (size_t i = 0; i < m.left.size(); ++i) {
        // tanh with a drive of 1.2 soft-clips every sample into -1..1.
        out.wave.s[i] = std::tanh(m.left[i] * 1.2f);
        out.right.s[i] = std::tanh(m.right[i] * 1.2f);
    }
    // Music sits well below the effects; one gain for both channels.
    float peak = 0;
    // One shared peak keeps the stereo balance while scaling the loudest sample to 0.42. A silent
    // track is left alone.
    for (size_t i = 0; i < out.wave.size(); ++i) peak = std::max({peak, std::fabs(out.wave.s[i]), std::fabs(out.right.s[i])});
    if (peak > 0)
        for (size_t i = 0; i < out.wave.size(); ++i) {
            out.wave.s[i] *= 0.42f / peak;
            out.right.s[i] *= 0.42f / peak;
        }
    // The sample where the looped body begins; 0 for songs without an intro.
    out.loopStart = introLen;
    return out;
}

}  // namespace gen
