// The built-in story text: the rows each scene draws, their Shift-JIS
// width, the repeated rows and the fixed title card, and the font.
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/gen/Text.h"
#include "tests/content/ContentFiles.h"

using content_test::toCp932;

namespace {

// One drawn row of story text, keyed by scene, by line within the scene's script and by row within
// that line; text is UTF-8.
struct Row {
    int scene, line, row;
    const char8_t* text;
};

// Filled from the included list of Row initialisers.
const Row kRows[] = {
#include "content/story/StoryText.inc"
};

// Reinterprets the char8_t text as plain char bytes for std::string, iconv and FreeType.
std::string text(const Row& r) { return reinterpret_cast<const char*>(r.text); }

// Linear search that returns null when the triple is absent; callers check for that before they
// dereference.
const Row* find(int scene, int line, int row) {
    for (const Row& r : kRows)
        if (r.scene == scene && r.line == line && r.row == row) return &r;
    return nullptr;
}

// Rows shown per line, scene by scene; a line not listed shows one row.
std::set<int> expectedRows(int scene, int line) {
    static const std::map<int, std::map<int, int>> counts = {
        {0, {{1, 2}, {2, 2}, {3, 2}, {14, 2}, {15, 2}, {4, 3}, {5, 3}, {18, 3}}},
        {1, {{0, 2}, {8, 2}, {10, 2}, {14, 2}, {6, 3}}},
        {2, {{9, 0}, {0, 2}, {4, 3}, {6, 3}}},
        {3, {{0, 2}, {1, 2}, {2, 2}}},
        {4, {{1, 2}, {6, 2}, {4, 3}}},
        {5, {{7, 0}, {0, 2}, {1, 2}, {2, 2}, {4, 2}, {8, 2}, {9, 2}, {12, 2}, {22, 2}, {3, 3}, {6, 3}, {17, 3}}},
    };
    if (scene == 5 && line == 23) return {1};  // "The End" stands on the second row alone
    int n = 1;
    auto s = counts.find(scene);
    if (s != counts.end()) {
        auto l = s->second.find(line);
        if (l != s->second.end()) n = l->second;
    }
    std::set<int> rows;
    // Rows are numbered from 0, so a count of 3 expects {0, 1, 2} and a count of 0 the empty set.
    for (int r = 0; r < n; ++r) rows.insert(r);
    return rows;
}

// Lines per scene, in the same order and with the same counts as the story scripts are checked
// for.
const int kLines[6] = {21, 15, 13, 4, 7, 24};

// The face the game draws its text with: the first sans-serif face for
// Japanese that has kana, kanji and full-width punctuation.
std::string gameFacePath() {
    std::string path;
    if (!FcInit()) return path;
    // Asks fontconfig for sans-serif faces with Japanese as the language, then applies the
    // configured and default substitutions before sorting.
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    // FcFontSort lists the candidates in order of preference; with trim false, faces that add no
    // new coverage are kept in the list.
    FcFontSet* set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    for (int i = 0; set && i < set->nfont && path.empty(); ++i) {
        FcCharSet* chars = nullptr;
        FcChar8* file = nullptr;
        if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &chars) != FcResultMatch) continue;
        bool japanese = true;
        // A face qualifies only if its charset holds all four sample code points; the first that
        // does ends the loop, because path is no longer empty.
        for (FcChar32 c : {0x3042u, 0x30A2u, 0x6F22u, 0xFF1Au}) japanese = japanese && FcCharSetHasChar(chars, c);
        if (japanese && FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch) path = (const char*)file;
    }
    if (set) FcFontSetDestroy(set);
    FcPatternDestroy(pattern);
    FcFini();  // the default configuration would otherwise outlive the test
    return path;
}

}  // namespace

TEST(StoryText, EveryLineHasExactlyTheRowsItsSceneDraws) {
    std::map<std::pair<int, int>, std::set<int>> got;
    for (const Row& r : kRows) {
        ASSERT_GE(r.scene, 0);
        ASSERT_LT(r.scene, 6);
        ASSERT_GE(r.line, 0);
        ASSERT_LT(r.line, kLines[r.scene]) << "scene " << r.scene;
        // insert returns false for a row already seen under the same scene and line.
        bool fresh = got[std::make_pair(r.scene, r.line)].insert(r.row).second;
        EXPECT_TRUE(fresh) << "duplicate row " << r.scene << "/" << r.line << "/" << r.row;
    }
    // Every line of every scene is compared; operator[] creates an empty set for a line with no
    // rows, which only matches an expected count of 0.
    for (int s = 0; s < 6; ++s)
        for (int l = 0; l < kLines[s]; ++l)
            EXPECT_EQ(got[std::make_pair(s, l)], expectedRows(s, l)) << "scene " << s << " line " << l;
}

