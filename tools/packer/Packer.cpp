/*
 * Packs entries into archives of versions 0 to 6. BuildLayout turns the entries into a tree of
 * Nodes, lists the folders breadth first, and stores each member's bytes (LZ-compressed when that
 * pays). It then writes the name records, the file table and the folder table into a header block,
 * and puts the fixed header, the data and the header block into one buffer, recording which
 * regions take the key and from which key position. KeyLayout applies the key to those regions
 * afterwards, and BuildArchive runs both steps. ReadFolder and PackFolder turn a folder on disk
 * into entries and write the finished archive through a temporary file.
 */
#include "tools/packer/Packer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "archive/ArchiveFormat.h"
#include "archive/Lz.h"
#include "platform/system/CodePage.h"
#include "platform/system/Services.h"

namespace Packer {
namespace {

// One folder or file of the tree; children stay in the order the entries gave them, and dirIndex
// is the folder's index in the breadth-first list.
struct Node {
    std::vector<uint8_t> name;   // in the archive's code page
    bool directory = false;
    const Entry* entry = nullptr;  // null for a folder made implicitly
    std::vector<std::unique_ptr<Node>> children;
    // Filled while laying out.
    uint64_t dirIndex = 0;
    uint64_t entryOffset = 0;
};

// Empty components are dropped: "sub//deep/c.txt" gives sub, deep, c.txt, and "/" gives nothing,
// so BuildLayout skips that entry.
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : path) {
        if (c == '/') {
            if (!cur.empty()) parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) parts.push_back(cur);
    return parts;
}

// With rawNames the bytes pass unchanged; otherwise the UTF-8 name is converted into code page cp,
// and a negative result counts as failure.
bool EncodeName(const std::string& name, const Options& o, int32_t cp, std::vector<uint8_t>& out,
                std::string* error) {
    if (o.rawNames) {
        out.assign(name.begin(), name.end());
        return true;
    }
    std::vector<uint8_t> buf(name.size() * 4 + 16);
    const int64_t n = ConvertString(name.c_str(), CP_UTF8, buf.data(), cp, buf.size());
    if (n < 0) {
        if (error) *error = "cannot convert the name " + name;
        return false;
    }
    out.assign(buf.begin(), buf.begin() + n);
    return true;
}

// Copies the value's bytes in host order; the caller must have sized v so that at plus sizeof
// value fits.
template <class T>
void Put(std::vector<uint8_t>& v, uint64_t at, T value) {
    std::memcpy(v.data() + at, &value, sizeof value);
}

}  // namespace

// An empty keyString passes null to DeriveKey rather than an empty string.
ArchiveKey KeyFor(const Options& options) {
    if (options.key == KeyChoice::Alternative) return ArchiveKeyValues::kAlternative;
    ArchiveKey key;
    DeriveKey(options.keyString.empty() ? nullptr : options.keyString.c_str(), key);
    return key;
}

