// Code pages: character boundaries, conversions through Unicode, cuts.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/system/CodePage.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Bytes in a heap block of exactly their size, so that a read past the end
// is a sanitizer report.
std::unique_ptr<uint8_t[]> Exact(const Bytes& b) {
    // Tests the code page module: decoding one character, converting through UTF-8 and UTF-16,
    // bounded output with terminators, copies within one page, ASCII upper-casing and the ASCII
    // helpers, plus a seeded random run over twelve pages. Encode and Decode wrap ConvertString
    // with roomy buffers and shrink the result to the count it returns, which leaves out the
    // terminator. Exact copies the bytes into a block with no slack, so any read past the
    // terminator is a sanitizer report.
    std::unique_ptr<uint8_t[]> p(new uint8_t[b.size()]);
    std::memcpy(p.get(), b.data(), b.size());
    return p;
}

Bytes Encode(const std::string& utf8, int32_t cp) {
    // Four bytes per input byte plus eight covers the largest growth. For example, ASCII into
    // UTF-32 takes 4 bytes per character plus a 4-byte terminator.
    std::vector<uint8_t> out(utf8.size() * 4 + 8);
    int64_t n = ConvertString(utf8.c_str(), CP_UTF8, out.data(), cp, out.size());
    EXPECT_GE(n, 0);
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string Decode(const Bytes& bytes, int32_t cp) {
    Bytes terminated = bytes;
    // Four zero bytes terminate the source in every unit width, up to UTF-32.
    terminated.insert(terminated.end(), 4, 0);
    std::string out(bytes.size() * 4 + 8, '\0');
    int64_t n = ConvertString(terminated.data(), cp, out.data(), CP_UTF8, out.size());
    EXPECT_GE(n, 0);
    out.resize(static_cast<size_t>(n));
    return out;
}

TEST(CodePage, DecodesOneWholeCharacterWithoutReadingPastTheTerminator) {
    struct Case {
        const char* what;
        int32_t cp;
        // length counts the bytes consumed.
        Bytes bytes; // including the terminator the string ends with
        uint32_t code;
        int length;
    } cases[] = {
        {"932 double byte", 932, {0x82, 0xA0, 0}, 0x82A0, 2},
        {"932 trail 0x5C belongs to the character", 932, {0x83, 0x5C, 0}, 0x835C, 2},
        {"932 lead before NUL stands alone", 932, {0x81, 0}, 0x81, 1},
        {"932 upper lead range", 932, {0xFC, 0x40, 0}, 0xFC40, 2},
        {"932 half-width kana", 932, {0xB1, 0}, 0xB1, 1},
        {"932 byte after the lead ranges", 932, {0xFD, 0x40, 0}, 0xFD, 1},
        {"932 backslash", 932, {0x5C, 0}, '\\', 1},
        {"932 terminator", 932, {0}, 0, 1},
        {"936 any high lead", 936, {0x80, 0x40, 0}, 0x8040, 2},
        {"949 lead before NUL", 949, {0xB0, 0}, 0xB0, 1},
        {"950 double byte", 950, {0xA4, 0x40, 0}, 0xA440, 2},
        {"1252 high byte", 1252, {0x80, 0}, 0x80, 1},
        {"32765 byte", 32765, {0xFF, 0}, 0xFF, 1},
        {"unknown page reads as 932", 1234, {0x83, 0x5C, 0}, 0x835C, 2},
        {"UTF-8 two bytes", 65001, {0xC3, 0xA9, 0}, 0xE9, 2},
        {"UTF-8 four bytes", 65001, {0xF0, 0x9F, 0x98, 0x80, 0}, 0x1F600, 4},
        {"UTF-8 invalid byte", 65001, {0xFF, 0x41, 0}, 0xFFFD, 1},
        {"UTF-8 cut by the terminator", 65001, {0xE3, 0x81, 0}, 0xFFFD, 1},
        {"UTF-8 overlong", 65001, {0xC0, 0x80, 0}, 0xFFFD, 1},
        {"UTF-8 surrogate", 65001, {0xED, 0xA0, 0x80, 0}, 0xFFFD, 1},
        {"UTF-16LE unit", 1200, {0x41, 0x00, 0, 0}, 'A', 2},
        {"UTF-16LE pair", 1200, {0x3D, 0xD8, 0x00, 0xDE, 0, 0}, 0x1F600, 4},
        {"UTF-16LE lone high before NUL", 1200, {0x3D, 0xD8, 0, 0}, 0xFFFD, 2},
        {"UTF-16LE lone low", 1200, {0x00, 0xDE, 0, 0}, 0xFFFD, 2},
        {"UTF-16LE terminator", 1200, {0, 0}, 0, 2},
        {"UTF-16BE pair", 1201, {0xD8, 0x3D, 0xDE, 0x00, 0, 0}, 0x1F600, 4},
        {"UTF-16BE unit", 1201, {0x30, 0x42, 0, 0}, 0x3042, 2},
        {"UTF-32LE", 32766, {0x00, 0xF6, 0x01, 0x00, 0, 0, 0, 0}, 0x1F600, 4},
        {"UTF-32BE", 32767, {0x00, 0x00, 0x00, 0x5C, 0, 0, 0, 0}, '\\', 4},
        {"UTF-32 beyond Unicode", 32766, {0x00, 0x00, 0x11, 0x00, 0, 0, 0, 0}, 0xFFFD, 4},
    };
    // The cases pin the edges. A lead byte before NUL stands alone with length 1 rather than
    // reading on. A bad UTF-8 byte gives U+FFFD with length 1, so decoding resumes at the next
    // byte. A lone UTF-16 surrogate gives U+FFFD with length 2. Page 1234 decodes as 932.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto exact = Exact(c.bytes);
        CharAt ch = DecodeCharAt(exact.get(), c.cp);
        EXPECT_EQ(ch.code, c.code);
        EXPECT_EQ(ch.length, c.length);
    }
}

