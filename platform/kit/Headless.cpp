// Headless mode's controls and the call recorder.
#include "platform/Headless.h"

#include <cstring>

#include "platform/kit/KitInternal.h"

namespace {

// Read only by InitKit, through Enabled(), so switching it mid-run changes nothing until the next
// InitKit.
bool enabled = false;
bool rasterising = true;

// Holds one of two input modes: per-frame entries from SetKeyScript, or a fixed set from HoldKeys.
// Each setter clears the other's data and sets scripted to match.
struct KeyScript {
    bool scripted = false;
    bool closeAtEnd = true;
    std::vector<std::vector<uint8_t>> frames;
    uint64_t startFrame = 0;  // FramesPresented() when the script was set
    std::vector<uint8_t> held;  // HoldKeys
};
KeyScript& Script() {
    static KeyScript script;
    return script;
}

// Copy of the last captured frame in 0xAARRGGBB. It stays empty until HeadlessReset,
// HeadlessCapture or LastFrame sizes it.
std::vector<uint32_t>& Frame() {
    static std::vector<uint32_t> frame;
    return frame;
}

bool recording = false;
std::vector<headless::KitCall>& Calls() {
    static std::vector<headless::KitCall> calls;
    return calls;
}

// Counts the FlipScreen calls since the script was set. With startFrame 10, entry 0 holds until
// the next flip, and entry 3 is read once frames reaches 13.
uint64_t ScriptIndex() { return kit::St().frames - Script().startFrame; }

}  // namespace

namespace kit {

void Record(const char* op, std::initializer_list<int64_t> args, std::initializer_list<double> reals,
            const char* text) {
    if (!recording) return;
    headless::KitCall call;
    call.op = op;
    call.args.assign(args.begin(), args.end());
    call.reals.assign(reals.begin(), reals.end());
    if (text) call.text = text;
    Calls().push_back(std::move(call));
}

// Only sets bytes to 1 and relies on ReadAllKeys having zeroed the array first. A uint8_t code
// always indexes inside the 256 entries.
void HeadlessKeys(uint8_t keys[256]) {
    const KeyScript& s = Script();
    if (!s.scripted) {
        for (uint8_t k : s.held) keys[k] = 1;
        return;
    }
    uint64_t i = ScriptIndex();
    // Past the last entry no key is held, whether or not closeAtEnd is set.
    if (i >= s.frames.size()) return;
    for (uint8_t k : s.frames[i]) keys[k] = 1;
}

bool HeadlessClosed() {
    const KeyScript& s = Script();
    // HoldKeys mode never closes. A three-entry script set at frame 0 closes from the PumpMessages
    // after the third FlipScreen.
    return s.scripted && s.closeAtEnd && ScriptIndex() >= s.frames.size();
}

void HeadlessReset() {
    // A script set before InitKit counts from the first frame of this run.
    Script().startFrame = 0;
    // Each run starts with an opaque black frame, so LastFrame and PixelAt have something to
    // answer before the first FlipScreen.
    Frame().assign(static_cast<size_t>(kCanvasW) * kCanvasH, 0xFF000000u);
}

// Copies row by row because the surface pitch may exceed a row of 4-byte pixels. A null surface
// leaves the previous frame in place.
void HeadlessCapture(SDL_Surface* surface) {
    if (!rasterising) return;
    auto& frame = Frame();
    frame.resize(static_cast<size_t>(kCanvasW) * kCanvasH);
    if (!surface) return;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const auto* base = static_cast<const uint8_t*>(surface->pixels);
    for (int y = 0; y < kCanvasH; ++y)
        std::memcpy(&frame[static_cast<size_t>(y) * kCanvasW], base + static_cast<size_t>(y) * surface->pitch,
                    kCanvasW * sizeof(uint32_t));
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

}  // namespace kit

namespace headless {

void Enable(bool on) { enabled = on; }
bool Enabled() { return enabled; }

void SetKeyScript(const std::vector<std::vector<uint8_t>>& heldPerFrame, bool closeAtEnd) {
    KeyScript& s = Script();
    s.scripted = true;
    s.closeAtEnd = closeAtEnd;
    s.frames = heldPerFrame;
    s.startFrame = kit::St().frames;
    s.held.clear();
}

void HoldKeys(std::initializer_list<uint8_t> keys) {
    KeyScript& s = Script();
    s.scripted = false;
    s.frames.clear();
    s.held.assign(keys.begin(), keys.end());
}

void SetRasterising(bool on) { rasterising = on; }
bool Rasterising() { return rasterising; }

uint64_t FramesPresented() { return kit::St().frames; }

std::vector<uint32_t> LastFrame() {
    auto& frame = Frame();
    if (frame.empty()) frame.assign(static_cast<size_t>(kit::kCanvasW) * kit::kCanvasH, 0xFF000000u);
    return frame;
}

uint32_t PixelAt(int x, int y) {
    // Outside the canvas the answer is 0, unlike the opaque black of a frame never captured.
    if (x < 0 || y < 0 || x >= kit::kCanvasW || y >= kit::kCanvasH) return 0;
    const auto& frame = Frame();
    if (frame.empty()) return 0xFF000000u;
    return frame[static_cast<size_t>(y) * kit::kCanvasW + x];
}

bool SaveLastFramePng(const std::string& path) {
    auto frame = LastFrame();
    return kit::EncodePng(path, kit::kCanvasW, kit::kCanvasH, frame.data());
}

void StartRecording() {
    Calls().clear();
    recording = true;
}

std::vector<KitCall> StopRecording() {
    recording = false;
    std::vector<KitCall> out;
    out.swap(Calls());
    return out;
}

}  // namespace headless
