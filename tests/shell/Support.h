// Shared helpers of the shell tests: a headless kit around a test, the game
// run from its content directory, key scripts, and a way to watch the real
// frame loop pass by pass.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Headless.h"
#include "platform/Kit.h"
#include "shell/Game.h"
#include "shell/LoadAssets.h"
#include "shell/WinMain.h"
#include "tests/support/Recording.h"
#include "tests/support/Wav.h"

namespace shelltest {

using Keys = std::vector<uint8_t>;
using KeyScript = std::vector<Keys>;

// Appends `passes` entries holding `keys` to a key script.
inline void Hold(KeyScript& script, int passes, const Keys& keys = {}) {
    for (int i = 0; i < passes; ++i) script.push_back(keys);
}

// Runs the code of a test from a directory and returns to the old one.
class ScopedDir {
public:
    explicit ScopedDir(const std::string& dir) {
        char buf[4096];
        if (getcwd(buf, sizeof buf)) old_ = buf;
        EXPECT_EQ(chdir(dir.c_str()), 0) << dir;
    }
    ~ScopedDir() {
        if (!old_.empty()) {
            EXPECT_EQ(chdir(old_.c_str()), 0);
        }
    }

private:
    std::string old_;
};

// A headless kit for tests that call the shell's operations directly, and
// a Game record built on it.
class HeadlessGame : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Enable(true);
        headless::HoldKeys({});
        ASSERT_EQ(InitKit(), 0);
        game = std::make_unique<Game>();
    }
    void TearDown() override {
        game.reset();
        EndKit();
        SetPassObserver(nullptr);
    }
    std::unique_ptr<Game> game;
};

// A Game in its content directory with stories and assets loaded, stepped
// one real frame-loop pass at a time: the keys given to Step are the ones
// the pass reads, so the update of the pass after acts on them.
class SteppedGame : public HeadlessGame {
protected:
    void SetUp() override {
        dir_ = std::make_unique<ScopedDir>(Dir());
        HeadlessGame::SetUp();
        SetDefaultFontSize(20);
        LoadStory(game->story);
        LoadAssets();
    }
    void TearDown() override {
        HeadlessGame::TearDown();
        dir_.reset();
    }
    // Where the game runs: its content directory unless a test brings its
    // own fixture files.
    virtual std::string Dir() { return QUORIN_RUN_DIR; }
    void Step(const Keys& keys = {}, int passes = 1) {
        for (int i = 0; i < passes; ++i) {
            headless::SetKeyScript({keys}, false);
            RunFramePass(*game);
        }
    }
    // Steps until the condition holds; false when it never did.
    bool StepUntil(const std::function<bool(const Game&)>& done, const Keys& keys = {},
                   int limit = 5000) {
        for (int i = 0; i < limit; ++i) {
            if (done(*game)) return true;
            Step(keys);
        }
        return done(*game);
    }

private:
    std::unique_ptr<ScopedDir> dir_;
};

// What a test wants to know about the record after one pass.
struct Pass {
    uint8_t inGame, paused, quit, newGame;
    int32_t titleCursor, pauseCursor, keyWait;
    uint32_t frame;
    int32_t health, score, sceneId, stageFrame, bossCountdown, storyLine;
    uint8_t storyFinished;
    bool keyDown[256];
};

inline Pass Snapshot(const Game& g) {
    Pass p{};
    p.inGame = g.inGame;
    p.paused = g.paused;
    p.quit = g.quit;
    p.newGame = g.newGame;
    p.titleCursor = g.titleCursor;
    p.pauseCursor = g.pauseCursor;
    p.keyWait = g.keyWait;
    p.frame = g.frame;
    p.health = g.stage.battle.health;
    p.score = g.stage.battle.score;
    p.sceneId = g.stage.sceneId;
    p.stageFrame = g.stage.stageFrame;
    p.bossCountdown = g.stage.bossCountdown;
    p.storyLine = g.story.line;
    p.storyFinished = g.story.finished;
    for (int k = 0; k < 256; ++k) p.keyDown[k] = g.keys[k] == 1;
    return p;
}

struct RunResult {
    int status = 0;
    std::vector<Pass> passes;
};

// Runs the real WinMain headless from the content directory with a key
// script (entry n is what the key read of pass n sees; the window closes
// once the script has run out, unless closeAtEnd is false). `each` may look at or steer the live record
// after every pass.
inline RunResult RunGame(const KeyScript& script, std::function<void(Game&)> each = nullptr,
                         const std::string& dir = QUORIN_RUN_DIR, bool closeAtEnd = true) {
    ScopedDir cd(dir);
    RunResult result;
    headless::Enable(true);
    headless::SetKeyScript(script, closeAtEnd);
    SetPassObserver([&](Game& g) {
        result.passes.push_back(Snapshot(g));
        if (each) each(g);
    });
    result.status = WinMain(nullptr, nullptr, nullptr, 0);
    SetPassObserver(nullptr);
    return result;
}

// Writes a mono 16-bit WAV of silence, long enough to still be playing a
// few hundred passes later.
inline std::string WriteSilentWav(const std::string& path, int seconds = 30) {
    testsupport::WriteWavFile(path, 22050, 1, 22050 * seconds, [](int, int) { return int16_t{0}; });
    return path;
}

// A temporary directory of this test process alone (CTest runs the tests
// of this program side by side, each in a process of its own), removed
// when the process ends.
inline std::string TempDir() {
    struct Dir {
        std::string path;
        Dir() {
            path = ::testing::TempDir();
            if (!path.empty() && path.back() != '/') path += '/';
            path += "quorin_shell_" + std::to_string(getpid()) + "/";
            std::filesystem::create_directories(path);
        }
        ~Dir() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Dir dir;
    return dir.path;
}

// A directory of fixture files: (relative path, content) pairs, written
// fresh under the temporary directory.
inline std::string FixtureDir(const std::string& name,
                              const std::vector<std::pair<std::string, std::string>>& files) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(TempDir()) / name;
    fs::remove_all(root);
    fs::create_directories(root);
    for (const auto& [path, text] : files) {
        const fs::path full = root / path;
        fs::create_directories(full.parent_path());
        std::FILE* f = std::fopen(full.c_str(), "wb");
        if (!f) continue;
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    return root.string();
}

// Calls of one operation in a recording; the calls a piece of code makes.
using testsupport::CallsOf;
using testsupport::Record;

}  // namespace shelltest
