// Small fixture files written by the tests themselves, and a scratch
// directory that the kit treats as its current directory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ScratchDir.h"

namespace kittest {

// Creates a fresh directory, makes it current for the test's lifetime and
// removes it afterwards; throws when it cannot.
class ScratchDir : public testsupport::EnteredScratchDir {
public:
    ScratchDir();
    std::string Log() const;  // contents of Log.txt
};

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFile(const std::string& path);

// PNG from 0xAARRGGBB pixels; format is a libpng simplified-API format
// (PNG_FORMAT_RGBA by default) so tests can cover several colour types.
bool WritePng(const std::string& path, int w, int h, const std::vector<uint32_t>& argb,
              uint32_t format = 0xFFFFFFFFu);
std::vector<uint8_t> PngBytes(int w, int h, const std::vector<uint32_t>& argb);

// 16-bit PCM WAV; sample(frame, channel) gives the value.
void WriteWav(const std::string& path, int rate, int channels, int frames,
              const std::function<int16_t(int, int)>& sample = nullptr);
// Ogg Vorbis of a quiet sine; comments are "KEY=value" entries.
void WriteOgg(const std::string& path, int rate, int channels, int frames,
              const std::vector<std::string>& comments = {});

// A headless kit for one test: enables headless mode, starts the kit and
// ends it in the destructor.
class HeadlessKit {
public:
    explicit HeadlessKit(bool archiveLookup = false);
    ~HeadlessKit();
    bool up() const { return up_; }

private:
    bool up_ = false;
};

// The region of lit (non-black) pixels in a rectangle of the last frame:
// {minX, minY, maxX, maxY}, or all -1 when none.
struct Box {
    int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
    bool empty() const { return x0 < 0; }
};
Box LitBox(int x, int y, int w, int h);
// The lit mask of a rectangle of the last frame.
std::vector<bool> LitMask(int x, int y, int w, int h);

}  // namespace kittest
