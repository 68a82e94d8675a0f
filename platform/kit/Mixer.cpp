/*
 * Mixes in-memory PCM sounds and streamed tracks into float stereo at kOutputRate, using 32.32
 * fixed-point positions and linear interpolation between neighbouring frames. Play, Stop and the
 * other controls change voices under mutex_, and Mix reads them under the same lock. A streamed
 * track is split between FillStreams, which decodes into the track's FrameRing and makes loop
 * jumps itself, and Mix, which only consumes ring frames. A generation counter that Play and Stop
 * bump tells the producer to reset the ring, and the consumer waits until readyGen matches it.
 */
#include "platform/kit/Mixer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>

namespace kit {

namespace {

// 1.0 in 32.32 fixed point: the high 32 bits of a position or step are whole source frames, the
// low 32 bits the fraction.
constexpr uint64_t kOne = uint64_t(1) << 32;
constexpr uint64_t kFracMask = kOne - 1;
// Ring capacity per streamed track, in source frames; about 0.74 s for a 44100 Hz source.
constexpr size_t kRingFrames = 32768;
// Largest Read request per decoder call, and the frame size of the Stream's decode buffer.
constexpr int64_t kDecodeChunk = 4096;

// Source frames advanced per output frame, in 32.32: a 22050 Hz sound gives (22050 << 32) / 44100
// = kOne / 2, half a source frame per output frame.
uint64_t StepFor(int rate) { return (static_cast<uint64_t>(rate) << 32) / kOutputRate; }

// True only for a non-empty range lying inside [0, total].
bool ValidRange(int64_t start, int64_t end, int64_t total) {
    return start >= 0 && start < end && end <= total;
}

// Moves a position along a play's timeline: one-shots run to the end,
// loops jump from the range's end back to its start.
int64_t AdvanceTimeline(int64_t pos, int64_t frames, bool loop, const LoopRange& range) {
    // A loop wraps only if its range is non-empty: with range [100, 200), pos 190 and 25 frames
    // gives 215, then 100 + 115 % 100 = 115.
    pos += frames;
    if (loop && range.end > range.start && pos >= range.end)
        pos = range.start + (pos - range.start) % (range.end - range.start);
    return pos;
}

}  // namespace

// Explicit milliseconds set only the start and loop to the end: 1500 ms at 44100 Hz gives [66150,
// total), or the whole track if 66150 >= total.
LoopRange ResolveLoop(const LoopSource& src, int64_t total, int rate) {
    const LoopRange whole{0, total};
    if (src.explicitMs >= 0) {
        const int64_t start = src.explicitMs * rate / 1000;
        return start < total ? LoopRange{start, total} : whole;
    }
    // A positive length gives start + length, a negative (missing) length runs to the end, and
    // zero gives an empty range that fails ValidRange; start 1000, length -1, total 5000 gives
    // [1000, 5000).
    auto fromPair = [&](int64_t start, int64_t length) {
        const int64_t end = length > 0 ? start + length : (length < 0 ? total : start);
        return ValidRange(start, end, total) ? LoopRange{start, end} : whole;
    };
    // A side-file start makes that pair decide alone; if its range is invalid the result is the
    // whole track, not the comment range.
    if (src.fileStart >= 0) return fromPair(src.fileStart, src.fileLength);
    if (src.commentStart >= 0) return fromPair(src.commentStart, src.commentLength);
    return whole;
}

// Both outputs start at -1, so a key that never appears stays absent.
void ParseLoopText(const std::string& text, int64_t& start, int64_t& length) {
    start = -1;
    length = -1;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        // All whitespace is stripped, not just the ends, so CR, blanks around '=' and blanks
        // inside the key vanish.
        std::string clean;
        for (char c : line)
            if (!std::isspace(static_cast<unsigned char>(c))) clean += c;
        size_t eq = clean.find('=');
        // Lines with no '=' or nothing after it are skipped.
        if (eq == std::string::npos || eq + 1 >= clean.size()) continue;
        std::string key = clean.substr(0, eq);
        for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const std::string value = clean.substr(eq + 1);
        // Only unsigned digit strings of at most 18 digits pass, so stoll cannot overflow or
        // throw; a later line for the same key overrides an earlier one.
        if (value.size() > 18 || value.find_first_not_of("0123456789") != std::string::npos) continue;
        const int64_t n = std::stoll(value);
        if (key == "LOOPSTART") start = n;
        else if (key == "LOOPLENGTH") length = n;
    }
}

