// Asset loading: the one list drives it, and a missing file stops nothing.
#include "shell/LoadAssets.h"

#include <filesystem>
#include <set>

#include "play/Assets.h"
#include "tests/shell/Support.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

// Loads must follow the asset lists exactly: images first, a cell image passing its cell count,
// columns, rows and cell size, then each sound with the argument 3.
TEST(LoadAssets, LoadsEveryImageThenEverySoundInListOrder) {
    // The list paths are relative, so the kit starts inside the run directory.
    ScopedDir cd(QUORIN_RUN_DIR);
    headless::Enable(true);
    ASSERT_EQ(InitKit(), 0);
    const auto calls = Record([] { LoadAssets(); });
    EndKit();

    std::vector<headless::KitCall> loads;
    // Only the three load operations are compared; any other kit call made while loading is
    // ignored.
    for (const auto& c : calls)
        if (c.op == "LoadImageFile" || c.op == "LoadImageCells" || c.op == "LoadSoundFile")
            loads.push_back(c);
    ASSERT_EQ(loads.size(), kImageAssetCount + kSoundAssetCount);
    // The counts are pinned so that any change to the lists shows up here.
    ASSERT_EQ(kImageAssetCount, 55u);
    ASSERT_EQ(kSoundAssetCount, 24u);
    for (size_t i = 0; i < kImageAssetCount; ++i) {
        const ImageAsset& a = kImageAssets[i];
        SCOPED_TRACE(a.path);
        EXPECT_EQ(loads[i].text, a.path);
        if (a.cells == 0) {
            EXPECT_EQ(loads[i].op, "LoadImageFile");
        } else {
            EXPECT_EQ(loads[i].op, "LoadImageCells");
            EXPECT_EQ(loads[i].args,
                      (std::vector<int64_t>{a.cells, a.columns, a.rows, a.cellW, a.cellH}));
        }
    }
    for (size_t i = 0; i < kSoundAssetCount; ++i) {
        const auto& c = loads[kImageAssetCount + i];
        EXPECT_EQ(c.op, "LoadSoundFile");
        EXPECT_EQ(c.text, kSoundAssets[i].path);
        EXPECT_EQ(c.args, std::vector<int64_t>{3});
    }
}

// A run directory of loose files (links into the generated content)
// without some of them. No archives: they would still hold the missing ones.
std::string RunDirWithout(const std::string& name, const std::set<std::string>& missing) {
    // The old tree is removed first so that files from an earlier run cannot fill the gaps; each
    // file is linked by absolute path and skipped when its relative path, written with forward
    // slashes, is in `missing`.
    const fs::path src = QUORIN_CONTENT_DIR;
    const fs::path dst = fs::path(TempDir()) / name;
    fs::remove_all(dst);
    fs::create_directories(dst);
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        const fs::path rel = fs::relative(e.path(), src);
        if (e.is_directory()) {
            fs::create_directories(dst / rel);
        } else if (!missing.count(rel.generic_string()) && e.path().extension() != ".dxa") {
            fs::create_symlink(fs::absolute(e.path()), dst / rel);
        }
    }
    return dst.string();
}

TEST(LoadAssets, AMissingImageAndTrackLeaveInvalidHandlesAndTheGameRuns) {
    const std::string dir =
        RunDirWithout("run_missing", {"graphics/img_title.png", "Music/Stage_1.ogg"});
    // Without loose files the run would find nothing at all, so the test would prove nothing.
    ASSERT_TRUE(fs::exists(fs::path(dir) / "graphics" / "img_player.png"))
        << "the run directory holds no loose content";

    // Return for one pass, then 40 passes with no key.
    KeyScript script;
    Hold(script, 1, {KEY_RETURN});
    Hold(script, 40);
    bool checked = false;
    std::vector<std::string> titleTexts;
    const RunResult run = RunGame(
        script,
        [&](Game& g) {
            // The handles are checked once, on the first pass, before the confirm has been
            // handled.
            if (checked) return;
            checked = true;
            EXPECT_EQ(img_title, -1);
            EXPECT_EQ(sound::Stage_1, -1);
            for (size_t i = 0; i < kImageAssetCount; ++i) {
                const ImageAsset& a = kImageAssets[i];
                if (a.handles == &img_title) continue;
                // max(1, cells) checks the single handle of a plain image and every handle of a
                // cell image.
                for (int c = 0; c < std::max(1, a.cells); ++c)
                    EXPECT_GE(a.handles[c], 0) << a.path << " cell " << c;
            }
            for (size_t i = 0; i < kSoundAssetCount; ++i) {
                if (kSoundAssets[i].handle == &sound::Stage_1) continue;
                EXPECT_GE(*kSoundAssets[i].handle, 0) << kSoundAssets[i].path;
            }
            EXPECT_EQ(g.inGame, 0);
        },
        dir);
    EXPECT_EQ(run.status, 0);
    ASSERT_TRUE(checked);
    // The menu still works: the confirm started the run.
    EXPECT_EQ(run.passes.back().inGame, 1);
    EXPECT_EQ(run.passes.back().newGame, 0);
}

}  // namespace
