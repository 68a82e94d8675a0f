// Corpora the archive benchmarks share, so that packing and unpacking are
// measured on the same bytes: the project's own text, pixel-like data that
// repeats, and noise that does not compress at all; and deflate, the
// yardstick both compare against.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace BenchCorpora {
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

inline Bytes ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The files under dir with one of the extensions, in name order, joined up
// to limit bytes.
inline Bytes Gather(const fs::path& dir, const std::vector<std::string>& extensions, size_t limit) {
    Bytes all;
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it); it.increment(ec)) {
        // Build trees and hidden folders are not the project's text: the
        // corpus stays the same whatever has been built beside it.
        const std::string name = it->path().filename().string();
        if (it->is_directory() && (name.starts_with("build") || name.starts_with("."))) {
            it.disable_recursion_pending();
            continue;
        }
        for (const auto& ext : extensions)
            if (it->path().extension() == ext) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        const Bytes b = ReadFile(f);
        all.insert(all.end(), b.begin(), b.end());
        if (all.size() >= limit) break;
    }
    if (all.size() > limit) all.resize(limit);
    return all;
}

// This source tree's code and docs, up to 8 MiB.
inline Bytes SourceText() {
    const fs::path source = fs::path(__FILE__).parent_path().parent_path();
    return Gather(source, {".cpp", ".h", ".md", ".txt"}, 8 << 20);
}

// Rows of a sprite sheet: runs of a few colours, repeating rows (4 MiB of
// RGBA).
inline Bytes SpritePixels() {
    Bytes px;
    px.reserve(4 << 20);
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x) {
            const uint8_t c = static_cast<uint8_t>(((x / 16 + y / 32) % 5) * 40);
            const uint8_t rgba[4] = {c, static_cast<uint8_t>(c / 2), static_cast<uint8_t>(255 - c), 255};
            px.insert(px.end(), rgba, rgba + 4);
        }
    return px;
}

// Bytes with no repeats to find, as in an image or sound already packed in
// its own format. The same bytes every run.
inline Bytes Noise(size_t size) {
    Bytes b(size);
    uint64_t x = 0x9E3779B97F4A7C15u;
    for (uint8_t& v : b) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        v = static_cast<uint8_t>(x >> 24);
    }
    return b;
}

// The bytes as zlib's deflate packs them at the given level.
inline Bytes Deflated(const Bytes& raw, int level) {
    uLongf size = compressBound(raw.size());
    Bytes out(size);
    compress2(out.data(), &size, raw.data(), raw.size(), level);
    out.resize(size);
    return out;
}

}  // namespace BenchCorpora
