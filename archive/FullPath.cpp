// Making a path absolute and normal: the form in which the file layer looks
// for archives on a path.
//
// The rules are those of Windows-form paths (drives, UNC, '\' and '/'), and
// they hold as such whenever the work directory is Windows-form (tests set
// C:\Work, for example). On Linux the kit gives the work directory as
// \home\ann\quorin, and then:
//  - a path starting with one separator is "\" + its components: the root
//    plays the drive root's part with an empty drive name, and ".." never
//    removes it;
//  - only the caller's components are upper-cased, never the POSIX work
//    directory (folding the whole absolute path would be slow and could be
//    ambiguous). The plain layer finds the archive files case-insensitively.
#include <atomic>
#include <cstring>

#include "archive/FileLayerShared.h"
#include "platform/system/CodePage.h"

namespace ArchiveFiles {
using namespace Shared;

namespace {
char16_t workDirOverride[kPathUnits];
std::atomic<bool> useWorkDirOverride{false};

// A wide string being built in a fixed buffer; any overflow is remembered
// and fails the whole operation instead of cutting.
struct WideBuilder {
    char16_t* out;
    uint64_t capacity;  // units, terminator included
    uint64_t length = 0;
    bool overflow = false;
    void Push(char16_t c) {
        if (length + 1 >= capacity) {
            overflow = true;
            return;
        }
        out[length++] = c;
        out[length] = 0;
    }
    void Append(const char16_t* s, uint64_t n) {
        for (uint64_t i = 0; i < n; ++i) Push(s[i]);
    }
    void Cut(uint64_t n) {
        length = n;
        out[length] = 0;
    }
};

// The work directory, whole or not at all.
bool WorkDir(char16_t* buffer) {
    if (useWorkDirOverride.load()) return CopyWideBounded(buffer, workDirOverride, kPathUnits * 2);
    char16_t wide[kPathUnits + 2];
    if (GetProcessWorkDir(wide, sizeof wide) != 0) return false;
    // The kit cuts a directory that does not fit; a cut one names another
    // folder, so it is refused.
    if (WideLength(wide) >= kPathUnits) return false;
    return CopyWideBounded(buffer, wide, kPathUnits * 2);
}
}  // namespace

int BuildFullPath(const char16_t* path, char16_t* out, uint64_t outSize, bool upperCase) {
    if (!out || outSize < sizeof(char16_t)) return -1;
    out[0] = 0;
    char16_t cwd[kPathUnits];
    if (!WorkDir(cwd)) return -1;
    const bool posixCwd = IsSep(cwd[0]) && !IsSep(cwd[1]);
    if (!posixCwd)
        for (char16_t* c = cwd; *c; ++c) *c = UpperUnit(*c);
    WideBuilder b{out, outSize / sizeof(char16_t)};
    if (!path) {
        b.Append(cwd, WideLength(cwd));
        return b.overflow ? -1 : 0;
    }
    const char16_t c1 = path[0];
    const char16_t c2 = c1 ? path[1] : 0;
    const char16_t* rest;
    uint64_t root;       // what ".." never removes
    bool unc = false;
    if (IsSep(c1) && c2 == c1) {
        unc = true;
        b.Push(u'\\');
        root = 1;
        rest = path + 2;
    } else if (IsSep(c1)) {
        if (posixCwd) {
            b.Push(u'\\');
            root = 1;
        } else {
            b.Append(cwd, cwd[0] && cwd[1] ? 2 : WideLength(cwd));
            root = b.length;
        }
        rest = path + 1;
    } else if (c2 == u':') {
        b.Push(upperCase ? UpperUnit(c1) : c1);
        b.Push(u':');
        root = 2;
        rest = path + 2;
        if (IsSep(*rest)) ++rest;
    } else {
        b.Append(cwd, WideLength(cwd));
        root = cwd[0] && cwd[1] == u':' ? 2 : IsSep(cwd[0]) ? 1 : 0;
        rest = path;
    }

    auto appendComponent = [&](const char16_t* comp, uint64_t n) {
        // A directory that already ends in a separator (a drive's root, or
        // the POSIX root) gives it to the first component; the lone '\' of
        // a UNC path does not.
        const bool endsInSep = b.length > 0 && IsSep(out[b.length - 1]) && !(unc && b.length == 1);
        if (b.length > 0 && !endsInSep) b.Push(u'\\');
        b.Append(comp, n);
    };
    char16_t comp[kPathUnits];
    uint64_t n = 0;
    for (const char16_t* p = rest;; ++p) {
        const char16_t c = *p;
        if (c == 0 || IsSep(c)) {
            if (c == 0) {
                if (n > 0) appendComponent(comp, n);  // a last "." or ".." stays as it is
                break;
            }
            if (n == 0) {
            } else if (n == 1 && comp[0] == u'.') {
            } else if (n == 2 && comp[0] == u'.' && comp[1] == u'.') {
                if (b.length > root) {
                    uint64_t cut = b.length;
                    while (cut > root && !IsSep(out[cut - 1])) --cut;
                    // Drop the separator before the component too, but never
                    // the root itself.
                    if (cut > root) --cut;
                    b.Cut(cut < root ? root : cut);
                }
            } else {
                appendComponent(comp, n);
            }
            n = 0;
            continue;
        }
        if (n + 1 >= kPathUnits) return out[0] = 0, -1;
        comp[n++] = upperCase ? UpperUnit(c) : c;
    }
    if (b.overflow) {
        out[0] = 0;
        return -1;
    }
    return 0;
}

namespace Testing {
void UseWorkDir(const char16_t* dir) {
    if (dir && CopyWideBounded(workDirOverride, dir, sizeof workDirOverride)) {
        useWorkDirOverride.store(true);
    } else {
        useWorkDirOverride.store(false);
    }
}
}  // namespace Testing

}  // namespace ArchiveFiles
