// Shared fixtures of the archive tests: archives built with the writer, in
// memory or in a scratch folder, and a few conveniences.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/Archive.h"
#include "archive/ArchiveFiles.h"
#include "platform/system/CodePage.h"
#include "tools/packer/Packer.h"

namespace ArchiveTest {

using Bytes = std::vector<uint8_t>;

inline Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Deterministic bytes that compress well (repeats) or hardly at all.
inline Bytes Pattern(size_t n, uint32_t seed, bool compressible) {
    Bytes b(n);
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        b[i] = compressible ? static_cast<uint8_t>("quorin shoots "[(i / 3 + (x >> 28)) % 14])
                            : static_cast<uint8_t>(x >> 16);
    }
    return b;
}

inline Packer::Entry File(const std::string& path, Bytes data) {
    Packer::Entry e;
    e.path = path;
    e.data = std::move(data);
    return e;
}
inline Packer::Entry Dir(const std::string& path) {
    Packer::Entry e;
    e.path = path;
    e.directory = true;
    return e;
}

inline Packer::Options Version(int v, bool compress = true) {
    Packer::Options o;
    o.version = v;
    o.compress = compress;
    return o;
}

// A folder under the build tree, emptied for each test that asks.
inline std::filesystem::path ScratchDir(const std::string& name) {
    auto p = std::filesystem::path(QUORIN_BINARY_DIR) / "test-scratch" / "archive" / name;
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

inline void WriteBytes(const std::filesystem::path& p, const Bytes& b) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

inline std::u16string Wide(const std::string& utf8) { return Utf8ToUtf16(utf8); }

// The process's work directory moved to dir for the length of a test, and
// put back after it. Moved() says whether the move took.
class WorkDirAt {
   public:
    explicit WorkDirAt(const std::filesystem::path& dir) {
        GetProcessWorkDir(old_, sizeof old_);
        moved_ = SetProcessWorkDir(Wide(dir.string()).c_str()) == 0;
    }
    ~WorkDirAt() { SetProcessWorkDir(old_); }
    WorkDirAt(const WorkDirAt&) = delete;
    WorkDirAt& operator=(const WorkDirAt&) = delete;
    bool Moved() const { return moved_; }

   private:
    char16_t old_[1536];
    bool moved_;
};

// The file layer started afresh in dir, with the extension "dxa" and no
// archive remembered from before; shut down and forgotten again after.
class FreshLayerIn : public WorkDirAt {
   public:
    explicit FreshLayerIn(const std::filesystem::path& dir) : WorkDirAt(dir) {
        ArchiveFiles::Testing::ForgetLastArchive();
        ArchiveFiles::UseExtension(u"dxa");
        ArchiveFiles::ShutDown();
        started_ = ArchiveFiles::StartUp() == 0;
    }
    ~FreshLayerIn() {
        ArchiveFiles::ShutDown();
        ArchiveFiles::Testing::ForgetLastArchive();
    }
    bool Ready() const { return Moved() && started_; }

   private:
    bool started_;
};

// Opens a member and reads it whole; nullopt-like empty + false on failure.
inline bool ReadMember(Archive& a, const std::string& path, Bytes& out) {
    MemberStream s{};
    if (s.Open(&a, path.c_str(), 0) != 0) return false;
    out.clear();
    uint8_t buf[777];  // an odd size, so reads straddle the key's 12-byte groups
    for (;;) {
        const int32_t n = s.ReadData(buf, sizeof buf);
        if (n <= 0) break;
        out.insert(out.end(), buf, buf + n);
    }
    s.Close();
    return true;
}

// An archive held in memory for the length of a test.
struct Opened {
    Bytes image;
    Archive a{};
    Opened(const std::vector<Packer::Entry>& entries, Packer::Options o = Version(6)) {
        image = Packer::BuildArchive(entries, o);
        EXPECT_EQ(a.AttachImage(image.data(), static_cast<int32_t>(image.size()), 0, 0, nullptr, nullptr), 0);
    }
    ~Opened() { a.Release(); }
    // The member's contents, or "(none)" when the lookup finds nothing.
    std::string Lookup(const std::string& path) {
        const uint8_t* e = a.narrowLayout ? a.LookUpEntry32(path.c_str()) : a.LookUpEntry64(path.c_str());
        if (!e) return "(none)";
        const ArchiveEntryInfo info = a.ReadEntry(e);
        const uint8_t* p = a.image + a.DataStart() + info.dataOffset;
        return std::string(p, p + info.dataSize);
    }
};

}  // namespace ArchiveTest
