// Searching archive folders with wildcard patterns.
#include <gtest/gtest.h>

#include "ArchiveTestSupport.h"
#include "FakePlainFiles.h"
#include "archive/ArchiveFiles.h"

namespace {
using namespace ArchiveTest;
namespace AF = ArchiveFiles;

// MatchPattern returns 0 on a match; the cases show that a star is not retried further along the
// name, so "A.B.PNG" fails "*.PNG", and that matching succeeds once either the name or the pattern
// runs out, so "X.PNGOLD" and "AB" against "ABC" both match.
TEST(MatchPattern, NoBacktrackingAndEitherEndMatches) {
    Opened tiny({File("x", {})});
    Archive& a = tiny.a;
    const struct {
        const char* name;
        const char* pattern;
        bool match;
    } cases[] = {
        {"X.PNG", "*.PNG", true},     {"X.PNGOLD", "*.PNG", true}, {"A.B.PNG", "*.PNG", false},
        {".", "*.PNG", true},         {"..", "*.PNG", false},      {"ABC", "A", true},
        {"AB", "ABC", true},          {"BA", "A", false},          {"A?X", "*?X", true},
        {"ABX", "*?X", false},        {"ABC", "A?C", true},        {"ABC", "**C", true},
        {"ABC", "*", true},           {"", "Q", true},             {"A.TXT", "*.PNG", false},
        {"\x95\x5C.TXT", "*.TXT", true},  // a double-byte name in 932
    };
    for (const auto& c : cases) {
        EXPECT_EQ(a.MatchPattern(c.name, c.pattern) == 0, c.match) << c.name << " ~ " << c.pattern;
    }
}

// SplitPath puts everything after the last backslash, slash or colon in the first buffer and
// everything before it in the second; with no separator the folder is empty, and the last case
// keeps the double-byte name whole as the folder.
TEST(SplitPath, SplitsAtTheLastSeparatorOrColonAndNeverCuts) {
    Opened tiny({File("x", {})});
    Archive& a = tiny.a;
    const struct {
        const char* path;
        const char* last;
        const char* dir;
    } cases[] = {
        {"SUB\\*.PNG", "*.PNG", "SUB"}, {"A/B\\C", "C", "A/B"}, {"*.PNG", "*.PNG", ""},
        {"D:X", "X", "D"},              {"\\*", "*", ""},       {"\x95\x5C\\*", "*", "\x95\x5C"},
    };
    for (const auto& c : cases) {
        char last[64], dir[64];
        ASSERT_EQ(a.SplitPath(c.path, last, sizeof last, dir, sizeof dir), 0);
        EXPECT_STREQ(last, c.last) << c.path;
        EXPECT_STREQ(dir, c.dir) << c.path;
    }
    // Four bytes cannot hold "*.PNG" or "LONGDIR" with their terminators, so each call fails; a
    // null buffer of size 0 asks for that part not at all, so it never causes the failure.
    char small[4];
    EXPECT_EQ(a.SplitPath("SUB\\*.PNG", small, sizeof small, nullptr, 0), -1);
    EXPECT_EQ(a.SplitPath("LONGDIR\\*", nullptr, 0, small, sizeof small), -1);
}

// Each test gets one version 6 archive registered in the fake plain layer, reached through paths
// that begin "pack\\"; the cases show the lookup ignores case.
class Search : public FakeFileLayerTest {
   protected:
    void SetUp() override {
        FakeFileLayerTest::SetUp();
        Packer::Entry a = File("A.PNG", Text("png!"));
        // The write time lies 10000000 * 3600 ticks after the creation time, enough that the two
        // dates report different hours.
        a.creationTime = 132000000000000000ull;
        a.lastWriteTime = 132000000000000000ull + 10000000ull * 3600;
        FakePlain::Put(u"C:\\WORK\\PACK.dxa",
                       Packer::BuildArchive({a, File("B.TXT", Text("text")), File("SUB/img.png", Text("sub png")),
                                             File("SUB/x.pngold", Text("old")), File("SUB/a.b.png", Text("ab")),
                                             File("SUB/deeper/z.png", Text("z"))},
                                            Version(6)));
    }
    // Every name a search reports, with "/" after folders; "(fail)" when
    // BeginSearch fails.
    static std::vector<std::string> List(const char16_t* pattern) {
        FileFindInfo info;
        const intptr_t s = AF::BeginSearch(pattern, &info);
        if (s == -1) return {"(fail)"};
        std::vector<std::string> names;
        do {
            names.push_back(Utf16ToUtf8(info.name) + (info.isDirectory ? "/" : ""));
        } while (AF::ContinueSearch(s, &info) == 0);
        // Continuing a search that has already ended must keep answering -1 instead of restarting
        // or reading past the end.
        EXPECT_EQ(AF::ContinueSearch(s, &info), -1);  // and it stays finished
        EXPECT_EQ(AF::EndSearch(s), 0);
        return names;
    }
    // Mapping a path inside the archive takes a use of its own; the decrement returns it, so the
    // result is the number of uses held by anything else, or -1 when the archive cannot be mapped.
    static int32_t PackUses() {
        int32_t index;
        if (AF::MapPathToArchive(u"pack\\x", &index, nullptr, 0) != 0) return -1;
        Archive& a = AF::SlotAt(index)->archive;
        EXPECT_EQ(a.currentDir, a.dirTable);  // every search leaves the root current
        return --AF::SlotAt(index)->useCount;
    }
};

TEST_F(Search, ListsEntriesThenDotAndDotDotBelowTheRoot) {
    // Entries come in archive order, not sorted; the root lists "." but no "..", while a subfolder
    // lists both.
    EXPECT_EQ(List(u"pack\\*"), (std::vector<std::string>{"A.PNG", "B.TXT", "SUB/", "./"}));
    EXPECT_EQ(List(u"pack\\sub\\*"),
              (std::vector<std::string>{"img.png", "x.pngold", "a.b.png", "deeper/", "./", "../"}));
    // "x.pngold" matches and "a.b.png" does not, by the MatchPattern rules above; ".." never
    // matches a "*.PNG" pattern, so only "." follows.
    EXPECT_EQ(List(u"pack\\SUB\\*.PNG"), (std::vector<std::string>{"img.png", "x.pngold", "./"}));
    EXPECT_EQ(List(u"pack\\sub\\*.png"), (std::vector<std::string>{"img.png", "x.pngold", "./"}));
    EXPECT_EQ(List(u"pack\\sub\\deeper\\z*"), (std::vector<std::string>{"z.png"}));
    // A folder that does not exist in the archive makes BeginSearch fail outright.
    EXPECT_EQ(List(u"pack\\sub\\none\\*.png"), (std::vector<std::string>{"(fail)"}));
    EXPECT_EQ(List(u"pack\\*.zip"), (std::vector<std::string>{"./"}));  // "." ends first
    // When not even "." matches the pattern there is nothing to report, so BeginSearch fails
    // instead of returning an empty search.
    EXPECT_EQ(List(u"pack\\q*"), (std::vector<std::string>{"(fail)"}));
    EXPECT_EQ(PackUses(), 0);  // failed searches hold no use
}

TEST_F(Search, ReportsSizesDatesAndHoldsAUseUntilEnded) {
    FileFindInfo info;
    const intptr_t s = AF::BeginSearch(u"pack\\*", &info);
    ASSERT_NE(s, -1);
    EXPECT_EQ(Utf16ToUtf8(info.name), "A.PNG");
    EXPECT_EQ(info.isDirectory, 0);
    EXPECT_EQ(info.size, 4u);
    const FileDate created = FileTimeToDate(132000000000000000ull);
    EXPECT_EQ(info.creationTime.year, created.year);
    EXPECT_EQ(info.creationTime.hour, created.hour);
    EXPECT_NE(info.lastWriteTime.hour, info.creationTime.hour);
    // An open search holds exactly one use of the archive, released only by EndSearch.
    EXPECT_EQ(PackUses(), 1);
    while (AF::ContinueSearch(s, &info) == 0) {
        // The dot entries carry no size or dates from the archive: they read as zero-sized
        // directories with zeroed times.
        if (info.name[0] == u'.') {
            EXPECT_EQ(info.isDirectory, 1);
            EXPECT_EQ(info.size, 0u);
            EXPECT_EQ(info.creationTime.year, 0);
            EXPECT_EQ(info.lastWriteTime.second, 0);
        }
    }
    AF::EndSearch(s);
    EXPECT_EQ(PackUses(), 0);
}

TEST_F(Search, BadHandlesAndPlainFolders) {
    FileFindInfo info;
    // Handles 0 and -1 are rejected by ContinueSearch, while EndSearch accepts them and reports
    // success.
    EXPECT_EQ(AF::ContinueSearch(-1, &info), -1);
    EXPECT_EQ(AF::ContinueSearch(0, &info), -1);
    EXPECT_EQ(AF::EndSearch(-1), 0);
    EXPECT_EQ(AF::EndSearch(0), 0);
    // Outside every archive the plain layer answers (the stand-in finds
    // nothing).
    EXPECT_EQ(AF::BeginSearch(u"elsewhere\\*", &info), -1);
}

}  // namespace