TEST(StoryText, EveryRowConvertsToShiftJisWithinFiftyBytes) {
    for (const Row& r : kRows) {
        std::string sjis;
        SCOPED_TRACE(text(r));
        ASSERT_TRUE(toCp932(text(r), sjis)) << "a character with no Shift-JIS form";
        EXPECT_FALSE(sjis.empty());
        // At most 50 encoded bytes; in CP932 a full-width character takes 2 bytes and an ASCII one
        // takes 1.
        EXPECT_LE(sjis.size(), 50u);
    }
    std::string gloss;
    ASSERT_NE(find(5, 22, 1), nullptr);
    ASSERT_TRUE(toCp932(text(*find(5, 22, 1)), gloss));
    EXPECT_LE(gloss.size(), 46u) << "the gloss starts further right";
}

TEST(StoryText, RepeatedRowsAndTheTitleCardAreExact) {
    struct Copy {
        int s1, l1, r1, s2, l2, r2;
    };
    // Each entry names a row, then the row it must repeat word for word, both as scene, line and
    // row.
    for (const Copy& c : {Copy{5, 16, 0, 5, 5, 0}, Copy{5, 21, 0, 0, 0, 0}, Copy{3, 2, 1, 2, 0, 1}}) {
        const Row* a = find(c.s1, c.l1, c.r1);
        const Row* b = find(c.s2, c.l2, c.r2);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(text(*a), text(*b)) << c.s1 << "/" << c.l1 << " repeats " << c.s2 << "/" << c.l2;
    }
    std::string title, end;
    ASSERT_TRUE(find(5, 22, 0) && find(5, 23, 1));
    ASSERT_TRUE(toCp932(text(*find(5, 22, 0)), title));
    ASSERT_TRUE(toCp932(text(*find(5, 23, 1)), end));
    // The title card and the closing row are compared as exact CP932 bytes, so any change to their
    // wording or spacing fails here.
    EXPECT_EQ(title, std::string("\x51\x75\x6f\x72\x69\x6e\x81\x69\x83\x4e\x83\x48\x83\x8a\x83\x93\x81\x6a\x81\x46"));
    EXPECT_EQ(end, std::string("\x81\x5c\x81\x5c\x54\x68\x65\x81\x40\x45\x6e\x64\x81\x5c\x81\x5c"));
}

TEST(StoryText, TheFontsHaveEveryCharacterOfTheStoryAndTheLabels) {
    // Both the face the game draws with and the one the pictures use.
    std::vector<std::string> all = {"? ? ? ?", "妖精", "少年", "お母さん", "ライム"};
    for (const Row& r : kRows) all.push_back(text(r));
    std::string game = gameFacePath();
    ASSERT_FALSE(game.empty()) << "no installed face covers Japanese";
    FT_Library lib;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    // The same text is checked against the system face and against the generator's font.
    for (const std::string& path : {game, gen::fontPath()}) {
        SCOPED_TRACE(path);
        FT_Face face;
        ASSERT_EQ(FT_New_Face(lib, path.c_str(), 0, &face), 0);
        std::set<char32_t> missing;
        for (const std::string& s : all) {
            for (size_t i = 0; i < s.size();) {
                unsigned char c = s[i];
                // Sequence length from the lead byte: below 0x80 it is one byte, 110xxxxx means
                // two, 1110xxxx means three, and anything else four.
                int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
                // The lead byte keeps 7 - n payload bits: for n = 3, 0x7f >> 3 = 0x0f keeps four.
                char32_t cp = n == 1 ? c : (c & (0x7f >> n));
                // Each continuation byte adds its low six bits.
                for (int k = 1; k < n; ++k) cp = (cp << 6) | (s[i + k] & 0x3f);
                // A glyph index of 0 means the face has no glyph for that code point.
                if (FT_Get_Char_Index(face, cp) == 0) missing.insert(cp);
                i += n;
            }
        }
        // missing is ordered, so the lowest absent code point is the one reported.
        EXPECT_TRUE(missing.empty()) << "first missing U+" << std::hex << (missing.empty() ? 0u : unsigned(*missing.begin()));
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
}
