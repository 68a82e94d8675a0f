// Frame pacing at a fixed rate, as plain logic over a nanosecond clock so
// that it can be checked without waiting.
#pragma once

#include <cstdint>

namespace kit {

// Deadlines are computed from an anchor and a frame count, never by adding
// a rounded period, so the rate does not drift. A loop that falls more than
// a few frames behind (a stall, a debugger) is re-anchored instead of being
// allowed to rush through the backlog.
class FramePacer {
public:
    explicit FramePacer(int rateHz = 60) : rate_(rateHz > 0 ? rateHz : 60) {}
    void Reset() { started_ = false; }
    // Called after a frame was presented at nowNs: the absolute time the
    // caller should wait until before starting the next pass (>= nowNs).
    int64_t NextWake(int64_t nowNs);
    int64_t PeriodNs() const { return 1000000000LL / rate_; }

private:
    int64_t DeadlineAt(int64_t n) const { return anchor_ + n * 1000000000LL / rate_; }
    int rate_;
    bool started_ = false;
    int64_t anchor_ = 0;
    int64_t count_ = 0;
};

// Vsync paces at the display's rate, so it is only used when that rate is
// the target rate (59 to 61 Hz covers 59.94 Hz modes, 0.1 % off).
bool ShouldUseVsync(int displayHz, int targetHz);

// Watches presents under vsync: some drivers accept the vsync flag but do
// not wait. After a second's worth of frames, Broken() tells whether the
// loop is running clearly faster than the target.
class VsyncCheck {
public:
    explicit VsyncCheck(int rateHz = 60) : rate_(rateHz > 0 ? rateHz : 60) {}
    void Presented(int64_t nowNs);
    bool Broken() const { return broken_; }

private:
    int rate_;
    int frames_ = -1;
    int64_t start_ = 0;
    bool broken_ = false;
};

}  // namespace kit