TEST(CodePage, RoundTripsTextOfEveryPageThroughUnicode) {
    struct Case {
        int32_t cp;
        const char* text; // UTF-8
    } cases[] = {
        {932,
         "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe3\x82\xbd\xe3\x83\xbc\xe3\x82\xb9 "
         "\xef\xbd\xb1\xef\xbd\xb2 \xe2\x80\x95\xe2\x80\x95"}, // kanji, kana, ソ, half-width, bars
        {936, "\xe4\xb8\xad\xe6\x96\x87\xe6\xb5\x8b\xe8\xaf\x95 abc"},
        {949, "\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4 test"},
        {950, "\xe7\xb9\x81\xe9\xab\x94\xe4\xb8\xad\xe6\x96\x87"},
        {1252, "caf\xc3\xa9 \xe2\x82\xac \xc3\x9f\xe2\x80\x9c"},
        {65001, "\xf0\x9f\x98\x80 mixed \xc3\xa9"},
        {1200, "\xf0\x9f\x98\x80 \xe3\x81\x82"},
        {1201, "\xf0\x9f\x98\x80 \xe3\x81\x82"},
        {32766, "\xf0\x9f\x98\x80 \xe3\x81\x82"},
        {32767, "\xf0\x9f\x98\x80 \xe3\x81\x82"},
        {32764, "caf\xc3\xa9 \xc3\xbf"},
    };
    // Converting out of UTF-8 and back must give the same text for every page listed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cp);
        Bytes encoded = Encode(c.text, c.cp);
        EXPECT_EQ(Decode(encoded, c.cp), c.text);
    }
}

