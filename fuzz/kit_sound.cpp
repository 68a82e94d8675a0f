// Any bytes as a sound file (WAV or Ogg Vorbis, told apart by their
// content): loading gives a handle or -1, and a loaded sound plays, loops
// and stops on the headless frame clock without reading outside its data.
#include <cstdint>
#include <cstdlib>

#include "fuzz/ScratchDir.h"
#include "platform/Headless.h"
#include "platform/Kit.h"

namespace {

// One headless kit for the whole run, in a scratch folder of its own.
void StartKitOnce() {
    static bool started = false;
    if (started) return;
    EnterScratchDir();
    headless::Enable(true);
    if (InitKit() != 0) std::abort();
    started = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartKitOnce();
    PutFile("sound.bin", data, size);
    const int sound = LoadSoundFile("sound.bin", 3);
    if (sound == -1) {
        if (IsSoundPlaying(sound) != 0) std::abort();
        return 0;
    }
    PlaySoundHandle(sound, PLAY_LOOP, 1);
    for (int i = 0; i < 4; ++i) FlipScreen();
    StopSoundHandle(sound);
    if (IsSoundPlaying(sound) != 0) std::abort();
    PlaySoundHandle(sound, PLAY_BACKGROUND, 1);
    FlipScreen();
    StopSoundHandle(sound);
    return 0;
}
