// Colours, fonts and text: SDL_ttf over a face found through fontconfig.
// Each distinct (font, colour, text) is rasterised once and kept as a
// texture, since the game draws the same strings every frame.
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstdarg>
#include <map>
#include <unordered_map>

#include "platform/Kit.h"
#include "platform/kit/KitInternal.h"

namespace kit {

namespace {

struct Face {
    std::string file;
    int index = 0;
    bool found = false;
};

struct Faces {
    bool searched = false;
    Face regular;
    Face bold;  // a real heavier face, when the system has one
};

struct Font {
    TTF_Font* ttf = nullptr;  // shared by handles with equal settings
};

struct CachedText {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    uint64_t lastFrame = 0;
};

bool ttfUp = false;
Faces& SystemFaces() {
    static Faces faces;
    return faces;
}
HandleTable<Font>& Fonts() {
    static HandleTable<Font> fonts(KIND_FONT);
    return fonts;
}
// Opened faces by (size, bold); font handles with equal settings share one.
std::map<std::pair<int, bool>, TTF_Font*>& Opened() {
    static std::map<std::pair<int, bool>, TTF_Font*> opened;
    return opened;
}
std::unordered_map<std::string, CachedText>& Cache() {
    static std::unordered_map<std::string, CachedText> cache;
    return cache;
}

bool CoversJapanese(FcPattern* font) {
    FcCharSet* chars = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch || !chars) return false;
    // Hiragana, katakana, a common kanji and the full-width colon.
    for (FcChar32 c : {0x3042u, 0x30A2u, 0x6F22u, 0xFF1Au})
        if (!FcCharSetHasChar(chars, c)) return false;
    return true;
}

Face FaceFrom(FcPattern* font) {
    Face face;
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) return face;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    face.file = reinterpret_cast<const char*>(file);
    face.index = index;
    face.found = true;
    return face;
}

// The best installed face for the request that covers Japanese.
Face FindFace(const char* family, bool bold) {
    Face none;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    if (!pattern) return none;
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    if (bold) FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcFontSet* set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    Face chosen;
    if (set) {
        for (int i = 0; i < set->nfont && !chosen.found; ++i) {
            FcPattern* font = set->fonts[i];
            if (!CoversJapanese(font)) continue;
            if (bold) {
                int weight = 0;
                if (FcPatternGetInteger(font, FC_WEIGHT, 0, &weight) != FcResultMatch ||
                    weight < FC_WEIGHT_BOLD)
                    break;  // the best Japanese match is not bold: embolden instead
            }
            chosen = FaceFrom(font);
        }
        FcFontSetDestroy(set);
    }
    FcPatternDestroy(pattern);
    return chosen;
}

void SearchFaces() {
    Faces& faces = SystemFaces();
    if (faces.searched) return;
    faces.searched = true;
    if (!FcInit()) {
        LogLine("Fonts: fontconfig cannot start");
        return;
    }
    faces.regular = FindFace("sans-serif", false);
    if (faces.regular.found) faces.bold = FindFace("sans-serif", true);
    // The file names are all we keep; fontconfig's caches can go.
    FcFini();
    if (faces.regular.found)
        LogLine("Fonts: default face " + faces.regular.file +
                (faces.bold.found ? ", bold face " + faces.bold.file : ", emboldened for heavy text"));
    else
        LogLine("Fonts: no installed face covers Japanese; text will not be drawn");
}

TTF_Font* OpenFont(int size, bool bold) {
    auto key = std::make_pair(size, bold);
    auto it = Opened().find(key);
    if (it != Opened().end()) return it->second;
    const Faces& faces = SystemFaces();
    const Face& face = bold && faces.bold.found ? faces.bold : faces.regular;
    if (!face.found) return nullptr;
    TTF_Font* ttf = TTF_OpenFontIndex(face.file.c_str(), size, face.index);
    if (!ttf) {
        LogLine("Fonts: " + face.file + " cannot be opened: " + TTF_GetError());
        return nullptr;
    }
    if (bold && !faces.bold.found) TTF_SetFontStyle(ttf, TTF_STYLE_BOLD);
    TTF_SetFontHinting(ttf, TTF_HINTING_LIGHT);
    Opened()[key] = ttf;
    return ttf;
}

SDL_Color ColourOf(uint32_t c) {
    return SDL_Color{static_cast<Uint8>(c >> 16), static_cast<Uint8>(c >> 8), static_cast<Uint8>(c), 255};
}

