/*
 * Starts the headless kit at most once and remembers whether it came up; StopKit ends it and
 * clears that flag.
 */
#include "tests/play/PlayKit.h"

#include <gtest/gtest.h>

#include "platform/Kit.h"

namespace playtest {
namespace {

bool kitUp = false;

}  // namespace

bool StartKit() {
    if (!kitUp) {
        headless::Enable(true);
        kitUp = InitKit() == 0;
    }
    return kitUp;
}

void StopKit() {
    if (kitUp) EndKit();
    kitUp = false;
}

}  // namespace playtest
