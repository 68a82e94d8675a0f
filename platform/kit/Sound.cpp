// Sound loading and the kit's sound operations: WAV decoded whole, Ogg
// Vorbis streamed from the file layer, both played by the kit's own mixer.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <atomic>
#include <cstring>
#include <thread>

#include "platform/Headless.h"
#include "platform/Kit.h"
#include "platform/kit/KitInternal.h"
#include "platform/kit/Mixer.h"
#include "platform/system/FileLayer.h"

namespace kit {

namespace {

// --- WAV ----------------------------------------------------------------------

uint32_t Le16(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8); }
// Builds a little-endian 32-bit value from two 16-bit halves, so bytes 01 00 02 00 give
// 0x00020001.
uint32_t Le32(const uint8_t* p) { return Le16(p) | (Le16(p + 2) << 16); }

// Decoded sound ready for the mixer: interleaved left/right floats, two per frame, at the file's
// own sample rate in Hz.
struct Pcm {
    std::vector<float> stereo;
    int rate = 0;
};

// Turns one sample at p into a float near the range -1 to 1. Float samples that are NaN or
// infinite become silence, so a damaged file cannot poison the mix.
float SampleAt(const uint8_t* p, int bits, bool isFloat) {
    if (isFloat) {
        if (bits == 32) {
            float f;
            std::memcpy(&f, p, 4);
            return std::isfinite(f) ? f : 0.0f;
        }
        double d;
        std::memcpy(&d, p, 8);
        return std::isfinite(d) ? static_cast<float>(d) : 0.0f;
    }
    switch (bits) {
        // 8-bit WAV is unsigned around 128, so byte 0 gives -1.0 and byte 255 gives 0.9921875.
        case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;
        case 16: return static_cast<int16_t>(Le16(p)) / 32768.0f;
        case 24: {
            // The three bytes go into the top of a 32-bit word so the sign lands in bit 31; bytes
            // FF FF 7F give 0x7FFFFF00, about 0.99999988 after the divide.
            int32_t v = static_cast<int32_t>((uint32_t(p[0]) << 8) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 24));
            return static_cast<float>(v / 2147483648.0);
        }
        // The only width left after DecodeWav's checks is 32-bit signed integer.
        default: return static_cast<float>(static_cast<int32_t>(Le32(p)) / 2147483648.0);
    }
}