// --- Ring -------------------------------------------------------------------

FrameRing::FrameRing(size_t capacityFrames) : data_(capacityFrames * 2), capacity_(capacityFrames) {}

// Both counters only grow and index modulo capacity_, so their difference is the readable count,
// even after size_t wraps.
size_t FrameRing::Available() const {
    return write_.load(std::memory_order_acquire) - read_.load(std::memory_order_acquire);
}

size_t FrameRing::Space() const { return capacity_ - Available(); }

// Space is not checked here; the caller keeps count within Space(). The release store publishes
// the written frames before the consumer can see the new count.
void FrameRing::Write(const float* frames, size_t count) {
    size_t w = write_.load(std::memory_order_relaxed);
    for (size_t i = 0; i < count; ++i) {
        const size_t at = ((w + i) % capacity_) * 2;
        data_[at] = frames[i * 2];
        data_[at + 1] = frames[i * 2 + 1];
    }
    write_.store(w + count, std::memory_order_release);
}

void FrameRing::Peek(size_t offset, float& l, float& r) const {
    // Relaxed suffices because only the consumer moves read_.
    const size_t at = ((read_.load(std::memory_order_relaxed) + offset) % capacity_) * 2;
    l = data_[at];
    r = data_[at + 1];
}

// The release lets the producer, seeing the new read_, reuse the freed slots.
void FrameRing::Drop(size_t count) { read_.fetch_add(count, std::memory_order_release); }

void FrameRing::Reset() {
    read_.store(0, std::memory_order_relaxed);
    write_.store(0, std::memory_order_release);
}

// --- Sounds -----------------------------------------------------------------

struct Voice {
    bool active = false;
    bool loop = false;
    // Only a voice with serial 0 never came from Play; higher serials are newer plays.
    uint64_t pos = 0;  // 32.32 source frames
    LoopRange range;
    uint64_t serial = 0;
};

// One loaded sound: PCM sounds use pcm and voices, streamed ones stream; volume 0..255 becomes
// gain volume / 255 in Mix.
struct Sound {
    int rate = kOutputRate;
    uint64_t step = kOne;
    int64_t total = 0;
    LoopSource loops;
    int volume = 255;
    // In-memory PCM, interleaved stereo.
    std::vector<float> pcm;
    std::vector<Voice> voices;
    // Streamed track: one voice whose frames come from the ring, in play
    // order (loop jumps already made by the producer).
    struct Stream {
        std::unique_ptr<StreamDecoder> decoder;
        FrameRing ring{kRingFrames};
        std::atomic<uint32_t> gen{0};       // bumped by every play or stop
        std::atomic<uint32_t> readyGen{0};  // the play the ring holds
        std::atomic<bool> ended{false};     // no more frames for readyGen
        // Consumer side (mixer lock).
        Voice voice;
        // Fractional position between the ring's first two frames, in 32.32.
        uint64_t frac = 0;
        // Play position in source frames, returned by Position and wrapped at loop ends like the
        // producer's jumps.
        int64_t timeline = 0;
        // Producer side (producer lock).
        std::mutex producerLock;
        uint32_t producerGen = 0;
        bool producing = false;
        bool loop = false;
        LoopRange range;
        // Decoder position in source frames; the producer compares it with range.end to make loop
        // jumps.
        int64_t srcPos = 0;
        std::vector<float> decoded;  // kDecodeChunk frames, sized on first use
    };
    std::unique_ptr<Stream> stream;
};

Mixer::Mixer() = default;
Mixer::~Mixer() = default;

namespace {

std::unique_ptr<Sound> NewSound(int rate, int64_t total, const LoopSource& loops) {
    auto s = std::make_unique<Sound>();
    s->rate = rate;
    s->step = StepFor(rate);
    s->total = total;
    s->loops = loops;
    return s;
}

}  // namespace

