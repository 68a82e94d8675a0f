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
#include <string>

#include "archive/FileLayerShared.h"
#include "platform/system/CodePage.h"

namespace ArchiveFiles {
using namespace Shared;

namespace {
char16_t workDirOverride[kPathUnits];
std::atomic<bool> useWorkDirOverride{false};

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
    // Built whole first and bounded only at the end: a long component that
    // a later ".." takes away again must not fail a path whose final form
    // fits.
    std::u16string full;
    uint64_t root = 0;  // what ".." never removes
    bool unc = false;
    const char16_t* rest = path;
    if (!path) {
        full = cwd;
    } else if (IsSep(path[0]) && path[1] == path[0]) {
        unc = true;
        full = u"\\";
        root = 1;
        rest = path + 2;
    } else if (IsSep(path[0])) {
        full = posixCwd ? std::u16string(u"\\") : std::u16string(cwd, cwd[0] && cwd[1] ? 2 : WideLength(cwd));
        root = full.size();
        rest = path + 1;
    } else if (path[0] && path[1] == u':') {
        full = {upperCase ? UpperUnit(path[0]) : path[0], u':'};
        root = 2;
        rest = path + 2;
        if (IsSep(*rest)) ++rest;
    } else {
        full = cwd;
        root = cwd[0] && cwd[1] == u':' ? 2 : IsSep(cwd[0]) ? 1 : 0;
    }

    auto append = [&](const char16_t* comp, uint64_t n) {
        // A directory that already ends in a separator (a drive's root, or
        // the POSIX root) gives it to the first component; the lone '\' of
        // a UNC path does not.
        const bool endsInSep = !full.empty() && IsSep(full.back()) && !(unc && full.size() == 1);
        if (!full.empty() && !endsInSep) full.push_back(u'\\');
        for (uint64_t i = 0; i < n; ++i) full.push_back(upperCase ? UpperUnit(comp[i]) : comp[i]);
    };
    // ".." takes the last component and the separator before it. At a root
    // (C:\, \, the lone \ of UNC) there is no component, and nothing
    // changes.
    auto climb = [&] {
        uint64_t cut = full.size();
        while (cut > root && IsSep(full[cut - 1])) --cut;
        const uint64_t componentEnd = cut;
        while (cut > root && !IsSep(full[cut - 1])) --cut;
        if (cut == componentEnd) return;
        if (cut > root) --cut;
        full.resize(cut);
    };
    for (const char16_t* p = path ? rest : u""; *p;) {
        const char16_t* end = p;
        while (*end && !IsSep(*end)) ++end;
        const uint64_t n = static_cast<uint64_t>(end - p);
        if (!*end) {
            append(p, n);  // a last "." or ".." stays as it is
            break;
        }
        if (n == 2 && p[0] == u'.' && p[1] == u'.') {
            climb();
        } else if (n > 0 && !(n == 1 && p[0] == u'.')) {
            append(p, n);
        }
        p = end + 1;
    }
    if (full.size() + 1 > outSize / sizeof(char16_t)) return -1;
    std::memcpy(out, full.c_str(), (full.size() + 1) * sizeof(char16_t));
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
