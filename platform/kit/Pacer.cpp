#include "platform/kit/Pacer.h"

namespace kit {

int64_t FramePacer::NextWake(int64_t nowNs) {
    if (!started_) {
        started_ = true;
        anchor_ = nowNs;
        count_ = 0;
        return nowNs;
    }
    ++count_;
    const int64_t deadline = DeadlineAt(count_);
    if (nowNs > deadline + 3 * PeriodNs()) {
        anchor_ = nowNs;
        count_ = 0;
        return nowNs;
    }
    // Keep the anchor small enough that n * 1e9 never overflows.
    if (count_ >= 1000000) {
        anchor_ = deadline;
        count_ = 0;
    }
    return deadline > nowNs ? deadline : nowNs;
}

bool ShouldUseVsync(int displayHz, int targetHz) {
    return displayHz > 0 && displayHz >= targetHz - 1 && displayHz <= targetHz + 1;
}

void VsyncCheck::Presented(int64_t nowNs) {
    if (broken_) return;
    if (frames_ < 0) {
        frames_ = 0;
        start_ = nowNs;
        return;
    }
    ++frames_;
    if (frames_ < rate_ * 2) return;
    // Under a working vsync 2 s of frames take about 2 s; well under that
    // means the presents do not wait.
    const int64_t expected = static_cast<int64_t>(frames_) * 1000000000LL / rate_;
    if (nowNs - start_ < expected * 8 / 10) broken_ = true;
    frames_ = 0;
    start_ = nowNs;
}

}  // namespace kit
