// Reading what code asked of the kit: the headless kit's recording of
// game-facing calls, cut down to the operation a test looks at.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Headless.h"

namespace testsupport {

// The calls of one operation in a recording, in order.
inline std::vector<headless::KitCall> CallsOf(const std::vector<headless::KitCall>& calls,
                                              const std::string& op) {
    std::vector<headless::KitCall> out;
    for (const auto& c : calls)
        if (c.op == op) out.push_back(c);
    return out;
}

// The kit calls f makes, in order; only those named op when op is given.
inline std::vector<headless::KitCall> Record(const std::function<void()>& f,
                                             const std::string& op = "") {
    headless::StartRecording();
    f();
    std::vector<headless::KitCall> calls = headless::StopRecording();
    return op.empty() ? calls : CallsOf(calls, op);
}

}  // namespace testsupport
