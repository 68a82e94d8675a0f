// Walking an archive's directories and finding entries by path.
#include <cstring>
#include <vector>

#include "archive/Archive.h"

namespace ArchiveText {
CharAt DecodeSafe(const void* s, int32_t cp, uint64_t bound) {
    if (bound == 0) return {0, -1};
    CharAt c = DecodeCharAt(s, cp);
    if (c.code == 0) return c;
    if (c.length <= 0 || static_cast<uint64_t>(c.length) > bound) return {c.code, -1};
    // A character whose later units are all zero has swallowed the
    // terminator (a lead byte right before the NUL, say).
    const int unit = UnitSize(cp);
    const auto* b = static_cast<const uint8_t*>(s);
    for (int at = unit; at + unit <= c.length; at += unit) {
        bool zero = true;
        for (int i = 0; i < unit; ++i) zero = zero && b[at + i] == 0;
        if (zero) return {c.code, -1};
    }
    return c;
}

bool ConvertWhole(const void* src, int32_t srcCp, void* dst, int32_t dstCp, uint64_t dstBytes) {
    // Convert into a little more room than asked: if the result then fits
    // the real bound with its terminator, nothing was cut.
    const uint64_t unit = static_cast<uint64_t>(UnitSize(dstCp));
    std::vector<uint8_t> scratch(dstBytes + 8);
    const int64_t written = ConvertString(src, srcCp, scratch.data(), dstCp, scratch.size());
    if (written < 0 || static_cast<uint64_t>(written) + unit > dstBytes) return false;
    std::memcpy(dst, scratch.data(), static_cast<size_t>(written) + unit);
    return true;
}
}  // namespace ArchiveText

using ArchiveText::DecodeSafe;
using ArchiveText::IsSeparator;

int Archive::MakeLookupName(LookupName& out, const void* component, uint64_t* outLength) const {
    const auto* s = static_cast<const uint8_t*>(component);
    uint64_t length = 0;
    uint16_t sum = 0;
    out.wordCount = 0;  // a failed name matches nothing
    out.parity = 0;
    for (;;) {
        const CharAt c = DecodeSafe(s + length, codePage);
        if (c.code == 0 || IsSeparator(c.code)) break;
        if (c.length < 0) return -1;
        // The name and at least one NUL must fit the 1024-byte field: a
        // longer component fails the lookup instead of being cut.
        if (length + static_cast<uint64_t>(c.length) > sizeof out.name - 1) return -1;
        if (c.code >= 'a' && c.code <= 'z') {
            const int n = EncodeCharInto(c.code - 32, codePage, out.name + length, sizeof out.name - length);
            if (n != c.length) return -1;
        } else {
            std::memcpy(out.name + length, s + length, static_cast<size_t>(c.length));
        }
        for (int i = 0; i < c.length; ++i) sum = static_cast<uint16_t>(sum + out.name[length + i]);
        length += static_cast<uint64_t>(c.length);
    }
    const uint64_t fill = 4 - length % 4;
    std::memset(out.name + length, 0, fill);
    out.wordCount = static_cast<uint16_t>((length + 4) / 4);
    out.parity = sum;
    if (outLength) *outLength = length;
    return 0;
}

bool Archive::NameMatches(const uint8_t* nameEntry, const LookupName& name) const {
    return name.wordCount != 0 && Load<uint16_t>(nameEntry) == name.wordCount &&
           Load<uint16_t>(nameEntry + 2) == name.parity &&
           std::memcmp(nameEntry + 4, name.name, 4u * name.wordCount) == 0;
}

int Archive::EnterSubdir(const LookupName& name) {
    CompleteLoad();
    const ArchiveDirInfo dir = ReadDir(currentDir);
    const int32_t count = EntryCount(dir);
    for (int32_t i = 0; i < count; ++i) {
        const ArchiveEntryInfo e = ReadEntry(EntryAt(dir, i));
        if (!e.IsDirectory()) continue;
        const uint8_t* nameEntry = NameEntryAt(e.nameOffset);
        if (!nameEntry || !NameMatches(nameEntry, name)) continue;
        uint8_t* sub = DirAt(e.dataOffset);
        if (!sub) return -1;  // a link out of the block leads nowhere
        currentDir = sub;
        return 0;
    }
    return -1;
}

// Whether the separator `d` at `at` is the path's last character.
bool Archive::TrailingSeparator(const uint8_t* at, const CharAt& d) const {
    return IsSeparator(d.code) && DecodeSafe(at + d.length, codePage).code == 0;
}

int Archive::MoveToDir(const void* path, int restore, LookupName* out) {
    return MoveToDirImpl(path, restore, out, nullptr);
}

