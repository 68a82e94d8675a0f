// The whole game, headless, from two run directories: one with the loose
// graphics and Music folders and one with only graphics.dxa and Music.dxa.
// The same key script must give the same frames.
#include <filesystem>
#include <set>

#include "play/Random.h"
#include "tests/shell/Support.h"

using namespace shelltest;

namespace {
namespace fs = std::filesystem;

uint64_t Hash(const std::vector<uint32_t>& pixels) {
    uint64_t h = 1469598103934665603ull;
    for (uint32_t p : pixels) h = (h ^ p) * 1099511628211ull;
    return h;
}

// A run directory made of links into a built folder: the generated
// content for loose files, the game's run directory for the archives.
fs::path MakeRunDir(const std::string& name, const fs::path& from, const std::vector<std::string>& entries) {
    const fs::path dir = fs::path(QUORIN_BINARY_DIR) / "test-scratch" / "archive-scenario" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& e : entries) fs::create_symlink(from / e, dir / e);
    return dir;
}

std::vector<uint64_t> FramesOf(const fs::path& dir, const KeyScript& script) {
    play::ResetRandomForTest();
    std::vector<uint64_t> frames;
    const RunResult run = RunGame(script, [&](Game&) { frames.push_back(Hash(headless::LastFrame())); }, dir.string());
    EXPECT_EQ(run.status, 0);
    return frames;
}

TEST(LooseVersusArchives, TheSameKeyScriptGivesTheSameFrames) {
    const fs::path run = QUORIN_RUN_DIR;
    if (!fs::exists(run / "graphics.dxa") || !fs::exists(run / "Music.dxa"))
        GTEST_SKIP() << "the run directory has no archives";
    const fs::path loose = MakeRunDir("loose", QUORIN_CONTENT_DIR, {"graphics", "Music", "Setfile"});
    const fs::path packed = MakeRunDir("packed", run, {"graphics.dxa", "Music.dxa", "Setfile"});

    // The title for a while, a new game, then flying and firing.
    KeyScript script;
    Hold(script, 30);
    Hold(script, 3, {KEY_RETURN});
    Hold(script, 60);
    Hold(script, 120, {KEY_Z, KEY_LEFT});
    Hold(script, 120, {KEY_Z});

    const std::vector<uint64_t> fromLoose = FramesOf(loose, script);
    const std::vector<uint64_t> fromArchives = FramesOf(packed, script);
    ASSERT_EQ(fromLoose.size(), script.size());
    EXPECT_EQ(fromLoose, fromArchives);
    // The frames show something: they are not all the same picture.
    EXPECT_GT(std::set<uint64_t>(fromLoose.begin(), fromLoose.end()).size(), 10u);
}

}  // namespace