TEST(CodePage, ShiftJisKeepsItsCharactersAndItsBackslashTrail) {
    // The story text draws its dashes with 0x815C.
    EXPECT_EQ(Cp932ToUtf8("\x81\x5C\x81\x5C"), "\xe2\x80\x95\xe2\x80\x95");
    // The dash goes both ways between U+2015 and 0x81 0x5C.
    EXPECT_EQ(Utf8ToCp932("\xe2\x80\x95"), "\x81\x5C");
    // ソ is 0x83 0x5C: its trail is never a separator.
    std::string so = "\x83\x5C\\x";
    // FindChar returns a byte offset and skips 0x5C when it is ソ's trail byte, so the first real
    // backslash is at 2.
    EXPECT_EQ(FindChar(so.c_str(), 932, '\\'), 2);
    EXPECT_EQ(Cp932ToUtf8(so), "\xe3\x82\xbd\\x");
    EXPECT_EQ(Cp932ToUtf8("\xb1"), "\xef\xbd\xb1"); // half-width kana
    // A yen sign never turns into 0x5C, which would read as a separator.
    EXPECT_EQ(Utf8ToCp932("\xc2\xa5"), "?");
    EXPECT_EQ(Utf8ToCp932("\xf0\x9f\x98\x80"), "?");    // nothing in 932 for it
    EXPECT_EQ(Cp932ToUtf8("\x85\x40"), "\xef\xbf\xbd"); // an unassigned pair
}

TEST(CodePage, WesternHolesAndKitPagesRoundTripEveryByte) {
    for (int32_t cp : {1252, 32764, 32765}) {
        SCOPED_TRACE(cp);
        Bytes all;
        // Bytes 1 to 255 and then the terminator, so 255 characters convert to 255 * 2 bytes of
        // UTF-16, not counting its terminator.
        for (int b = 1; b < 256; ++b)
            all.push_back(static_cast<uint8_t>(b));
        all.push_back(0);
        char16_t wide[300];
        ASSERT_EQ(ConvertString(all.data(), cp, wide, 1200, sizeof wide), 255 * 2);
        // Pages 32764 and 32765 map byte b to U+00b. Page 1252 maps 0x80 to U+20AC, and its five
        // undefined bytes pass through as their own code points.
        if (cp != 1252) {
            for (int b = 1; b < 256; ++b)
                EXPECT_EQ(wide[b - 1], b);
        } else {
            for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
                EXPECT_EQ(wide[b - 1], b);
            EXPECT_EQ(wide[0x80 - 1], 0x20AC);
        }
        uint8_t back[300];
        ASSERT_EQ(ConvertString(wide, 1200, back, cp, sizeof back), 255);
        // All 256 bytes, terminator included, must come back as they were.
        EXPECT_EQ(std::memcmp(back, all.data(), 256), 0);
    }
}

