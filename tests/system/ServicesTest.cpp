// Tagged memory, the log file, the lock, the working directory and dates.
#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"
#include "platform/system/CodePage.h"
#include "platform/system/Services.h"

namespace {

// Reads a whole file as raw bytes; a file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(TaggedMemory, ZeroGivesABlockAndAbsurdSizesGiveNull) {
    // The live count is taken first, so allocations left by other tests do not disturb the check
    // that two more are live and later none.
    int64_t live = LiveTaggedAllocations();
    void* zero = AllocateTagged(0, __FILE__, __LINE__);
    EXPECT_NE(zero, nullptr);
    void* some = AllocateTagged(100, __FILE__, __LINE__);
    ASSERT_NE(some, nullptr);
    FillBytes(some, 0xAB, 100);
    EXPECT_EQ(static_cast<uint8_t*>(some)[99], 0xAB);
    EXPECT_EQ(LiveTaggedAllocations(), live + 2);
    // Each of these sizes must return null instead of a block; a null result adds nothing to the
    // live count.
    for (uint64_t absurd : {UINT64_MAX, uint64_t{1} << 62, uint64_t{1} << 48}) {
        SCOPED_TRACE(absurd);
        EXPECT_EQ(AllocateTagged(absurd, __FILE__, __LINE__), nullptr);
    }
    FreeTagged(zero);
    FreeTagged(some);
    // Freeing null must leave the live count unchanged.
    FreeTagged(nullptr);
    EXPECT_EQ(LiveTaggedAllocations(), live);
}

TEST(BlockCopies, CopyWideBoundedRefusesRatherThanCuts) {
    char16_t dst[8];
    // The size is in bytes: "abc" plus its terminator is 4 units, or 8 bytes.
    EXPECT_TRUE(CopyWideBounded(dst, u"abc", 8)); // 3 units and the terminator
    EXPECT_EQ(std::u16string(dst), u"abc");
    // "abcd" needs 10 bytes. The copy is refused and dst is left as an empty string rather than a
    // cut one.
    EXPECT_FALSE(CopyWideBounded(dst, u"abcd", 8));
    EXPECT_EQ(dst[0], 0);
    EXPECT_FALSE(CopyWideBounded(dst, u"abc", 7)); // an odd byte is no unit
    // One byte cannot hold even the terminator; two bytes can, and a null source is copied as an
    // empty string.
    EXPECT_FALSE(CopyWideBounded(dst, u"", 1));
    EXPECT_TRUE(CopyWideBounded(dst, u"", 2));
    EXPECT_TRUE(CopyWideBounded(dst, nullptr, 2));
    EXPECT_EQ(dst[0], 0);

    char a[6] = "hello";
    char b[6] = {};
    CopyBytes(b, a, 6);
    EXPECT_STREQ(b, "hello");
    // Null pointers with a zero count must not be touched.
    CopyBytes(nullptr, nullptr, 0);
    FillBytes(nullptr, 0, 0);
}

