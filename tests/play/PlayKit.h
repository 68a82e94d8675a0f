// Shared helpers of the stage-play tests: the headless kit (brought up once
// per test program, so the heroine's key reads work) and the call recorder.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Headless.h"

namespace playtest {

// True once the headless kit is up; tests that read keys skip without it.
bool KitUp();

// The game-facing kit calls made by f, in order; only those named op when op
// is given.
std::vector<headless::KitCall> Record(const std::function<void()>& f, const std::string& op = "");

}  // namespace playtest
