// Images: PNG files decoded with libpng, one texture per file, cells as
// source rectangles of it.
#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstring>

#include "platform/Kit.h"
#include "platform/kit/KitInternal.h"

namespace kit {

namespace {

// One handle's view of a shared texture. Every cell cut from a sheet keeps the same texture index
// with its own source rectangle; LoadImageFile uses the whole texture.
struct Image {
    int texture = -1;  // index into Textures()
    SDL_Rect src{0, 0, 0, 0};
};

// Only appended to until ImagesShutDown, so an index stored in an Image stays valid for the kit's
// run.
std::vector<SDL_Texture*>& Textures() {
    static std::vector<SDL_Texture*> textures;
    return textures;
}
HandleTable<Image>& Images() {
    static HandleTable<Image> images(KIND_IMAGE);
    return images;
}

// Also serves as libpng's error pointer, so PngError can leave the message that DecodePng appends
// to its reason.
struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t pos;
    std::string error;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // Compares against the bytes left rather than pos + count, which cannot overflow. png_error
    // longjmps back to the setjmp in DecodeWithLibpng.
    if (count > r->size - r->pos) png_error(png, "the file ends early");
    std::memcpy(out, r->data + r->pos, count);
    r->pos += count;
}

void PngError(png_structp png, png_const_charp message) {
    auto* r = static_cast<MemoryReader*>(png_get_error_ptr(png));
    if (r) r->error = message ? message : "decode error";
    // libpng requires an error handler not to return, so control jumps to the setjmp point.
    png_longjmp(png, 1);
}

// Warnings are dropped; only errors stop a decode.
void PngWarning(png_structp, png_const_charp) {}

// Everything that has to survive a longjmp out of libpng lives here, not
// in locals of the function that calls setjmp.
struct DecodeJob {
    MemoryReader reader;
    DecodedImage* out;
    std::vector<png_bytep> rows;
};

bool DecodeWithLibpng(DecodeJob& job) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job.reader, PngError, PngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Every later png_error lands here: the structs are freed and false is returned, leaving
    // DecodePng to clear the partly written output.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &job.reader, ReadFromMemory);
    // Corrupt images must not ask for absurd amounts of memory.
    png_set_user_limits(png, 16384, 16384);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    // A small file may claim a huge picture; the game's largest sheets are
    // a few million pixels.
    if (static_cast<uint64_t>(w) * h > (uint64_t(1) << 26)) png_error(png, "image too large");
    int colour = png_get_color_type(png, info);
    int depth = png_get_bit_depth(png, info);
    // The transforms below bring every colour type to 8-bit four-channel pixels. A palette file
    // with tRNS becomes RGB and takes its alpha from tRNS, while plain RGB gains 0xFF as alpha
    // through the filler.
    if (depth == 16) png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(colour & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // B, G, R, A bytes: the texture format, so no conversion pass is needed.
    png_set_bgr(png);
    // Lets png_read_image merge the interlace passes, so the single call below yields finished
    // rows.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Checks that the transforms really produced 4 bytes per pixel, since the row pointers below
    // step by w * 4.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) png_error(png, "unexpected row layout");
    job.out->width = static_cast<int>(w);
    job.out->height = static_cast<int>(h);
    job.out->bgra.assign(static_cast<size_t>(w) * h * 4, 0);
    // Row pointers live in the job so they survive a longjmp. Each points into the output buffer,
    // so libpng writes straight into it.
    job.rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) job.rows[y] = &job.out->bgra[static_cast<size_t>(y) * w * 4];
    png_read_image(png, job.rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// BGRA32 matches the decoded byte order and the pitch is width * 4, so the pixels upload without
// conversion. Returns null on any failure.
SDL_Texture* MakeTexture(const DecodedImage& img) {
    State& s = St();
    SDL_Texture* tex = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_BGRA32, SDL_TEXTUREACCESS_STATIC,
                                         img.width, img.height);
    if (!tex) return nullptr;
    if (SDL_UpdateTexture(tex, nullptr, img.bgra.data(), img.width * 4) != 0) {
        SDL_DestroyTexture(tex);
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return tex;
}

// The file and pixel buffers are kept between loads while the kit runs: a
// large sheet then costs no fresh pages of memory each time.
struct Buffers {
    std::vector<uint8_t> bytes;
    DecodedImage img;
};
Buffers& LoadBuffers() {
    static Buffers buffers;
    return buffers;
}

// Loads a file into a new texture; its index, or -1 with a Log.txt line.
int LoadTexture(const char* path, int& width, int& height) {
    // width and height are written only on success. The shared buffers are overwritten by each
    // load, so the decoded pixels matter only until SDL_UpdateTexture has copied them.
    std::string name = path ? path : "";
    if (!St().up) {
        LogLine("Image " + name + " not loaded: the kit is not started");
        return -1;
    }
    std::vector<uint8_t>& bytes = LoadBuffers().bytes;
    DecodedImage& img = LoadBuffers().img;
    std::string why;
    if (!ReadWholeFile(name, bytes, why) || !DecodePng(bytes.data(), bytes.size(), img, why)) {
        LogLine("Image " + name + " not loaded: " + why);
        return -1;
    }
    SDL_Texture* tex = MakeTexture(img);
    if (!tex) {
        LogLine("Image " + name + " not loaded: no texture (" + SDL_GetError() + ")");
        return -1;
    }
    width = img.width;
    height = img.height;
    Textures().push_back(tex);
    LogLine("Image " + name + " loaded (" + std::to_string(width) + " x " + std::to_string(height) + ")");
    return static_cast<int>(Textures().size() - 1);
}

// The handle table's answer is passed on unchanged; LoadImageCells treats a negative one as
// failure.
int AddImage(int texture, SDL_Rect src) { return Images().Add(Image{texture, src}); }

}  // namespace

bool DecodePng(const uint8_t* data, size_t size, DecodedImage& out, std::string& why) {
    // Output is cleared first, so a failed decode never leaves a partial picture behind. The
    // 8-byte signature is checked before libpng is involved.
    out.width = out.height = 0;
    out.bgra.clear();
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        why = "not a PNG file";
        return false;
    }
    DecodeJob job{MemoryReader{data, size, 0, std::string()}, &out, {}};
    if (!DecodeWithLibpng(job)) {
        why = job.reader.error.empty() ? "PNG decode failed" : "PNG decode failed: " + job.reader.error;
        out.width = out.height = 0;
        out.bgra.clear();
        return false;
    }
    return true;
}

