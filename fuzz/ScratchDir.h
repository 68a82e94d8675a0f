// The fuzz targets fed through files write each input into a scratch
// folder entered once per process; the script targets write theirs where
// the game looks for its scripts, Setfile/ below it.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

inline void EnterScratchDir() {
    static bool entered = false;
    if (entered) return;
    char pattern[] = "/tmp/quorin-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0 || mkdir("Setfile", 0700) != 0) {
        std::abort();
    }
    entered = true;
}

// Writes exactly these bytes to path (the other file-fed targets use it too).
inline void PutFile(const char* path, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path, "wb");
    if (f == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}
