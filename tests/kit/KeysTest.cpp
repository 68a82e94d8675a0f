// The key array: scan-code mapping and the headless key script.
#include <gtest/gtest.h>

#include <set>

#include "platform/Headless.h"
#include "platform/Kit.h"
#include "platform/kit/KitInternal.h"
#include "tests/kit/KitFixtures.h"

namespace {

// Named keys and a spread of others map to fixed byte codes; unknown, negative and out-of-range
// scancodes must give 0, which marks "no key".
TEST(KitKeys, SdlScancodesMapToTheArraysScanCodes) {
    const std::pair<SDL_Scancode, uint8_t> cases[] = {
        {SDL_SCANCODE_UP, KEY_UP},         {SDL_SCANCODE_DOWN, KEY_DOWN},     {SDL_SCANCODE_LEFT, KEY_LEFT},
        {SDL_SCANCODE_RIGHT, KEY_RIGHT},   {SDL_SCANCODE_Z, KEY_Z},           {SDL_SCANCODE_X, KEY_X},
        {SDL_SCANCODE_RETURN, KEY_RETURN}, {SDL_SCANCODE_ESCAPE, KEY_ESCAPE}, {SDL_SCANCODE_KP_ENTER, 0x9C},
        {SDL_SCANCODE_A, 0x1E},            {SDL_SCANCODE_SPACE, 0x39},        {SDL_SCANCODE_LSHIFT, 0x2A},
        {SDL_SCANCODE_RCTRL, 0x9D},        {SDL_SCANCODE_F12, 0x58},          {SDL_SCANCODE_KP_8, 0x48},
        {SDL_SCANCODE_DELETE, 0xD3},       {SDL_SCANCODE_1, 0x02},            {SDL_SCANCODE_0, 0x0B},
    };
    for (const auto& [sdl, code] : cases) EXPECT_EQ(kit::ScanCodeFromSdl(sdl), code) << SDL_GetScancodeName(sdl);
    EXPECT_EQ(kit::ScanCodeFromSdl(SDL_SCANCODE_UNKNOWN), 0);
    EXPECT_EQ(kit::ScanCodeFromSdl(-1), 0);
    EXPECT_EQ(kit::ScanCodeFromSdl(100000), 0);
    // No two keys share a code, and the letters and digits are all there.
    std::set<uint8_t> seen;
    // Every SDL scancode is walked, and each nonzero code must be new to the set, so no two SDL
    // keys fill one slot of the 256-entry array. At least 104 keys must map.
    int mapped = 0;
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        uint8_t code = kit::ScanCodeFromSdl(sc);
        if (!code) continue;
        ++mapped;
        EXPECT_TRUE(seen.insert(code).second) << "code " << int(code) << " twice";
    }
    // SDL numbers A to Z and then 1 to 0 as one contiguous run, so this loop covers every letter
    // and digit.
    for (int sc = SDL_SCANCODE_A; sc <= SDL_SCANCODE_0; ++sc)
        EXPECT_NE(kit::ScanCodeFromSdl(sc), 0) << SDL_GetScancodeName(static_cast<SDL_Scancode>(sc));
    EXPECT_GE(mapped, 104);
}

TEST(KitKeys, TheKeyScriptHoldsKeysFramByFrameAndClosesAtItsEnd) {
    kittest::ScratchDir dir;
    // The script is set before the kit starts; each entry is the set of keys held for one frame,
    // and FlipScreen moves on to the next entry.
    headless::SetKeyScript({{KEY_Z}, {KEY_UP, KEY_Z}, {}});
    kittest::HeadlessKit kit;
    uint8_t keys[256], again[256];
    const std::vector<std::set<int>> want = {{KEY_Z}, {KEY_UP, KEY_Z}, {}};
    for (const auto& held : want) {
        // Pumping returns 0 while script frames remain.
        EXPECT_EQ(PumpMessages(), 0);
        ReadAllKeys(keys);
        ReadAllKeys(again);  // a state read, not an event queue
        for (int k = 0; k < 256; ++k) {
            EXPECT_EQ(keys[k], held.count(k) ? 1 : 0) << k;
            EXPECT_EQ(again[k], keys[k]);
        }
        FlipScreen();
    }
    // Once its last entry has been used the script reads as a close: PumpMessages gives -1 from
    // then on, and the key array is all zero.
    EXPECT_EQ(PumpMessages(), -1);
    EXPECT_EQ(PumpMessages(), -1);  // and it stays closed
    ReadAllKeys(keys);
    for (int k = 0; k < 256; ++k) EXPECT_EQ(keys[k], 0);

    // HoldKeys keeps Escape down with no script behind it, and it stays held across three flips
    // without any pumping.
    headless::HoldKeys({KEY_ESCAPE});
    for (int i = 0; i < 3; ++i) {
        ReadAllKeys(keys);
        EXPECT_EQ(keys[KEY_ESCAPE], 1);
        FlipScreen();
    }
}

}  // namespace