// The index is the slot in sounds_; nothing removes single sounds, so indices hold until Clear.
int Mixer::Add(std::unique_ptr<Sound> sound) {
    std::lock_guard<std::mutex> guard(mutex_);
    sounds_.push_back(std::move(sound));
    return static_cast<int>(sounds_.size() - 1);
}

Sound* Mixer::Find(int index) {
    if (index < 0 || static_cast<size_t>(index) >= sounds_.size()) return nullptr;
    return sounds_[static_cast<size_t>(index)].get();
}

// Frames are floats / 2; the voice count is clamped, so 0 gives 1 and 40 gives 16.
int Mixer::AddPcm(std::vector<float> stereo, int rate, int voices, const LoopSource& loops) {
    auto s = NewSound(rate, static_cast<int64_t>(stereo.size() / 2), loops);
    s->pcm = std::move(stereo);
    s->voices.resize(static_cast<size_t>(std::clamp(voices, 1, 16)));
    return Add(std::move(s));
}

int Mixer::AddStream(std::unique_ptr<StreamDecoder> decoder, int rate, int64_t totalFrames,
                     const LoopSource& loops) {
    auto s = NewSound(rate, totalFrames, loops);
    s->stream = std::make_unique<Sound::Stream>();
    s->stream->decoder = std::move(decoder);
    return Add(std::move(s));
}

// The loop range is resolved now, so SetLoopMs changes only later plays. The static serial is
// shared across all sounds.
bool Mixer::Play(int index, bool loop, bool fromTop) {
    std::lock_guard<std::mutex> guard(mutex_);
    Sound* found = Find(index);
    if (!found) return false;
    Sound& s = *found;
    const LoopRange range = loop ? ResolveLoop(s.loops, s.total, s.rate) : LoopRange{0, s.total};
    static uint64_t serial = 0;
    if (s.stream) {
        Sound::Stream& st = *s.stream;
        // Without fromTop an ongoing play continues and the call still succeeds.
        if (!fromTop && st.voice.active) return true;
        st.voice = Voice{true, loop, 0, range, ++serial};
        st.frac = 0;
        st.timeline = 0;
        // Makes the producer restart from the top and the consumer wait for the refilled ring.
        st.gen.fetch_add(1, std::memory_order_acq_rel);
        return true;
    }
    Voice* pick = nullptr;
    for (Voice& v : s.voices) {
        // Without fromTop, any active voice means nothing new starts.
        if (!fromTop && v.active) return true;
        if (!v.active && !pick) pick = &v;
    }
    if (!pick) {
        // Every play buffer busy: the oldest play makes way.
        pick = &s.voices[0];
        for (Voice& v : s.voices)
            if (v.serial < pick->serial) pick = &v;
    }
    *pick = Voice{s.total > 0, loop, 0, range, ++serial};
    return true;
}

bool Mixer::Stop(int index) {
    std::lock_guard<std::mutex> guard(mutex_);
    Sound* found = Find(index);
    if (!found) return false;
    Sound& s = *found;
    if (s.stream) {
        s.stream->voice.active = false;
        // The bump makes the next FillStreams see voice.active false, stop decoding and mark the
        // track ended.
        s.stream->gen.fetch_add(1, std::memory_order_acq_rel);
    }
    for (Voice& v : s.voices) v.active = false;
    return true;
}

// A stream waiting for its producer already counts as playing.
bool Mixer::Playing(int index) {
    std::lock_guard<std::mutex> guard(mutex_);
    Sound* found = Find(index);
    if (!found) return false;
    Sound& s = *found;
    if (s.stream) return s.stream->voice.active;
    for (const Voice& v : s.voices)
        if (v.active) return true;
    return false;
}

bool Mixer::SetVolume(int index, int volume) {
    std::lock_guard<std::mutex> guard(mutex_);
    Sound* s = Find(index);
    if (!s) return false;
    s->volume = std::clamp(volume, 0, 255);
    return true;
}

