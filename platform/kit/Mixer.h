// The kit's software mixer: voices of in-memory PCM and of streamed Ogg
// tracks, mixed to float stereo at the output rate. It runs either in SDL's
// audio callback (with a streaming thread keeping the tracks' ring buffers
// full) or synchronously, one frame's worth of samples per FlipScreen, which
// keeps headless runs deterministic.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kit {

constexpr int kOutputRate = 44100;

// Where a looped play jumps back: [start, end) in source sample frames.
struct LoopRange {
    int64_t start = 0;
    int64_t end = 0;
};

// Resolves the loop range of a looped play. Explicit milliseconds (>= 0)
// win over a side-file range, which wins over an Ogg comment range; any
// invalid range falls back to the whole track.
struct LoopSource {
    int64_t explicitMs = -1;
    int64_t fileStart = -1, fileLength = -1;     // from the _loop.txt file
    int64_t commentStart = -1, commentLength = -1;  // from the Ogg comments
};
LoopRange ResolveLoop(const LoopSource& src, int64_t totalFrames, int rate);

// Parses "LOOPSTART=n" / "LOOPLENGTH=n" lines (CR LF, blanks and unknown
// lines tolerated); -1 for what is missing.
void ParseLoopText(const std::string& text, int64_t& start, int64_t& length);

// A seekable decoded stream for a streamed track (Ogg Vorbis).
class StreamDecoder {
public:
    virtual ~StreamDecoder() = default;
    // Reads up to maxFrames interleaved stereo float frames; 0 at the end,
    // negative on a hard error.
    virtual int64_t Read(float* out, int64_t maxFrames) = 0;
    virtual bool Seek(int64_t frame) = 0;
};

// Single-producer single-consumer ring of stereo float frames.
class FrameRing {
public:
    explicit FrameRing(size_t capacityFrames);
    size_t Available() const;  // frames readable
    size_t Space() const;      // frames writable
    void Write(const float* frames, size_t count);
    void Peek(size_t offset, float& l, float& r) const;  // offset < Available()
    void Drop(size_t count);
    void Reset();  // only when neither side is using it

private:
    std::vector<float> data_;
    size_t capacity_;
    std::atomic<size_t> read_{0};
    std::atomic<size_t> write_{0};
};

struct Sound;

class Mixer {
public:
    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;
    // Sounds are owned by the mixer; the index is stable.
    int AddPcm(std::vector<float> stereo, int rate, int voices, const LoopSource& loops);
    int AddStream(std::unique_ptr<StreamDecoder> decoder, int rate, int64_t totalFrames,
                  const LoopSource& loops);

    bool Play(int sound, bool loop, bool fromTop);
    bool Stop(int sound);
    bool Playing(int sound);
    bool SetVolume(int sound, int volume);
    bool SetLoopMs(int sound, int64_t ms);
    int64_t Position(int sound);

    // Mixes frames into out (stereo float, overwritten).
    void Mix(float* out, int frames);
    // Keeps the streamed tracks' rings filled; returns true if it did work.
    bool FillStreams(size_t minFrames);
    void Clear();

private:
    int Add(std::unique_ptr<Sound> sound);
    // The sound at an index, or null; the caller holds mutex_.
    Sound* Find(int index);

    std::mutex mutex_;
    std::vector<std::unique_ptr<Sound>> sounds_;
};

}  // namespace kit
