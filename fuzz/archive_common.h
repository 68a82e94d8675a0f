// What the archive fuzz targets do with an archive once it is attached:
// the lookups, searches and member reads the file layer and the kit make.
#pragma once

#include <cstring>

#include "archive/Archive.h"
#include "platform/system/CodePage.h"
#include "platform/system/Services.h"

namespace ArchiveFuzz {

inline void ReadMember(Archive& a, const void* name) {
    MemberStream m{};
    if (m.Open(&a, name, 0) != 0) return;
    uint8_t buf[4096];
    for (int i = 0; i < 64 && m.ReadData(buf, sizeof buf) > 0; ++i) {
    }
    m.SetPosition(-3, 2);
    m.ReadData(buf, 7);
    m.SetPosition(5, 0);
    m.ReadData(buf, 100);
    m.AtEnd();
    m.Close();
}

inline void Exercise(Archive& a) {
    a.ImageAddress();
    static const char* const paths[] = {"a.txt",  "SUB\\B.TXT", "\\a.txt", "sub\\..", "..",        ".", "\\",
                                        "x\\\\y", "sub/deep/c.txt", "sub\\", "img.png\\x", ""};
    for (const char* p : paths) {
        int32_t offset, size;
        a.LocateMember(CP_KIT_LITERAL, p, &offset, &size);
        LookupName n;
        a.MoveToDir(p, 1, &n);
        a.currentDir = a.dirTable;
        ReadMember(a, p);
    }
    // Every entry a search of the root and of its folders reports.
    for (const char16_t* pattern : {u"*", u"SUB\\*", u"*.TXT", u"SUB\\DEEP\\*"}) {
        uint8_t encoded[64];
        if (!ArchiveText::ConvertWhole(pattern, CP_UTF16LE, encoded, a.codePage, sizeof encoded)) continue;
        FileFindInfo info;
        const intptr_t handle = a.OpenSearch(encoded, &info);
        if (handle == -1) continue;
        auto* search = reinterpret_cast<ArchiveSearch*>(handle);
        for (int i = 0; i < 32; ++i) {
            uint8_t name[1536];
            if (ArchiveText::ConvertWhole(info.name, CP_UTF16LE, name, a.codePage, sizeof name)) ReadMember(a, name);
            if (search->Advance(&info) != 0) break;
            ++search->nextIndex;
        }
        FreeTagged(search);
    }
}

}  // namespace ArchiveFuzz
