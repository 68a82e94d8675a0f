// Listing a plain folder the way an archive folder is listed: the entries
// that match a wildcard pattern, one at a time.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "platform/system/CodePage.h"
#include "platform/system/FileLayer.h"
#include "platform/system/HostPath.h"

namespace {

// Holds every match gathered by BeginSearch, so later calls read only from memory and never touch
// the folder again; next is the index that ContinueSearch hands out next.
struct PlainSearch {
    std::vector<FileFindInfo> matches;
    size_t next = 0;
};

// Decodes UTF-8 one character at a time until a zero code and lowers only ASCII A to Z by 32 ('A',
// 65, becomes 'a', 97). Other letters keep their case, so this folding is all the case rule that
// Matches has.
std::vector<uint32_t> CodePoints(const std::string& utf8) {
    std::vector<uint32_t> out;
    const char* p = utf8.c_str();
    for (;;) {
        CharAt ch = DecodeCharAt(p, CP_UTF8);
        if (ch.code == 0) break;
        out.push_back(ch.code >= 'A' && ch.code <= 'Z' ? ch.code + 32 : ch.code);
        p += ch.length;
    }
    return out;
}

// '*' is any run of characters, '?' exactly one; ASCII letters match in
// either case. A star that cannot place its match retries one further on.
bool Matches(const std::vector<uint32_t>& name, const std::vector<uint32_t>& pattern) {
    size_t n = 0, p = 0;
    // A starP of SIZE_MAX means no star has been seen yet; otherwise starP marks the latest star
    // and starN the name position where its run now ends. For 'ab.txt' against '*.txt', '.' fails
    // on 'a' and then on 'b', each time retrying one further on, and then '.txt' matches to the
    // end.
    size_t starP = SIZE_MAX, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n, ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != SIZE_MAX) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Leftover stars match nothing, so 'a' matches 'a*', and an empty name matches only an
    // all-star pattern.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

void SetName(FileFindInfo& info, const std::string& utf8) {
    // Cut to the field at a character boundary, never through a surrogate pair.
    ConvertString(utf8.c_str(), CP_UTF8, info.name, CP_UTF16LE, sizeof info.name);
}

// Birth time is used when the headers define STATX_BTIME and the filesystem reports it in
// stx_mask; otherwise the last-write time stands in, so both dates can be equal.
FileDate CreationDate(int dirFd, const std::string& name, const struct stat& st) {
#ifdef STATX_BTIME
    struct statx sx;
    if (statx(dirFd, name.c_str(), AT_STATX_SYNC_AS_STAT, STATX_BTIME, &sx) == 0 &&
        (sx.stx_mask & STATX_BTIME))
        return UnixTimeToDate(sx.stx_btime.tv_sec);
#else
    (void)dirFd;
    (void)name;
#endif
    return UnixTimeToDate(st.st_mtim.tv_sec);
}

// Compares byte by byte with only ASCII folded, so multibyte UTF-8 bytes compare raw; when one
// string is a prefix of the other, the shorter comes first.
int CompareFolded(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Compares device and inode with those of '/', so any spelling that reaches the root counts; if
// either stat fails, the folder is not treated as root.
bool IsRoot(const std::string& dir) {
    struct stat a, b;
    return stat(dir.c_str(), &a) == 0 && stat("/", &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

} // namespace

namespace PlainFiles {

intptr_t BeginSearch(const char16_t* pattern, FileFindInfo* info) {
    std::string utf8;
    if (!pattern || !StrictUtf16ToUtf8(pattern, utf8)) return -1;

    // The last component is the pattern, the rest the folder.
    size_t cut = utf8.find_last_of("\\/");
    std::string folder = cut == std::string::npos ? "." : utf8.substr(0, cut);
    std::string last = cut == std::string::npos ? utf8 : utf8.substr(cut + 1);
    // 'a\*.txt' gives folder 'a' and pattern '*.txt'; '*.txt' alone gives folder '.'; '/x' cuts at
    // 0, leaving an empty folder that becomes '/'.
    if (folder.empty()) folder.assign(1, '/');
    std::string dir;
    if (!ResolveHost(folder, HostKind::Directory, dir)) return -1;

    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (!d) return -1;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
    }
    // Listed as a person reads them: case aside first, bytes to break ties.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        int folded = CompareFolded(a, b);
        // 'Readme' and 'readme' fold equal, so byte order decides and 'Readme' (82) comes before
        // 'readme' (114).
        return folded != 0 ? folded < 0 : a < b;
    });

    PlainSearch* search = new (std::nothrow) PlainSearch;
    if (!search) {
        closedir(d);
        return -1;
    }
    std::vector<uint32_t> wanted = CodePoints(last);
    for (const std::string& name : names) {
        if (!Matches(CodePoints(name), wanted)) continue;
        struct stat st;
        // A broken symbolic link fails the first call, which follows links, and is then described
        // by the link itself; only when both calls fail is the name dropped.
        if (fstatat(dirfd(d), name.c_str(), &st, 0) != 0 &&
            fstatat(dirfd(d), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // gone since the listing
        FileFindInfo found;
        SetName(found, name);
        found.isDirectory = S_ISDIR(st.st_mode) ? 1 : 0;
        found.size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
        found.creationTime = CreationDate(dirfd(d), name, st);
        found.lastWriteTime = UnixTimeToDate(st.st_mtim.tv_sec);
        search->matches.push_back(found);
    }
    closedir(d);

    // "." and ".." come last, as folders without size or dates; the root
    // has no "..".
    for (const char* dots : {".", ".."}) {
        // dots[1] is '.' only for '..', since '.' has its terminator at that index.
        if (dots[1] == '.' && IsRoot(dir)) continue;
        if (!Matches(CodePoints(dots), wanted)) continue;
        FileFindInfo found;
        SetName(found, dots);
        found.isDirectory = 1;
        search->matches.push_back(found);
    }

    // When nothing matches, the search is freed and -1 returned, so a returned handle always has a
    // first entry.
    if (search->matches.empty()) {
        delete search;
        return -1;
    }
    if (info) *info = search->matches[0];
    // Entry 0 counts as handed out even when info is null.
    search->next = 1;
    return reinterpret_cast<intptr_t>(search);
}

int ContinueSearch(intptr_t handle, FileFindInfo* info) {
    if (handle == 0 || handle == -1) return -1;
    PlainSearch* search = reinterpret_cast<PlainSearch*>(handle);
    // Running out returns -1 but frees nothing; the handle still needs EndSearch.
    if (search->next >= search->matches.size()) return -1;
    if (info) *info = search->matches[search->next];
    ++search->next;
    return 0;
}

int EndSearch(intptr_t handle) {
    if (handle == 0 || handle == -1) return 0;
    delete reinterpret_cast<PlainSearch*>(handle);
    return 0;
}

} // namespace PlainFiles
