// Shared helpers of the stage-play tests: the headless kit, for the tests
// whose heroine reads keys, and the call recorder (which needs no kit).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Headless.h"
#include "tests/support/HeadlessKit.h"
#include "tests/support/Recording.h"

namespace playtest {

// Brings the headless kit up (if it is not already) and reports whether it
// is up; tests that read keys skip without it. StopKit shuts it down again.
using testsupport::StartKit;
using testsupport::StopKit;

// The game-facing kit calls made by f, in order; only those named op when op
// is given.
using testsupport::Record;

}  // namespace playtest
