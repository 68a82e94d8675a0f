// The plain file layer: whole-element reads, the end flag, clamped seeks,
// and what it refuses to open.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/system/CodePage.h"
#include "platform/system/FileLayer.h"

namespace {

// Converts UTF-8 to the UTF-16 strings the file layer takes. It is used to feed a working
// directory that was read back into SetWorkDir.
std::u16string U(const std::string& s) {
    return Utf8ToUtf16(s);
}

class PlainFilesTest : public TempDirTest {};

// One call on an open handle and everything it must leave behind.
struct Step {
    // Kind picks which call a step makes. The fields a and b are reused under each kind, so one
    // table can mix reads and seeks.
    enum Kind { Read, Seek } kind;
    int64_t a; // Read: element size; Seek: offset
    int64_t b; // Read: element count; Seek: origin
    int64_t result;
    // In the table, 0 means the end flag is clear and -1 means a read came up empty and set it.
    int atEnd;          // AtEnd after the call
    int64_t position;   // GetPosition after the call
    // The buffer starts as all '#', so any '#' in the expected text is a byte the read never
    // wrote.
    const char* buffer; // Read: the first 12 bytes of the buffer after it, or nullptr
};

struct ContractCase {
    const char* name;
    std::vector<Step> steps;
};

// ten.bin holds 10 bytes. In the first case a read of 3 elements of 4 bytes asks for 12, but only
// 2 whole elements (8 bytes) fit. It returns 2, leaves bytes 8 and 9 uncopied and keeps the flag
// clear; only the next read, which gets 0 elements, sets it. Origins are 0 for the start, 1 for
// the current position and 2 for the end, as the seek case shows: -3 from the end gives 7, then +2
// from there gives 9. INT64_MAX and INT64_MIN must clamp to 10 and 0 rather than overflow.
const ContractCase kContract[] = {
    {"a short read takes whole elements and the next one sets the flag",
     {{Step::Read, 4, 3, 2, 0, 8, "01234567####"}, {Step::Read, 4, 3, 0, -1, 8, "01234567####"}}},
    {"a read that ends exactly at the end leaves the flag clear",
     {{Step::Read, 5, 2, 2, 0, 10, "0123456789##"}, {Step::Read, 1, 1, 0, -1, 10, nullptr}}},
    {"less than one element left reads nothing even though bytes remain",
     {{Step::Seek, 7, 0, 0, 0, 7, nullptr}, {Step::Read, 4, 1, 0, -1, 7, "############"}}},
    {"an element larger than the file reads nothing",
     {{Step::Read, 11, 1, 0, -1, 0, "############"}}},
    {"a zero element size or count reads nothing and keeps the flag",
     {{Step::Read, 0, 5, 0, 0, 0, "############"},
      {Step::Read, 3, 0, 0, 0, 0, nullptr},
      {Step::Seek, 0, 2, 0, 0, 10, nullptr},
      {Step::Read, 1, 1, 0, -1, 10, nullptr},
      {Step::Read, 0, 1, 0, -1, 10, nullptr},
      {Step::Read, 1, 0, 0, -1, 10, nullptr}}},
    {"seeks are clamped to the file and clear the flag",
     {{Step::Read, 20, 1, 0, -1, 0, nullptr},
      {Step::Seek, -5, 0, 0, 0, 0, nullptr},
      {Step::Seek, 100, 0, 0, 0, 10, nullptr},
      {Step::Seek, -3, 2, 0, 0, 7, nullptr},
      {Step::Seek, 2, 1, 0, 0, 9, nullptr},
      {Step::Seek, 5, 2, 0, 0, 10, nullptr},
      {Step::Seek, -100, 1, 0, 0, 0, nullptr},
      {Step::Seek, INT64_MAX, 1, 0, 0, 10, nullptr},
      {Step::Seek, INT64_MIN, 2, 0, 0, 0, nullptr}}},
    {"an unknown origin is refused and changes nothing",
     {{Step::Seek, 3, 0, 0, 0, 3, nullptr},
      {Step::Read, 8, 1, 0, -1, 3, nullptr},
      {Step::Seek, 5, 7, -1, -1, 3, nullptr},
      {Step::Seek, 5, -1, -1, -1, 3, nullptr}}},
    {"reads continue from the position",
     {{Step::Seek, 2, 0, 0, 0, 2, nullptr},
      {Step::Read, 3, 2, 2, 0, 8, "234567######"},
      {Step::Read, 1, 5, 2, 0, 10, "894567######"}}},
};

// Each case reopens the file, so position and flag start at 0. It also refills the buffer, so a
// '#' left over always means an unwritten byte for that case.
TEST_F(PlainFilesTest, FollowsTheReadAndSeekContract) {
    Put("ten.bin", "0123456789");
    for (const ContractCase& c : kContract) {
        SCOPED_TRACE(c.name);
        FileHandle h = PlainFiles::OpenFile(u"ten.bin", 0, 1, 0);
        ASSERT_NE(h, 0u);
        char buffer[32];
        std::memset(buffer, '#', sizeof buffer);
        int index = 0;
        for (const Step& s : c.steps) {
            SCOPED_TRACE(index++);
            // Reads take unsigned sizes and seeks take an int origin, so the signed table fields
            // are cast for each kind.
            int64_t result = s.kind == Step::Read
                                 ? PlainFiles::ReadData(buffer, static_cast<uint64_t>(s.a),
                                                        static_cast<uint64_t>(s.b), h)
                                 : PlainFiles::SetPosition(h, s.a, static_cast<int>(s.b));
            EXPECT_EQ(result, s.result);
            EXPECT_EQ(PlainFiles::AtEnd(h), s.atEnd);
            EXPECT_EQ(PlainFiles::GetPosition(h), s.position);
            // A step with no expected buffer skips the byte check and is judged only by its
            // result, flag and position.
            if (s.buffer) {
                EXPECT_EQ(std::string(buffer, 12), s.buffer);
            }
        }
        EXPECT_EQ(PlainFiles::CloseFile(h), 0);
    }
}

// This is the whole-file pattern used through whatever table is installed, with a path in
// backslash form. Seek to the end to learn the size, seek back to the start, then read the file as
// one element. Ending exactly at the end leaves atEnd at 0, as in the contract table.
TEST_F(PlainFilesTest, WholeFilePatternThroughTheTableInForce) {
    // The length is passed explicitly so the string keeps all 14 bytes, embedded control bytes
    // included.
    Put("graphics/img.png", std::string("\x89PNG\r\n\x1a\n-body-", 14));
    const FileOperationTable& ops = FileOperations();
    FileHandle h = ops.openFile(u"graphics\\img.png", 0, 1, 0);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(ops.setPosition(h, 0, 2), 0);
    int64_t size = ops.getPosition(h);
    ASSERT_EQ(size, 14);
    EXPECT_EQ(ops.setPosition(h, 0, 0), 0);
    std::vector<char> data(static_cast<size_t>(size));
    EXPECT_EQ(ops.readData(data.data(), static_cast<uint64_t>(size), 1, h), 1);
    EXPECT_EQ(std::string(data.begin(), data.end()), std::string("\x89PNG\r\n\x1a\n-body-", 14));
    EXPECT_EQ(ops.isIdle(h), 1);
    EXPECT_EQ(ops.atEnd(h), 0);
    EXPECT_EQ(ops.closeFile(h), 0);
}

TEST_F(PlainFilesTest, InstalledTableIsTheOneInForceUntilReplaced) {
    // The custom table starts as a copy of the plain one and changes only isIdle, so a result of 7
    // can only come from it.
    FileOperationTable custom = PlainFileOperations();
    custom.isIdle = [](FileHandle) { return 7; };
    InstallFileOperations(custom);
    EXPECT_EQ(FileOperations().isIdle(1), 7);
    // Reinstalling the plain table keeps the custom isIdle from reaching later tests that go
    // through FileOperations().
    InstallFileOperations(PlainFileOperations());
    EXPECT_EQ(FileOperations().isIdle(1), 1);
}

TEST_F(PlainFilesTest, RefusesWhatIsNotAnExistingRegularFile) {
    Put("real.txt", "x");
    MakeDir("folder");
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    // A high surrogate not followed by a low one cannot be converted, so the path must be refused
    // before any lookup.
    const char16_t loneSurrogate[] = {u'r', 0xD800, u'.', u't', 0};
    struct Case {
        const char* why;
        const char16_t* path;
    } cases[] = {
        {"missing", u"nothing.txt"},
        {"a folder", u"folder"},
        {"a FIFO, which must not block the open", u"pipe"},
        {"a device", u"/dev/null"},
        {"bad UTF-16", loneSurrogate},
        {"empty", u""},
        {"null", nullptr},
        {"a file used as a folder", u"real.txt\\x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Every refusal comes back as handle 0, the value the other tests treat as failure.
        EXPECT_EQ(PlainFiles::OpenFile(c.path, 0, 1, 0), 0u);
    }
    // The open still succeeds when the cache and async options are asked for, and the handle
    // reports itself idle at once.
    FileHandle h = PlainFiles::OpenFile(u"real.txt", 1, 1, 1); // cache and async asked
    ASSERT_NE(h, 0u);
    EXPECT_EQ(PlainFiles::IsIdle(h), 1);
    PlainFiles::CloseFile(h);
}

TEST_F(PlainFilesTest, NullHandleIsAnErrorEverywhere) {
    char b[4];
    // Handle 0 is what a failed open returns. Each call must answer it with -1 rather than use it.
    EXPECT_EQ(PlainFiles::CloseFile(0), -1);
    EXPECT_EQ(PlainFiles::GetPosition(0), -1);
    EXPECT_EQ(PlainFiles::SetPosition(0, 0, 0), -1);
    EXPECT_EQ(PlainFiles::ReadData(b, 1, 1, 0), -1);
    EXPECT_EQ(PlainFiles::AtEnd(0), -1);
    EXPECT_EQ(PlainFiles::IsIdle(0), -1);
}

// A duplicate of an open handle is placed as a seek from the start would
// place it and keeps a position of its own; it reads the file the original
// holds, the same bytes after the path is replaced and after it is gone.
TEST_F(PlainFilesTest, ADuplicateReadsTheHeldFileWhateverItsPathNamesNow) {
    // Reads up to 16 one-byte elements from wherever the handle stands; an error result gives an
    // empty string.
    auto readAll = [](FileHandle h) {
        char b[16] = {};
        const int64_t n = PlainFiles::ReadData(b, 1, sizeof b, h);
        return std::string(b, static_cast<size_t>(n > 0 ? n : 0));
    };
    Put("a.bin", "first");
    FileHandle held = PlainFiles::OpenFile(u"a.bin", 0, 1, 0);
    ASSERT_NE(held, 0u);
    char two[2];
    // Moving the original to 2 first shows that a duplicate does not inherit its position.
    ASSERT_EQ(PlainFiles::ReadData(two, 1, 2, held), 2);
    // The requested position is clamped into 0..5 like a seek from the start: 99 becomes 5 and
    // reads nothing, and -3 becomes 0.
    const struct {
        int64_t position;
        int64_t placed;
        const char* rest;
    } cases[] = {
        {0, 0, "first"},
        {1, 1, "irst"},
        {99, 5, ""},
        {-3, 0, "first"},
    };
    for (const auto& c : cases) {
        FileHandle again = PlainFiles::Duplicate(held, c.position);
        ASSERT_NE(again, 0u);
        EXPECT_EQ(PlainFiles::GetPosition(again), c.placed);
        EXPECT_EQ(readAll(again), c.rest);
        PlainFiles::CloseFile(again);
    }
    // The original is still at 2 after all the duplicates were read and closed, so each handle
    // keeps its own position.
    EXPECT_EQ(readAll(held), "rst");

    Put("b.bin", "second");
    // The path now names a new file holding "second". A duplicate placed at 3 still yields "st"
    // from "first", not "ond".
    ASSERT_EQ(rename("b.bin", "a.bin"), 0);
    FileHandle replaced = PlainFiles::Duplicate(held, 3);
    EXPECT_EQ(readAll(replaced), "st");
    PlainFiles::CloseFile(replaced);
    // Even with the name gone, a duplicate of the held handle still reads the full "first".
    ASSERT_EQ(unlink("a.bin"), 0);
    FileHandle gone = PlainFiles::Duplicate(held, 0);
    EXPECT_EQ(readAll(gone), "first");
    PlainFiles::CloseFile(gone);
    PlainFiles::CloseFile(held);
    EXPECT_EQ(PlainFiles::Duplicate(0, 0), 0u);
}

// After a read hits the end and sets the flag, the file is rewritten to 6 bytes. The next read
// from position 3 must see the new size and return "def", not stop at the old 3-byte length.
TEST_F(PlainFilesTest, SizeIsReadAgainWhenTheFileGrows) {
    Put("grow.bin", "abc");
    FileHandle h = PlainFiles::OpenFile(u"grow.bin", 0, 1, 0);
    ASSERT_NE(h, 0u);
    char b[8] = {};
    EXPECT_EQ(PlainFiles::ReadData(b, 1, 8, h), 3);
    EXPECT_EQ(PlainFiles::ReadData(b, 1, 8, h), 0);
    EXPECT_EQ(PlainFiles::AtEnd(h), -1);
    Put("grow.bin", "abcdef");
    EXPECT_EQ(PlainFiles::ReadData(b, 1, 8, h), 3);
    EXPECT_EQ(std::string(b, 3), "def");
    PlainFiles::CloseFile(h);
}

// More than 2^31 bytes in one call: one read() cannot move that much. The
// file is a hole in memory-backed storage and the buffer one small block
// mapped over and over, so the test costs little memory and time.
TEST_F(PlainFilesTest, ReadsMoreThanTwoGigabytesInOneCall) {
    // The extra 4096 + 3 bytes keep the size off any block or page multiple, so the last piece is
    // a partial one.
    const uint64_t size = (uint64_t{1} << 31) + 4096 + 3;
    // The memory-backed folder is used when present, otherwise the temporary root; the process id
    // keeps concurrent runs apart.
    const std::string path =
        std::string(std::filesystem::exists("/dev/shm") ? "/dev/shm" : root.c_str()) +
        "/quorin-big-" + std::to_string(getpid()) + ".bin";
    int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // ftruncate makes the file a hole of the full size. Only the final byte is written, so the
    // test can tell it arrived.
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0);
    ASSERT_EQ(pwrite(fd, "Z", 1, static_cast<off_t>(size - 1)), 1);
    close(fd);

    const uint64_t block = uint64_t{64} << 20;
    // With 64 MiB blocks, 2^31 bytes fill 32 blocks and the 4099 left over need a 33rd, so blocks
    // is 33.
    const uint64_t blocks = (size + block - 1) / block;
    int mem = memfd_create("quorin-read-buffer", MFD_CLOEXEC);
    ASSERT_GE(mem, 0);
    ASSERT_EQ(ftruncate(mem, static_cast<off_t>(block)), 0);
    // The whole range is first reserved without access or backing. Each 64 MiB slot is then
    // replaced by a shared mapping of the same memfd block.
    uint8_t* buffer = static_cast<uint8_t*>(mmap(
        nullptr, blocks * block, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0));
    ASSERT_NE(buffer, MAP_FAILED);
    // All 33 slots alias one block, so a later write at a given offset overwrites an earlier one.
    // The 'Z' at offset (size - 1) mod 64 MiB = 4098 survives only if the last chunk was written
    // last.
    for (uint64_t i = 0; i < blocks; ++i)
        ASSERT_NE(mmap(buffer + i * block, block, PROT_READ | PROT_WRITE,
                       MAP_SHARED | MAP_FIXED | MAP_POPULATE, mem, 0),
                  MAP_FAILED);

    std::u16string wide = Utf8ToUtf16(path);
    FileHandle h = PlainFiles::OpenFile(wide.c_str(), 0, 1, 0);
    EXPECT_NE(h, 0u);
    if (h) {
        EXPECT_EQ(PlainFiles::ReadData(buffer, size, 1, h), 1);
        EXPECT_EQ(buffer[size - 1], 'Z'); // the last byte arrived, after everything else
        EXPECT_EQ(PlainFiles::GetPosition(h), static_cast<int64_t>(size));
        // The read ended exactly at the end of the file, so the flag stays clear.
        EXPECT_EQ(PlainFiles::AtEnd(h), 0);
        PlainFiles::CloseFile(h);
    }
    // The mapping, the memfd and the big file are released even if the read checks failed.
    munmap(buffer, blocks * block);
    close(mem);
    unlink(path.c_str());
}

TEST_F(PlainFilesTest, WorkDirSlotsUseTheWideFormWithBackslashes) {
    MakeDir("Content/Sub");
    // The folder exists as "Content/Sub", so the lower- and upper-case request must be resolved
    // per component.
    EXPECT_EQ(PlainFiles::SetWorkDir(u"content\\SUB"), 0);
    char16_t buffer[1024];
    // The bound is in bytes: sizeof buffer is 2048, room for 1024 UTF-16 units.
    EXPECT_EQ(PlainFiles::GetWorkDirBounded(buffer, sizeof buffer), 0);
    // The reported path uses the spelling on disk, not the requested case, with each '/' turned
    // into a backslash.
    std::string expected = root + "/Content/Sub";
    for (char& c : expected)
        if (c == '/') c = '\\';
    EXPECT_EQ(Utf16ToUtf8(buffer), expected);
    EXPECT_EQ(PlainFiles::GetWorkDir(buffer), 0);
    EXPECT_EQ(Utf16ToUtf8(buffer), expected);
    EXPECT_EQ(PlainFiles::SetWorkDir(u"missing"), -1);
    // Feeding the reported backslash form back in must be accepted as a path to the same folder.
    EXPECT_EQ(PlainFiles::SetWorkDir(U(expected).c_str()), 0);
}

} // namespace