// A RIFF/WAVE file of PCM or float samples. A data chunk cut short is read
// as far as it goes.
bool DecodeWav(const std::vector<uint8_t>& f, Pcm& out, std::string& why) {
    // A RIFF header is 12 bytes: "RIFF", a size that is not used here, then "WAVE"; chunks start
    // right after it.
    if (f.size() < 12 || std::memcmp(f.data(), "RIFF", 4) != 0 || std::memcmp(f.data() + 8, "WAVE", 4) != 0) {
        why = "not a WAV file";
        return false;
    }
    int format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    const uint8_t* data = nullptr;
    size_t dataBytes = 0;
    size_t pos = 12;
    // Each chunk is an 8-byte header (four-letter id, little-endian size) and then its body; the
    // walk stops at the data chunk or when no whole header is left.
    while (pos + 8 <= f.size()) {
        const uint8_t* chunk = f.data() + pos;
        // Held as 64 bits so that adding the pad byte below cannot wrap.
        const uint64_t size = Le32(chunk + 4);
        const size_t body = pos + 8;
        const size_t avail = f.size() - body;
        // The fmt fields used here need 16 bytes, both declared and really present in the file.
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && avail >= 16) {
            format = static_cast<int>(Le16(chunk + 8));
            channels = static_cast<int>(Le16(chunk + 10));
            rate = Le32(chunk + 12);
            blockAlign = static_cast<int>(Le16(chunk + 20));
            bits = static_cast<int>(Le16(chunk + 22));
            // For the extensible format (0xFFFE) the real format code is the first two bytes of
            // the sub-format GUID, 24 bytes into the body.
            if (format == 0xFFFE && size >= 40 && avail >= 40) format = static_cast<int>(Le16(chunk + 32));
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = f.data() + body;
            // A data chunk that claims more than the file holds is cut to the bytes present.
            dataBytes = static_cast<size_t>(std::min<uint64_t>(size, avail));
            break;
        }
        // Odd-sized chunks are followed by one pad byte, so a 7-byte chunk moves pos on by 8 past
        // its header; clamping to avail keeps pos within the file.
        pos = body + static_cast<size_t>(std::min<uint64_t>(size + (size & 1), avail));
        // A chunk that runs past the end leaves nothing readable after it, so the walk stops.
        if (size > avail) break;
    }
    // Only plain PCM (1) and IEEE float (3) are accepted, after the extensible mapping above.
    const bool isFloat = format == 3;
    if (format != 1 && !isFloat) {
        // format stays 0 when no usable fmt chunk was read.
        why = format == 0 ? "no format chunk" : "not PCM (format " + std::to_string(format) + ")";
        return false;
    }
    const bool bitsOk = isFloat ? (bits == 32 || bits == 64) : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    if (!bitsOk || channels < 1 || channels > 16 || rate < 1000 || rate > 384000 ||
        blockAlign != channels * bits / 8) {
        why = "unsupported sample layout";
        return false;
    }
    if (!data) {
        why = "no data chunk";
        return false;
    }
    // A trailing partial frame is dropped: 10 data bytes with blockAlign 4 give 2 frames.
    const size_t frames = dataBytes / static_cast<size_t>(blockAlign);
    if (frames == 0) {
        why = "no samples";
        return false;
    }
    // Effects are decoded whole; anything this long belongs in an Ogg stream.
    if (frames > (size_t(1) << 26)) {
        why = "too long to decode whole";
        return false;
    }
    out.rate = static_cast<int>(rate);
    out.stereo.resize(frames * 2);
    const int bytes = bits / 8;
    for (size_t i = 0; i < frames; ++i) {
        const uint8_t* p = data + i * static_cast<size_t>(blockAlign);
        const float l = SampleAt(p, bits, isFloat);
        // Only the first two channels are used; mono is copied to both sides.
        const float r = channels > 1 ? SampleAt(p + bytes, bits, isFloat) : l;
        out.stereo[i * 2] = l;
        out.stereo[i * 2 + 1] = r;
    }
    return true;
}

// --- Ogg Vorbis through the file layer ----------------------------------------

size_t OggRead(void* ptr, size_t size, size_t count, void* source) {
    auto h = reinterpret_cast<FileHandle>(source);
    // Reads size*count bytes and reports whole elements; a zero return with errno set lets
    // vorbisfile tell a read error from end of file.
    const int64_t got = FileOperations().readData(ptr, 1, static_cast<uint64_t>(size) * count, h);
    if (got < 0) {
        errno = EIO;
        return 0;
    }
    // Guards the division when vorbisfile asks for zero-sized elements.
    return size ? static_cast<size_t>(got) / size : 0;
}
int OggSeek(void* source, ogg_int64_t offset, int whence) {
    // vorbisfile wants 0 on success and -1 on failure, whatever the file layer returns.
    return FileOperations().setPosition(reinterpret_cast<FileHandle>(source), offset, whence) == 0 ? 0 : -1;
}
long OggTell(void* source) {
    return static_cast<long>(FileOperations().getPosition(reinterpret_cast<FileHandle>(source)));
}
// Installed only after a successful open, so the handle is closed exactly once.
int OggClose(void* source) { return FileOperations().closeFile(reinterpret_cast<FileHandle>(source)); }

