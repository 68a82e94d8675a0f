// Frame pacing with an injected clock: no test waits on real time.
#include <gtest/gtest.h>

#include "platform/kit/Pacer.h"

namespace {

constexpr int64_t kSecond = 1000000000;

// Runs passes whose work takes work(i) ns and whose wait ends at the
// pacer's wake time; the time after n passes.
template <typename Work>
int64_t RunPasses(kit::FramePacer& pacer, int64_t start, int n, Work work) {
    int64_t now = start;
    for (int i = 0; i < n; ++i) {
        now += work(i);
        now = pacer.NextWake(now);
    }
    return now;
}

TEST(KitPacer, SixHundredPassesTakeTenSecondsWithoutDrift) {
    kit::FramePacer pacer(60);
    const int64_t start = 123456789;
    pacer.NextWake(start);  // the first present anchors the schedule
    // Uneven work, always within the frame budget.
    int64_t end = RunPasses(pacer, start, 600, [](int i) { return 1000000 + (i * 7919 % 14) * 1000000; });
    EXPECT_EQ(end - start, 10 * kSecond);
    // Much longer runs stay exact too: deadlines come from the frame count.
    end = RunPasses(pacer, end, 216000, [](int) { return 5000000; });
    EXPECT_EQ(end - start, 3610 * kSecond);
}

TEST(KitPacer, ASlightlyLatePassIsCaughtUpAndALongStallReanchors) {
    kit::FramePacer pacer(60);
    pacer.NextWake(0);
    // One pass 1.5 frames long: the next ones are shorter, the rate holds.
    int64_t end = RunPasses(pacer, 0, 600, [](int i) { return i == 10 ? 25000000 : 2000000; });
    EXPECT_EQ(end, 10 * kSecond);
    // A one-second stall does not lead to a burst of unpaced passes.
    int64_t now = end + kSecond;
    now = pacer.NextWake(now);
    const int64_t after = now;
    int unpaced = 0;
    for (int i = 0; i < 10; ++i) {
        int64_t worked = now + 1000000;
        now = pacer.NextWake(worked);
        unpaced += now == worked;
    }
    EXPECT_EQ(unpaced, 0);
    EXPECT_NEAR(static_cast<double>(now - after), 10.0 * kSecond / 60, 1.0);
}

TEST(KitPacer, VsyncOnlyOnASixtyHertzDisplay) {
    const std::pair<int, bool> cases[] = {{60, true}, {59, true}, {61, true}, {0, false},
                                          {50, false}, {75, false}, {120, false}, {144, false}};
    for (const auto& [hz, use] : cases) EXPECT_EQ(kit::ShouldUseVsync(hz, 60), use) << hz;
}

TEST(KitPacer, VsyncThatDoesNotWaitIsDetected) {
    kit::VsyncCheck working(60), broken(60);
    for (int i = 0; i <= 240; ++i) {
        working.Presented(i * kSecond / 60);
        broken.Presented(i * 2000000);
    }
    EXPECT_FALSE(working.Broken());
    EXPECT_TRUE(broken.Broken());
}

}  // namespace
