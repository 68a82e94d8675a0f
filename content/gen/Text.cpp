/*
 * Rasterises text into Masks with FreeType, using a face located once through fontconfig. face()
 * opens a single FT_Face that every call shares, and measureText and textMask each set its pixel
 * size before use. centredText measures a string, then draws it from cx − width/2. Failing to find
 * or open the font ends the process with status 1.
 */
#include "content/gen/Text.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/system/CodePage.h"

namespace gen {

std::string fontPath() {
    static std::string cached;
    // The fontconfig lookup runs only on the first call; later calls return the cached path.
    if (!cached.empty()) return cached;
    FcConfig* cfg = FcInitLoadConfigAndFonts();
    // The same face the game draws its Japanese text with.
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("IPAGothic:lang=ja"));
    FcConfigSubstitute(cfg, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    FcPattern* match = FcFontMatch(cfg, pat, &res);
    if (match) {
        FcChar8* file = nullptr;
        // The string is copied before FcPatternDestroy, since file points into match's own
        // storage.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) cached = reinterpret_cast<char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    FcConfigDestroy(cfg);
    if (cached.empty()) {
        std::fprintf(stderr, "no Japanese font found through fontconfig\n");
        std::exit(1);
    }
    return cached;
}

static FT_Face face() {
    static FT_Library lib = nullptr;
    static FT_Face f = nullptr;
    if (!f) {
        // The library and face stay open for the life of the process and are shared by every call.
        if (FT_Init_FreeType(&lib) || FT_New_Face(lib, fontPath().c_str(), 0, &f)) {
            std::fprintf(stderr, "cannot open font %s\n", fontPath().c_str());
            std::exit(1);
        }
    }
    return f;
}

static std::u32string decode(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        CharAt ch = DecodeCharAt(s.c_str() + i, CP_UTF8);
        out.push_back(ch.code);
        // The loop moves on by each decoded length, so it advances only while each length is at
        // least 1.
        i += size_t(ch.length);
    }
    return out;
}

TextMetrics measureText(const std::string& utf8, int size) {
    FT_Face f = face();
    FT_Set_Pixel_Sizes(f, 0, size);
    TextMetrics m;
    // FreeType metrics are 26.6 fixed point, so >> 6 gives whole pixels. The descender is negative
    // and is negated here.
    m.ascent = int(f->size->metrics.ascender >> 6);
    m.descent = int(-(f->size->metrics.descender >> 6));
    for (char32_t cp : decode(utf8)) {
        // Characters the face cannot load are skipped and add no width; textMask skips them the
        // same way, so measurement and drawing stay aligned.
        if (FT_Load_Char(f, cp, FT_LOAD_DEFAULT)) continue;
        m.width += int(f->glyph->advance.x >> 6);
    }
    return m;
}

void textMask(Mask& m, const std::string& utf8, int size, float x, float y, bool bold) {
    FT_Face f = face();
    FT_Set_Pixel_Sizes(f, 0, size);
    float pen = x;
    for (char32_t cp : decode(utf8)) {
        if (FT_Load_Char(f, cp, FT_LOAD_DEFAULT)) continue;
        // The strength is in 26.6 units: at size 120, 64 + 240 = 304, about 4.75 px.
        if (bold) FT_Outline_Embolden(&f->glyph->outline, 64 + size * 2);
        FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL);
        const FT_Bitmap& bm = f->glyph->bitmap;
        // bitmap_top counts upward from the baseline, so it is subtracted from y.
        int ox = int(std::lround(pen)) + f->glyph->bitmap_left, oy = int(std::lround(y)) - f->glyph->bitmap_top;
        for (unsigned r = 0; r < bm.rows; ++r)
            for (unsigned c = 0; c < bm.width; ++c) {
                int px = ox + int(c), py = oy + int(r);
                if (px < 0 || py < 0 || px >= m.w || py >= m.h) continue;
                float v = bm.buffer[r * bm.pitch + c] / 255.0f;
                float& d = m.ref(px, py);
                // Overlapping coverage keeps the larger value rather than summing, so a mask never
                // goes above 1.
                d = std::max(d, v);
            }
        pen += float(f->glyph->advance.x >> 6);
    }
}

TextMetrics centredText(Mask& m, const std::string& utf8, int size, float cx, float y, bool bold) {
    TextMetrics tm = measureText(utf8, size);
    textMask(m, utf8, size, cx - tm.width / 2.0f, y, bold);
    return tm;
}

}  // namespace gen