class OggDecoder : public StreamDecoder {
public:
    ~OggDecoder() override {
        if (open_) ov_clear(&vf_);
    }
    // Takes over the handle: closed by ov_clear or here on failure.
    bool Open(FileHandle h, std::string& why) {
        // No close callback yet: if ov_open_callbacks fails, Open itself closes the handle just
        // below and nothing closes it twice.
        const ov_callbacks callbacks{OggRead, OggSeek, nullptr, OggTell};
        const int rc = ov_open_callbacks(reinterpret_cast<void*>(h), &vf_, nullptr, 0, callbacks);
        if (rc != 0) {
            FileOperations().closeFile(h);
            why = "not a readable Ogg Vorbis stream (" + std::to_string(rc) + ")";
            return false;
        }
        // The handle is closed by ov_clear from now on.
        vf_.callbacks.close_func = OggClose;
        // Set before the checks that follow, so a stream refused after this point is still
        // cleared, and its handle closed, by the destructor.
        open_ = true;
        vorbis_info* info = ov_info(&vf_, -1);
        // The same rate limits as DecodeWav.
        if (!info || info->channels < 1 || info->rate < 1000 || info->rate > 384000) {
            why = "unsupported Vorbis stream";
            return false;
        }
        channels_ = info->channels;
        rate_ = static_cast<int>(info->rate);
        // Frames in the whole stream; the value is zero or negative when the length cannot be
        // found, which is refused below.
        total_ = ov_pcm_total(&vf_, -1);
        if (total_ <= 0) {
            why = "its length cannot be read";
            return false;
        }
        return true;
    }
    int Rate() const { return rate_; }
    int64_t Total() const { return total_; }
    // Joins the Vorbis comments, one per line, and hands them to ParseLoopText, the same parser
    // used for the loop file; -1 in either output means not found.
    void Comments(int64_t& start, int64_t& length) {
        start = length = -1;
        vorbis_comment* vc = ov_comment(&vf_, -1);
        if (!vc) return;
        std::string text;
        for (int i = 0; i < vc->comments; ++i) {
            if (!vc->user_comments[i] || vc->comment_lengths[i] <= 0) continue;
            text.append(vc->user_comments[i], static_cast<size_t>(vc->comment_lengths[i]));
            text += '\n';
        }
        ParseLoopText(text, start, length);
    }
    int64_t Read(float* out, int64_t maxFrames) override {
        int64_t done = 0;
        while (done < maxFrames) {
            float** pcm = nullptr;
            int section = 0;
            // At most 4096 frames per request; ov_read_float may return fewer, so the loop asks
            // again.
            const int want = static_cast<int>(std::min<int64_t>(maxFrames - done, 4096));
            const long got = ov_read_float(&vf_, &pcm, want, &section);
            if (got == OV_HOLE) continue;  // a gap in the data: decoding goes on after it
            // Zero is end of stream and other negatives are errors; either way the frames decoded
            // so far are returned.
            if (got <= 0) break;
            for (long i = 0; i < got; ++i) {
                // out must hold 2 * maxFrames floats, interleaved; channels past the second are
                // dropped and mono is doubled.
                out[(done + i) * 2] = pcm[0][i];
                out[(done + i) * 2 + 1] = channels_ > 1 ? pcm[1][i] : pcm[0][i];
            }
            done += got;
        }
        return done;
    }
    // frame counts frames at the stream's own rate.
    bool Seek(int64_t frame) override { return ov_pcm_seek(&vf_, frame) == 0; }

private:
    OggVorbis_File vf_{};
    bool open_ = false;
    int channels_ = 0;
    int rate_ = 0;
    int64_t total_ = 0;
};

// --- The kit's sound state --------------------------------------------------

Mixer& TheMixer() {
    static Mixer mixer;
    return mixer;
}
HandleTable<int>& Sounds() {
    // Maps the public sound handles to mixer indices.
    static HandleTable<int> sounds(KIND_SOUND);
    return sounds;
}

SDL_AudioDeviceID device = 0;
// True while no SDL device runs, so that SoundFrameTick drives the mixer instead of the audio
// callback.
bool frameDriven = true;  // no device: the mixer runs once per FlipScreen
std::thread streamer;
// Keeps the streamer thread running; cleared in SoundShutDown before the join.
std::atomic<bool> streaming{false};
// Output of frame-driven mixing; the samples are never played.
std::vector<float> scratch;

void AudioCallback(void*, Uint8* stream, int len) {
    // SDL gives len in bytes of interleaved float stereo, so 8192 bytes are 1024 frames.
    TheMixer().Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float) * 2));
}

