// Any bytes as story scripts: every script gives at least one line, codes
// and words stay in step, no word outgrows its buffer, and no stream is
// left open.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "shell/Story.h"

namespace {

void EnterScratchDir() {
    static bool entered = false;
    if (entered) return;
    char pattern[] = "/tmp/quorin-fuzz-story-XXXXXX";
    if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0 || mkdir("Setfile", 0700) != 0) {
        std::abort();
    }
    entered = true;
}

void Put(const char* path, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path, "wb");
    if (f == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EnterScratchDir();
    // The whole input opens the run; its second half is a later script, so
    // that what one script leaves behind meets the next. The others are
    // missing.
    Put("Setfile/Story_Start.txt", data, size);
    Put("Setfile/Story_Extra_Start.txt", data + size / 2, size - size / 2);

    auto story = std::make_unique<Story>();
    LoadStory(*story);
    for (int k = 0; k < kStoryScripts; ++k) {
        if (story->files[k] != nullptr) std::abort();
        if (story->words[k].empty() || story->codes[k].size() != story->words[k].size()) {
            std::abort();
        }
        if (story->words[k].size() > size + 1) std::abort();
        for (const auto& word : story->words[k]) {
            if (word.size() >= kStoryWordBytes) std::abort();
        }
    }
    return 0;
}