bool EncodePng(const std::string& hostPath, int width, int height, const uint32_t* argb) {
    // Refuses empty sizes or a missing buffer. The row stride is width * 4 bytes, matching
    // LastFrame's layout.
    if (width <= 0 || height <= 0 || !argb) return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_BGRA;  // 0xAARRGGBB little-endian is B, G, R, A in memory
    int ok = png_image_write_to_file(&image, hostPath.c_str(), 0, argb, width * 4, nullptr);
    png_image_free(&image);
    return ok != 0;
}

void ImagesShutDown() {
    for (SDL_Texture* t : Textures())
        if (t) SDL_DestroyTexture(t);
    Textures().clear();
    Images().Clear();
    // Assigning a fresh Buffers releases the file and pixel memory kept between loads.
    LoadBuffers() = Buffers();
}

}  // namespace kit

using namespace kit;

int LoadImageFile(const char* path) {
    // Recorded before any check, so failed loads appear in a recording too.
    Record("LoadImageFile", {}, {}, path);
    int w = 0, h = 0;
    int tex = LoadTexture(path, w, h);
    if (tex < 0) return -1;
    return AddImage(tex, SDL_Rect{0, 0, w, h});
}

int LoadImageCells(const char* path, int cellCount, int columns, int rows, int cellW, int cellH,
                   int* table) {
    Record("LoadImageCells", {cellCount, columns, rows, cellW, cellH}, {}, path);
    // Sets all cellCount entries to -1 when a table was given; every failure path returns through
    // it.
    auto fail = [&]() {
        if (table)
            for (int i = 0; i < cellCount; ++i) table[i] = -1;
        return -1;
    };
    // cellCount may be less than columns * rows, leaving the last grid positions unused. The
    // products are taken in 64 bits so large arguments cannot overflow.
    if (!table || cellCount < 1 || columns < 1 || rows < 1 || cellW < 1 || cellH < 1 ||
        static_cast<int64_t>(cellCount) > static_cast<int64_t>(columns) * rows) {
        LogLine(std::string("Image ") + (path ? path : "") + " not cut: bad cell grid");
        return fail();
    }
    int w = 0, h = 0;
    int tex = LoadTexture(path, w, h);
    if (tex < 0) return fail();
    // Checked after loading, since the image size is only known then.
    if (static_cast<int64_t>(columns) * cellW > w || static_cast<int64_t>(rows) * cellH > h) {
        LogLine(std::string("Image ") + (path ? path : "") + " not cut: the grid is larger than the image");
        return fail();
    }
    for (int k = 0; k < cellCount; ++k) {
        // Cells run row by row. With 4 columns of 32 x 16, cell 5 is column 1 of row 1, so its
        // source starts at (32, 16).
        SDL_Rect src{(k % columns) * cellW, (k / columns) * cellH, cellW, cellH};
        table[k] = AddImage(tex, src);
        if (table[k] < 0) return fail();
    }
    return 0;
}

