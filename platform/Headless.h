// Headless mode: the same kit without a display, for tests and tools.
// Rendering goes into an 800 x 600 software surface, keys come from a
// script, and the audio clock advances by one frame's worth of samples per
// FlipScreen, so the same key script gives the same frames and sound states
// on every run. Nothing the game reads selects it: only tests and tools do.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace headless {

// Chooses headless mode for the next InitKit (call before it).
void Enable(bool on);
bool Enabled();

// The held keys of each coming frame: entry i holds the scan codes held
// from the i-th FlipScreen after this call on. Once the script has run out
// PumpMessages reports the window closed (when closeAtEnd is true) and no
// key is held.
void SetKeyScript(const std::vector<std::vector<uint8_t>>& heldPerFrame, bool closeAtEnd = true);
// Holds exactly these keys until changed (no script).
void HoldKeys(std::initializer_list<uint8_t> keys);

// With rasterising off every drawing call is still made, checked and
// recorded, but no pixel is drawn and no frame is captured, so that long
// scripted runs go at the speed of the game's own logic. On by default.
void SetRasterising(bool on);
bool Rasterising();

// Passes presented so far (FlipScreen calls since InitKit).
uint64_t FramesPresented();

// The last presented frame, 800 x 600 pixels as 0xAARRGGBB, row-major.
std::vector<uint32_t> LastFrame();
uint32_t PixelAt(int x, int y);
bool SaveLastFramePng(const std::string& path);

// A record of the game-facing kit calls, for tests where drawing or sound
// calls are the behaviour. Recording works with or without InitKit, and a
// call is recorded whether or not its handle is valid.
struct KitCall {
    std::string op;             // the operation's name, e.g. "DrawImageAt"
    std::vector<int64_t> args;  // integer arguments in call order
    std::vector<double> reals;  // floating-point arguments in call order
    std::string text;           // a text or path argument, if any
};
void StartRecording();
std::vector<KitCall> StopRecording();

// Sound state under the frame-driven audio clock, in sample frames.
int64_t SoundPosition(int sound);

}  // namespace headless
