// The file layer: opening a member through the mapping cache against a
// plain open, and reading every image and sound of the game at start-up
// from the archives against the loose files, side by side.
//
// Run from the run directory (make bench does), where graphics.dxa and
// Music.dxa lie beside the loose graphics and Music folders.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/ArchiveFiles.h"
#include "platform/system/CodePage.h"

namespace {
namespace fs = std::filesystem;

// The generated content holds the loose files; the run directory holds the
// same files packed into archives.
std::vector<std::u16string> Assets() {
    std::vector<std::u16string> paths;
    const fs::path content = QUORIN_CONTENT_DIR;
    for (const char* folder : {"graphics", "Music"}) {
        std::error_code ec;
        std::vector<std::string> names;
        for (auto it = fs::directory_iterator(content / folder, ec); !ec && it != fs::end(it); it.increment(ec))
            names.push_back(it->path().filename().string());
        std::sort(names.begin(), names.end());
        for (const auto& n : names) paths.push_back(Utf8ToUtf16(std::string(folder) + "\\" + n));
    }
    return paths;
}

// Works in the run directory for archives and in the content folder for
// loose files.
bool Ready(benchmark::State& state, const FileOperationTable& ops) {
    const fs::path run = QUORIN_RUN_DIR;
    if (!fs::exists(run / "graphics.dxa") || !fs::exists(run / "Music.dxa")) {
        state.SkipWithError("no archives in the run directory");
        return false;
    }
    const bool loose = &ops == &PlainFileOperations();
    const fs::path dir = loose ? fs::path(QUORIN_CONTENT_DIR) : run;
    SetProcessWorkDir(Utf8ToUtf16(dir.string()).c_str());
    ArchiveFiles::UseExtension(u"dxa");
    ArchiveFiles::StartUp();
    return true;
}

// The whole-file pattern the kit uses for images and sounds.
size_t ReadWhole(const FileOperationTable& ops, const char16_t* path, std::vector<uint8_t>& buf) {
    const FileHandle h = ops.openFile(path, 0, 1, 0);
    if (!h) return 0;
    ops.setPosition(h, 0, 2);
    const int64_t size = ops.getPosition(h);
    ops.setPosition(h, 0, 0);
    if (buf.size() < static_cast<size_t>(size)) buf.resize(static_cast<size_t>(size));
    ops.readData(buf.data(), static_cast<uint64_t>(size), 1, h);
    ops.closeFile(h);
    return static_cast<size_t>(size);
}

void LoadAssets(benchmark::State& state, const FileOperationTable& ops) {
    if (!Ready(state, ops)) return;
    const auto assets = Assets();
    std::vector<uint8_t> buf;
    size_t bytes = 0;
    for (auto _ : state)
        for (const auto& a : assets) bytes += ReadWhole(ops, a.c_str(), buf);
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.SetLabel(std::to_string(assets.size()) + " files");
}
void StartUpAssetsFromArchives(benchmark::State& s) { LoadAssets(s, ArchiveFiles::Operations()); }
void StartUpAssetsFromLooseFiles(benchmark::State& s) { LoadAssets(s, PlainFileOperations()); }

void OpenClose(benchmark::State& state, const FileOperationTable& ops) {
    if (!Ready(state, ops)) return;
    const char16_t* path = u"graphics\\img_player.png";
    std::vector<uint8_t> buf;
    ReadWhole(ops, path, buf);  // the archive is open and the cache set
    for (auto _ : state) {
        const FileHandle h = ops.openFile(path, 0, 1, 0);
        benchmark::DoNotOptimize(h);
        ops.closeFile(h);
    }
}
void OpenMemberThroughTheCache(benchmark::State& s) { OpenClose(s, ArchiveFiles::Operations()); }
void OpenPlainFile(benchmark::State& s) { OpenClose(s, PlainFileOperations()); }

}  // namespace

BENCHMARK(OpenMemberThroughTheCache);
BENCHMARK(OpenPlainFile);
BENCHMARK(StartUpAssetsFromArchives)->Unit(benchmark::kMillisecond);
BENCHMARK(StartUpAssetsFromLooseFiles)->Unit(benchmark::kMillisecond);