void StreamerLoop() {
    while (streaming.load(std::memory_order_acquire)) {
        // When FillStreams returns false the thread sleeps 5 ms instead of spinning.
        if (!TheMixer().FillStreams(SIZE_MAX)) SDL_Delay(5);
    }
}

int SoundIndex(int handle) {
    // A handle is not looked up while the kit is down, so every sound call then fails.
    const int* index = St().up ? Sounds().Find(handle) : nullptr;
    return index ? *index : -1;
}

// "Music\Boss_3.ogg" -> "Music\Boss_3_loop.txt"; a name without a dot gets
// the suffix appended.
std::string LoopFileName(const std::string& path) {
    const size_t sep = path.find_last_of("\\/");
    const size_t dot = path.rfind('.');
    // A dot counts only after the last separator: "dir.v2/music" gives "dir.v2/music_loop.txt".
    const bool dotInName = dot != std::string::npos && (sep == std::string::npos || dot > sep);
    return (dotInName ? path.substr(0, dot) : path) + "_loop.txt";
}

void ReadLoopFile(const std::string& path, LoopSource& loops) {
    std::vector<uint8_t> bytes;
    std::string why;
    const std::string name = LoopFileName(path);
    // A missing loop file is normal and is not logged.
    if (!ReadWholeFile(name, bytes, why)) return;
    ParseLoopText(std::string(bytes.begin(), bytes.end()), loops.fileStart, loops.fileLength);
    // Logged only when the file exists but parsing left fileStart negative.
    if (loops.fileStart < 0) LogLine("Sound " + path + ": " + name + " has no LOOPSTART line");
}

int LoadSound(const std::string& path, int playBuffers) {
    const FileOperationTable& ops = FileOperations();
    const std::u16string wide = WidePath(path);
    FileHandle h = ops.openFile(wide.c_str(), 0, 1, 0);
    if (!h) {
        LogLine("Sound " + path + " not loaded: cannot be opened");
        return -1;
    }
    uint8_t magic[4] = {};
    // "OggS" opens every Ogg page; any other start is tried as WAV.
    const int64_t got = ops.readData(magic, 1, 4, h);
    LoopSource loops;
    // Read before the format is known, so both paths carry the loop file's points.
    ReadLoopFile(path, loops);
    std::string why;
    if (got == 4 && std::memcmp(magic, "OggS", 4) == 0) {
        // Vorbis must start from byte 0; the handle is still this function's to close.
        if (ops.setPosition(h, 0, 0) != 0) {
            ops.closeFile(h);
            LogLine("Sound " + path + " not loaded: cannot seek");
            return -1;
        }
        auto decoder = std::make_unique<OggDecoder>();
        // Open now owns the handle, so nothing is closed here on failure.
        if (!decoder->Open(h, why)) {
            LogLine("Sound " + path + " not loaded: " + why);
            return -1;
        }
        decoder->Comments(loops.commentStart, loops.commentLength);
        const int rate = decoder->Rate();
        const int64_t total = decoder->Total();
        const int index = TheMixer().AddStream(std::move(decoder), rate, total, loops);
        LogLine("Sound " + path + " loaded (Ogg Vorbis, " + std::to_string(rate) + " Hz, " +
                std::to_string(total) + " frames, streamed)");
        return index;
    }
    std::vector<uint8_t> bytes;
    const bool read = ReadWholeHandle(h, bytes, why);
    ops.closeFile(h);
    Pcm pcm;
    if (!read || !DecodeWav(bytes, pcm, why)) {
        LogLine("Sound " + path + " not loaded: " + why);
        return -1;
    }
    // Counted before pcm.stereo is moved into the mixer.
    const int64_t frames = static_cast<int64_t>(pcm.stereo.size() / 2);
    const int rate = pcm.rate;
    const int index = TheMixer().AddPcm(std::move(pcm.stereo), rate, playBuffers, loops);
    LogLine("Sound " + path + " loaded (WAV, " + std::to_string(rate) + " Hz, " + std::to_string(frames) +
            " frames)");
    return index;
}

}  // namespace

