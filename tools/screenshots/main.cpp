// Plays the opening of a game headless and saves a few frames as PNG:
// the title, a story scene and stage 1 in full swing.
//
//   quorin_screenshots OUTPUT_DIR   (run from the game's run directory)
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Headless.h"
#include "platform/Kit.h"
#include "play/Stage.h"
#include "shell/Game.h"
#include "shell/WinMain.h"

namespace {

using Keys = std::vector<uint8_t>;

// Appends `frames` passes holding `keys`.
void Hold(std::vector<Keys>& script, int frames, const Keys& keys) {
    for (int i = 0; i < frames; ++i) script.push_back(keys);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];

    std::vector<Keys> script;
    Hold(script, 90, {});               // the title settles
    Hold(script, 4, {KEY_RETURN});      // "Game  Start"
    Hold(script, 60, {});               // the opening scene's first line
    // Through the opening scene: the scene looks at the keys every eighth
    // pass, so a press must outlast that to be seen.
    for (int line = 0; line < 21; ++line) {
        Hold(script, 10, {KEY_Z});
        Hold(script, 6, {});
    }
    // Stage 1: weave left and right while shooting.
    for (int i = 0; i < 12; ++i) {
        Hold(script, 50, {KEY_Z, KEY_LEFT});
        Hold(script, 50, {KEY_Z, KEY_RIGHT});
    }

    struct Shot {
        uint64_t frame;
        const char* name;
    };
    const std::vector<Shot> shots = {
        {80, "title.png"},
        {330, "story.png"},
        {static_cast<uint64_t>(script.size()) - 5, "stage.png"},
    };

    headless::Enable(true);
    headless::SetKeyScript(script, true);
    SetPassObserver([&](Game&) {
        const uint64_t frame = headless::FramesPresented();

        for (const Shot& s : shots) {
            if (s.frame == frame && !headless::SaveLastFramePng(out + "/" + s.name))
                std::fprintf(stderr, "could not save %s\n", s.name);
        }
    });
    return WinMain(nullptr, nullptr, nullptr, 0);
}
