// PNG files that tests and benchmarks write for themselves, through libpng's
// simplified interface. Header-only, like everything in this folder.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace testsupport {

// A cleared png_image for w × h pixels of the given format.
inline png_image PngImage(int w, int h, uint32_t format) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = format;
    return image;
}

// Writes 0xAARRGGBB pixels, which lie in memory as B, G, R, A bytes.
inline bool WriteArgbPng(const std::string& path, int w, int h, const uint32_t* argb) {
    png_image image = PngImage(w, h, PNG_FORMAT_BGRA);
    return png_image_write_to_file(&image, path.c_str(), 0, argb, w * 4, nullptr) != 0;
}

}  // namespace testsupport
