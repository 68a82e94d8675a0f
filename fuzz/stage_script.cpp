// Any bytes as a stage script: the reading ends, the three lists stay in
// step and no longer than the script allows, and the stage then plays a few
// frames on what it read.
#include <cstdint>
#include <cstdlib>

#include "fuzz/ScratchDir.h"
#include "play/Stage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EnterScratchDir();
    PutFile("Setfile/Stage_One.txt", data, size);

    // One stage for the whole run, as in the game: what a read leaves in
    // readBuffer carries over to the next script.
    static Stage* stage = new Stage();
    stage->sceneId = 0;
    stage->battle.transition = 1;
    stage->battle.effects.clear();
    stage->Update();  // passes to stage 1 and reads the script
    if (stage->sceneId != 1 || stage->stageFile != nullptr) std::abort();

    const std::size_t lines = stage->spawnTime.size();
    if (stage->spawnX.size() != lines || stage->spawnKind.size() != lines) std::abort();
    // Every line but an empty script's one takes at least a byte.
    if (lines < 1 || lines > size + 1) std::abort();
    for (int32_t x : stage->spawnX) {
        if (x < -(1 << 30) || x > (1 << 30)) std::abort();
    }

    for (int i = 0; i < 4; ++i) stage->Update();
    return 0;
}
