// The file layer's path builder on any path under any work directory. It
// must never read or write outside its buffers, and what it builds must be
// a sound absolute path:
//  - with room enough it always succeeds, and with less room it gives the
//    same path or -1, the latter only when that path does not fit;
//  - no "." or ".." component is left, but for a last one, which is kept
//    as written;
//  - ".." never climbs above the root the path starts from;
//  - building a built path again gives it back unchanged (a bare drive
//    root "C:\" comes back in its short form "C:", and a POSIX work
//    directory's letters upper-cased when that is asked for).
//
// Input: one byte of flags (upper-casing, a Windows-form or POSIX work
// directory, its drive letter), one byte of buffer size, the work
// directory's bytes up to a 0 byte, then the path's.
#include <cstdint>
#include <string>
#include <vector>

#include "archive/ArchiveFiles.h"

namespace {
namespace AF = ArchiveFiles;

// Most bytes stand for the characters paths are made of, so that the
// fuzzer meets separators, dots and drive colons often.
char16_t Unit(uint8_t b) {
    static constexpr char16_t kCommon[] = u"\\/..:abC\\.zA/.x\u00E9";
    if (b < 0x40) return kCommon[b % 16];
    if (b < 0x80) return b;
    return static_cast<char16_t>(0x3000 + b);
}

bool IsSep(char16_t c) { return c == u'\\' || c == u'/'; }

std::u16string Build(const std::u16string& path, size_t units, bool upper, int* rc) {
    std::vector<char16_t> out(units + 1, u'#');
    *rc = AF::BuildFullPath(path.c_str(), out.data(), units * sizeof(char16_t), upper);
    if (out[units] != u'#') __builtin_trap();  // wrote past the size it was given
    return *rc == 0 ? std::u16string(out.data()) : std::u16string();
}

std::vector<std::u16string> Components(const std::u16string& s) {
    std::vector<std::u16string> parts(1);
    for (char16_t c : s) {
        if (IsSep(c)) {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const bool upper = data[0] & 1;
    const bool posix = data[0] & 2;
    const char16_t drive = static_cast<char16_t>(((data[0] >> 2) & 1 ? u'a' : u'A') + (data[0] >> 3) % 26);
    const size_t smallUnits = data[1] % 64 + 1;
    size_t at = 2;

    // A work directory as the system gives one: a root, then plain
    // components.
    std::u16string cwd = posix ? u"\\" : std::u16string{drive, u':', u'\\'};
    std::u16string component;
    auto addComponent = [&] {
        if (!component.empty() && component != u"." && component != u".." && cwd.size() < 300) {
            if (!IsSep(cwd.back())) cwd += u'\\';
            cwd += component;
        }
        component.clear();
    };
    for (; at < size && data[at] != 0; ++at) {
        const char16_t c = Unit(data[at]);
        if (IsSep(c) || c == u':') {
            addComponent();
        } else {
            component += c;
        }
    }
    addComponent();
    std::u16string path;
    for (++at; at < size; ++at) path += Unit(data[at]);
    AF::Testing::UseWorkDir(cwd.c_str());

    int rc;
    const size_t roomy = cwd.size() + path.size() + 8;
    const std::u16string full = Build(path, roomy, upper, &rc);
    if (rc != 0) __builtin_trap();
    for (size_t units : {smallUnits, size_t{1536}}) {
        const std::u16string bounded = Build(path, units, upper, &rc);
        const bool fits = full.size() + 1 <= units;
        if (fits ? rc != 0 || bounded != full : rc != -1) __builtin_trap();
    }

    const std::vector<std::u16string> parts = Components(full);
    for (size_t i = 0; i + 1 < parts.size(); ++i)
        if (parts[i] == u"." || parts[i] == u"..") __builtin_trap();

    // The root the path starts from, as the builder spells it.
    const bool unc = path.size() >= 2 && IsSep(path[0]) && path[1] == path[0];
    std::u16string root;
    auto upperUnit = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
    if (unc) {
        root = u"\\";
    } else if (path.size() >= 2 && !IsSep(path[0]) && path[1] == u':') {
        root = {upper ? upperUnit(path[0]) : path[0], u':'};
    } else {
        root = posix ? std::u16string(u"\\") : std::u16string{upperUnit(drive), u':'};
    }
    if (full.compare(0, root.size(), root) != 0) __builtin_trap();

    // Built again, it stays as it is: upper-cased where asked, which only
    // changes the letters a POSIX work directory gave it. A UNC path with no
    // server is a lone '\', which read again is the work directory's root.
    if (!(unc && full == u"\\")) {
        std::u16string expected = full;
        if (upper)
            for (char16_t& c : expected) c = upperUnit(c);
        if (expected.size() == 3 && expected[1] == u':' && IsSep(expected[2])) expected.resize(2);
        const std::u16string again = Build(full, roomy, upper, &rc);
        if (rc != 0 || again != expected) __builtin_trap();
    }
    AF::Testing::UseWorkDir(nullptr);
    return 0;
}