int Archive::MoveToDirImpl(const void* path, int restore, LookupName* out, bool* failedAtLast) {
    CompleteLoad();
    if (failedAtLast) *failedAtLast = false;
    uint8_t* const start = currentDir;
    if (CompareStrings(path, codePage, ".") == 0) return 0;
    if (CompareStrings(path, codePage, "\\") == 0 || CompareStrings(path, codePage, "/") == 0) {
        currentDir = dirTable;
        return 0;
    }
    if (CompareStrings(path, codePage, "..") == 0) {
        const ArchiveDirInfo dir = ReadDir(currentDir);
        if (dir.isRoot) return -1;
        uint8_t* parent = DirAt(dir.parentOffset);
        if (!parent) return -1;
        currentDir = parent;
        return 0;
    }
    LookupName name;
    if (FindChar(path, codePage, '\\') < 0 && FindChar(path, codePage, '/') < 0) {
        if (MakeLookupName(name, path, nullptr) != 0) {
            if (out) *out = name;
            return -1;
        }
        const int result = EnterSubdir(name);
        if (out) *out = name;
        if (result != 0 && failedAtLast) *failedAtLast = true;
        return result;
    }
    const auto* s = static_cast<const uint8_t*>(path);
    uint64_t at = 0;
    for (;;) {
        uint64_t length;
        if (MakeLookupName(name, s + at, &length) != 0) break;
        const CharAt d = DecodeSafe(s + at + length, codePage);
        if (d.length < 0) break;
        if (length == 0 && IsSeparator(d.code)) {
            currentDir = dirTable;  // a leading separator, or two in a row
        } else if (EnterSubdir(name) != 0) {
            // The last component, with or without a trailing separator.
            if (failedAtLast) *failedAtLast = d.code == 0 || TrailingSeparator(s + at + length, d);
            break;
        }
        if (d.code == 0 || TrailingSeparator(s + at + length, d)) {
            if (out) *out = name;
            return 0;
        }
        at += length + static_cast<uint64_t>(d.length);
    }
    if (restore) currentDir = start;
    if (out) *out = name;
    return -1;
}

const uint8_t* Archive::FindFile(const LookupName& name) const {
    const ArchiveDirInfo dir = ReadDir(currentDir);
    const int32_t count = EntryCount(dir);
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* entry = EntryAt(dir, i);
        const ArchiveEntryInfo e = ReadEntry(entry);
        if (e.IsDirectory()) continue;
        const uint8_t* nameEntry = NameEntryAt(e.nameOffset);
        if (nameEntry && NameMatches(nameEntry, name)) return entry;
    }
    return nullptr;
}

const uint8_t* Archive::LookUpEntry(const void* path) {
    CompleteLoad();
    uint8_t* const saved = currentDir;
    const uint8_t* result = nullptr;
    LookupName name;
    if (FindChar(path, codePage, '\\') < 0 && FindChar(path, codePage, '/') < 0) {
        if (MakeLookupName(name, path, nullptr) == 0) result = FindFile(name);
    } else {
        // Only a failure on the very last component, with or without a
        // trailing separator, can name a file: a file met on the way
        // (IMG.PNG\X.PNG) is no folder, so nothing is found.
        bool last = false;
        if (MoveToDirImpl(path, 0, &name, &last) != 0 && last) result = FindFile(name);
    }
    currentDir = saved;
    return result;
}

const uint8_t* Archive::LookUpEntry32(const void* path) {
    return narrowLayout ? LookUpEntry(path) : nullptr;
}

const uint8_t* Archive::LookUpEntry64(const void* path) {
    return narrowLayout ? nullptr : LookUpEntry(path);
}

int Archive::LocateMember(int32_t nameCodePage, const void* name, int32_t* offset, int32_t* size) {
    uint8_t converted[4096];
    if (nameCodePage != codePage) {
        // A cut name could find another member whose name is the prefix.
        if (!ArchiveText::ConvertWhole(name, nameCodePage, converted, codePage, sizeof converted))
            return -1;
        name = converted;
    }
    CompleteLoad();
    const uint8_t* entry = narrowLayout ? LookUpEntry32(name) : LookUpEntry64(name);
    if (!entry) return -1;
    const ArchiveEntryInfo e = ReadEntry(entry);
    uint64_t start;
    if (!AddU64(DataStart(), e.dataOffset, start) || start > INT32_MAX || e.dataSize > INT32_MAX)
        return -1;
    // Callers of an image read the bytes at the offset found, so they must
    // lie in the image.
    if (inMemory && !ExtentFits(start, e.StoredSize(), imageSize)) return -1;
    if (offset) *offset = static_cast<int32_t>(start);
    if (size) *size = static_cast<int32_t>(e.dataSize);
    return 0;
}
