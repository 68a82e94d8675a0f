// Finds host files for paths written the way the game writes them: '\'
// separators and names whose case need not match the disk.
#include "platform/system/HostPath.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/system/FileLayer.h"

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

bool EqualIgnoringAsciiCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

bool KindFits(const struct stat& st, HostKind kind) {
    switch (kind) {
    case HostKind::File:
        return S_ISREG(st.st_mode);
    case HostKind::Directory:
        return S_ISDIR(st.st_mode);
    default:
        return true;
    }
}

// --- The listing cache ------------------------------------------------------
//
// A directory's sorted names, keyed by its device and inode and trusted only
// while its change times are the ones seen when it was read. File times
// tick coarsely, so a folder changed within the last second may change again
// without its time moving: such a listing is used once and not kept. The
// cache is shared by every thread that opens files, so it has its own lock.

struct Listing {
    timespec modified{};
    timespec changed{};
    std::vector<std::string> names;
};

std::mutex listingMutex;
std::map<std::pair<dev_t, ino_t>, Listing> listings;
constexpr size_t kListingLimit = 512;

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool ReadNames(const std::string& dir, std::vector<std::string>& names) {
    DIR* d = opendir(dir.c_str());
    if (!d) return false;
    names.clear();
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        names.push_back(std::move(name));
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return true;
}

// The names in `dir` that equal `name` ignoring ASCII case, other than
// `name` itself, in byte order.
std::vector<std::string> CaseMatches(const std::string& dir, const std::string& name) {
    std::vector<std::string> matches;
    auto collect = [&](const std::vector<std::string>& names) {
        for (const std::string& candidate : names)
            if (candidate != name && EqualIgnoringAsciiCase(candidate, name))
                matches.push_back(candidate);
    };
    struct stat st;
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return matches;
    auto key = std::make_pair(st.st_dev, st.st_ino);
    {
        std::lock_guard<std::mutex> guard(listingMutex);
        auto it = listings.find(key);
        if (it != listings.end() && SameTime(it->second.modified, st.st_mtim) &&
            SameTime(it->second.changed, st.st_ctim)) {
            collect(it->second.names);
            return matches;
        }
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::vector<std::string> names;
    if (!ReadNames(dir, names)) return matches;
    collect(names);
    if (st.st_mtim.tv_sec >= now.tv_sec - 1) return matches; // not settled yet
    std::lock_guard<std::mutex> guard(listingMutex);
    if (listings.size() >= kListingLimit) listings.clear();
    Listing& entry = listings[key];
    entry.modified = st.st_mtim;
    entry.changed = st.st_ctim;
    entry.names = std::move(names);
    return matches;
}

// --- The walk ---------------------------------------------------------------

struct Walk {
    const std::vector<std::string>& components;
    HostKind kind;
    int budget = 4096; // stat calls; a pathological tree cannot stall an open

    static std::string Join(const std::string& base, const std::string& name) {
        if (base.empty()) return name;
        if (base == "/") return "/" + name;
        return base + "/" + name;
    }

    bool Try(const std::string& path, size_t index, std::string& out) {
        if (--budget < 0) return false;
        struct stat st;
        if (stat(path.c_str(), &st) != 0) return false;
        bool last = index + 1 == components.size();
        if (!last) return S_ISDIR(st.st_mode) && Step(path, index + 1, out);
        if (!KindFits(st, kind)) return false;
        out = path;
        return true;
    }

    // Resolves components[index..] below base.
    bool Step(const std::string& base, size_t index, std::string& out) {
        const std::string& name = components[index];
        if (Try(Join(base, name), index, out)) return true;
        if (name == "." || name == "..") return false;
        for (const std::string& candidate : CaseMatches(base.empty() ? "." : base, name)) {
            if (Try(Join(base, candidate), index, out)) return true;
            if (budget < 0) return false;
        }
        return false;
    }
};

} // namespace

bool ResolveHost(const std::string& utf8Path, HostKind kind, std::string& hostPath) {
    hostPath.clear();
    if (utf8Path.empty()) return false;

    // A leading separator is the root; runs of separators count as one.
    bool absolute = IsSeparator(utf8Path[0]);
    std::vector<std::string> components;
    std::string current;
    for (char c : utf8Path) {
        if (IsSeparator(c)) {
            if (!current.empty()) components.push_back(std::move(current));
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) components.push_back(std::move(current));

    // The walk recurses once per component; a path the system could take
    // has fewer than this many, since each takes at least two bytes.
    constexpr size_t kMostComponents = 2048;
    if (components.size() > kMostComponents) return false;

    std::string base = absolute ? "/" : "";
    if (components.empty()) {
        struct stat st;
        if (!absolute || stat("/", &st) != 0 || !KindFits(st, kind)) return false;
        hostPath.assign(1, '/');
        return true;
    }

    // The path as written is the common case: one stat settles it.
    std::string direct = base;
    for (const std::string& c : components)
        direct = Walk::Join(direct, c);
    struct stat st;
    if (stat(direct.c_str(), &st) == 0 && KindFits(st, kind)) {
        hostPath = direct;
        return true;
    }

    Walk walk{components, kind};
    return walk.Step(base, 0, hostPath);
}

void ForgetHostListings() {
    std::lock_guard<std::mutex> guard(listingMutex);
    listings.clear();
}

std::string ResolveHostPath(const std::string& utf8Path) {
    std::string host;
    ResolveHost(utf8Path, HostKind::Any, host);
    return host;
}