// The cached texture of a text, rasterised on first use.
const CachedText* TextTexture(TTF_Font* ttf, const char* text, uint32_t colour) {
    // The key: the face pointer's and the colour's bytes (fixed widths, so
    // no separator is needed), then the text.
    const size_t length = std::char_traits<char>::length(text);
    std::string key;
    key.reserve(sizeof ttf + sizeof colour + length);
    key.append(reinterpret_cast<const char*>(&ttf), sizeof ttf);
    key.append(reinterpret_cast<const char*>(&colour), sizeof colour);
    key.append(text, length);
    auto& cache = Cache();
    auto it = cache.find(key);
    if (it == cache.end()) {
        CachedText entry;
        SDL_Surface* surface = TTF_RenderUTF8_Blended(ttf, text, ColourOf(colour));
        if (surface) {
            entry.texture = SDL_CreateTextureFromSurface(St().renderer, surface);
            entry.w = surface->w;
            entry.h = surface->h;
            SDL_FreeSurface(surface);
        }
        if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        // A text that cannot be rendered is remembered too, so it is not
        // retried every frame.
        it = cache.emplace(std::move(key), entry).first;
    }
    it->second.lastFrame = St().frames;
    return &it->second;
}

void DrawCached(const CachedText* t, int x, int y) {
    if (!t || !t->texture || OffCanvas(x, y, t->w, t->h)) return;
    SDL_Rect dst{x, y, t->w, t->h};
    SDL_RenderCopy(St().renderer, t->texture, nullptr, &dst);
}

int DrawText(int x, int y, const char* text, uint32_t colour, int font) {
    Font* f = St().up ? Fonts().Find(font) : nullptr;
    if (!f || !f->ttf || !text) return -1;
    if (!*text) return 0;
    if (PixelsOff()) return 0;
    DrawCached(TextTexture(f->ttf, text, colour), x, y);
    return 0;
}

}  // namespace

bool TextStartUp() {
    if (!ttfUp) {
        if (TTF_Init() != 0) {
            LogLine(std::string("Fonts: SDL_ttf cannot start: ") + TTF_GetError());
            return false;
        }
        ttfUp = true;
    }
    SearchFaces();
    return SystemFaces().regular.found;
}

void TextShutDown() {
    for (auto& [key, entry] : Cache())
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    Cache().clear();
    for (auto& [key, ttf] : Opened()) TTF_CloseFont(ttf);
    Opened().clear();
    Fonts().Clear();
    if (ttfUp) TTF_Quit();
    ttfUp = false;
}

void TextFrameDone() {
    auto& cache = Cache();
    if (cache.size() <= 2048) return;
    // Drop what has not been drawn for a second; everything if that is not
    // enough (a text that changes every frame, such as a rising score).
    const uint64_t now = St().frames;
    for (auto it = cache.begin(); it != cache.end();) {
        if (now - it->second.lastFrame > 60) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = cache.erase(it);
        } else {
            ++it;
        }
    }
    if (cache.size() > 2048) {
        for (auto& [key, entry] : cache)
            if (entry.texture) SDL_DestroyTexture(entry.texture);
        cache.clear();
    }
}

void DrawLogLine(int x, int y, const std::string& text) {
    if (text.empty() || !ttfUp) return;
    if (PixelsOff()) return;
    TTF_Font* ttf = OpenFont(St().settings.defaultFontSize, false);
    if (!ttf) return;
    // A dark shadow keeps the log legible over any picture.
    DrawCached(TextTexture(ttf, text.c_str(), 0xFF000000u), x + 1, y + 1);
    DrawCached(TextTexture(ttf, text.c_str(), 0xFFFFFFFFu), x, y);
}

}  // namespace kit

using namespace kit;

uint32_t MakeColor(int r, int g, int b) {
    Record("MakeColor", {r, g, b});
    auto clamp = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
    return 0xFF000000u | (clamp(r) << 16) | (clamp(g) << 8) | clamp(b);
}

int SetDefaultFontSize(int size) {
    Record("SetDefaultFontSize", {size});
    if (size < 1 || size > 256) return -1;
    St().settings.defaultFontSize = size;
    return 0;
}

int CreateFontHandle(const char* face, int size, int thickness) {
    Record("CreateFontHandle", {size, thickness}, {}, face);
    if (!St().up || !ttfUp) return -1;
    if (size < 1 || size > 512) {
        LogLine("Fonts: size " + std::to_string(size) + " refused");
        return -1;
    }
    // Only the default face is installed with the game; a named face falls
    // back to it.
    TTF_Font* ttf = OpenFont(size, thickness >= 4);
    if (!ttf) return -1;
    return Fonts().Add(Font{ttf});
}

int DrawTextWithFont(int x, int y, const char* text, uint32_t colour, int font) {
    Record("DrawTextWithFont", {x, y, colour, font}, {}, text);
    return DrawText(x, y, text, colour, font);
}

int DrawFormattedTextWithFont(int x, int y, uint32_t colour, int font, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    std::string text = FormatV(format, ap);
    va_end(ap);
    Record("DrawFormattedTextWithFont", {x, y, colour, font}, {}, text.c_str());
    return DrawText(x, y, text.c_str(), colour, font);
}
