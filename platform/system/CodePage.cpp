// Code-page helpers. The Unicode pages and the kit's single-byte pages are
// decoded here; the legacy pages (932, 936, 949, 950, 1252) go through the
// C library's iconv, one character at a time, so that our own rules decide
// where a character starts and ends and iconv only decides what it means.
#include "platform/system/CodePage.h"

#include <iconv.h>

#include <cstring>

namespace {

const uint8_t* Bytes(const void* p) {
    return static_cast<const uint8_t*>(p);
}

bool IsUnicodePage(int32_t cp) {
    return cp == CP_UTF8 || cp == CP_UTF16LE || cp == CP_UTF16BE || cp == CP_UTF32LE ||
           cp == CP_UTF32BE;
}

bool IsByteIsCodePointPage(int32_t cp) {
    return cp == CP_KIT_SINGLE || cp == CP_KIT_LITERAL;
}

bool IsSurrogate(uint32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// The five bytes of 1252 that name no character there. They stand for the
// C1 control of the same value, so any byte string survives a round trip.
bool Is1252Hole(uint32_t b) {
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

bool IsShiftJisLead(uint8_t b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Decodes one character of at most `avail` bytes; the end of the bytes reads
// like a terminator. Never looks at a byte past a NUL that ends a character.
CharAt DecodeBounded(const uint8_t* s, uint64_t avail, int32_t cp) {
    cp = NormaliseCodePage(cp);
    auto at = [&](uint64_t i) -> uint32_t { return i < avail ? s[i] : 0u; };
    switch (cp) {
    case CP_UTF16LE:
    case CP_UTF16BE: {
        auto unit = [&](uint64_t i) -> uint32_t {
            uint32_t a = at(i), b = at(i + 1);
            return cp == CP_UTF16LE ? (a | b << 8) : (a << 8 | b);
        };
        uint32_t u = unit(0);
        if (u == 0) return {0, 2};
        if (u >= 0xD800 && u <= 0xDBFF) {
            uint32_t v = unit(2);
            if (v >= 0xDC00 && v <= 0xDFFF)
                return {0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00), 4};
            return {0xFFFD, 2};
        }
        if (IsSurrogate(u)) return {0xFFFD, 2};
        return {u, 2};
    }
    case CP_UTF32LE:
    case CP_UTF32BE: {
        if (avail < 4) return {0, 4};
        uint32_t c = cp == CP_UTF32LE ? (at(0) | at(1) << 8 | at(2) << 16 | at(3) << 24)
                                      : (at(0) << 24 | at(1) << 16 | at(2) << 8 | at(3));
        if (c == 0) return {0, 4};
        if (c > 0x10FFFF || IsSurrogate(c)) return {0xFFFD, 4};
        return {c, 4};
    }
    case CP_UTF8: {
        uint32_t b0 = at(0);
        if (b0 < 0x80) return {b0, 1};
        int need;
        uint32_t c, min;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            need = 1, c = b0 & 0x1F, min = 0x80;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            need = 2, c = b0 & 0x0F, min = 0x800;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            need = 3, c = b0 & 0x07, min = 0x10000;
        } else {
            return {0xFFFD, 1};
        }
        for (int i = 1; i <= need; ++i) {
            uint32_t b = at(i); // a NUL is no continuation byte, so we stop on it
            if ((b & 0xC0) != 0x80) return {0xFFFD, 1};
            c = c << 6 | (b & 0x3F);
        }
        if (c < min || c > 0x10FFFF || IsSurrogate(c)) return {0xFFFD, 1};
        return {c, need + 1};
    }
    case CP_SHIFT_JIS: {
        uint32_t b0 = at(0);
        // A lead byte whose trail is the terminator stands alone. The
        // trail may be 0x5C, which is part of the character, not a '\'.
        if (IsShiftJisLead(static_cast<uint8_t>(b0)) && at(1) != 0) return {b0 << 8 | at(1), 2};
        return {b0, 1};
    }
    case CP_GBK:
    case CP_UHC:
    case CP_BIG5: {
        uint32_t b0 = at(0);
        if (b0 >= 0x80 && at(1) != 0) return {b0 << 8 | at(1), 2};
        return {b0, 1};
    }
    default: // 1252 and the kit's single-byte pages
        return {at(0), 1};
    }
}

// --- iconv, one descriptor per page and direction and thread ---------------

const char* IconvName(int32_t cp) {
    switch (cp) {
    case CP_SHIFT_JIS:
        return "CP932";
    case CP_GBK:
        return "CP936";
    case CP_UHC:
        return "CP949";
    case CP_BIG5:
        return "CP950";
    case CP_WESTERN:
        return "CP1252";
    default:
        return nullptr;
    }
}

int IconvSlot(int32_t cp) {
    switch (cp) {
    case CP_SHIFT_JIS:
        return 0;
    case CP_GBK:
        return 1;
    case CP_UHC:
        return 2;
    case CP_BIG5:
        return 3;
    default:
        return 4;
    }
}

struct IconvCache {
    iconv_t toUnicode[5];
    iconv_t fromUnicode[5];
    IconvCache() {
        for (int i = 0; i < 5; ++i)
            toUnicode[i] = fromUnicode[i] = reinterpret_cast<iconv_t>(-1);
    }
    ~IconvCache() {
        for (int i = 0; i < 5; ++i) {
            if (toUnicode[i] != reinterpret_cast<iconv_t>(-1)) iconv_close(toUnicode[i]);
            if (fromUnicode[i] != reinterpret_cast<iconv_t>(-1)) iconv_close(fromUnicode[i]);
        }
    }
    IconvCache(const IconvCache&) = delete;
    IconvCache& operator=(const IconvCache&) = delete;
};

// iconv descriptors carry state, so each thread keeps its own.
iconv_t Descriptor(int32_t cp, bool toUnicode) {
    thread_local IconvCache cache;
    iconv_t& slot = toUnicode ? cache.toUnicode[IconvSlot(cp)] : cache.fromUnicode[IconvSlot(cp)];
    if (slot == reinterpret_cast<iconv_t>(-1)) {
        slot = toUnicode ? iconv_open("UTF-32LE", IconvName(cp))
                         : iconv_open(IconvName(cp), "UTF-32LE");
    } else {
        iconv(slot, nullptr, nullptr, nullptr, nullptr);
    }
    return slot;
}

// Up to 4 code points for one character of a legacy page; 0 when iconv has
// no meaning for it.
int LegacyToUnicode(const uint8_t* bytes, int length, int32_t cp, uint32_t out[4]) {
    if (cp == CP_WESTERN && length == 1 && Is1252Hole(bytes[0])) {
        out[0] = bytes[0];
        return 1;
    }
    iconv_t cd = Descriptor(cp, true);
    if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
    char in[4];
    std::memcpy(in, bytes, static_cast<size_t>(length));
    uint8_t buf[16];
    char* inp = in;
    size_t inLeft = static_cast<size_t>(length);
    char* outp = reinterpret_cast<char*>(buf);
    size_t outLeft = sizeof buf;
    if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
        return 0;
    if (iconv(cd, nullptr, nullptr, &outp, &outLeft) == static_cast<size_t>(-1)) return 0;
    int count = static_cast<int>((sizeof buf - outLeft) / 4);
    for (int i = 0; i < count; ++i)
        out[i] = buf[4 * i] | buf[4 * i + 1] << 8 | buf[4 * i + 2] << 16 |
                 static_cast<uint32_t>(buf[4 * i + 3]) << 24;
    return count;
}

// Bytes of one code point in a legacy page; 0 when the page lacks it.
int UnicodeToLegacy(uint32_t code, int32_t cp, uint8_t out[8]) {
    if (code < 0x80) {
        out[0] = static_cast<uint8_t>(code);
        return 1;
    }
    if (cp == CP_WESTERN && Is1252Hole(code)) {
        out[0] = static_cast<uint8_t>(code);
        return 1;
    }
    iconv_t cd = Descriptor(cp, false);
    if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
    uint8_t in[4] = {static_cast<uint8_t>(code), static_cast<uint8_t>(code >> 8),
                     static_cast<uint8_t>(code >> 16), static_cast<uint8_t>(code >> 24)};
    char* inp = reinterpret_cast<char*>(in);
    size_t inLeft = 4;
    char* outp = reinterpret_cast<char*>(out);
    size_t outLeft = 8;
    if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
        return 0;
    if (iconv(cd, nullptr, nullptr, &outp, &outLeft) == static_cast<size_t>(-1)) return 0;
    int n = static_cast<int>(8 - outLeft);
    // A character beyond ASCII never becomes an ASCII byte: a yen sign that
    // turned into 0x5C would read as a path separator.
    if (n == 1 && out[0] < 0x80) return 0;
    return n;
}

// One source character as Unicode code points (1 to 4 of them); an
// unmappable character gives kUnmappable.
constexpr uint32_t kUnmappable = 0xFFFFFFFF;

int CharToUnicode(const uint8_t* s, CharAt ch, int32_t cp, uint32_t out[4]) {
    if (IsUnicodePage(cp) || IsByteIsCodePointPage(cp)) {
        out[0] = ch.code;
        return 1;
    }
    if (ch.code < 0x80) {
        out[0] = ch.code;
        return 1;
    }
    int n = LegacyToUnicode(s, ch.length, cp, out);
    if (n <= 0) {
        out[0] = kUnmappable;
        return 1;
    }
    return n;
}

// Encodes code points in a page without any bound; unmappable ones become
// '?' or U+FFFD. Returns the bytes.
int UnicodeToPage(uint32_t code, int32_t cp, uint8_t out[8]) {
    if (code == 0) {
        int width = UnitSize(cp);
        std::memset(out, 0, static_cast<size_t>(width));
        return width;
    }
    if (IsUnicodePage(cp)) {
        if (code == kUnmappable) code = 0xFFFD;
        return EncodeCharInto(code, cp, out, 8);
    }
    if (code != kUnmappable) {
        if (IsByteIsCodePointPage(cp)) {
            if (code <= 0xFF) {
                out[0] = static_cast<uint8_t>(code);
                return 1;
            }
        } else {
            int n = UnicodeToLegacy(code, cp, out);
            if (n > 0) return n;
        }
    }
    out[0] = '?';
    return 1;
}

constexpr uint64_t kUnbounded = UINT64_MAX;

} // namespace

int32_t NormaliseCodePage(int32_t cp) {
    switch (cp) {
    case CP_SHIFT_JIS:
    case CP_GBK:
    case CP_UHC:
    case CP_BIG5:
    case CP_UTF16LE:
    case CP_UTF16BE:
    case CP_WESTERN:
    case CP_KIT_SINGLE:
    case CP_KIT_LITERAL:
    case CP_UTF32LE:
    case CP_UTF32BE:
    case CP_UTF8:
        return cp;
    default:
        return CP_SHIFT_JIS;
    }
}

int UnitSize(int32_t cp) {
    cp = NormaliseCodePage(cp);
    if (cp == CP_UTF16LE || cp == CP_UTF16BE) return 2;
    if (cp == CP_UTF32LE || cp == CP_UTF32BE) return 4;
    return 1;
}

CharAt DecodeCharAt(const void* str, int32_t cp) {
    if (!str) return {0, 0};
    return DecodeBounded(Bytes(str), kUnbounded, cp);
}

int EncodeCharInto(uint32_t code, int32_t cp, void* dst, uint64_t boundBytes) {
    cp = NormaliseCodePage(cp);
    uint8_t b[4];
    int n = 0;
    switch (cp) {
    case CP_UTF8:
        if (code > 0x10FFFF || IsSurrogate(code)) code = 0xFFFD;
        if (code < 0x80) {
            b[n++] = static_cast<uint8_t>(code);
        } else if (code < 0x800) {
            b[n++] = static_cast<uint8_t>(0xC0 | code >> 6);
            b[n++] = static_cast<uint8_t>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            b[n++] = static_cast<uint8_t>(0xE0 | code >> 12);
            b[n++] = static_cast<uint8_t>(0x80 | (code >> 6 & 0x3F));
            b[n++] = static_cast<uint8_t>(0x80 | (code & 0x3F));
        } else {
            b[n++] = static_cast<uint8_t>(0xF0 | code >> 18);
            b[n++] = static_cast<uint8_t>(0x80 | (code >> 12 & 0x3F));
            b[n++] = static_cast<uint8_t>(0x80 | (code >> 6 & 0x3F));
            b[n++] = static_cast<uint8_t>(0x80 | (code & 0x3F));
        }
        break;
    case CP_UTF16LE:
    case CP_UTF16BE: {
        if (code > 0x10FFFF || IsSurrogate(code)) code = 0xFFFD;
        uint32_t units[2];
        int count = 0;
        if (code < 0x10000) {
            units[count++] = code;
        } else {
            units[count++] = 0xD800 + ((code - 0x10000) >> 10);
            units[count++] = 0xDC00 + ((code - 0x10000) & 0x3FF);
        }
        for (int i = 0; i < count; ++i) {
            uint8_t lo = static_cast<uint8_t>(units[i]), hi = static_cast<uint8_t>(units[i] >> 8);
            b[n++] = cp == CP_UTF16LE ? lo : hi;
            b[n++] = cp == CP_UTF16LE ? hi : lo;
        }
        break;
    }
    case CP_UTF32LE:
    case CP_UTF32BE:
        if (code > 0x10FFFF || IsSurrogate(code)) code = 0xFFFD;
        for (int i = 0; i < 4; ++i) {
            int shift = cp == CP_UTF32LE ? 8 * i : 24 - 8 * i;
            b[n++] = static_cast<uint8_t>(code >> shift);
        }
        break;
    case CP_SHIFT_JIS:
    case CP_GBK:
    case CP_UHC:
    case CP_BIG5:
        // The same numbering DecodeCharAt gives: lead * 256 + trail.
        if (code > 0xFFFF) return 0;
        if (code > 0xFF) b[n++] = static_cast<uint8_t>(code >> 8);
        b[n++] = static_cast<uint8_t>(code);
        break;
    default:
        if (code > 0xFF) return 0;
        b[n++] = static_cast<uint8_t>(code);
        break;
    }
    if (!dst || static_cast<uint64_t>(n) > boundBytes) return 0;
    std::memcpy(dst, b, static_cast<size_t>(n));
    return n;
}

int64_t FindChar(const void* str, int32_t cp, uint32_t code) {
    if (!str) return -1;
    const uint8_t* s = Bytes(str);
    int64_t offset = 0;
    for (;;) {
        CharAt ch = DecodeCharAt(s + offset, cp);
        if (ch.code == code) return offset;
        if (ch.code == 0) return -1;
        offset += ch.length;
    }
}

int CompareStrings(const void* str, int32_t cp, const char* literal) {
    if (!str || !literal) return str == nullptr && literal == nullptr ? 0 : 1;
    const uint8_t* s = Bytes(str);
    const uint8_t* l = reinterpret_cast<const uint8_t*>(literal);
    for (;;) {
        CharAt ch = DecodeCharAt(s, cp);
        uint32_t want = *l;
        if (ch.code != want) return ch.code < want ? -1 : 1;
        if (ch.code == 0) return 0;
        s += ch.length;
        ++l;
    }
}

int64_t ConvertString(const void* src, int32_t srcCp, void* dst, int32_t dstCp, uint64_t dstBytes) {
    srcCp = NormaliseCodePage(srcCp);
    dstCp = NormaliseCodePage(dstCp);
    uint64_t nulWidth = static_cast<uint64_t>(UnitSize(dstCp));
    if (!dst || dstBytes < nulWidth) return -1;
    uint8_t* out = static_cast<uint8_t*>(dst);
    uint64_t written = 0;
    const uint8_t* s = src ? Bytes(src) : nullptr;
    while (s) {
        CharAt ch = DecodeCharAt(s, srcCp);
        if (ch.code == 0) break;
        // All the target bytes of one source character go in together or
        // not at all.
        uint8_t bytes[32];
        int total = 0;
        if (srcCp == dstCp) {
            // Within one page the bytes stay as they are, even those that
            // mean nothing in it: a name must survive being copied.
            std::memcpy(bytes, s, static_cast<size_t>(ch.length));
            total = ch.length;
        } else {
            uint32_t codes[4];
            int count = CharToUnicode(s, ch, srcCp, codes);
            for (int i = 0; i < count; ++i)
                total += UnicodeToPage(codes[i], dstCp, bytes + total);
        }
        if (written + static_cast<uint64_t>(total) + nulWidth > dstBytes) break;
        std::memcpy(out + written, bytes, static_cast<size_t>(total));
        written += static_cast<uint64_t>(total);
        s += ch.length;
    }
    std::memset(out + written, 0, static_cast<size_t>(nulWidth));
    return static_cast<int64_t>(written);
}

void UpperAscii(void* str, int32_t cp) {
    if (!str) return;
    cp = NormaliseCodePage(cp);
    uint8_t* s = static_cast<uint8_t*>(str);
    for (;;) {
        CharAt ch = DecodeCharAt(s, cp);
        if (ch.code == 0) return;
        // Only a whole character a..z changes; a trail byte that happens to
        // hold one of those values belongs to a wider character (code > 0xFF).
        if (ch.code >= 'a' && ch.code <= 'z') {
            switch (cp) {
            case CP_UTF16BE:
                s[1] -= 0x20;
                break;
            case CP_UTF32BE:
                s[3] -= 0x20;
                break;
            default:
                s[0] -= 0x20;
                break;
            }
        }
        s += ch.length;
    }
}

uint64_t MeasureString(const void* str, int32_t cp) {
    if (!str) return 0;
    const uint8_t* s = Bytes(str);
    uint64_t offset = 0;
    for (;;) {
        CharAt ch = DecodeCharAt(s + offset, cp);
        if (ch.code == 0) return offset;
        offset += static_cast<uint64_t>(ch.length);
    }
}

// --- Conveniences over whole std::strings ----------------------------------

namespace {
// Converts `length` bytes (embedded NULs included) from one page to another.
std::string ConvertBytes(const uint8_t* s, uint64_t length, int32_t srcCp, int32_t dstCp) {
    std::string out;
    uint64_t offset = 0;
    while (offset < length) {
        CharAt ch = DecodeBounded(s + offset, length - offset, srcCp);
        uint64_t take = static_cast<uint64_t>(ch.length);
        uint32_t codes[4];
        int count = 1;
        if (take > length - offset) {
            // A character cut short by the end of the data.
            take = length - offset;
            codes[0] = kUnmappable;
        } else if (ch.code == 0) {
            codes[0] = 0; // an embedded NUL stays one
        } else {
            count = CharToUnicode(s + offset, ch, srcCp, codes);
        }
        for (int i = 0; i < count; ++i) {
            uint8_t bytes[8];
            int n = UnicodeToPage(codes[i], dstCp, bytes);
            out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
        }
        offset += take;
    }
    return out;
}
} // namespace

std::u16string Utf8ToUtf16(const std::string& s) {
    std::string bytes =
        ConvertBytes(reinterpret_cast<const uint8_t*>(s.data()), s.size(), CP_UTF8, CP_UTF16LE);
    std::u16string out(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                       static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
    return out;
}

std::string Utf16ToUtf8(const std::u16string& s) {
    std::string bytes(s.size() * 2, '\0');
    for (size_t i = 0; i < s.size(); ++i) {
        bytes[2 * i] = static_cast<char>(s[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(s[i] >> 8);
    }
    return ConvertBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), CP_UTF16LE,
                        CP_UTF8);
}

std::string Cp932ToUtf8(const std::string& s) {
    return ConvertBytes(reinterpret_cast<const uint8_t*>(s.data()), s.size(), CP_SHIFT_JIS,
                        CP_UTF8);
}

std::string Utf8ToCp932(const std::string& s) {
    return ConvertBytes(reinterpret_cast<const uint8_t*>(s.data()), s.size(), CP_UTF8,
                        CP_SHIFT_JIS);
}

bool StrictUtf16ToUtf8(const char16_t* s, std::string& out) {
    out.clear();
    if (!s) return false;
    for (size_t i = 0; s[i] != 0;) {
        uint32_t u = s[i];
        uint32_t code;
        if (u >= 0xD800 && u <= 0xDBFF) {
            uint32_t v = s[i + 1];
            if (v < 0xDC00 || v > 0xDFFF) return false;
            code = 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00);
            i += 2;
        } else if (IsSurrogate(u)) {
            return false;
        } else {
            code = u;
            i += 1;
        }
        uint8_t bytes[4];
        int n = EncodeCharInto(code, CP_UTF8, bytes, sizeof bytes);
        out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
    }
    return true;
}
