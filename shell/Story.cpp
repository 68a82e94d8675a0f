#include "shell/Story.h"

#include "play/ScriptScanner.h"
#include "platform/Kit.h"

const char* const kStoryScriptPaths[kStoryScripts] = {
    "Setfile\\Story_Start.txt",          "Setfile\\Story_3boss_Before.txt",
    "Setfile\\Story_3boss_After.txt",    "Setfile\\Story_Extra_Start.txt",
    "Setfile\\Story_Extraboss_Before.txt", "Setfile\\Story_Extraboss_After.txt",
};

Story::Story() {
    white = MakeColor(255, 255, 255);
    textFont = CreateFontHandle(nullptr, 20, 3);
    boldFont = CreateFontHandle(nullptr, 20, 4);
}

namespace {

void AppendLastRead(Story& story, int k) {
    story.codes[k].push_back(story.readCode);
    story.words[k].emplace_back(story.readWord);
}

}  // namespace

void LoadStory(Story& story) {
    const ScanTarget targets[2] = {{&story.readCode}, {nullptr, story.readWord, kStoryWordBytes}};
    for (int k = 0; k < kStoryScripts; ++k) {
        std::FILE*& file = story.files[k];
        file = OpenTextStream(kStoryScriptPaths[k]);
        if (file == nullptr) {
            // Read like an empty script: one line of whatever the reads
            // before it left behind.
            AppendLastRead(story, k);
            continue;
        }
        while (!ScriptAtEnd(file)) {
            const int filled = ScanScript(file, "%d, %s\n", targets, 2);
            AppendLastRead(story, k);
            // A line the template cannot take would stop every later read
            // at the same byte, so it ends this script.
            if (filled < 2 && !ScriptAtEnd(file)) break;
        }
        std::fclose(file);
        file = nullptr;
    }
}
