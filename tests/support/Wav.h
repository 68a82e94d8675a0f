// 16-bit PCM WAV files that tests write for themselves. Header-only: this
// folder holds no test program of its own, and any test area may include it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// The bytes of a 16-bit PCM WAV; sample(frame, channel) gives each value.
inline std::vector<uint8_t> WavBytes(int rate, int channels, int frames,
                                     const std::function<int16_t(int, int)>& sample) {
    std::vector<uint8_t> v;
    auto put16 = [&](uint32_t x) {
        v.push_back(static_cast<uint8_t>(x));
        v.push_back(static_cast<uint8_t>(x >> 8));
    };
    auto put32 = [&](uint32_t x) {
        put16(x & 0xFFFF);
        put16(x >> 16);
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(t[i]));
    };
    const uint32_t dataBytes = static_cast<uint32_t>(frames) * static_cast<uint32_t>(channels) * 2;
    v.reserve(44 + dataBytes);
    tag("RIFF");
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);  // PCM
    put16(static_cast<uint32_t>(channels));
    put32(static_cast<uint32_t>(rate));
    put32(static_cast<uint32_t>(rate * channels * 2));
    put16(static_cast<uint32_t>(channels * 2));
    put16(16);
    tag("data");
    put32(dataBytes);
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) put16(static_cast<uint16_t>(sample(f, c)));
    return v;
}

// Writes such a WAV to path; false when the file cannot be written.
inline bool WriteWavFile(const std::string& path, int rate, int channels, int frames,
                         const std::function<int16_t(int, int)>& sample) {
    const std::vector<uint8_t> bytes = WavBytes(rate, channels, frames, sample);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && written;
}

}  // namespace testsupport