void SoundStartUp(bool useDevice) {
    // Reset first, so every early return leaves the mixer driven by frames.
    frameDriven = true;
    device = 0;
    if (!useDevice) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LogLine(std::string("No audio: ") + SDL_GetError() + "; the game runs silent");
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = kOutputRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = AudioCallback;
    // SDL converts to whatever the device really wants.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device) {
        LogLine(std::string("No audio device: ") + SDL_GetError() + "; the game runs silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // The streamer starts before the device is unpaused, and frameDriven turns off only once a
    // device exists.
    frameDriven = false;
    streaming.store(true, std::memory_order_release);
    streamer = std::thread(StreamerLoop);
    SDL_PauseAudioDevice(device, 0);
    LogLine(std::string("Audio device opened (") + SDL_GetCurrentAudioDriver() + ")");
}

void SoundShutDown() {
    if (device) {
        SDL_CloseAudioDevice(device);
        device = 0;
    }
    // exchange makes a second shutdown skip the join; the device is closed first, so its callback
    // has stopped before the mixer is cleared.
    if (streaming.exchange(false) && streamer.joinable()) streamer.join();
    // Closes the streamed tracks' files through the file layer.
    TheMixer().Clear();
    // Handles go after the mixer entries they pointed to.
    Sounds().Clear();
    frameDriven = true;
}

void SoundFrameTick() {
    if (!frameDriven || !St().up) return;
    // Output frames per display frame, e.g. 48000 / 60 = 800.
    const int frames = kOutputRate / St().settings.refreshRate;
    scratch.resize(static_cast<size_t>(frames) * 2);
    // Streams are topped up before Mix reads them.
    TheMixer().FillStreams(static_cast<size_t>(frames) + 2);
    TheMixer().Mix(scratch.data(), frames);
}

}  // namespace kit

using namespace kit;

int LoadSoundFile(const char* path, int playBuffers) {
    Record("LoadSoundFile", {playBuffers}, {}, path);
    // A null path becomes an empty name, which fails to open and is logged.
    const std::string name = path ? path : "";
    if (!St().up) {
        LogLine("Sound " + name + " not loaded: the kit is not started");
        return -1;
    }
    const int index = LoadSound(name, playBuffers);
    // The mixer index is wrapped in a public handle; failure stays -1.
    return index < 0 ? -1 : Sounds().Add(index);
}

int PlaySoundHandle(int sound, int mode, int fromTop) {
    Record("PlaySoundHandle", {sound, mode, fromTop});
    const int index = SoundIndex(sound);
    if (index < 0) return -1;
    // Any mode other than PLAY_LOOP plays once; a nonzero fromTop is passed on as true.
    return TheMixer().Play(index, mode == PLAY_LOOP, fromTop != 0) ? 0 : -1;
}

int StopSoundHandle(int sound) {
    Record("StopSoundHandle", {sound});
    const int index = SoundIndex(sound);
    return index >= 0 && TheMixer().Stop(index) ? 0 : -1;
}

int IsSoundPlaying(int sound) {
    Record("IsSoundPlaying", {sound});
    const int index = SoundIndex(sound);
    // Returns 1 or 0, unlike the 0 or -1 of the other calls.
    return index >= 0 && TheMixer().Playing(index) ? 1 : 0;
}

int SetSoundVolume(int volume, int sound) {
    Record("SetSoundVolume", {volume, sound});
    const int index = SoundIndex(sound);
    return index >= 0 && TheMixer().SetVolume(index, volume) ? 0 : -1;
}

int SetSoundLoopPoint(int milliseconds, int sound) {
    Record("SetSoundLoopPoint", {milliseconds, sound});
    const int index = SoundIndex(sound);
    return index >= 0 && TheMixer().SetLoopMs(index, milliseconds) ? 0 : -1;
}

namespace headless {
int64_t SoundPosition(int sound) {
    const int index = SoundIndex(sound);
    // -1 for an unknown handle or while the kit is down.
    return index < 0 ? -1 : TheMixer().Position(index);
}
}  // namespace headless
