// Sound for the generators: a mono float buffer, a few synth voices, our
// own WAV writer and an Ogg Vorbis encoder.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gen {

constexpr int kRate = 44100;

struct Wave {
    std::vector<float> s;  // mono, -1..1
    explicit Wave(size_t n = 0) : s(n, 0.0f) {}
    size_t size() const { return s.size(); }
};

// Oscillators over a phase in cycles.
float oscSquare(double phase, float duty = 0.5f);
float oscTriangle(double phase);
float oscSaw(double phase);
float oscSine(double phase);

// White noise from a fixed seed.
class Noise {
public:
    explicit Noise(uint32_t seed) : s_(seed | 1) {}
    float next();
private:
    uint32_t s_;
};

// A one-pole low-pass, for taming noise and softening a voice.
struct LowPass {
    float k, y = 0;
    explicit LowPass(float cutoffHz) : k(1 - std::exp(-2 * 3.14159265f * cutoffHz / kRate)) {}
    float operator()(float x) { return y += k * (x - y); }
};

// Scales the wave so its peak is at the given level (linear).
void normalise(Wave& w, float peak);
// Short fades at both ends so a one-shot neither starts nor stops with a click.
void edgeFades(Wave& w, double inSec, double outSec);

// 16-bit PCM mono WAV.
bool writeWav(const std::string& path, const Wave& w);
// Any Ogg Vorbis stream: sample(frame, channel) gives each sample, -1..1.
// A fixed serial keeps the bytes the same every run.
struct OggStream {
    int channels = 1;
    int rate = kRate;
    size_t frames = 0;
    float quality = 0.1f;  // -0.1 .. 1
    int serial = 0;
    std::vector<std::string> comments;  // "NAME=value"
    std::function<float(size_t, int)> sample;
};
bool encodeOgg(const std::string& path, const OggStream& stream);

// Ogg Vorbis, quality -0.1 .. 1, mono or (with a right channel of the same
// length) stereo; a fixed stream serial keeps the bytes the same every run.
bool writeOgg(const std::string& path, const Wave& left, const Wave* right, float quality);

double noteHz(int midi);

}  // namespace gen