bool Mixer::SetLoopMs(int index, int64_t ms) {
    std::lock_guard<std::mutex> guard(mutex_);
    Sound* s = Find(index);
    if (!s) return false;
    // Negative values become 0, looping from the start; this call cannot restore the unset -1.
    s->loops.explicitMs = ms < 0 ? 0 : ms;
    return true;
}

// In source frames; for PCM the newest active voice decides, and -1 means nothing is playing.
int64_t Mixer::Position(int index) {
    std::lock_guard<std::mutex> guard(mutex_);
    Sound* found = Find(index);
    if (!found) return -1;
    Sound& s = *found;
    if (s.stream) return s.stream->voice.active ? s.stream->timeline : -1;
    const Voice* latest = nullptr;
    for (const Voice& v : s.voices)
        if (v.active && (!latest || v.serial > latest->serial)) latest = &v;
    return latest ? static_cast<int64_t>(latest->pos >> 32) : -1;
}

void Mixer::Clear() {
    std::lock_guard<std::mutex> guard(mutex_);
    // After this Add starts from index 0 again, so old indices name new sounds.
    sounds_.clear();
}

namespace {

void MixPcmVoice(const Sound& s, Voice& v, float gain, float* out, int frames) {
    const int64_t total = s.total;
    const float* pcm = s.pcm.data();
    for (int i = 0; i < frames; ++i) {
        int64_t idx = static_cast<int64_t>(v.pos >> 32);
        // A step may pass a very short loop more than once.
        while (v.loop && idx >= v.range.end) {
            // Takes loop lengths off until inside the range: range [100, 200), position 205.5
            // becomes 105.5.
            v.pos -= static_cast<uint64_t>(v.range.end - v.range.start) << 32;
            idx = static_cast<int64_t>(v.pos >> 32);
        }
        if (idx >= total) {
            v.active = false;
            return;
        }
        const float t = static_cast<float>(v.pos & kFracMask) * (1.0f / 4294967296.0f);
        int64_t next = idx + 1;
        // Interpolates across the loop seam to range.start, and at the data's end repeats the last
        // frame.
        if (v.loop && next >= v.range.end) next = v.range.start;
        if (next >= total) next = idx;
        const float l = pcm[idx * 2] + (pcm[next * 2] - pcm[idx * 2]) * t;
        const float r = pcm[idx * 2 + 1] + (pcm[next * 2 + 1] - pcm[idx * 2 + 1]) * t;
        out[i * 2] += l * gain;
        out[i * 2 + 1] += r * gain;
        v.pos += s.step;
    }
    // A one-shot whose last sample has just been mixed stops counting as
    // playing now, not one mix later.
    if (!v.loop && static_cast<int64_t>(v.pos >> 32) >= total) v.active = false;
}

// The stream voice reads ring frames already in play order, so it makes no loop jumps, only tracks
// them in timeline.
void MixStreamVoice(Sound& s, float gain, float* out, int frames) {
    Sound::Stream& st = *s.stream;
    Voice& v = st.voice;
    // Until the producer has the ring ready for this play the track waits
    // (it still counts as playing).
    if (st.readyGen.load(std::memory_order_acquire) != st.gen.load(std::memory_order_acquire)) return;
    for (int i = 0; i < frames; ++i) {
        const bool ended = st.ended.load(std::memory_order_acquire);
        const size_t avail = st.ring.Available();
        if (avail == 0) {
            if (ended) v.active = false;
            return;  // ended, or an underrun: silence until the producer catches up
        }
        float l0, r0, l1, r1;
        st.ring.Peek(0, l0, r0);
        // With a single frame left there is no neighbour, so it plays unblended.
        if (avail > 1) st.ring.Peek(1, l1, r1);
        else l1 = l0, r1 = r0;
        const float t = static_cast<float>(st.frac) * (1.0f / 4294967296.0f);
        out[i * 2] += (l0 + (l1 - l0) * t) * gain;
        out[i * 2 + 1] += (r0 + (r1 - r0) * t) * gain;
        st.frac += s.step;
        const uint64_t whole = st.frac >> 32;
        st.frac &= kFracMask;
        // Whole frames passed leave the ring: frac 0.9 plus step 0.5 gives 1.4, dropping 1 frame
        // and keeping 0.4; the drop never exceeds what is there.
        const size_t drop = static_cast<size_t>(std::min<uint64_t>(whole, avail));
        if (drop) st.ring.Drop(drop);
        st.timeline = AdvanceTimeline(st.timeline, static_cast<int64_t>(drop), v.loop, v.range);
    }
    if (st.ended.load(std::memory_order_acquire) && st.ring.Available() == 0) v.active = false;
}

}  // namespace

