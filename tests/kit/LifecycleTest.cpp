// Start-up and shut-down: the file table, the saved work dir, a display
// that cannot be opened, restarts, and the scripts' text streams.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "archive/ArchiveFiles.h"
#include "platform/Headless.h"
#include "platform/Kit.h"
#include "platform/system/FileLayer.h"
#include "platform/system/Services.h"
#include "tests/kit/KitFixtures.h"

using namespace kittest;

namespace {

std::string Cwd() {
    char buf[4096];
    return getcwd(buf, sizeof buf) ? buf : "";
}

TEST(KitLifecycle, ArchiveLookupChoosesTheTableAndTheWorkDirIsRestoredAtEnd) {
    ScratchDir dir;
    dir.MakeDir("elsewhere");
    for (int lookup : {1, 0}) {
        headless::Enable(true);
        SetArchiveLookup(lookup);
        ASSERT_EQ(InitKit(), 0);
        const auto expected = lookup ? ArchiveFiles::Operations().openFile : PlainFileOperations().openFile;
        EXPECT_EQ(FileOperations().openFile, expected) << lookup;
        // A second start while running is refused.
        EXPECT_NE(InitKit(), 0);
        ASSERT_EQ(SetProcessWorkDir(u"elsewhere"), 0);
        EXPECT_NE(Cwd(), dir.path());
        EXPECT_EQ(EndKit(), 0);
        EXPECT_EQ(Cwd(), dir.path()) << lookup;
        EXPECT_EQ(FileOperations().openFile, PlainFileOperations().openFile);
    }
    headless::Enable(false);
}

TEST(KitLifecycle, StartUpFailsCleanlyWhenTheArchiveLayerIsAlreadyStarted) {
    ScratchDir dir;
    ASSERT_EQ(ArchiveFiles::StartUp(), 0);
    headless::Enable(true);
    SetArchiveLookup(1);
    EXPECT_NE(InitKit(), 0);
    EXPECT_EQ(ArchiveFiles::ShutDown(), 0);
    // Nothing was left half up: the next start works.
    EXPECT_EQ(InitKit(), 0);
    EXPECT_EQ(EndKit(), 0);
    headless::Enable(false);
}

TEST(KitLifecycle, WithoutADisplayInitKitFailsAndLogsWhy) {
    ScratchDir dir;
    headless::Enable(false);
    // A video driver that does not exist stands for a machine without a
    // display, without touching whatever display this machine may have.
    setenv("SDL_VIDEODRIVER", "no-such-display", 1);
    ChangeWindowMode(0);
    EXPECT_NE(InitKit(), 0);
    EXPECT_NE(dir.Log().find("No display"), std::string::npos);
    // Every later call is harmless.
    EXPECT_EQ(PumpMessages(), -1);
    EXPECT_EQ(LoadImageFile("x.png"), -1);
    EXPECT_EQ(EndKit(), 0);
    unsetenv("SDL_VIDEODRIVER");
}

TEST(KitLifecycle, TextStreamsResolveBackslashesAndCaseAndReadCrLfLines) {
    ScratchDir dir;
    dir.MakeDir("setfile");
    const std::string text = "1, 2, 3\r\n4, 5, 6\r\n";
    WriteFile(dir.path() + "/setfile/stage_one.txt", std::vector<uint8_t>(text.begin(), text.end()));
    std::FILE* f = OpenTextStream("Setfile\\Stage_One.txt");
    ASSERT_NE(f, nullptr);
    int a, b, c, rows = 0;
    while (std::fscanf(f, "%d, %d, %d\n", &a, &b, &c) == 3) ++rows;
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(c, 6);
    EXPECT_TRUE(std::feof(f));
    std::fclose(f);
    EXPECT_EQ(OpenTextStream("Setfile\\Missing.txt"), nullptr);
    EXPECT_EQ(OpenTextStream(""), nullptr);
    EXPECT_EQ(OpenTextStream(nullptr), nullptr);
}

}  // namespace
