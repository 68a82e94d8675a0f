// An in-memory stand-in for the plain file layer: files by path (a to z and
// separators folded, as the real layer resolves them), a record of every
// open asked for, and no limit on handles.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "archive/ArchiveFiles.h"
#include "archive/PlainLayer.h"

namespace FakePlain {

using Bytes = std::vector<uint8_t>;

inline std::map<std::u16string, std::shared_ptr<Bytes>>& Files() {
    static std::map<std::u16string, std::shared_ptr<Bytes>> files;
    return files;
}
inline std::vector<std::u16string>& Opened() {
    static std::vector<std::u16string> opened;
    return opened;
}
inline int& Live() {
    static int live = 0;
    return live;
}
// While 0 or more, every seek finds the file cut to that many bytes and
// clamps to them, as the real layer does while an archive is rewritten in
// place; reads find it whole again. -1: no cut.
inline int64_t& CutAtSeek() {
    static int64_t cut = -1;
    return cut;
}

inline std::u16string Key(const char16_t* p) {
    std::u16string k;
    for (; *p; ++p) {
        char16_t c = *p == u'/' ? u'\\' : *p;
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
        k += c;
    }
    return k;
}

inline void Put(const std::u16string& path, Bytes bytes) {
    Files()[Key(path.c_str())] = std::make_shared<Bytes>(std::move(bytes));
}

struct Handle {
    std::shared_ptr<Bytes> bytes;
    int64_t pos = 0;
    bool atEnd = false;
};
inline Handle* H(FileHandle h) { return reinterpret_cast<Handle*>(h); }

inline FileHandle Open(const char16_t* path, int, int, int) {
    Opened().push_back(path);
    auto it = Files().find(Key(path));
    if (it == Files().end()) return 0;
    ++Live();
    return reinterpret_cast<FileHandle>(new Handle{it->second});
}
inline int Close(FileHandle h) {
    --Live();
    delete H(h);
    return 0;
}
inline int64_t GetPosition(FileHandle h) { return H(h)->pos; }
inline int SetPosition(FileHandle h, int64_t offset, int origin) {
    Handle* f = H(h);
    const int64_t whole = static_cast<int64_t>(f->bytes->size());
    const int64_t size = CutAtSeek() >= 0 ? std::min(whole, CutAtSeek()) : whole;
    int64_t base;
    switch (origin) {
        case 0: base = 0; break;
        case 1: base = f->pos; break;
        case 2: base = size; break;
        default: return -1;
    }
    const int64_t p = base + offset;
    f->pos = p < 0 ? 0 : p > size ? size : p;
    f->atEnd = false;
    return 0;
}
inline int64_t ReadData(void* buffer, uint64_t size, uint64_t count, FileHandle h) {
    Handle* f = H(h);
    if (size == 0) return 0;
    const uint64_t left = f->bytes->size() - static_cast<uint64_t>(f->pos);
    const uint64_t whole = std::min<uint64_t>(count, left / size);
    if (whole == 0) {
        f->atEnd = true;
        return 0;
    }
    std::memcpy(buffer, f->bytes->data() + f->pos, whole * size);
    f->pos += static_cast<int64_t>(whole * size);
    return static_cast<int64_t>(whole);
}
inline int AtEnd(FileHandle h) { return H(h)->atEnd ? -1 : 0; }
inline int IsIdle(FileHandle) { return 1; }
inline int SetWorkDir(const char16_t*) { return 0; }
inline int GetWorkDir(char16_t* b) { return b[0] = 0, 0; }
inline int GetWorkDirBounded(char16_t* b, uint64_t) { return b[0] = 0, 0; }
inline intptr_t BeginSearch(const char16_t*, FileFindInfo*) { return -1; }
inline int ContinueSearch(intptr_t, FileFindInfo*) { return -1; }
inline int EndSearch(intptr_t) { return 0; }

inline const FileOperationTable& Table() {
    static const FileOperationTable t = {Open,       Close,      GetPosition,       SetPosition, ReadData,
                                         AtEnd,      IsIdle,     SetWorkDir,        GetWorkDir,  GetWorkDirBounded,
                                         BeginSearch, ContinueSearch, EndSearch};
    return t;
}

inline void Reset() {
    Files().clear();
    Opened().clear();
    CutAtSeek() = -1;
}

}  // namespace FakePlain

// The file layer started afresh over the stand-in, with C:\Work as the work
// directory and "dxa" as the extension; everything is put back afterwards.
class FakeFileLayerTest : public testing::Test {
   protected:
    void SetUp() override {
        FakePlain::Reset();
        ArchivePlain::Use(&FakePlain::Table());
        ArchiveFiles::Testing::UseWorkDir(u"C:\\Work");
        ArchiveFiles::Testing::ForgetLastArchive();
        ArchiveFiles::UseExtension(u"dxa");
        ArchiveFiles::ShutDown();
        ASSERT_EQ(ArchiveFiles::StartUp(), 0);
    }
    void TearDown() override {
        ArchiveFiles::ShutDown();
        ArchiveFiles::Testing::ForgetLastArchive();
        ArchiveFiles::Testing::UseWorkDir(nullptr);
        ArchivePlain::Use(nullptr);
        FakePlain::Reset();
    }
};
