// Eight threads opening, reading and closing members and plain files at
// once through the real plain layer (make test-tsan runs this under
// ThreadSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ArchiveTestSupport.h"
#include "archive/ArchiveFiles.h"

namespace {
using namespace ArchiveTest;
namespace AF = ArchiveFiles;

// Sixteen members of two sizes per index, plus one loose file beside the archive, are read whole
// by eight threads at once; failures are counted atomically so no thread needs to stop the others.
TEST(ArchiveThreads, OpensReadsAndClosesFromEightThreadsAtOnce) {
    const auto dir = ScratchDir("threads");
    std::vector<Packer::Entry> entries;
    for (int i = 0; i < 8; ++i) {
        entries.push_back(File("c" + std::to_string(i) + ".bin", Pattern(20000 + 100 * i, i, true)));
        entries.push_back(File("s" + std::to_string(i) + ".bin", Pattern(3000 + 10 * i, i, false)));
    }
    WriteBytes(dir / "pack.dxa", Packer::BuildArchive(entries, Version(6)));
    WriteBytes(dir / "loose.bin", Pattern(5000, 99, false));
    // The work directory is given in backslash form, the form the archive layer splits paths on.
    std::string work = dir.string();
    for (char& c : work)
        if (c == '/') c = '\\';
    AF::Testing::UseWorkDir(Wide(work).c_str());
    // Forgetting the last archive and restarting makes the layer find pack.dxa from a fresh state
    // in this directory.
    AF::Testing::ForgetLastArchive();
    AF::ShutDown();
    AF::StartUp();

    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 40; ++round) {
                // Each thread starts at a different member and moves one along per round, so
                // threads keep meeting on the same members.
                const Packer::Entry& e = entries[static_cast<size_t>((t + round) % entries.size())];
                const std::u16string member = u"pack\\" + Wide(e.path);
                const std::u16string loose = Wide(work) + u"\\loose.bin";
                for (const std::u16string* path : {&member, &loose}) {
                    const FileHandle h = AF::OpenFile(path->c_str(), 0, 1, 0);
                    if (!h) {
                        ++failures;
                        continue;
                    }
                    AF::SetPosition(h, 0, 2);
                    Bytes got(static_cast<size_t>(AF::GetPosition(h)));
                    AF::SetPosition(h, 0, 0);
                    if (AF::ReadData(got.data(), got.size(), 1, h) != 1) ++failures;
                    // Only archive members are compared with known bytes; the loose file only has
                    // to read whole.
                    if (path == &member && got != e.data) ++failures;
                    // After a read of the whole file the handle is expected not to report end of
                    // file and to report itself idle.
                    if (AF::AtEnd(h) != 0 || AF::IsIdle(h) != 1) ++failures;
                    AF::CloseFile(h);
                }
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
    // All the threads shared the one opened archive.
    EXPECT_EQ(AF::ArchiveCount(), 1);
    // Shutting down and clearing the work directory leaves the layer as later tests expect it.
    AF::ShutDown();
    AF::Testing::ForgetLastArchive();
    AF::Testing::UseWorkDir(nullptr);
}

}  // namespace
