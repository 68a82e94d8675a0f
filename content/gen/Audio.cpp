/*
 * Supplies sound building blocks: oscillators driven by a phase in cycles (only the fractional
 * part matters), a noise source, level and fade shaping, and writers for 16-bit mono WAV and for
 * Ogg Vorbis. writeOgg describes a sound as an OggStream with channels, rate, frame count and a
 * per-sample callback. encodeOgg then runs the libvorbis analysis loop over it, pulling samples in
 * 4096-frame chunks and writing each page to the file as soon as it is produced. Samples are
 * floats, and WAV output clamps them to -1..1.
 */
#include "content/gen/Audio.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>

namespace gen {

// Returns 1 while the fractional phase is below duty; for example, duty 0.25 is high for the first
// quarter of each cycle.
float oscSquare(double ph, float duty) { return (ph - std::floor(ph)) < duty ? 1.0f : -1.0f; }
float oscTriangle(double ph) {
    double f = ph - std::floor(ph);
    // Rises from -1 at phase 0 to +1 at 0.5 and falls back to -1 at 1.
    return float(f < 0.5 ? 4 * f - 1 : 3 - 4 * f);
}
float oscSaw(double ph) { return float(2 * (ph - std::floor(ph)) - 1); }
float oscSine(double ph) { return float(std::sin(2 * 3.14159265358979 * ph)); }

float Noise::next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    // Maps the low 16 bits linearly, with 0 becoming -1 and 65535 becoming 1.
    return (s_ & 0xffff) / 32767.5f - 1.0f;
}

void normalise(Wave& w, float peak) {
    float m = 0;
    for (float v : w.s) m = std::max(m, std::fabs(v));
    // A silent wave is left untouched, which avoids dividing by zero.
    if (m <= 0) return;
    for (float& v : w.s) v *= peak / m;
}

void edgeFades(Wave& w, double inSec, double outSec) {
    size_t a = size_t(inSec * kRate), b = size_t(outSec * kRate);
    // This is a linear fade-in, and the next loop mirrors it from the end. A fade of zero length
    // does nothing, and a fade longer than the wave stops at its size.
    for (size_t i = 0; i < a && i < w.size(); ++i) w.s[i] *= float(i) / a;
    for (size_t i = 0; i < b && i < w.size(); ++i) w.s[w.size() - 1 - i] *= float(i) / b;
}

static void put16(FILE* f, uint16_t v) {
    uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    std::fwrite(b, 1, 2, f);
}
static void put32(FILE* f, uint32_t v) {
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, f);
}

static int16_t pcm(float v) {
    float c = v < -1 ? -1 : (v > 1 ? 1 : v);
    // Out-of-range samples are clamped first, so 1 becomes 32767 and -1 becomes -32767.
    return int16_t(std::lround(c * 32767.0f));
}

bool writeWav(const std::string& path, const Wave& w) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // The data length is two bytes per mono 16-bit sample, and the RIFF size of 36 + data covers
    // everything after the first 8 bytes.
    uint32_t data = uint32_t(w.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    put32(f, 36 + data);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);
    put16(f, 1);  // PCM
    put16(f, 1);  // mono
    put32(f, kRate);
    // The byte rate is two bytes per sample, followed by a block align of 2 and 16 bits per
    // sample.
    put32(f, kRate * 2);
    put16(f, 2);
    put16(f, 16);
    std::fwrite("data", 1, 4, f);
    put32(f, data);
    for (float v : w.s) put16(f, uint16_t(pcm(v)));
    return std::fclose(f) == 0;
}

bool encodeOgg(const std::string& path, const OggStream& stream) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // A non-zero result means the encoder could not be set up, so the setup is released and the
    // file closed.
    if (vorbis_encode_init_vbr(&vi, stream.channels, stream.rate, stream.quality)) {
        vorbis_info_clear(&vi);
        std::fclose(f);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    for (const auto& c : stream.comments) vorbis_comment_add(&vc, c.c_str());
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, stream.serial);
    ogg_packet hdr, hdrComm, hdrCode;
    vorbis_analysis_headerout(&vd, &vc, &hdr, &hdrComm, &hdrCode);
    ogg_stream_packetin(&os, &hdr);
    ogg_stream_packetin(&os, &hdrComm);
    ogg_stream_packetin(&os, &hdrCode);
    ogg_page og;
    auto writePage = [&] {
        std::fwrite(og.header, 1, og.header_len, f);
        std::fwrite(og.body, 1, og.body_len, f);
    };
    while (ogg_stream_flush(&os, &og)) writePage();
    const size_t chunk = 4096;
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        size_t n = std::min(chunk, stream.frames - pos);
        if (n == 0) {
            // Writing zero frames tells the encoder the input is over; the blockout loop below
            // then drains what remains.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            for (int c = 0; c < stream.channels; ++c)
                for (size_t i = 0; i < n; ++i) buf[c][i] = stream.sample(pos + i, c);
            vorbis_analysis_wrote(&vd, int(n));
            pos += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    writePage();
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        // If no page carried the end-of-stream mark, whatever is left is flushed and the loop
        // stops anyway.
        if (n == 0 && !eos) {
            // Everything is out once the last page has been written.
            while (ogg_stream_flush(&os, &og)) writePage();
            eos = true;
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return std::fclose(f) == 0;
}

bool writeOgg(const std::string& path, const Wave& w, const Wave* right, float quality) {
    // The right channel is used only when its length matches; otherwise the output is mono from w
    // alone.
    const bool stereo = right && right->size() == w.size();
    OggStream stream;
    stream.channels = stereo ? 2 : 1;
    stream.rate = kRate;
    stream.frames = w.size();
    stream.quality = quality;
    stream.serial = 0x51756f72;
    stream.comments = {"ENCODER=quorin content generator"};
    // The callback captures by reference, which holds because encodeOgg consumes it before this
    // function returns.
    stream.sample = [&](size_t i, int c) { return c == 0 ? w.s[i] : right->s[i]; };
    return encodeOgg(path, stream);
}

// MIDI note 69 gives 440 Hz, and each step of 12 doubles it; for example, note 81 gives 880 Hz.
double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

}  // namespace gen
