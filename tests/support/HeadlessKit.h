// The headless kit for tests that need it up: a heroine that reads keys, a
// sound that really plays.
#pragma once

#include "platform/Headless.h"
#include "platform/Kit.h"

namespace testsupport {

// Whether StartKit's kit is up; read it through KitUp.
inline bool kitUp = false;

// Brings the headless kit up (if it is not already) and reports whether it
// is up. StopKit shuts it down again.
inline bool StartKit() {
    if (!kitUp) {
        headless::Enable(true);
        kitUp = InitKit() == 0;
    }
    return kitUp;
}

inline void StopKit() {
    if (kitUp) EndKit();
    kitUp = false;
}

// True while StartKit's kit is up.
inline bool KitUp() { return kitUp; }

}  // namespace testsupport
