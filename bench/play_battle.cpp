// Cost of one battle frame with a crowded field: 60 Zakos, 600 bullets and
// 20 items. The Zako-against-bullet and item passes are quadratic by design,
// so this is the frame to watch. A plain memory copy runs alongside as the
// reference the cost is read against.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "play/Battle.h"

namespace {

std::unique_ptr<Battle> Crowded() {
    auto b = std::make_unique<Battle>();
    b->transition = 0;
    b->field.player.x = 300;
    b->field.player.y = 560;
    b->field.player.r = 17;
    for (int i = 0; i < 60; ++i) {
        b->field.AddZako(80 + (i % 10) * 45, 40 + (i / 10) * 45, 15, 20, i % 6 + 1);
    }
    for (int i = 0; i < 600; ++i) {
        const int x = 60 + (i * 37) % 480;
        const int y = 20 + (i * 53) % 520;
        if (i % 6 == 0) {
            b->field.AddBullet(x, y, 1, 15, 1, 10, 180.0, 1);
        } else {
            b->field.AddBullet(x, y, 1, 13, 1, 1, (i % 7) * 30 - 90, 0);
        }
    }
    for (int i = 0; i < 20; ++i) b->field.AddItem(70 + i * 22, 100 + (i * 31) % 300, 15);
    return b;
}

void BM_BattleUpdateCrowded(benchmark::State& state) {
    const auto tmpl = Crowded();
    auto b = std::make_unique<Battle>();
    for (auto _ : state) {
        state.PauseTiming();
        *b = *tmpl;
        state.ResumeTiming();
        b->Update();
        benchmark::DoNotOptimize(b->score);
    }
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BattleUpdateCrowded);

// Reference: copying 1 MiB.
void BM_ReferenceMemcpy1MiB(benchmark::State& state) {
    std::vector<char> from(1 << 20, 1);
    std::vector<char> to(1 << 20);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ReferenceMemcpy1MiB);

}  // namespace