bool BuildLayout(const std::vector<Entry>& entries, const Options& options, Layout& out,
                 std::string* error) {
    const uint32_t version = static_cast<uint32_t>(options.version);
    if (options.version < 0 || version > 6) {
        if (error) *error = "version must be 0 to 6";
        return false;
    }
    // Versions below 4 always use code page 932, whatever the options say.
    const int32_t cp = version < 4 ? 932 : options.codePage;
    const bool wide = version == 6;
    const uint64_t unit = static_cast<uint64_t>(UnitSize(cp));

    // The tree, in the order the entries were given.
    Node root;
    root.directory = true;
    // A child is reused only when it is a folder and the entry needs a folder there, so
    // "SUB/b.txt" and "SUB/x.txt" share one SUB. A file path given twice makes two file nodes. A
    // folder entry listed after its files takes over the implicit folder at 431.
    for (const Entry& e : entries) {
        const std::vector<std::string> parts = SplitPath(e.path);
        if (parts.empty()) continue;
        Node* dir = &root;
        for (size_t i = 0; i < parts.size(); ++i) {
            std::vector<uint8_t> name;
            if (!EncodeName(parts[i], options, cp, name, error)) return false;
            const bool last = i + 1 == parts.size();
            Node* found = nullptr;
            for (auto& c : dir->children)
                if (c->name == name && c->directory && (!last || e.directory)) found = c.get();
            if (!found) {
                auto node = std::make_unique<Node>();
                node->name = name;
                node->directory = !last || e.directory;
                if (last) node->entry = &e;
                found = node.get();
                dir->children.push_back(std::move(node));
            } else if (last) {
                found->entry = &e;
            }
            dir = found;
        }
    }

    // Directories breadth first: each one's entries lie together in the
    // file table, and its directory entry at dirIndex in the table.
    std::vector<Node*> dirs{&root};
    // Indexing rather than iterating, because dirs grows inside the loop; the root stays at index
    // 0.
    for (size_t d = 0; d < dirs.size(); ++d)
        for (auto& c : dirs[d]->children)
            if (c->directory) {
                c->dirIndex = dirs.size();
                dirs.push_back(c.get());
            }
    // Each folder's children are appended together, in dirs order, which the firstEntry count at
    // 509 relies on.
    std::vector<Node*> files;  // file-table order
    for (Node* d : dirs)
        for (auto& c : d->children) files.push_back(c.get());

    const uint64_t fixedSize = FixedHeaderSize(version);
    const uint64_t entrySize = FileEntrySize(version);
    const uint64_t dirEntrySize = DirEntrySize(version);

    // Member data right after the fixed header.
    std::vector<uint8_t> data;
    struct Stored {
        uint64_t offset, size, packed;
        bool compressed;
    };
    std::vector<Stored> stored(files.size());
    // Offsets count from the start of the data area; folders and implicit folders get size 0 at
    // the current offset.
    for (size_t i = 0; i < files.size(); ++i) {
        Node* n = files[i];
        stored[i] = {data.size(), 0, 0, false};
        if (n->directory || !n->entry) continue;
        const std::vector<uint8_t>& bytes = n->entry->data;
        stored[i].size = bytes.size();
        if (version >= 2 && (options.compress || options.forceCompress) && bytes.size() <= 0xFFFFFFFFu) {
            std::vector<uint8_t> block = CompressLz(bytes.data(), bytes.size());
            // The block must come in strictly under this: 1000 bytes at 10 percent gives a limit
            // of 900, and at 0 percent any saving at all.
            const uint64_t limit = bytes.size() - bytes.size() * static_cast<uint64_t>(options.minSavingPercent) / 100;
            if (block.size() < limit || options.forceCompress) {
                stored[i].compressed = true;
                stored[i].packed = block.size();
                data.insert(data.end(), block.begin(), block.end());
                continue;
            }
        }
        data.insert(data.end(), bytes.begin(), bytes.end());
    }

    // The header block: names, then files, then directories.
    std::vector<uint8_t> names;
    std::vector<uint64_t> nameOffsets(files.size());
    // Each record is a 2-byte word count, a 2-byte sum of the uppercased bytes, then the
    // uppercased name and the name as given, each padded to words*4. (length+4)/4 leaves at least
    // one zero byte: length 3 gives 1 word, length 4 gives 2.
    for (size_t i = 0; i < files.size(); ++i) {
        const std::vector<uint8_t>& name = files[i]->name;
        const uint64_t length = name.size();
        const uint64_t words = (length + 4) / 4;
        std::vector<uint8_t> upper(words * 4 + 4, 0);
        if (length) std::memcpy(upper.data(), name.data(), length);
        UpperAscii(upper.data(), cp);
        uint16_t parity = 0;
        for (uint64_t k = 0; k < length; ++k) parity = static_cast<uint16_t>(parity + upper[k]);
        nameOffsets[i] = names.size();
        const uint64_t at = names.size();
        names.resize(at + 4 + 8 * words, 0);
        Put<uint16_t>(names, at, static_cast<uint16_t>(words));
        Put<uint16_t>(names, at + 2, parity);
        if (length) {
            std::memcpy(names.data() + at + 4, upper.data(), length);
            std::memcpy(names.data() + at + 4 + 4 * words, name.data(), length);
        }
        (void)unit;
    }
    // All table offsets count from the start of the header block: names, then the file table, then
    // the folder table.
    const uint64_t fileTableOffset = names.size();
    const uint64_t dirTableOffset = fileTableOffset + files.size() * entrySize;
    const uint64_t headerSize = dirTableOffset + dirs.size() * dirEntrySize;
    std::vector<uint8_t> block(headerSize, 0);
    if (!names.empty()) std::memcpy(block.data(), names.data(), names.size());

    uint64_t firstEntry = 0;
    for (size_t d = 0; d < dirs.size(); ++d) {
        Node* dir = dirs[d];
        const uint64_t at = dirTableOffset + d * dirEntrySize;
        // The root's parent is all ones, truncated to 0xFFFFFFFF in the 32-bit layout; other
        // folders find their parent by scanning every folder's children and store the byte offset
        // of its folder entry.
        uint64_t parent = ~0ull;
        if (d != 0)
            for (Node* p : dirs)
                for (auto& c : p->children)
                    if (c.get() == dir) parent = p->dirIndex * dirEntrySize;
        if (wide) {
            Put<uint64_t>(block, at + 8, parent);
            Put<uint64_t>(block, at + 16, dir->children.size());
            Put<uint64_t>(block, at + 24, firstEntry * entrySize);
        } else {
            Put<uint32_t>(block, at + 4, static_cast<uint32_t>(parent));
            Put<uint32_t>(block, at + 8, static_cast<uint32_t>(dir->children.size()));
            Put<uint32_t>(block, at + 12, static_cast<uint32_t>(firstEntry * entrySize));
        }
        // Because files lists children folder by folder in dirs order, firstEntry*entrySize is
        // where this folder's first child sits in the file table.
        firstEntry += dir->children.size();
    }
    out = Layout{};
    for (size_t i = 0; i < files.size(); ++i) {
        Node* n = files[i];
        const uint64_t at = fileTableOffset + i * entrySize;
        const Entry* e = n->entry;
        // Implicit folders have no Entry, so they get only the folder attribute and zero times.
        const uint64_t attributes = (e ? e->attributes : 0) | (n->directory ? kAttrDirectory : 0);
        // A folder's data offset points at its own entry in the folder table.
        const uint64_t dataOffset = n->directory ? n->dirIndex * dirEntrySize : stored[i].offset;
        // All ones marks a member stored uncompressed; the 32-bit table holds this field only from
        // version 2.
        const uint64_t packed = stored[i].compressed ? stored[i].packed : ~0ull;
        const uint64_t times[3] = {e ? e->creationTime : 0, e ? e->lastAccessTime : 0,
                                   e ? e->lastWriteTime : 0};
        if (wide) {
            Put<uint64_t>(block, at, nameOffsets[i]);
            Put<uint64_t>(block, at + 8, attributes);
            for (int t = 0; t < 3; ++t) Put<uint64_t>(block, at + 16 + 8 * t, times[t]);
            Put<uint64_t>(block, at + 40, dataOffset);
            Put<uint64_t>(block, at + 48, stored[i].size);
            Put<uint64_t>(block, at + 56, packed);
        } else {
            Put<uint32_t>(block, at, static_cast<uint32_t>(nameOffsets[i]));
            Put<uint32_t>(block, at + 4, static_cast<uint32_t>(attributes));
            for (int t = 0; t < 3; ++t) Put<uint64_t>(block, at + 8 + 8 * t, times[t]);
            Put<uint32_t>(block, at + 32, static_cast<uint32_t>(dataOffset));
            Put<uint32_t>(block, at + 36, static_cast<uint32_t>(stored[i].size));
            if (version >= 2) Put<uint32_t>(block, at + 40, static_cast<uint32_t>(packed));
        }
        std::string name(n->name.begin(), n->name.end());
        out.members.push_back({name, fixedSize + stored[i].offset,
                               stored[i].compressed ? stored[i].packed : stored[i].size,
                               stored[i].size, stored[i].compressed, at, n->directory,
                               dataOffset});
    }

    // File order: fixed header, member data, then the header block at the end.
    const uint64_t dataStart = fixedSize;
    const uint64_t headerStart = dataStart + data.size();
    const uint64_t total = headerStart + headerSize;
    // Only the version 6 layout holds offsets beyond 32 bits.
    if (!wide && total > 0xFFFFFFFFu) {
        if (error) *error = "archive too large for the 32-bit layout";
        return false;
    }
    out.version = version;
    out.bytes.assign(total, 0);
    Put<uint16_t>(out.bytes, 0, kArchiveMagic);
    Put<uint16_t>(out.bytes, 2, static_cast<uint16_t>(version));
    Put<uint32_t>(out.bytes, 4, static_cast<uint32_t>(headerSize));
    if (wide) {
        Put<uint64_t>(out.bytes, 8, dataStart);
        Put<uint64_t>(out.bytes, 16, headerStart);
        Put<uint64_t>(out.bytes, 24, fileTableOffset);
        Put<uint64_t>(out.bytes, 32, dirTableOffset);
        Put<uint64_t>(out.bytes, 40, static_cast<uint64_t>(cp));
    } else {
        Put<uint32_t>(out.bytes, 8, static_cast<uint32_t>(dataStart));
        Put<uint32_t>(out.bytes, 12, static_cast<uint32_t>(headerStart));
        Put<uint32_t>(out.bytes, 16, static_cast<uint32_t>(fileTableOffset));
        Put<uint32_t>(out.bytes, 20, static_cast<uint32_t>(dirTableOffset));
        // The code page is written only from version 4; earlier readers assume 932.
        if (version >= 4) Put<uint32_t>(out.bytes, 24, static_cast<uint32_t>(cp));
    }
    if (!data.empty()) std::memcpy(out.bytes.data() + dataStart, data.data(), data.size());
    if (!block.empty()) std::memcpy(out.bytes.data() + headerStart, block.data(), block.size());
    out.headerStart = headerStart;
    out.headerSize = headerSize;
    out.dataStart = dataStart;
    out.fileTableOffset = fileTableOffset;
    out.dirTableOffset = dirTableOffset;

    // Key positions: one stream over the whole file up to version 4; from
    // version 5 the header block counts from 0 and each member from its
    // uncompressed size.
    if (version < 5) {
        out.regions.push_back({0, total, 0});
    } else {
        out.regions.push_back({0, fixedSize, 0});
        out.regions.push_back({headerStart, headerSize, 0});
        for (const MemberPlace& m : out.members)
            if (!m.directory && m.storedSize) out.regions.push_back({m.fileOffset, m.storedSize, m.dataSize});
    }
    return true;
}