void Mixer::Mix(float* out, int frames) {
    // The buffer is cleared before taking the lock; every voice then adds to it.
    std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
    std::lock_guard<std::mutex> guard(mutex_);
    for (auto& sp : sounds_) {
        Sound& s = *sp;
        const float gain = static_cast<float>(s.volume) / 255.0f;
        if (s.stream) {
            if (s.stream->voice.active) MixStreamVoice(s, gain, out, frames);
            continue;
        }
        for (Voice& v : s.voices)
            if (v.active) MixPcmVoice(s, v, gain, out, frames);
    }
    // The sum of voices is limited to [-1, 1] per sample.
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// Sound pointers are gathered under mutex_, then each stream is filled under its own producerLock,
// so decoding does not hold the mixer lock.
bool Mixer::FillStreams(size_t minFrames) {
    std::vector<Sound*> streams;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        for (auto& sp : sounds_)
            if (sp->stream) streams.push_back(sp.get());
    }
    bool worked = false;
    for (Sound* s : streams) {
        Sound::Stream& st = *s->stream;
        std::lock_guard<std::mutex> producer(st.producerLock);
        const uint32_t gen = st.gen.load(std::memory_order_acquire);
        if (gen != st.producerGen) {
            // A new play or a stop: take its settings and start over.
            {
                // The play's settings and generation are read together under mutex_, so they
                // belong to the same Play or Stop.
                std::lock_guard<std::mutex> guard(mutex_);
                st.producing = st.voice.active;
                st.loop = st.voice.loop;
                st.range = st.voice.range;
                st.producerGen = st.gen.load(std::memory_order_acquire);
            }
            // The consumer skips the ring while readyGen differs from gen, so resetting here meets
            // the ring's rule.
            st.ring.Reset();
            st.ended.store(false, std::memory_order_release);
            st.srcPos = 0;
            if (st.producing && !st.decoder->Seek(0)) st.producing = false;
            if (!st.producing) st.ended.store(true, std::memory_order_release);
            worked = true;
        }
        int failures = 0;
        // Fills until minFrames are readable or the ring is full.
        while (st.producing && st.ring.Available() < minFrames && st.ring.Space() > 0) {
            if (st.loop && st.srcPos >= st.range.end) {
                if (!st.decoder->Seek(st.range.start)) {
                    st.producing = false;
                    break;
                }
                st.srcPos = st.range.start;
            }
            int64_t want = std::min<int64_t>(kDecodeChunk, static_cast<int64_t>(st.ring.Space()));
            // A looped read stops at range.end so the jump to range.start falls exactly there.
            if (st.loop) want = std::min<int64_t>(want, st.range.end - st.srcPos);
            if (st.decoded.empty()) st.decoded.resize(static_cast<size_t>(kDecodeChunk) * 2);
            const int64_t got = st.decoder->Read(st.decoded.data(), want);
            if (got <= 0) {
                // The data ends before its stated length (a cut file): a
                // loop closes there, a one-shot simply ends.
                if (st.loop && st.srcPos > st.range.start && ++failures < 2) {
                    st.range.end = st.srcPos;
                    continue;
                }
                st.producing = false;
                break;
            }
            failures = 0;
            st.ring.Write(st.decoded.data(), static_cast<size_t>(got));
            st.srcPos += got;
            worked = true;
        }
        if (!st.producing) st.ended.store(true, std::memory_order_release);
        // Published last, so the consumer starts only on a ring filled for this generation.
        st.readyGen.store(st.producerGen, std::memory_order_release);
    }
    return worked;
}

}  // namespace kit
