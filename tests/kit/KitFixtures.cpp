/*
 * Implements the kit test helpers: a scratch directory entered for the test, raw byte, PNG, WAV
 * and Ogg fixture writers, a guard that runs the kit headless for one test, and probes of lit
 * pixels in the last frame. WritePng in a non-default format goes through PngBytes and a libpng
 * read-back that converts the pixels before writing. HeadlessKit turns headless mode on before
 * InitKit and off after EndKit, and LitBox and LitMask read that mode's frame through
 * headless::PixelAt.
 */
#include "tests/kit/KitFixtures.h"

#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/Headless.h"
#include "content/gen/Audio.h"
#include "platform/Kit.h"
#include "tests/support/Png.h"
#include "tests/support/Wav.h"

namespace kittest {

// Throwing here keeps a test from running outside its own directory; an empty path means the
// directory was never created.
ScratchDir::ScratchDir() : EnteredScratchDir("quorin-kit") {
    if (path().empty()) throw std::runtime_error("mkdtemp failed");
    if (!Entered()) throw std::runtime_error("chdir failed");
}

// A missing Log.txt yields an empty string, since reading from a stream that never opened gives no
// bytes.
std::string ScratchDir::Log() const {
    auto bytes = ReadFile(path() + "/Log.txt");
    return std::string(bytes.begin(), bytes.end());
}

// No error is reported; an empty vector still creates an empty file, which the bad-file tests rely
// on.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WritePng(const std::string& path, int w, int h, const std::vector<uint32_t>& argb, uint32_t format) {
    // 0xFFFFFFFF is the header's default sentinel and takes the direct ARGB writer instead of a
    // conversion.
    if (format == 0xFFFFFFFFu) return testsupport::WriteArgbPng(path, w, h, argb.data());
    // Any other colour type: encode the pixels in memory, have libpng read
    // them back converted to the requested format, and write that.
    const std::vector<uint8_t> mem = PngBytes(w, h, argb);
    png_image src;
    std::memset(&src, 0, sizeof src);
    src.version = PNG_IMAGE_VERSION;
    // Only the header is read here; setting src.format afterwards tells png_image_finish_read
    // which layout to convert into.
    if (!png_image_begin_read_from_memory(&src, mem.data(), mem.size())) return false;
    src.format = format;
    png_image image = testsupport::PngImage(w, h, format);
    std::vector<uint8_t> converted(PNG_IMAGE_SIZE(image));
    std::vector<uint8_t> colourmap(256 * 4);
    // Black is the background that alpha is composed over when the target format has no alpha
    // channel, such as RGB or GRAY; the colour map has room for 256 four-byte entries for the
    // colour-mapped formats.
    png_color black{0, 0, 0};
    if (!png_image_finish_read(&src, &black, converted.data(), 0, colourmap.data())) {
        std::fprintf(stderr, "read: %s\n", src.message);
        return false;
    }
    // Passes on the palette size the read produced, so the writer stores exactly those entries.
    image.colormap_entries = src.colormap_entries;
    if (!png_image_write_to_file(&image, path.c_str(), 0, converted.data(), 0, colourmap.data())) {
        std::fprintf(stderr, "write: %s\n", image.message);
        return false;
    }
    return true;
}

// Two passes: with a null buffer the first call only sets size to the bytes needed, the second
// fills the vector, and resize trims it to what was written. BGRA matches 0xAARRGGBB words laid
// out little-endian, rows w * 4 bytes apart.
std::vector<uint8_t> PngBytes(int w, int h, const std::vector<uint32_t>& argb) {
    png_image image = testsupport::PngImage(w, h, PNG_FORMAT_BGRA);
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, argb.data(), w * 4, nullptr);
    std::vector<uint8_t> out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, argb.data(), w * 4, nullptr);
    out.resize(size);
    return out;
}

void WriteWav(const std::string& path, int rate, int channels, int frames,
              const std::function<int16_t(int, int)>& sample) {
    // With no sample function every channel gets the same sine with amplitude 8000.
    auto sine = [](int f, int) { return static_cast<int16_t>(8000.0 * std::sin(f * 0.05)); };
    WriteFile(path, testsupport::WavBytes(rate, channels, frames, sample ? sample : sine));
}

void WriteOgg(const std::string& path, int rate, int channels, int frames,
              const std::vector<std::string>& comments) {
    gen::OggStream stream;
    stream.channels = channels;
    stream.rate = rate;
    stream.frames = static_cast<size_t>(frames);
    stream.serial = 12345;
    stream.comments = comments;
    // Every channel carries the same sine with amplitude 0.25, and the serial is fixed.
    stream.sample = [](size_t frame, int) { return 0.25f * std::sin(static_cast<float>(frame) * 0.03f); };
    if (!gen::encodeOgg(path, stream)) throw std::runtime_error("cannot write " + path);
}

// Headless mode has to be on before InitKit; up_ records whether the kit started, so the
// destructor only ends a kit that did.
HeadlessKit::HeadlessKit(bool archiveLookup) {
    headless::Enable(true);
    SetArchiveLookup(archiveLookup ? 1 : 0);
    up_ = InitKit() == 0;
    SelectDrawTarget(-2);
}

HeadlessKit::~HeadlessKit() {
    // Headless mode is switched off whether or not the kit started, so the next test begins from
    // normal mode.
    if (up_) EndKit();
    headless::Enable(false);
}

// A pixel is lit when any RGB bit is set; alpha is ignored. x0 and y0 start at -1, so the first
// lit pixel sets them. For example, lit pixels at (3,5) and (7,2) give {3,2,7,5}.
Box LitBox(int x, int y, int w, int h) {
    Box b;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            if ((headless::PixelAt(i, j) & 0xFFFFFF) == 0) continue;
            if (b.x0 < 0 || i < b.x0) b.x0 = i;
            if (b.y0 < 0 || j < b.y0) b.y0 = j;
            if (i > b.x1) b.x1 = i;
            if (j > b.y1) b.y1 = j;
        }
    return b;
}

// Row-major with w * h entries; pixel (i,j) sits at index (j-y)*w + (i-x).
std::vector<bool> LitMask(int x, int y, int w, int h) {
    std::vector<bool> m;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) m.push_back((headless::PixelAt(i, j) & 0xFFFFFF) != 0);
    return m;
}

}  // namespace kittest