// Takes the regions BuildLayout recorded; on the bytes of one layout it should run once per
// keying.
void KeyLayout(Layout& layout, const ArchiveKey& key) {
    for (const Region& r : layout.regions)
        ApplyKey(layout.bytes.data() + r.offset, static_cast<int64_t>(r.length), r.keyPosition, key);
}

std::vector<uint8_t> BuildArchive(const std::vector<Entry>& entries, const Options& options,
                                  std::string* error) {
    Layout layout;
    // Failure yields an empty vector, which PackFolder treats as the error.
    if (!BuildLayout(entries, options, layout, error)) return {};
    KeyLayout(layout, KeyFor(options));
    return std::move(layout.bytes);
}

// Sorting puts each folder before its contents, since a path sorts before any path it prefixes, so
// the tree is built in the folder's own order.
bool ReadFolder(const std::string& folder, std::vector<Entry>& out, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        if (error) *error = folder + " is not a folder";
        return false;
    }
    std::vector<fs::path> paths;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::end(it);
         it.increment(ec))
        paths.push_back(it->path());
    if (ec) {
        if (error) *error = "cannot list " + folder + ": " + ec.message();
        return false;
    }
    std::sort(paths.begin(), paths.end());
    for (const fs::path& p : paths) {
        Entry e;
        e.path = fs::relative(p, folder, ec).generic_string();
        struct stat st {};
        // All three times come from the modification time; if stat fails they stay 0.
        if (::stat(p.c_str(), &st) == 0) {
            e.lastWriteTime = e.creationTime = e.lastAccessTime = UnixTimeToFileTime(st.st_mtime);
        }
        // Folder entries carry no attributes of their own; BuildLayout adds the folder bit.
        if (fs::is_directory(p, ec)) {
            e.directory = true;
        } else {
            std::ifstream in(p, std::ios::binary);
            if (!in) {
                if (error) *error = "cannot read " + p.string();
                return false;
            }
            e.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            e.attributes = 0x20;  // "archive", as a freshly written file has
        }
        out.push_back(std::move(e));
    }
    return true;
}

bool PackFolder(const std::string& folder, const std::string& archivePath, const Options& options,
                std::string* error) {
    std::vector<Entry> entries;
    if (!ReadFolder(folder, entries, error)) return false;
    const std::vector<uint8_t> bytes = BuildArchive(entries, options, error);
    if (bytes.empty()) return false;
    // Writing to ".part" and renaming means archivePath never holds a half-written archive; a
    // failed write leaves the .part file behind.
    const std::string temp = archivePath + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            if (error) *error = "cannot write " + temp;
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, archivePath, ec);
    if (ec) {
        if (error) *error = "cannot write " + archivePath + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace Packer
