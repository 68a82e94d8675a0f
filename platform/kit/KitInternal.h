// State and helpers shared by the kit's own source files. Nothing outside
// platform/kit includes this (tests may, to reach the small testable units).
#pragma once

#include <SDL.h>

#include <cstdarg>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/Headless.h"
#include "platform/kit/Activity.h"
#include "platform/system/FileLayer.h"

namespace kit {

// Handles carry their kind in the top byte so that a handle of the wrong
// kind, 0 or a zero-filled table entry is never valid.
enum HandleKind : int32_t {
    KIND_IMAGE = 1,
    KIND_SOUND = 2,
    KIND_FONT = 3,
};
constexpr int32_t kIndexBits = 24;
constexpr int32_t kIndexMask = (1 << kIndexBits) - 1;
inline int32_t MakeHandle(HandleKind kind, uint32_t index) {
    return static_cast<int32_t>((static_cast<uint32_t>(kind) << kIndexBits) | (index & kIndexMask));
}
// The index of a handle of this kind, or -1.
inline int64_t HandleIndex(int32_t handle, HandleKind kind) {
    if (handle <= 0 || (handle >> kIndexBits) != kind) return -1;
    return handle & kIndexMask;
}

// Items of one kind by handle. Handles are never reused within a process,
// so a handle left over from an earlier run of the kit stays invalid.
template <typename T>
class HandleTable {
public:
    explicit HandleTable(HandleKind kind) : kind_(kind) {}
    int Add(T item) {
        if (next_ >= static_cast<uint32_t>(kIndexMask)) return -1;
        items_.push_back(std::move(item));
        return MakeHandle(kind_, next_++);
    }
    T* Find(int handle) {
        int64_t index = HandleIndex(handle, kind_);
        if (index < first_ || index >= next_) return nullptr;
        return &items_[static_cast<size_t>(index - first_)];
    }
    std::vector<T>& Items() { return items_; }
    void Clear() {
        items_.clear();
        first_ = next_;
    }

private:
    HandleKind kind_;
    uint32_t first_ = 1;
    uint32_t next_ = 1;
    std::vector<T> items_;
};

constexpr int kCanvasW = 800;
constexpr int kCanvasH = 600;

// Skips draws that cannot touch the canvas; this also keeps the rectangle
// maths of far-off coordinates away from int overflow.
inline bool OffCanvas(int64_t x, int64_t y, int64_t w, int64_t h) {
    return x >= kCanvasW || y >= kCanvasH || x + w <= 0 || y + h <= 0;
}

struct Settings {
    bool archiveLookup = false;
    bool windowed = false;
    int refreshRate = 60;
    int defaultFontSize = 16;
};

// Everything the kit holds between InitKit and EndKit.
struct State {
    Settings settings;
    bool up = false;
    bool headless = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* canvas = nullptr;     // windowed/full screen: the 800 x 600 target
    SDL_Surface* surface = nullptr;    // headless: the software back buffer
    bool closed = false;
    WindowActivity activity;
    bool vsync = false;
    uint64_t frames = 0;               // FlipScreen calls since InitKit
    std::u16string savedWorkDir;
    bool archiveStarted = false;
};
State& St();

// Headless with rasterising off: draws are checked and recorded, but no
// pixel is drawn.
inline bool PixelsOff() { return St().headless && !headless::Rasterising(); }

// --- Recorder -------------------------------------------------------------
void Record(const char* op, std::initializer_list<int64_t> args,
            std::initializer_list<double> reals = {}, const char* text = nullptr);

// --- Log ------------------------------------------------------------------
// One line in Log.txt (the system layer adds the file handling).
void LogLine(const std::string& line);
std::string FormatV(const char* format, va_list ap);

// --- Files through the operation table -----------------------------------
// Reads a whole file through the installed file operations. On failure
// returns false with a reason.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, std::string& why);
// The same for a file already open, from its start; the handle stays open.
bool ReadWholeHandle(FileHandle h, std::vector<uint8_t>& out, std::string& why);
std::u16string WidePath(const std::string& path);

// --- Images ---------------------------------------------------------------
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgra;  // B, G, R, A bytes, row-major (SDL_PIXELFORMAT_BGRA32)
};
bool DecodePng(const uint8_t* data, size_t size, DecodedImage& out, std::string& why);
bool EncodePng(const std::string& hostPath, int width, int height, const uint32_t* argb);
void ImagesShutDown();

// --- Text -----------------------------------------------------------------
bool TextStartUp();
void TextShutDown();
void TextFrameDone();
// Draws a line in the default face at the default size (the on-screen log).
void DrawLogLine(int x, int y, const std::string& text);

// --- Sound ----------------------------------------------------------------
void SoundStartUp(bool useDevice);
void SoundShutDown();
// Advances the frame-driven audio clock by one pass (no device / headless).
void SoundFrameTick();

// --- Keys -----------------------------------------------------------------
// The DirectInput scan code of an SDL scancode, or 0 when it has none.
uint8_t ScanCodeFromSdl(int sdlScancode);
void HeadlessKeys(uint8_t keys[256]);
bool HeadlessClosed();
void HeadlessReset();
// Keeps a copy of the presented frame for LastFrame and PixelAt.
void HeadlessCapture(SDL_Surface* surface);

}  // namespace kit
