// The 12-byte key every archive byte is XOR-ed with, and the three key
// operations. The key values below are part of the archive format: every
// archive writer must use exactly these (tools/packer does, by including
// this header), or the reader will not recognise its archives.
#pragma once

#include <cstdint>

#include "platform/system/FileLayer.h"

struct ArchiveKey {
    uint8_t bytes[12];
};

namespace ArchiveKeyValues {
// The byte a missing key string is filled with before the transform.
inline constexpr uint8_t kFillByte = 0xA7;
// The per-position transform: byte i becomes rotl8(b ^ kMask[i], kTurn[i]).
inline constexpr uint8_t kMask[12] = {0x3D, 0x91, 0x5E, 0xC2, 0x17, 0x6B,
                                      0xA4, 0x08, 0xF3, 0x4E, 0xB9, 0x25};
inline constexpr uint8_t kTurn[12] = {1, 2, 3, 4, 5, 6, 7, 1, 2, 3, 4, 5};
// The second key tried when the derived one does not reveal the magic. It
// is used as it stands, never put through the transform.
inline constexpr ArchiveKey kAlternative = {
    {0x51, 0xE8, 0x0C, 0x9A, 0x73, 0x2F, 0xD6, 0x44, 0xBB, 0x19, 0x86, 0x6E}};
}  // namespace ArchiveKeyValues

// XORs `length` bytes with key byte (position + i) mod 12. A length of 0 or
// below does nothing. The position is taken unsigned, so the key index can
// never leave the key whatever the caller computed it from.
void ApplyKey(void* buffer, int64_t length, uint64_t position, const ArchiveKey& key);

// Reads `length` bytes at the file's current offset and removes the key at
// `position`. Returns true when all the bytes arrived; on a short read the
// buffer is left un-keyed and false is returned, so callers never mistake
// stale bytes for data. A length of 0 succeeds without touching the file.
// The key position is always the caller's: the offset a read was meant to
// start at, never wherever the handle happens to stand.
bool ReadAndApplyKey(void* buffer, int64_t length, FileHandle file, const ArchiveKey& key,
                     uint64_t position);

// Fills `key` from an optional key string (NUL-terminated bytes). A null or
// empty string both mean "no key string": the fill byte is used.
void DeriveKey(const char* keyString, ArchiveKey& key);
