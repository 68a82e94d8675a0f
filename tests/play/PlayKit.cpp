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

std::vector<headless::KitCall> Record(const std::function<void()>& f, const std::string& op) {
    headless::StartRecording();
    f();
    std::vector<headless::KitCall> calls = headless::StopRecording();
    if (op.empty()) return calls;
    std::vector<headless::KitCall> kept;
    for (auto& c : calls)
        if (c.op == op) kept.push_back(std::move(c));
    return kept;
}

}  // namespace playtest
