// The game's own run directory: every generated image and sound is served
// from graphics.dxa and Music.dxa, byte for byte the generated file, through
// the real plain layer and the POSIX work-directory rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ArchiveTestSupport.h"
#include "archive/ArchiveFiles.h"

namespace {
namespace fs = std::filesystem;
namespace AF = ArchiveFiles;

// Walks every loose file in the content graphics and Music folders and checks that the archive
// layer, opened in the run directory, serves each one under the same relative name with identical
// bytes.
TEST(RunDirectory, EveryAssetComesFromItsArchive) {
    const fs::path run = QUORIN_RUN_DIR;
    // Without both archives there is nothing to compare, so the test is skipped rather than
    // failed.
    if (!fs::exists(run / "graphics.dxa") || !fs::exists(run / "Music.dxa"))
        GTEST_SKIP() << "the run directory has no archives (loose build, or content not built)";
    const ArchiveTest::FreshLayerIn layer(run);
    ASSERT_TRUE(layer.Moved());
    int files = 0;
    for (const char* folder : {"graphics", "Music"}) {
        for (const auto& e : fs::directory_iterator(fs::path(QUORIN_CONTENT_DIR) / folder)) {
            // Folder and file name are joined with a backslash, the separator the archive lookup
            // is given throughout these tests.
            const std::string rel = std::string(folder) + "\\" + e.path().filename().string();
            SCOPED_TRACE(rel);
            const std::u16string wide = ArchiveTest::Wide(rel);
            int32_t index;
            // A 0 result means the path lies inside an opened archive; the mapping takes a use on
            // that slot, which the next line gives back so the use counts stay balanced.
            ASSERT_EQ(AF::MapPathToArchive(wide.c_str(), &index, nullptr, 0), 0);
            --AF::SlotAt(index)->useCount;
            std::ifstream in(e.path(), std::ios::binary);
            const std::string loose((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const FileHandle h = AF::OpenFile(wide.c_str(), 0, 1, 0);
            ASSERT_NE(h, 0u);
            // Seeking with mode 2 and reading the position gives the member's length, which sizes
            // the buffer; mode 0 then returns to the start for the single whole read.
            AF::SetPosition(h, 0, 2);
            std::string got(static_cast<size_t>(AF::GetPosition(h)), '\0');
            AF::SetPosition(h, 0, 0);
            EXPECT_EQ(AF::ReadData(got.data(), got.size(), 1, h), 1);
            AF::CloseFile(h);
            EXPECT_TRUE(got == loose);
            ++files;
        }
    }
    // However many files were read, only the two archives were opened.
    EXPECT_EQ(AF::ArchiveCount(), 2);
    // Guards against empty content folders letting the loops pass vacuously.
    EXPECT_GT(files, 0);
}

}  // namespace
