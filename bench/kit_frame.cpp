// The kit's heaviest frame in headless mode, and the decode of the largest
// sprite sheet. A plain frame-sized memcpy runs alongside as the reference
// the others are read against.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Headless.h"
#include "platform/Kit.h"
#include "tests/support/Png.h"

namespace {

// The pixels depend only on position and seed. Alpha is 0 in the first five rows and columns of
// every 50-pixel block, so x = 3 is clear and (10, 10) is opaque. For x = 1, y = 1 and seed 1, v
// is 20 ^ 1 = 21, which gives red 21, green 63 and blue 234.
void WritePng(const std::string& path, int w, int h, uint32_t seed) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Soft shapes with transparent corners, like sprite art.
            const uint32_t v = (static_cast<uint32_t>(x * 7 + y * 13) ^ seed) & 0xFF;
            const uint32_t a = ((x % 50) < 5 || (y % 50) < 5) ? 0 : 0xFF;
            px[static_cast<size_t>(y) * w + x] = (a << 24) | (v << 16) | ((v * 3) & 0xFF) << 8 | (255 - v);
        }
    testsupport::WriteArgbPng(path, w, h, px.data());
}

// A scratch content directory with the frame's images, made once.
struct Content {
    std::string dir;
    // This is the working directory at construction; it stays empty if getcwd fails.
    std::string previous;
    Content() {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) previous = cwd;
        // The process id in the folder name keeps runs happening at the same time from sharing one
        // folder.
        dir = (std::filesystem::temp_directory_path() / ("quorin-kit-bench-" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(dir + "/graphics");
        WritePng(dir + "/graphics/background.png", 600, 600, 1);
        WritePng(dir + "/graphics/health.png", 200, 130, 2);
        WritePng(dir + "/graphics/health_boss.png", 200, 36, 3);
        WritePng(dir + "/graphics/bullets.png", 256, 64, 4);
        WritePng(dir + "/graphics/ivy.png", 240, 30, 5);
        WritePng(dir + "/graphics/ivy_ex.png", 320, 40, 6);
        WritePng(dir + "/graphics/arrow.png", 24, 216, 7);
        // The 3200 × 800 size here is the one BM_LoadLargestSheet uses to count its bytes.
        WritePng(dir + "/graphics/sheet.png", 3200, 800, 8);
    }
    ~Content() {
        // The folder is removed only after the old directory has been restored, or when there was
        // none to restore.
        if (!previous.empty() && chdir(previous.c_str()) != 0) return;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void Enter() const {
        // The kit loads images by relative path, so running outside this folder would measure
        // failed loads.
        if (chdir(dir.c_str()) != 0) std::abort();
    }
};

// The content is created on the first StartKit and removed when the program exits.
Content& TheContent() {
    static Content content;
    return content;
}

// The kit, headless, in the scratch content directory; false, with the
// benchmark marked as skipped, when it does not come up.
bool StartKit(benchmark::State& state) {
    TheContent().Enter();
    headless::Enable(true);
    // InitKit returns 0 on success.
    if (InitKit() == 0) return true;
    state.SkipWithError("InitKit failed");
    return false;
}

void StopKit() {
    EndKit();
    headless::Enable(false);
}

void BM_FrameSizedMemcpy(benchmark::State& state) {
    std::vector<uint32_t> a(800 * 600, 0x12345678u), b(800 * 600);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameSizedMemcpy);

void BM_HeavyFrameHeadless(benchmark::State& state) {
    if (!StartKit(state)) return;
    SelectDrawTarget(-2);
    const int background = LoadImageFile("graphics\\background.png");
    int health[130], healthBoss[100], bullets[16], ivy[8], ivyEx[8];
    // Each handle array is exactly as long as the cell count passed as the second argument.
    LoadImageCells("graphics\\health.png", 130, 1, 130, 200, 1, health);
    LoadImageCells("graphics\\health_boss.png", 100, 100, 1, 2, 36, healthBoss);
    LoadImageCells("graphics\\bullets.png", 16, 8, 2, 32, 32, bullets);
    LoadImageCells("graphics\\ivy.png", 8, 8, 1, 30, 30, ivy);
    LoadImageCells("graphics\\ivy_ex.png", 8, 8, 1, 40, 40, ivyEx);
    const int arrow = LoadImageFile("graphics\\arrow.png");
    const int font = CreateFontHandle(nullptr, 20, 3);
    const uint32_t white = MakeColor(255, 255, 255);
    int score = 0;
    for (auto _ : state) {
        ClearDrawTarget();
        DrawImageAt(100, 0, background, 1);
        // The multipliers spread 300 sprites across x from 100 to 659 and y from 0 to 579.
        for (int i = 0; i < 300; ++i) DrawImageAt(100 + (i * 37) % 560, (i * 53) % 580, bullets[i % 16], 1);
        for (int i = 0; i < 200; ++i) {
            // The angle is π/6 radians (30°), turning positive for i % 4 of 0 or 1 and negative
            // for 2 or 3.
            const double angle = (i % 4 < 2 ? 1 : -1) * 0.5235987755982988;
            const int x = 120 + (i * 41) % 540, y = 10 + (i * 29) % 560;
            if (i % 3 == 0) DrawImageRotated(x, y, 15, 15, 1.0, angle, ivy[i % 8], 1, 0);
            else if (i % 3 == 1) DrawImageRotated(x, y, 20, 20, 1.0, angle, ivyEx[i % 8], 1, 0);
            else DrawImageRotated(x, y, 12, 108, 1.0, angle, arrow, 1, 0);
        }
        // The player's gauge twice, then the boss gauge.
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 0; i < 130; ++i) DrawImageAt(600, 400 + i, health[i], 1);
        for (int i = 0; i < 100; ++i) DrawImageAt(150 + i * 2, 5, healthBoss[i], 1);
        for (int i = 0; i < 19; ++i) DrawTextWithFont(610, 20 + i * 25, "Side panel text", white, font);
        DrawFormattedTextWithFont(610, 560, white, font, "%d", score);
        // The score changes every frame, so the formatted text is never the same twice.
        score += 10;
        FlipScreen();
    }
    StopKit();
}
BENCHMARK(BM_HeavyFrameHeadless)->Unit(benchmark::kMicrosecond);

void BM_LoadLargestSheet(benchmark::State& state) {
    if (!StartKit(state)) return;
    int loaded = 0;
    for (auto _ : state) {
        // Every 16 loads the kit is restarted with timing paused, so freeing textures does not
        // count against the decode.
        if (loaded == 16) {
            // Textures live until EndKit: restart now and then to bound memory.
            state.PauseTiming();
            EndKit();
            InitKit();
            loaded = 0;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(LoadImageFile("graphics\\sheet.png"));
        ++loaded;
    }
    StopKit();
    // Each load counts as 3200 × 800 × 4 = 10,240,000 bytes of RGBA.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 3200 * 800 * 4);
}
BENCHMARK(BM_LoadLargestSheet)->Unit(benchmark::kMillisecond);

}  // namespace