class LogTest : public TempDirTest {
  protected:
    // The threadsafe style starts each EXPECT_EXIT child as a fresh run of the test binary, so the
    // log has not yet been truncated there.
    void SetUp() override {
        TempDirTest::SetUp();
        // The log is truncated once per process, so each case runs in a
        // fresh one.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_F(LogTest, TruncatesOnceAndAppendsUtf8) {
    // The leftover line must vanish at the first write, and the UTF-16 text must arrive as UTF-8
    // bytes. After CloseLog a new write appends rather than truncating again.
    EXPECT_EXIT(
        {
            std::ofstream("Log.txt") << "left over from the last run\n";
            WriteLog(u"\u540c\u6642\u306b\u958b\u3051\u308b\n");
            WriteLogUtf8("second\n");
            CloseLog();
            WriteLogUtf8("after close\n");
            CloseLog();
            bool ok = ReadFile("Log.txt") ==
                      "\xe5\x90\x8c\xe6\x99\x82\xe3\x81\xab\xe9\x96\x8b\xe3\x81\x91\xe3\x82\x8b\n"
                      "second\nafter close\n";
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Eight threads write 100 lines each, 800 in all. Any line split or run into another would fail
// the prefix check or change the line count.
TEST_F(LogTest, ConcurrentLinesStayWhole) {
    EXPECT_EXIT(
        {
            std::vector<std::thread> threads;
            for (int t = 0; t < 8; ++t)
                threads.emplace_back([t] {
                    for (int i = 0; i < 100; ++i)
                        WriteLogUtf8(
                            ("thread " + std::to_string(t) + " line " + std::to_string(i) + "\n")
                                .c_str());
                });
            for (std::thread& th : threads)
                th.join();
            CloseLog();
            std::istringstream lines(ReadFile("Log.txt"));
            std::string line;
            int count = 0;
            bool ok = true;
            while (std::getline(lines, line)) {
                ++count;
                ok =
                    ok && line.rfind("thread ", 0) == 0 && line.find(" line ") != std::string::npos;
            }
            std::exit(ok && count == 800 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(LogTest, UnwritableFolderFallsBackWithoutFailing) {
    // The process stands in a folder that was removed, so the log file cannot be created. The
    // writes must still return, and the child's stderr must show "to nowhere". Exit code 2 marks a
    // failed setup, not a failed log.
    EXPECT_EXIT(
        {
            // A folder removed under our feet cannot hold a new file.
            if (mkdir("gone", 0700) != 0 || chdir("gone") != 0 ||
                rmdir((root + "/gone").c_str()) != 0)
                std::exit(2);
            WriteLogUtf8("to nowhere\n");
            WriteLog(u"still fine\n");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "to nowhere");
}

TEST(TaggedLockTest, RecordsItsHolderAndExcludes) {
    // Enter records the file, line and thread of the holder, and Leave clears the file name.
    TaggedLock lock;
    TaggedLock::Initialize(lock);
    TaggedLock::Enter(lock, "here.cpp", 42);
    EXPECT_STREQ(lock.holderFile, "here.cpp");
    EXPECT_EQ(lock.holderLine, 42);
    EXPECT_EQ(lock.holder, std::this_thread::get_id());
    TaggedLock::Leave(lock);
    EXPECT_EQ(lock.holderFile, nullptr);

    int64_t counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // Four threads add 10000 each under the lock, so any lost update leaves the total
            // below 40000.
            for (int i = 0; i < 10000; ++i) {
                TaggedLock::Enter(lock, __FILE__, __LINE__);
                ++counter;
                TaggedLock::Leave(lock);
            }
        });
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(counter, 40000);
    TaggedLock::Delete(lock);
}

TEST(Sleeping, ZeroYieldsAndShortSleepsReturn) {
    SleepMs(0);
    SleepMs(1);
    // A negative time must return like a zero one rather than block.
    SleepMs(-5);
    SUCCEED();
}

class WorkDirTest : public TempDirTest {};

TEST_F(WorkDirTest, IsShownWithBackslashesAndCutAtCharacterBoundaries) {
    // U+1F600 takes two UTF-16 units.
    ASSERT_EQ(mkdir("\xf0\x9f\x98\x80", 0700), 0);
    ASSERT_EQ(chdir("\xf0\x9f\x98\x80"), 0);
    // The expected path ends with the two-unit character, and every '/' becomes a backslash.
    std::u16string full = Utf8ToUtf16(root) + u"\\\U0001F600";
    for (char16_t& c : full)
        if (c == u'/') c = u'\\';

    char16_t buffer[4096];
    ASSERT_EQ(GetProcessWorkDir(buffer, sizeof buffer), 0);
    EXPECT_EQ(std::u16string(buffer), full);

    // Room for everything but the last unit: the pair goes whole.
    uint64_t bytes = (full.size() - 1 + 1) * 2;
    // The byte count leaves room for all but the last unit plus a terminator. Keeping one half of
    // the pair would be invalid, so both of its units are dropped.
    ASSERT_EQ(GetProcessWorkDir(buffer, bytes), 0);
    EXPECT_EQ(std::u16string(buffer), full.substr(0, full.size() - 2));
    // 8 bytes hold 4 units, so 3 characters and the terminator fit.
    ASSERT_EQ(GetProcessWorkDir(buffer, 8), 0);
    EXPECT_EQ(std::u16string(buffer), full.substr(0, 3));
    // One byte cannot hold a terminator, so the call fails, as it does for a null buffer.
    EXPECT_EQ(GetProcessWorkDir(buffer, 1), -1);
    EXPECT_EQ(GetProcessWorkDir(nullptr, 100), -1);
}

TEST_F(WorkDirTest, SetTakesTheWideFormInAnyCase) {
    MakeDir("Game/Data");
    // The folder is "Game/Data" on disk but is asked for as "GAME\data" in backslash form.
    std::u16string wide = Utf8ToUtf16(root) + u"\\GAME\\data";
    for (char16_t& c : wide)
        if (c == u'/') c = u'\\';
    EXPECT_EQ(SetProcessWorkDir(wide.c_str()), 0);
    char* cwd = getcwd(nullptr, 0);
    EXPECT_EQ(std::string(cwd), root + "/Game/Data");
    free(cwd);
    // A relative path with ".." climbs from Game/Data back to the root.
    EXPECT_EQ(SetProcessWorkDir(u"..\\.."), 0);
    cwd = getcwd(nullptr, 0);
    EXPECT_EQ(std::string(cwd), root);
    free(cwd);
    EXPECT_EQ(SetProcessWorkDir(u"no\\such\\folder"), -1);
    EXPECT_EQ(SetProcessWorkDir(nullptr), -1);
}

class DateTest : public ::testing::Test {
  protected:
    // The TZ setting is saved here and restored in TearDown, so zones set by UseZone do not leak
    // into other tests.
    void SetUp() override {
        const char* tz = getenv("TZ");
        savedTz = tz ? tz : "";
        hadTz = tz != nullptr;
    }
    void TearDown() override {
        if (hadTz)
            setenv("TZ", savedTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    void UseZone(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }
    std::string savedTz;
    bool hadTz = false;
};

// File times count 100 ns ticks from the start of 1601. 116444736000000000 is the tick count at
// the Unix epoch, and adding 9999999 ticks falls just short of a second, which is dropped. JST-9
// puts the zone 9 hours ahead, so 12:34:56 becomes 21:34:56. EST5 is 5 hours behind, so midnight
// at the epoch becomes 19:00 on the day before.
TEST_F(DateTest, FileTimesBecomeLocalDates) {
    struct Case {
        const char* zone;
        uint64_t fileTime;
        FileDate expected;
    } cases[] = {
        {"UTC", 0, {1601, 1, 1, 0, 0, 0}},
        {"UTC", 116444736000000000ull, {1970, 1, 1, 0, 0, 0}},
        {"UTC", 116444736000000000ull + 9999999, {1970, 1, 1, 0, 0, 0}}, // ticks round down
        {"UTC", 133536836960000000ull, {2024, 2, 29, 12, 34, 56}},
        {"JST-9", 133536836960000000ull, {2024, 2, 29, 21, 34, 56}},
        {"EST5", 116444736000000000ull, {1969, 12, 31, 19, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.fileTime));
        UseZone(c.zone);
        FileDate d = FileTimeToDate(c.fileTime);
        EXPECT_EQ(d.year, c.expected.year);
        EXPECT_EQ(d.month, c.expected.month);
        EXPECT_EQ(d.day, c.expected.day);
        EXPECT_EQ(d.hour, c.expected.hour);
        EXPECT_EQ(d.minute, c.expected.minute);
        EXPECT_EQ(d.second, c.expected.second);
    }
}

TEST_F(DateTest, UnixSecondsAndFileTimesConvertBothWays) {
    // Conversion is seconds × 10^7 plus the epoch offset: 1709210096 × 10^7 + 116444736000000000 =
    // 133536836960000000.
    EXPECT_EQ(UnixTimeToFileTime(0), 116444736000000000ull);
    EXPECT_EQ(UnixTimeToFileTime(1709210096), 133536836960000000ull);
    // -11644473600 seconds is exactly the 1601 origin, so it gives 0. One second earlier would be
    // negative and is held at 0.
    EXPECT_EQ(UnixTimeToFileTime(-11644473600LL), 0u);
    EXPECT_EQ(UnixTimeToFileTime(-11644473601LL), 0u); // before 1601: the earliest
    // A product too large for 64 bits saturates at UINT64_MAX.
    EXPECT_EQ(UnixTimeToFileTime(INT64_MAX), UINT64_MAX);
    UseZone("UTC");
    FileDate d = FileTimeToDate(UnixTimeToFileTime(1709210096));
    EXPECT_EQ(d.year, 2024);
    EXPECT_EQ(d.second, 56);
    // The largest tick count must still give a plain date far in the future.
    FileDate far = FileTimeToDate(UINT64_MAX); // still a date, never a crash
    EXPECT_GT(far.year, 30000);
}

} // namespace
