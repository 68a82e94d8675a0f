// Code-page string helpers. Strings in a code page are byte strings whose
// characters are 1 to 4 bytes wide and whose terminator is 1, 2 or 4 zero
// bytes, as the page says. Every helper is bounds-safe: it never reads past
// the terminator and never splits a character when it cuts.
#pragma once

#include <cstdint>
#include <string>

enum CodePage : int32_t {
    CP_SHIFT_JIS = 932,
    CP_GBK = 936,
    CP_UHC = 949,
    CP_BIG5 = 950,
    CP_UTF16LE = 1200,
    CP_UTF16BE = 1201,
    CP_WESTERN = 1252,
    CP_KIT_SINGLE = 32764,
    CP_KIT_LITERAL = 32765,
    CP_UTF32LE = 32766,
    CP_UTF32BE = 32767,
    CP_UTF8 = 65001,
};

// A page the helpers know; anything else is read as 932.
int32_t NormaliseCodePage(int32_t cp);
// Width in bytes of the page's terminator and smallest unit (1, 2 or 4).
int UnitSize(int32_t cp);

struct CharAt {
    uint32_t code;  // 0 for the terminator; the ASCII value for ASCII
    int length;     // bytes the character takes
};
CharAt DecodeCharAt(const void* str, int32_t cp);
// Writes one character; the bytes written, or 0 when it does not fit.
int EncodeCharInto(uint32_t code, int32_t cp, void* dst, uint64_t boundBytes);
// Byte offset of the first character with this code, or -1.
int64_t FindChar(const void* str, int32_t cp, uint32_t code);
// 0 when the whole string equals the single-byte literal.
int CompareStrings(const void* str, int32_t cp, const char* literal);
// Converts into a bounded buffer, NUL-terminated in the target's width,
// cut at a character boundary; unmappable characters become '?' (U+FFFD
// for a Unicode target). Returns the bytes written without the terminator,
// or -1 when dstBytes cannot even hold the terminator.
int64_t ConvertString(const void* src, int32_t srcCp, void* dst, int32_t dstCp, uint64_t dstBytes);
// Upper-cases a to z only, in place, character by character.
void UpperAscii(void* str, int32_t cp);
// Bytes up to the terminator.
uint64_t MeasureString(const void* str, int32_t cp);

// Conveniences for the kit and tests.
std::u16string Utf8ToUtf16(const std::string& s);
std::string Utf16ToUtf8(const std::u16string& s);
std::string Cp932ToUtf8(const std::string& s);
std::string Utf8ToCp932(const std::string& s);  // '?' for what 932 cannot hold

// UTF-16 to UTF-8 that refuses a lone surrogate (false) instead of
// replacing it: a path that holds one names no file.
bool StrictUtf16ToUtf8(const char16_t* s, std::string& out);
