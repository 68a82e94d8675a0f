// The file layer: path mapping, the archive cache and table, the thirteen
// operations and the open-file table, over an in-memory plain layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

#include "ArchiveTestSupport.h"
#include "FakePlainFiles.h"
#include "archive/ArchiveFiles.h"

namespace {
using namespace ArchiveTest;
namespace AF = ArchiveFiles;

std::string ReadAll(FileHandle h) {
    AF::SetPosition(h, 0, 2);
    const int64_t size = AF::GetPosition(h);
    AF::SetPosition(h, 0, 0);
    std::string s(static_cast<size_t>(size), '\0');
    if (size > 0) {
        EXPECT_EQ(AF::ReadData(s.data(), static_cast<uint64_t>(size), 1, h), 1);
    }
    return s;
}
std::string OpenAndRead(const char16_t* path) {
    const FileHandle h = AF::OpenFile(path, 0, 1, 0);
    if (!h) return "(none)";
    std::string s = ReadAll(h);
    AF::CloseFile(h);
    return s;
}

class FileLayer : public FakeFileLayerTest {
   protected:
    static void PutArchive(const std::u16string& path, const std::vector<Packer::Entry>& entries,
                           int version = 6) {
        FakePlain::Put(path, Packer::BuildArchive(entries, Version(version)));
    }
    static std::vector<std::u16string> OpenedSince(size_t from) {
        auto& o = FakePlain::Opened();
        return std::vector<std::u16string>(o.begin() + static_cast<std::ptrdiff_t>(from), o.end());
    }
};

std::string Narrow(const std::u16string& s) { return Utf16ToUtf8(s); }

TEST_F(FileLayer, FullPathsOfWindowsFormAndPosixWorkDirectories) {
    const struct {
        const char16_t* cwd;
        const char16_t* path;
        const char16_t* full;
    } cases[] = {
        {u"C:\\Work\\Sub", u"..\\a.png", u"C:\\WORK\\A.PNG"},
        {u"C:\\Work", u"\\a.png", u"C:\\A.PNG"},
        {u"C:\\Work", u"C:a.png", u"C:\\A.PNG"},
        {u"C:\\Work", u"c:/a.png", u"C:\\A.PNG"},
        {u"C:\\Work", u"A\\.\\B", u"C:\\WORK\\A\\B"},
        {u"C:\\Work", u"A\\\\B", u"C:\\WORK\\A\\B"},
        {u"C:\\Work", u"A\\..\\B", u"C:\\WORK\\B"},
        {u"C:\\Work", u"C:\\..\\B", u"C:\\B"},
        {u"C:\\Work", u"A\\..", u"C:\\WORK\\A\\.."},
        {u"C:\\Work", u"..\\..\\..\\x", u"C:\\X"},
        {u"C:\\Work", u"", u"C:\\WORK"},
        {u"C:\\", u"x.png", u"C:\\X.PNG"},
        {u"C:\\", u"..\\", u"C:\\"},  // ".." at a drive's root changes nothing
        {u"C:\\", u"..\\a.png", u"C:\\A.PNG"},
        {u"C:\\Work", u"..\\", u"C:"},
        {u"C:\\Work", u"\\\\Server\\Share\\a.png", u"\\\\SERVER\\SHARE\\A.PNG"},
        {u"C:\\Work", u"\\\\S\\..\\..\\x", u"\\\\X"},
        {u"\\home\\ann\\quorin", u"graphics\\x.png", u"\\home\\ann\\quorin\\GRAPHICS\\X.PNG"},
        {u"\\home\\ann\\quorin", u"\\usr\\a.png", u"\\USR\\A.PNG"},
        {u"\\home\\ann", u"..\\..\\..\\..\\x", u"\\X"},
        {u"\\", u"x", u"\\X"},
        {u"\\home\\ann", u"./a/../b", u"\\home\\ann\\B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.cwd) + " + " + Narrow(c.path));
        AF::Testing::UseWorkDir(c.cwd);
        char16_t out[1536];
        ASSERT_EQ(AF::BuildFullPath(c.path, out, sizeof out, true), 0);
        EXPECT_EQ(Narrow(out), Narrow(c.full));
    }
    char16_t out[1536];
    AF::Testing::UseWorkDir(u"C:\\Work");
    ASSERT_EQ(AF::BuildFullPath(nullptr, out, sizeof out, true), 0);
    EXPECT_EQ(Narrow(out), "C:\\WORK");
    // A path that does not fit is refused, never cut.
    const std::u16string longPath(1600, u'a');
    EXPECT_EQ(AF::BuildFullPath(longPath.c_str(), out, sizeof out, true), -1);
    EXPECT_EQ(AF::BuildFullPath(u"abc", out, 16, true), -1);
    // Only the final form is bounded: what a later ".." takes away again
    // may overflow the buffer on the way.
    const std::u16string detour =
        u"data\\" + std::u16string(1000, u'a') + u"\\" + std::u16string(1000, u'b') + u"\\..\\..\\x.png";
    ASSERT_EQ(AF::BuildFullPath(detour.c_str(), out, sizeof out, true), 0);
    EXPECT_EQ(Narrow(out), "C:\\WORK\\DATA\\X.PNG");
    char16_t small[6];
    ASSERT_EQ(AF::BuildFullPath(u"..\\", small, sizeof small, true), 0);
    EXPECT_EQ(Narrow(small), "C:");
}

TEST_F(FileLayer, CandidatesAreTriedShallowestFirstWithTheExtensionAsSet) {
    PutArchive(u"C:\\WORK\\SUB.dxa", {File("pic.png", Text("picture")), File("x/y.png", Text("deeper"))});
    size_t mark = FakePlain::Opened().size();
    EXPECT_EQ(OpenAndRead(u"sub\\pic.png"), "picture");
    const auto opened = OpenedSince(mark);
    ASSERT_GE(opened.size(), 3u);
    EXPECT_EQ(Narrow(opened[0]), "C:.dxa");
    EXPECT_EQ(Narrow(opened[1]), "C:\\WORK.dxa");
    EXPECT_EQ(Narrow(opened[2]), "C:\\WORK\\SUB.dxa");

    // The cache: a deeper path under the same folder needs no walk...
    mark = FakePlain::Opened().size();
    EXPECT_EQ(OpenAndRead(u"C:\\Work\\Sub\\X\\Y.PNG"), "deeper");
    for (const auto& p : OpenedSince(mark)) EXPECT_EQ(Narrow(p), "C:\\WORK\\SUB.dxa");
    // ...while a folder that only starts the same way walks again.
    mark = FakePlain::Opened().size();
    EXPECT_EQ(OpenAndRead(u"C:\\Work\\Subway\\z.png"), "(none)");
    const auto walked = OpenedSince(mark);
    ASSERT_FALSE(walked.empty());
    EXPECT_EQ(Narrow(walked[0]), "C:.dxa");

    // The file's own name is never a candidate.
    mark = FakePlain::Opened().size();
    OpenAndRead(u"pic.png");
    EXPECT_EQ(OpenedSince(mark), (std::vector<std::u16string>{u"C:.dxa", u"C:\\WORK.dxa", u"pic.png"}));
}

TEST_F(FileLayer, AShallowerArchiveHoldsEverythingBelowIt) {
    PutArchive(u"C:\\WORK.dxa", {File("sub/pic.png", Text("outer"))});
    PutArchive(u"C:\\WORK\\SUB.dxa", {File("pic.png", Text("inner"))});
    EXPECT_EQ(OpenAndRead(u"sub\\pic.png"), "outer");
    for (const auto& p : FakePlain::Opened()) EXPECT_NE(Narrow(p), "C:\\WORK\\SUB.dxa");
}

TEST_F(FileLayer, PosixWorkDirectoryCandidates) {
    AF::Testing::UseWorkDir(u"\\home\\ann\\quorin");
    AF::UseExtension(nullptr);
    PutArchive(u"\\home\\ann\\quorin\\graphics.dxa", {File("x.png", Text("from the archive"))});
    FakePlain::Put(u"graphics\\x.png", Text("loose"));
    EXPECT_EQ(OpenAndRead(u"graphics\\x.png"), "from the archive");
    const auto opened = FakePlain::Opened();
    ASSERT_GE(opened.size(), 4u);
    EXPECT_EQ(Narrow(opened[0]), "\\home.DXA");
    EXPECT_EQ(Narrow(opened[1]), "\\home\\ann.DXA");
    EXPECT_EQ(Narrow(opened[2]), "\\home\\ann\\quorin.DXA");
    EXPECT_EQ(Narrow(opened[3]), "\\home\\ann\\quorin\\GRAPHICS.DXA");
}

TEST_F(FileLayer, ExtensionsOfOneToSixtyThreeCharactersAreKept) {
    const std::u16string ext63(63, u'e'), ext64(64, u'e');
    PutArchive(u"C:\\WORK\\A." + ext63, {File("f.txt", Text("63"))});
    PutArchive(u"C:\\WORK\\A.DXA", {File("f.txt", Text("default"))});
    AF::UseExtension(ext63.c_str());
    EXPECT_EQ(OpenAndRead(u"a\\f.txt"), "63");
    AF::Testing::ForgetLastArchive();
    AF::UseExtension(ext64.c_str());
    EXPECT_EQ(OpenAndRead(u"a\\f.txt"), "default");
    AF::Testing::ForgetLastArchive();
    AF::UseExtension(u"");
    EXPECT_EQ(OpenAndRead(u"a\\f.txt"), "default");
}

TEST_F(FileLayer, MissingMemberFallsBackToTheLooseFile) {
    PutArchive(u"C:\\WORK\\PACK.dxa", {File("in.txt", Text("in"))});
    FakePlain::Put(u"pack\\out.txt", Text("loose"));
    EXPECT_EQ(OpenAndRead(u"pack\\in.txt"), "in");
    int32_t index = -1;
    ASSERT_EQ(AF::MapPathToArchive(u"pack\\in.txt", &index, nullptr, 0), 0);
    const int32_t before = AF::SlotAt(index)->useCount;
    const FileHandle h = AF::OpenFile(u"pack\\out.txt", 0, 1, 0);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(ReadAll(h), "loose");
    EXPECT_EQ(AF::SlotAt(index)->useCount, before);
    AF::CloseFile(h);
    // A file in neither place: 0, and nothing is logged.
    EXPECT_EQ(AF::OpenFile(u"pack\\nowhere.txt", 0, 1, 0), 0u);
    EXPECT_EQ(AF::SlotAt(index)->useCount, before);
    // No deeper archive is tried once the folder's archive lacks the file.
    PutArchive(u"C:\\WORK\\PACK\\SUB.dxa", {File("deep.txt", Text("deeper archive"))});
    FakePlain::Put(u"pack\\sub\\deep.txt", Text("loose deep"));
    EXPECT_EQ(OpenAndRead(u"pack\\sub\\deep.txt"), "loose deep");
    --AF::SlotAt(index)->useCount;
}

TEST_F(FileLayer, HandlesAreSlotsTaggedInTheTopBitsAndReused) {
    FakePlain::Put(u"a.txt", Text("a"));
    const FileHandle h0 = AF::OpenFile(u"a.txt", 0, 1, 0);
    const FileHandle h1 = AF::OpenFile(u"a.txt", 0, 1, 0);
    EXPECT_EQ(h0, 0xF0000000u);
    EXPECT_EQ(h1, 0xF0000001u);
    EXPECT_EQ(AF::CloseFile(h0), 0);
    EXPECT_EQ(AF::CloseFile(h0), -1);
    const FileHandle again = AF::OpenFile(u"a.txt", 0, 1, 0);
    EXPECT_EQ(again, 0xF0000000u);
    // Handles no open ever gave: -1 from every per-handle slot.
    for (FileHandle bad : {FileHandle{0}, FileHandle{0xF0008000u}, FileHandle{0xFFFFFFFFu}, FileHandle{0x00000001u},
                           FileHandle{0xF0000005u}}) {
        char buf[4];
        EXPECT_EQ(AF::CloseFile(bad), -1);
        EXPECT_EQ(AF::GetPosition(bad), -1);
        EXPECT_EQ(AF::SetPosition(bad, 0, 0), -1);
        EXPECT_EQ(AF::ReadData(buf, 1, 1, bad), -1);
        EXPECT_EQ(AF::AtEnd(bad), -1);
        EXPECT_EQ(AF::IsIdle(bad), -1);
    }
    EXPECT_EQ(ReadAll(again), "a");  // closeFile(0) left slot 0 alone
    // A handle carried through a signed int keeps working.
    const FileHandle widened = static_cast<FileHandle>(static_cast<intptr_t>(static_cast<int32_t>(h1)));
    EXPECT_EQ(AF::GetPosition(widened), 0);
    AF::CloseFile(again);
    AF::CloseFile(h1);
}

TEST_F(FileLayer, MembersAndPlainFilesDifferAsDocumented) {
    PutArchive(u"C:\\WORK\\PACK.dxa", {File("ten.bin", Text("0123456789"))});
    FakePlain::Put(u"ten.bin", Text("0123456789"));
    const FileHandle m = AF::OpenFile(u"pack\\ten.bin", 0, 1, 0);
    const FileHandle p = AF::OpenFile(u"ten.bin", 0, 1, 0);
    ASSERT_NE(m, 0u);
    ASSERT_NE(p, 0u);
    char buf[16];
    EXPECT_EQ(AF::ReadData(buf, 4, 3, m), 2);
    EXPECT_EQ(AF::GetPosition(m), 10);  // the partial element was read and consumed
    EXPECT_EQ(AF::AtEnd(m), 0);
    EXPECT_EQ(AF::ReadData(buf, 4, 3, m), 0);
    EXPECT_EQ(AF::AtEnd(m), -1);
    EXPECT_EQ(AF::ReadData(buf, 4, 3, p), 2);
    EXPECT_EQ(AF::GetPosition(p), 8);
    EXPECT_EQ(AF::ReadData(buf, 4, 3, p), 0);
    EXPECT_EQ(AF::AtEnd(p), -1);
    EXPECT_EQ(AF::GetPosition(p), 8);  // two bytes left unread
    // Less than one element left on a member: the bytes, 0, no end flag yet.
    AF::SetPosition(m, 8, 0);
    EXPECT_EQ(AF::ReadData(buf, 4, 1, m), 0);
    EXPECT_EQ(AF::AtEnd(m), 0);
    EXPECT_EQ(AF::ReadData(buf, 4, 1, m), 0);
    EXPECT_EQ(AF::AtEnd(m), -1);
    EXPECT_EQ(AF::ReadData(buf, 0, 5, m), 0);
    EXPECT_EQ(AF::ReadData(buf, 0, 5, p), 0);
    // No elements asked: a member's read is still made, so at its end it
    // sets the end flag, and elsewhere it changes nothing.
    AF::SetPosition(m, 10, 0);
    EXPECT_EQ(AF::ReadData(buf, 4, 0, m), 0);
    EXPECT_EQ(AF::AtEnd(m), -1);
    AF::SetPosition(m, 3, 0);
    EXPECT_EQ(AF::ReadData(buf, 4, 0, m), 0);
    EXPECT_EQ(AF::AtEnd(m), 0);
    EXPECT_EQ(AF::GetPosition(m), 3);
    // An unknown origin: from the start on a member, -1 on a plain file.
    EXPECT_EQ(AF::SetPosition(m, 5, 7), 0);
    EXPECT_EQ(AF::GetPosition(m), 5);
    EXPECT_EQ(AF::SetPosition(p, 5, 7), -1);
    EXPECT_EQ(AF::GetPosition(p), 8);
    for (FileHandle h : {m, p}) {
        EXPECT_EQ(AF::SetPosition(h, 100, 0), 0);
        EXPECT_EQ(AF::GetPosition(h), 10);
        EXPECT_EQ(AF::SetPosition(h, -100, 1), 0);
        EXPECT_EQ(AF::GetPosition(h), 0);
        EXPECT_EQ(AF::IsIdle(h), 1);
        EXPECT_EQ(ReadAll(h), "0123456789");
    }
    // A product that overflows reads what is left.
    AF::SetPosition(m, 6, 0);
    EXPECT_EQ(AF::ReadData(buf, 2, UINT64_MAX / 2 + 7, m), 2);
    AF::CloseFile(m);
    AF::CloseFile(p);
}

TEST_F(FileLayer, ArchivesStayOpenWhileIdleAndAreFoundAgain) {
    PutArchive(u"C:\\WORK\\PACK.dxa", {File("a.txt", Text("a")), File("b.txt", Text("b"))});
    EXPECT_EQ(OpenAndRead(u"pack\\a.txt"), "a");
    AF::Testing::ForgetLastArchive();
    const auto count = [] {
        return std::count(FakePlain::Opened().begin(), FakePlain::Opened().end(), u"C:\\WORK\\PACK.dxa");
    };
    const auto before = count();
    EXPECT_EQ(OpenAndRead(u"pack\\b.txt"), "b");
    // Only the member stream's own handle opened the file again, not a
    // second attach.
    EXPECT_EQ(count(), before + 1);
    EXPECT_EQ(AF::ArchiveCount(), 1);
}

TEST_F(FileLayer, The4097thArchiveHeldInUseFails) {
    const Bytes pack = Packer::BuildArchive({File("x.txt", Text("x"))}, Version(6));
    for (int i = 0; i <= AF::kArchiveSlots; ++i) FakePlain::Put(u"C:\\A" + Wide(std::to_string(i)) + u".DXA", pack);
    std::vector<FileHandle> open;
    for (int i = 0; i < AF::kArchiveSlots; ++i) {
        const std::u16string path = u"C:\\a" + Wide(std::to_string(i)) + u"\\x.txt";
        open.push_back(AF::OpenFile(path.c_str(), 0, 1, 0));
        ASSERT_NE(open.back(), 0u) << i;
    }
    EXPECT_EQ(AF::ArchiveCount(), AF::kArchiveSlots);
    const std::u16string last = u"C:\\a" + Wide(std::to_string(AF::kArchiveSlots)) + u"\\x.txt";
    EXPECT_EQ(AF::OpenFile(last.c_str(), 0, 1, 0), 0u);
    AF::CloseFile(open[17]);
    const FileHandle h = AF::OpenFile(last.c_str(), 0, 1, 0);
    EXPECT_NE(h, 0u);
    EXPECT_EQ(AF::ArchiveCount(), AF::kArchiveSlots);
    open[17] = h;
    for (FileHandle f : open) AF::CloseFile(f);
}

TEST_F(FileLayer, OpenFileTableIsFullAt32768AndLogsOnce) {
    const auto dir = ScratchDir("logcheck");
    const WorkDirAt workDir(dir);
    ASSERT_TRUE(workDir.Moved());
    FakePlain::Put(u"f.txt", Text("f"));
    std::vector<FileHandle> open;
    for (int i = 0; i < AF::kOpenFileSlots; ++i) {
        open.push_back(AF::OpenFile(u"f.txt", 0, 1, 0));
        ASSERT_EQ(open.back(), static_cast<FileHandle>(0xF0000000u | static_cast<uint32_t>(i)));
    }
    EXPECT_EQ(AF::OpenFile(u"f.txt", 0, 1, 0), 0u);
    AF::CloseFile(open[100]);
    open[100] = AF::OpenFile(u"f.txt", 0, 1, 0);
    EXPECT_EQ(open[100], 0xF0000064u);
    for (FileHandle f : open) AF::CloseFile(f);
    std::ifstream log(dir / "Log.txt");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    const std::string expected = "同時に開けるファイルの数が限界を超えました\n";
    ASSERT_NE(text.find(expected), std::string::npos);
    EXPECT_EQ(text.find(expected), text.rfind(expected));
}

TEST_F(FileLayer, OverlongPathsAreNotArchived) {
    // An archive path of 519 units is kept; one of 520 would never be found
    // again and is not used.
    const std::u16string dir519 = u"C:\\" + std::u16string(512, u'D');  // + ".dxa" = 519
    const std::u16string dir520 = u"C:\\" + std::u16string(513, u'D');
    PutArchive(dir519 + u".dxa", {File("f.txt", Text("519"))});
    PutArchive(dir520 + u".dxa", {File("f.txt", Text("520"))});
    FakePlain::Put(dir520 + u"\\f.txt", Text("loose 520"));
    EXPECT_EQ(OpenAndRead((dir519 + u"\\f.txt").c_str()), "519");
    EXPECT_EQ(OpenAndRead((dir520 + u"\\f.txt").c_str()), "loose 520");
    // A full path beyond 3072 bytes goes to the plain layer as given.
    const std::u16string huge = u"C:\\WORK\\" + std::u16string(1600, u'x') + u"\\f.txt";
    FakePlain::Put(huge, Text("huge"));
    EXPECT_EQ(OpenAndRead(huge.c_str()), "huge");
    // A member name that does not fit 1536 bytes in the archive's code page.
    Packer::Options utf32 = Version(6);
    utf32.codePage = 32766;
    FakePlain::Put(u"C:\\WORK\\WIDE.dxa", Packer::BuildArchive({File(std::string(400, 'm'), Text("wide"))}, utf32));
    const std::u16string member = u"wide\\" + std::u16string(400, u'm');
    FakePlain::Put(member, Text("loose wide"));
    EXPECT_EQ(OpenAndRead(member.c_str()), "loose wide");
    int32_t index;
    ASSERT_EQ(AF::MapPathToArchive((u"wide\\" + std::u16string(10, u'm')).c_str(), &index, nullptr, 0), 0);
    EXPECT_EQ(AF::SlotAt(index)->useCount, 1);  // the failed mapping gave its use back
    --AF::SlotAt(index)->useCount;
}

TEST_F(FileLayer, NamesTheArchivesPageCannotHoldAreNotArchived) {
    // Names in code page 932; the second one is what é would turn into.
    PutArchive(u"C:\\WORK\\PACK.dxa", {File("a.txt", Text("a")), File("?t?.txt", Text("wrong member"))});
    const std::u16string path = u"pack\\\u00E9t\u00E9.txt";                // é has no place in 932
    FakePlain::Put(path, Text("loose"));
    EXPECT_EQ(OpenAndRead(path.c_str()), "loose");
    int32_t index;
    ASSERT_EQ(AF::MapPathToArchive(u"pack\\a.txt", &index, nullptr, 0), 0);
    EXPECT_EQ(AF::SlotAt(index)->useCount, 1);
    --AF::SlotAt(index)->useCount;
}

// An archive rewritten in place while the game runs can be short when a
// read seeks and whole again when it reads. Here every seek finds the file
// cut where the first member begins, whose bytes (same size, and in version
// 4 keyed by their own offset) would pass for the second's: a read whose
// seek lands short gives nothing, and the member reads whole once the file
// stays whole.
TEST_F(FileLayer, AReadWhoseSeekLandsShortGivesNoBytesRatherThanOthers) {
    const Bytes first(600, 'a');
    const Bytes second = Pattern(600, 2, true);
    const struct {
        int version;
        bool compress;
    } cases[] = {{6, false}, {6, true}, {4, false}, {4, true}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << (c.compress ? " packed" : " stored"));
        Packer::Options o = Version(c.version, c.compress);
        o.forceCompress = c.compress;
        Packer::Layout l;
        const std::vector<Packer::Entry> entries = {File("first.bin", first), File("second.bin", second)};
        ASSERT_TRUE(Packer::BuildLayout(entries, o, l, nullptr));
        Packer::KeyLayout(l, Packer::KeyFor(o));
        ASSERT_EQ(l.members.size(), 2u);
        ASSERT_EQ(l.members[1].compressed, c.compress);
        ASSERT_LT(l.members[0].fileOffset, l.members[1].fileOffset);
        const std::u16string folder = u"p" + Wide(std::to_string(n++));
        FakePlain::Put(u"C:\\WORK\\" + folder + u".dxa", l.bytes);
        const std::u16string path = folder + u"\\second.bin";

        EXPECT_EQ(OpenAndRead((folder + u"\\first.bin").c_str()), std::string(600, 'a'));
        FakePlain::CutAtSeek() = static_cast<int64_t>(l.members[0].fileOffset);
        std::string got;
        if (const FileHandle h = AF::OpenFile(path.c_str(), 0, 1, 0)) {
            char buf[600];
            const int64_t read = AF::ReadData(buf, 1, sizeof buf, h);
            got.assign(buf, static_cast<size_t>(read > 0 ? read : 0));
            AF::CloseFile(h);
        }
        EXPECT_EQ(got, "");
        FakePlain::CutAtSeek() = -1;
        EXPECT_EQ(OpenAndRead(path.c_str()), std::string(second.begin(), second.end()));
    }
}

// The real plain layer: the game's folder reached by a relative path and by
// an absolute one in other letter case is one archive file, held once.
TEST(FileLayerOnDisk, OneArchiveFileTakesOneSlotHoweverItsPathIsSpelled) {
    const auto dir = ScratchDir("spellings");
    WriteBytes(dir / "pack.dxa", Packer::BuildArchive({File("a.txt", Text("a")), File("b.txt", Text("b"))}, Version(6)));
    const FreshLayerIn layer(dir);
    ASSERT_TRUE(layer.Ready());

    const std::u16string absolute = Wide((dir / "PACK" / "b.txt").string());
    const FileHandle relative = AF::OpenFile(u"pack\\a.txt", 0, 1, 0);
    const FileHandle other = AF::OpenFile(absolute.c_str(), 0, 1, 0);
    ASSERT_NE(relative, 0u);
    ASSERT_NE(other, 0u);
    char a = 0, b = 0;
    EXPECT_EQ(AF::ReadData(&a, 1, 1, relative), 1);
    EXPECT_EQ(AF::ReadData(&b, 1, 1, other), 1);
    EXPECT_EQ(std::string({a, b}), "ab");
    EXPECT_EQ(AF::ArchiveCount(), 1);
    int32_t first = -1, second = -1;
    ASSERT_EQ(AF::MapPathToArchive(u"pack\\a.txt", &first, nullptr, 0), 0);
    ASSERT_EQ(AF::MapPathToArchive(absolute.c_str(), &second, nullptr, 0), 0);
    EXPECT_EQ(first, second);
    EXPECT_EQ(AF::SlotAt(first)->useCount, 4);
    AF::SlotAt(first)->useCount -= 2;
    AF::CloseFile(relative);
    AF::CloseFile(other);
    EXPECT_EQ(AF::SlotAt(first)->useCount, 0);
}

// A member is read from the file its archive's tables came from, whatever
// the archive's path names by now: a folder renamed, a second hard link
// reached after the first was replaced, or the same path after the archive
// was replaced all keep the old archive, tables and bytes, while its slot
// is held. Once idle archives are released, each path opens what it names.
TEST(FileLayerOnDisk, MembersComeFromTheArchiveFileTheSlotHolds) {
    namespace fs = std::filesystem;
    const Bytes before = Packer::BuildArchive({File("x.txt", Text("old bytes"))}, Version(6));
    const Bytes after = Packer::BuildArchive({File("x.txt", Text("NEW BYTES"))}, Version(6));
    // Written beside the archive and renamed over it, as build tools do.
    const auto replace = [&](const fs::path& archive) {
        WriteBytes(archive.string() + ".new", after);
        fs::rename(archive.string() + ".new", archive);
    };
    const struct {
        const char* name;
        std::function<void(const fs::path&)> setUp, change;
        const char16_t *first, *then;
        const char* afterRelease;
    } cases[] = {
        {"folder renamed", [&](const fs::path& d) { WriteBytes(d / "game1" / "pack.dxa", before); },
         [](const fs::path& d) { fs::rename(d / "game1", d / "game2"); }, u"game1\\pack\\x.txt",
         u"game2\\pack\\x.txt", "old bytes"},
        {"second link after the first is replaced",
         [&](const fs::path& d) {
             WriteBytes(d / "a" / "pack.dxa", before);
             fs::create_directories(d / "b");
             fs::create_hard_link(d / "a" / "pack.dxa", d / "b" / "pack.dxa");
         },
         [&](const fs::path& d) { replace(d / "a" / "pack.dxa"); }, u"a\\pack\\x.txt", u"b\\pack\\x.txt",
         "old bytes"},
        {"same path, archive replaced", [&](const fs::path& d) { WriteBytes(d / "pack.dxa", before); },
         [&](const fs::path& d) { replace(d / "pack.dxa"); }, u"pack\\x.txt", u"pack\\x.txt", "NEW BYTES"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = ScratchDir("replaced");
        c.setUp(dir);
        const FreshLayerIn layer(dir);
        ASSERT_TRUE(layer.Ready());
        EXPECT_EQ(OpenAndRead(c.first), "old bytes");
        c.change(dir);
        EXPECT_EQ(OpenAndRead(c.then), "old bytes");
        EXPECT_EQ(AF::ArchiveCount(), 1);
        AF::ReleaseIdleArchives();
        EXPECT_EQ(OpenAndRead(c.then), c.afterRelease);
    }
}

}  // namespace
