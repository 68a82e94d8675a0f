// Finding host files for paths written with '\' and in any ASCII case.
#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"
#include "platform/system/CodePage.h"
#include "platform/system/FileLayer.h"

namespace {

// Opens paths in their wide form and reports which host file they reached by what the file holds.
class ResolverTest : public TempDirTest {
  protected:
    // The file an open of `path` reaches, told by its content.
    std::string OpenedContent(const std::string& path) {
        std::u16string wide = Utf8ToUtf16(path);
        FileHandle h = PlainFiles::OpenFile(wide.c_str(), 0, 1, 0);
        if (!h) return "<none>";
        char buffer[64] = {};
        int64_t n = PlainFiles::ReadData(buffer, 1, sizeof buffer, h);
        PlainFiles::CloseFile(h);
        return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
    }
};

// "both" holds a.txt and A.txt, which differ only in case. "Data" and "data" are two folders, and
// only "data" has x.txt.
TEST_F(ResolverTest, ResolvesSeparatorsAndCasePerComponent) {
    Put("graphics/img_title.png", "title");
    Put("Music/Boss_3.ogg", "boss");
    Put("Setfile/Stage_One.txt", "stage");
    Put("both/a.txt", "lower");
    Put("both/A.txt", "upper");
    Put("Data/other.txt", "other");
    Put("data/x.txt", "deep");
    Put("sub/inner/file.bin", "inner");
    Put("caf\xc3\xa9.txt", "accent");
    // "item.png" is a folder while "ITEM.PNG" is a file, so the exact-case match is not a file and
    // the case-folded file must be chosen over it.
    MakeDir("item.png");
    Put("ITEM.PNG", "file beats folder");

    struct Case {
        const char* path;
        const char* content;
    } cases[] = {
        {"graphics\\img_title.png", "title"},
        {"Graphics\\img_title.png", "title"},
        {"GRAPHICS\\IMG_TITLE.PNG", "title"},
        {"music/boss_3.OGG", "boss"},
        {"setfile\\stage_one.txt", "stage"},
        {"graphics\\\\//img_title.png", "title"},        // a run of separators is one
        {"sub\\inner\\..\\inner\\.\\FILE.BIN", "inner"}, // dots pass through
        {"both\\a.txt", "lower"},                        // the exact name wins
        {"both\\A.txt", "upper"},
        {"both\\a.TXT", "upper"}, // several matches: the first in byte order
        {"DATA\\x.txt", "deep"},  // "Data" has no x.txt: backtrack to "data"
        {"item.png", "file beats folder"},
        {"CAF\xc3\xa9.TXT", "accent"}, // only ASCII letters fold
        {"caf\xc3\x89.txt", "<none>"}, // an upper-case E-acute is another name
        {"graphics\\missing.png", "<none>"},
        {"graphics\\img_title.png\\", "title"}, // a trailing separator is dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Each path is opened afresh through OpenFile, so the whole resolver path is exercised,
        // not ResolveHostPath alone.
        EXPECT_EQ(OpenedContent(c.path), c.content);
    }
}

TEST_F(ResolverTest, LeadingSeparatorIsTheRoot) {
    Put("Assets/pic.png", "pic");
    // The root in Windows form: each '/' of the host path becomes a backslash.
    std::string windowsForm = root;
    for (char& c : windowsForm)
        if (c == '/') c = '\\';
    EXPECT_EQ(OpenedContent(windowsForm + "\\assets\\PIC.PNG"), "pic");
    // Two leading backslashes followed by the root without its first separator must still reach
    // the root.
    EXPECT_EQ(OpenedContent("\\\\" + windowsForm.substr(1) + "\\Assets\\pic.png"), "pic");
    EXPECT_EQ(ResolveHostPath("\\"), "/");
    // ResolveHostPath gives back the on-disk spelling of each component, so "ASSETS" comes out as
    // "Assets".
    EXPECT_EQ(ResolveHostPath(root + "/ASSETS"), root + "/Assets");
    // An unresolvable or empty path gives an empty string rather than a guess.
    EXPECT_EQ(ResolveHostPath("nothing\\here"), "");
    EXPECT_EQ(ResolveHostPath(""), "");
    std::string endless;
    // 100000 repeats of "Assets\..\" make 200000 components, far more than any real path.
    for (int i = 0; i < 100000; ++i)
        endless += "Assets\\..\\";
    EXPECT_EQ(ResolveHostPath(endless + "ASSETS"), ""); // refused, not a deep recursion
}

TEST_F(ResolverTest, FifoNeverBlocksAndGivesWayToAFile) {
    ASSERT_EQ(mkfifo("LOG", 0600), 0);
    // No writer ever opens the FIFO, so an open that waited on it would hang the test. It must
    // come back empty at once, under either case.
    EXPECT_EQ(OpenedContent("LOG"), "<none>");
    EXPECT_EQ(OpenedContent("log"), "<none>");
    Put("log", "regular");
    // Once a regular file "log" exists, the case-folded lookup takes it over the exact-case FIFO.
    EXPECT_EQ(OpenedContent("LOG"), "regular"); // the exact name is a FIFO: take the file
}

TEST_F(ResolverTest, TextFilesOpenForStdioOnlyWhenRegular) {
    Put("Setfile/Stage_One.txt", "1, 2, 3\n");
    ASSERT_EQ(mkfifo("Setfile/pipe.txt", 0600), 0);
    MakeDir("Setfile/folder.txt");
    // The path is resolved in any case and handed back as a stdio stream, so fscanf can parse the
    // three numbers.
    std::FILE* f = OpenHostTextFile("setfile\\STAGE_ONE.TXT");
    ASSERT_NE(f, nullptr);
    int a = 0, b = 0, c = 0;
    EXPECT_EQ(std::fscanf(f, "%d, %d, %d\n", &a, &b, &c), 3);
    EXPECT_EQ(c, 3);
    std::fclose(f);
    // The FIFO, the folder and the missing name each give null.
    EXPECT_EQ(OpenHostTextFile("Setfile\\pipe.txt"), nullptr);
    EXPECT_EQ(OpenHostTextFile("Setfile\\folder.txt"), nullptr);
    EXPECT_EQ(OpenHostTextFile("Setfile\\none.txt"), nullptr);
}

TEST_F(ResolverTest, ListingsFollowChangesToTheirFolder) {
    Put("cache/a.txt", "a");
    // Just changed: listed afresh on every lookup.
    EXPECT_EQ(OpenedContent("CACHE\\A.TXT"), "a");
    Put("cache/b.txt", "b");
    EXPECT_EQ(OpenedContent("CACHE\\B.TXT"), "b");

    // Settled long ago: the listing is kept, and a later change shows.
    timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
    // Setting the folder's times far in the past makes it look settled, so its listing may now be
    // kept between lookups.
    ASSERT_EQ(utimensat(AT_FDCWD, "cache", past, 0), 0);
    EXPECT_EQ(OpenedContent("CACHE\\A.TXT"), "a");
    // Adding c.txt changes the folder's modification time, which must cause it to be listed again.
    Put("cache/c.txt", "c");
    EXPECT_EQ(OpenedContent("CACHE\\C.TXT"), "c");
    // The times are pushed back after c.txt was added, so any listing kept from here on must
    // already include it.
    ASSERT_EQ(utimensat(AT_FDCWD, "cache", past, 0), 0);
    EXPECT_EQ(OpenedContent("CACHE\\C.TXT"), "c");
    // Removing a.txt changes the folder again, so the stale entry must not be used to open it.
    std::filesystem::remove(std::filesystem::path(root) / "cache/a.txt");
    EXPECT_EQ(OpenedContent("CACHE\\A.TXT"), "<none>");
}

// Eight threads open the same eight files by upper-case names, 200 rounds each. Each file holds
// its own digit, so a wrong file counts as a failure as surely as a failed open.
TEST_F(ResolverTest, ConcurrentOpensShareTheListingCache) {
    for (int i = 0; i < 8; ++i)
        Put("shared/file" + std::to_string(i) + ".dat", std::to_string(i));
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round) {
                int i = (t + round) % 8;
                std::u16string path = Utf8ToUtf16("SHARED\\FILE" + std::to_string(i) + ".DAT");
                FileHandle h = PlainFiles::OpenFile(path.c_str(), 0, 1, 0);
                char c = 0;
                // The failure count is atomic because every thread adds to it.
                if (!h || PlainFiles::ReadData(&c, 1, 1, h) != 1 || c != '0' + i) ++failures;
                if (h) PlainFiles::CloseFile(h);
            }
        });
    }
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(failures.load(), 0);
}

} // namespace
