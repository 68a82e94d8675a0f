// Listing plain folders with wildcard patterns.
#include <fcntl.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/system/CodePage.h"
#include "platform/system/FileLayer.h"

namespace {

class SearchTest : public TempDirTest {
  protected:
    // With TZ set to UTC, local dates in search results equal the UTC times set by utimensat. The
    // files vary in case, in extensions and in size, and the size of each is its position in the
    // list.
    void SetUp() override {
        TempDirTest::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
        Put("pics/a.png", "1");
        Put("pics/B.PNG", "22");
        Put("pics/a.pngold", "333");
        Put("pics/c.txt", "4444");
        Put("pics/x.b.png", "55555");
        Put("pics/Sub/deep.bin", "1234567");
    }

    // Every name a search reports, in order; "<fail>" when it finds nothing.
    std::vector<std::string> Names(const std::string& pattern) {
        // Turns a pattern into the names a search reports.
        std::u16string wide = Utf8ToUtf16(pattern);
        FileFindInfo info;
        intptr_t s = PlainFiles::BeginSearch(wide.c_str(), &info);
        if (s == -1) return {"<fail>"};
        std::vector<std::string> names;
        // A do-while because BeginSearch already fills info with the first match; ContinueSearch
        // gives 0 for each further one.
        do
            names.push_back(Utf16ToUtf8(info.name));
        while (PlainFiles::ContinueSearch(s, &info) == 0);
        EXPECT_EQ(PlainFiles::ContinueSearch(s, &info), -1); // and it stays ended
        EXPECT_EQ(PlainFiles::EndSearch(s), 0);
        return names;
    }
};

using NameList = std::vector<std::string>;

// Names come back sorted without regard to ASCII case, with "." and ".." last. "?" stands for
// exactly one character. "*.PNG*" also takes a.pngold, and "*.png" also takes x.b.png because only
// the last dot counts as part of the match.
TEST_F(SearchTest, MatchesWildcardsCaseInsensitivelyInSortedOrder) {
    struct Case {
        const char* pattern;
        NameList expected;
    } cases[] = {
        {"pics\\*", {"a.png", "a.pngold", "B.PNG", "c.txt", "Sub", "x.b.png", ".", ".."}},
        {"pics\\*.png", {"a.png", "B.PNG", "x.b.png"}},
        {"PICS/?.PNG", {"a.png", "B.PNG"}},
        {"pics\\*.PNG*", {"a.png", "a.pngold", "B.PNG", "x.b.png"}},
        {"pics\\a*", {"a.png", "a.pngold"}},
        {"pics\\SUB", {"Sub"}},
        {"pics\\*.", {".", ".."}}, // only the dot names end with a dot
        {"pics\\..", {".."}},
        {"pics\\sub\\*", {"deep.bin", ".", ".."}},
        {"pics\\nothing*", {"<fail>"}},
        {"missing\\*", {"<fail>"}},
        {"pics\\", {"<fail>"}}, // an empty pattern matches nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(Names(c.pattern), c.expected);
    }
}

TEST_F(SearchTest, PatternWithoutFolderSearchesTheCurrentDirectory) {
    ASSERT_EQ(chdir("pics"), 0);
    // Only the current directory, here pics, is searched.
    EXPECT_EQ(Names("c.*"), NameList({"c.txt"}));
}

TEST_F(SearchTest, RootHasNoDotDot) {
    // Listing the root puts "." last with no ".." after it, and asking for ".." at the root finds
    // nothing.
    NameList names = Names("\\*");
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), ".");
    EXPECT_EQ(Names("/.."), NameList({"<fail>"}));
}

TEST_F(SearchTest, FillsSizeKindAndDates) {
    // 2021-03-04 05:06:07 UTC
    timespec times[2] = {{1614834367, 0}, {1614834367, 0}};
    // The file times are set to a fixed UTC second so each date field can be checked exactly.
    ASSERT_EQ(utimensat(AT_FDCWD, "pics/c.txt", times, 0), 0);

    FileFindInfo info;
    intptr_t s = PlainFiles::BeginSearch(u"pics\\C.TXT", &info);
    ASSERT_NE(s, -1);
    // The upper-case pattern matches, but the reported name is the spelling on disk.
    EXPECT_EQ(Utf16ToUtf8(info.name), "c.txt");
    EXPECT_EQ(info.isDirectory, 0);
    EXPECT_EQ(info.size, 4u);
    EXPECT_EQ(info.lastWriteTime.year, 2021);
    EXPECT_EQ(info.lastWriteTime.month, 3);
    EXPECT_EQ(info.lastWriteTime.day, 4);
    EXPECT_EQ(info.lastWriteTime.hour, 5);
    EXPECT_EQ(info.lastWriteTime.minute, 6);
    EXPECT_EQ(info.lastWriteTime.second, 7);
    // Creation time comes from the birth time where the file system keeps one, so only a lower
    // bound is checked.
    EXPECT_GE(info.creationTime.year, 2021); // birth time where the disk keeps it
    PlainFiles::EndSearch(s);

    // The first entry is deep.bin with its 7 bytes. The "." entry after it is a directory whose
    // size is 0 and whose dates are all zero.
    s = PlainFiles::BeginSearch(u"pics\\sub\\*", &info);
    ASSERT_NE(s, -1);
    EXPECT_EQ(info.size, 7u);
    ASSERT_EQ(PlainFiles::ContinueSearch(s, &info), 0);
    EXPECT_EQ(Utf16ToUtf8(info.name), ".");
    EXPECT_EQ(info.isDirectory, 1);
    EXPECT_EQ(info.size, 0u);
    EXPECT_EQ(info.lastWriteTime.year, 0);
    EXPECT_EQ(info.creationTime.second, 0);
    PlainFiles::EndSearch(s);

    // A pattern naming the folder itself reports it as one directory entry with size 0.
    s = PlainFiles::BeginSearch(u"PICS", &info);
    ASSERT_NE(s, -1);
    EXPECT_EQ(info.isDirectory, 1);
    EXPECT_EQ(info.size, 0u);
    PlainFiles::EndSearch(s);
}

TEST_F(SearchTest, BadHandlesAndPatternsFailQuietly) {
    FileFindInfo info;
    // Handle -1 is what a failed BeginSearch returns; continuing it fails and ending it is a
    // harmless no-op.
    EXPECT_EQ(PlainFiles::ContinueSearch(-1, &info), -1);
    EXPECT_EQ(PlainFiles::EndSearch(-1), 0);
    // A lone low surrogate cannot be converted, so the pattern is refused like a null one.
    const char16_t lone[] = {u'*', 0xDC00, 0};
    EXPECT_EQ(PlainFiles::BeginSearch(lone, &info), -1);
    EXPECT_EQ(PlainFiles::BeginSearch(nullptr, &info), -1);
}

} // namespace
