// Any bytes as story scripts: every script gives at least one line, codes
// and words stay in step, no word outgrows its buffer, and no stream is
// left open.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fuzz/ScratchDir.h"
#include "shell/Story.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EnterScratchDir();
    // The whole input opens the run; its second half is a later script, so
    // that what one script leaves behind meets the next. The others are
    // missing.
    PutFile("Setfile/Story_Start.txt", data, size);
    PutFile("Setfile/Story_Extra_Start.txt", data + size / 2, size - size / 2);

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