int DrawImageAt(int x, int y, int image, int transparent) {
    Record("DrawImageAt", {x, y, image, transparent});
    const Image* img = St().up ? Images().Find(image) : nullptr;
    if (!img) return -1;
    // An OffCanvas or PixelsOff answer still counts as success: the call was recorded and checked,
    // and only the pixels are skipped.
    if (OffCanvas(x, y, img->src.w, img->src.h)) return 0;
    if (PixelsOff()) return 0;
    SDL_Texture* tex = Textures()[static_cast<size_t>(img->texture)];
    SDL_SetTextureBlendMode(tex, transparent ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    // Drawn at 1:1 size, so nearest sampling copies pixels exactly.
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
    SDL_Rect dst{x, y, img->src.w, img->src.h};
    SDL_RenderCopy(St().renderer, tex, &img->src, &dst);
    return 0;
}

int DrawImageRotated(int x, int y, double pivotX, double pivotY, double scale, double angle, int image,
                     int transparent, int mirror) {
    Record("DrawImageRotated", {x, y, image, transparent, mirror}, {pivotX, pivotY, scale, angle});
    const Image* img = St().up ? Images().Find(image) : nullptr;
    if (!img) return -1;
    // A non-finite or out-of-range pivot, scale or angle is skipped with success, which keeps the
    // float maths below bounded.
    if (!std::isfinite(pivotX) || !std::isfinite(pivotY) || !std::isfinite(scale) || !std::isfinite(angle) ||
        scale <= 0 || std::fabs(pivotX) > 1e6 || std::fabs(pivotY) > 1e6 || scale > 1e3)
        return 0;
    // Cull by the circle around the pivot that holds the turned image.
    const double w = img->src.w * scale, h = img->src.h * scale;
    // For a 64 x 32 image at scale 1 with pivot (32, 16), rx is 32, ry is 16, and r = sqrt(1280) +
    // 1, about 36.8.
    const double px = pivotX * scale, py = pivotY * scale;
    const double rx = std::fmax(std::fabs(px), std::fabs(w - px));
    const double ry = std::fmax(std::fabs(py), std::fabs(h - py));
    const double r = std::sqrt(rx * rx + ry * ry) + 1;
    if (x + r < 0 || y + r < 0 || x - r > kCanvasW || y - r > kCanvasH) return 0;
    if (PixelsOff()) return 0;
    SDL_Texture* tex = Textures()[static_cast<size_t>(img->texture)];
    SDL_SetTextureBlendMode(tex, transparent ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    // Turned sprites look best sampled linearly. The software renderer of
    // headless mode pays four times as much for that, and its frames are for
    // checking placement, so it samples the nearest pixel.
    SDL_SetTextureScaleMode(tex, St().headless ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    // Shifting the destination by the scaled pivot lands the pivot on (x, y), and SDL turns about
    // that same point given as centre.
    SDL_FRect dst{static_cast<float>(x - px), static_cast<float>(y - py), static_cast<float>(w),
                  static_cast<float>(h)};
    SDL_FPoint centre{static_cast<float>(px), static_cast<float>(py)};
    // SDL turns clockwise on screen for a positive angle in degrees, as we do.
    const double degrees = angle * (180.0 / M_PI);
    SDL_RenderCopyExF(St().renderer, tex, &img->src, &dst, degrees, &centre,
                      mirror ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    return 0;
}