TEST(CodePage, CutsAtCharacterBoundariesAndTerminatesInTheTargetWidth) {
    struct Case {
        const char* what;
        const char* text; // UTF-8
        int32_t cp;
        uint64_t bound;
        int64_t written;
    } cases[] = {
        {"932 double byte does not fit before the NUL", "a\xe3\x81\x82", 932, 3, 1},
        {"932 double byte fits", "a\xe3\x81\x82", 932, 4, 3},
        {"UTF-16 pair is kept whole", "a\xf0\x9f\x98\x80", 1200, 7, 2},
        {"UTF-16 pair fits", "a\xf0\x9f\x98\x80", 1200, 8, 6},
        {"UTF-8 three bytes kept whole", "\xe3\x81\x82\xe3\x81\x82", 65001, 6, 3},
        {"UTF-32 needs four bytes of NUL", "ab", 32766, 11, 4},
        {"no room for any character", "abc", 1200, 2, 0},
        {"no room for the terminator", "abc", 32767, 3, -1},
        {"odd bound in UTF-16", "abc", 1201, 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Eight guard bytes of 0xEE past the bound show whether anything was written at or beyond
        // it.
        std::vector<uint8_t> dst(c.bound + 8, 0xEE);
        int64_t n = ConvertString(c.text, CP_UTF8, dst.data(), c.cp, c.bound);
        EXPECT_EQ(n, c.written);
        if (n < 0) continue;
        int nul = UnitSize(c.cp);
        ASSERT_LE(static_cast<uint64_t>(n + nul), c.bound);
        for (int i = 0; i < nul; ++i)
            EXPECT_EQ(dst[static_cast<size_t>(n) + i], 0);
        EXPECT_EQ(dst[c.bound], 0xEE); // nothing written past the bound
        // MeasureString must stop at the terminator written right after the n bytes.
        EXPECT_EQ(MeasureString(dst.data(), c.cp), static_cast<uint64_t>(n));
    }
}

TEST(CodePage, CopiesWithinOnePageKeepTheBytes) {
    // 0x85 0x40 means nothing in 932, yet a name holding it is still a name.
    const char sjis[] = "\x85\x40\x83\x5C.dat";
    char out[16];
    EXPECT_EQ(ConvertString(sjis, 932, out, 932, sizeof out), 8);
    EXPECT_STREQ(out, sjis);
    // Bound 4 holds 0x85 0x40 and a NUL, but not 0x83 0x5C as well, so the cut falls between
    // characters.
    EXPECT_EQ(ConvertString(sjis, 932, out, 932, 4), 2); // 0x83 0x5C does not fit: cut before it
    EXPECT_STREQ(out, "\x85\x40");
}

// Only bytes that are whole ASCII characters are upper-cased. A trail byte such as 0x61 after 0x83
// is left alone, and so are the two UTF-8 bytes of ß.
TEST(CodePage, UpperCasesOnlyWholeAsciiLetters) {
    // 0x83 0x61 is one character whose trail looks like 'a'.
    std::string sjis = "a\x83\x61z.png";
    UpperAscii(sjis.data(), 932);
    EXPECT_EQ(sjis, "A\x83\x61Z.PNG");

    std::string utf8 = "stra\xc3\x9f"
                       "e";
    UpperAscii(utf8.data(), 65001);
    EXPECT_EQ(utf8, "STRA\xc3\x9f"
                    "E");

    // The wide pages are checked by encoding, upper-casing in place and decoding back to UTF-8.
    for (int32_t cp : {1200, 1201, 32766, 32767}) {
        SCOPED_TRACE(cp);
        uint8_t buffer[64] = {};
        ConvertString("ab\xc3\xa9z", CP_UTF8, buffer, cp, sizeof buffer);
        UpperAscii(buffer, cp);
        char back[32];
        ConvertString(buffer, cp, back, CP_UTF8, sizeof back);
        EXPECT_STREQ(back, "AB\xc3\xa9Z");
    }
}

TEST(CodePage, EncodesFindsAndComparesAsciiInEveryPage) {
    for (int32_t cp : {932, 936, 949, 950, 1252, 32764, 32765, 65001, 1200, 1201, 32766, 32767}) {
        SCOPED_TRACE(cp);
        uint8_t buffer[64] = {};
        // Every ASCII character takes exactly one unit of this width in each page, so offsets are
        // simple multiples of it.
        int width = UnitSize(cp);
        uint64_t at = 0;
        for (char c : std::string("sub\\..")) {
            int n = EncodeCharInto(static_cast<uint8_t>(c), cp, buffer + at, sizeof buffer - at);
            ASSERT_EQ(n, width);
            at += static_cast<uint64_t>(n);
        }
        // With room one byte short of a unit, EncodeCharInto writes nothing and returns 0. The
        // zeroed buffer still ends the string after "sub\..".
        EXPECT_EQ(EncodeCharInto('x', cp, buffer + at, static_cast<uint64_t>(width) - 1), 0);
        // The backslash is the fourth character, so its byte offset is 3 * width.
        EXPECT_EQ(FindChar(buffer, cp, '\\'), 3 * width);
        EXPECT_EQ(FindChar(buffer, cp, '/'), -1);
        EXPECT_EQ(CompareStrings(buffer, cp, "sub\\.."), 0);
        EXPECT_NE(CompareStrings(buffer, cp, "sub\\."), 0);
        EXPECT_NE(CompareStrings(buffer, cp, "sub\\..."), 0);
        // buffer + 4 * width starts at "..", the fifth character.
        EXPECT_EQ(CompareStrings(buffer + 4 * width, cp, ".."), 0);
        EXPECT_EQ(MeasureString(buffer, cp), 6u * static_cast<uint64_t>(width));
    }
}

// Archive names are outside input: arbitrary bytes in any page must convert
// into any page and bound without reading or writing out of place. The
// source sits in an exact-size block so an over-read is a sanitizer report.
TEST(CodePage, ArbitraryBytesConvertSafelyBetweenAllPages) {
    const int32_t pages[] = {932,   936,   949,  950,  1252,  32764,
                             32765, 65001, 1200, 1201, 32766, 32767};
    // A fixed seed makes every run produce the same sequence of inputs, so a failure can be
    // repeated.
    uint32_t state = 12345;
    auto next = [&] {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    };
    for (int round = 0; round < 500; ++round) {
        Bytes src(next() % 24);
        // About a third of the bytes are forced into 0x80 to 0xFF so that lead bytes and multibyte
        // starts come up often.
        for (uint8_t& b : src)
            b = static_cast<uint8_t>(next() % 3 == 0 ? 0x80 + next() % 0x80 : next());
        // A terminator in every width, on a whole unit of every width.
        src.resize((src.size() + 3) / 4 * 4 + 4, 0);
        auto exact = Exact(src);
        for (int32_t from : pages) {
            uint64_t measured = MeasureString(exact.get(), from);
            // The measured length plus one terminator unit must stay inside the block.
            ASSERT_LE(measured + static_cast<uint64_t>(UnitSize(from)), src.size());
            for (int32_t to : pages) {
                uint64_t bound = next() % 40;
                std::vector<uint8_t> dst(bound + 4, 0xEE);
                int64_t n = ConvertString(exact.get(), from, dst.data(), to, bound);
                // A bound smaller than one unit cannot hold the target's terminator, so the
                // conversion must fail with -1.
                if (bound < static_cast<uint64_t>(UnitSize(to))) {
                    EXPECT_EQ(n, -1);
                    continue;
                }
                ASSERT_GE(n, 0);
                ASSERT_LE(static_cast<uint64_t>(n + UnitSize(to)), bound);
                EXPECT_EQ(dst[bound], 0xEE);
                // The output may end early at an embedded zero, so its measure can be less than n
                // but never more.
                EXPECT_LE(MeasureString(dst.data(), to), static_cast<uint64_t>(n));
            }
        }
    }
}

TEST(CodePage, WideConveniencesReplaceWhatTheyCannotCarry) {
    // The convenience functions put U+FFFD where input cannot be carried. StrictUtf16ToUtf8
    // returns false instead of replacing.
    EXPECT_EQ(Utf8ToUtf16("a\xff"
                          "b"),
              u"a\uFFFDb");
    const char16_t lone[] = {u'a', 0xD800, u'b', 0};
    EXPECT_EQ(Utf16ToUtf8(lone), "a\xef\xbf\xbd"
                                 "b");
    std::string out;
    EXPECT_FALSE(StrictUtf16ToUtf8(lone, out));
    EXPECT_TRUE(StrictUtf16ToUtf8(u"\U0001F600/x", out));
    EXPECT_EQ(out, "\xf0\x9f\x98\x80/x");
    EXPECT_EQ(NormaliseCodePage(32765), 32765);
    // Page 0 normalises to 932, while kit page 32765 stays as it is. UnitSize gives 1 for any
    // other page, such as 7.
    EXPECT_EQ(NormaliseCodePage(0), 932);
    EXPECT_EQ(UnitSize(1201), 2);
    EXPECT_EQ(UnitSize(32767), 4);
    EXPECT_EQ(UnitSize(7), 1);
}

} // namespace
