#include "archive/ArchiveKey.h"
#include "archive/PlainLayer.h"

#include <cstring>

namespace {
inline uint32_t KeyWord(const ArchiveKey& key, int at) {
    uint32_t w;
    std::memcpy(&w, key.bytes + at, 4);
    return w;  // the host is little-endian (checked in ArchiveFormat.h)
}
}  // namespace

void ApplyKey(void* buffer, int64_t length, uint64_t position, const ArchiveKey& key) {
    if (length <= 0) return;
    auto* p = static_cast<uint8_t*>(buffer);
    uint64_t left = static_cast<uint64_t>(length);
    unsigned k = static_cast<unsigned>(position % 12);
    // Bring the key index round to 0 so the bulk can go in whole groups.
    if (left >= 12 && k != 0) {
        while (k < 12) {
            *p++ ^= key.bytes[k++];
            --left;
        }
        k = 0;
    }
    if (left >= 12) {
        const uint32_t w0 = KeyWord(key, 0), w1 = KeyWord(key, 4), w2 = KeyWord(key, 8);
        // Four groups at a time, as three 16-byte vectors holding the same
        // three words over and over.
        typedef uint32_t Vec __attribute__((vector_size(16)));
        const Vec k0 = {w0, w1, w2, w0}, k1 = {w1, w2, w0, w1}, k2 = {w2, w0, w1, w2};
        while (left >= 48) {
            Vec v0, v1, v2;
            std::memcpy(&v0, p, 16);
            std::memcpy(&v1, p + 16, 16);
            std::memcpy(&v2, p + 32, 16);
            v0 ^= k0;
            v1 ^= k1;
            v2 ^= k2;
            std::memcpy(p, &v0, 16);
            std::memcpy(p + 16, &v1, 16);
            std::memcpy(p + 32, &v2, 16);
            p += 48;
            left -= 48;
        }
        while (left >= 12) {
            uint32_t v[3];
            std::memcpy(v, p, 12);
            v[0] ^= w0;
            v[1] ^= w1;
            v[2] ^= w2;
            std::memcpy(p, v, 12);
            p += 12;
            left -= 12;
        }
    }
    while (left > 0) {
        *p++ ^= key.bytes[k];
        k = (k + 1 == 12) ? 0 : k + 1;
        --left;
    }
}

bool ReadAndApplyKey(void* buffer, int64_t length, FileHandle file, const ArchiveKey& key,
                     uint64_t position) {
    if (length == 0) return true;
    if (length < 0) return false;
    const int64_t got = ArchivePlain::Ops().readData(buffer, static_cast<uint64_t>(length), 1, file);
    // Any answer but "busy" ends the wait: a handle reporting an error must
    // not keep us here forever.
    while (ArchivePlain::Ops().isIdle(file) == 0) SleepMs(1);
    if (got != 1) return false;
    ApplyKey(buffer, length, position, key);
    return true;
}

void DeriveKey(const char* keyString, ArchiveKey& key) {
    using namespace ArchiveKeyValues;
    const size_t len = keyString ? std::strlen(keyString) : 0;
    for (int i = 0; i < 12; ++i) {
        const uint8_t b = len == 0 ? kFillByte : static_cast<uint8_t>(keyString[i % len]);
        const uint8_t m = static_cast<uint8_t>(b ^ kMask[i]);
        const int t = kTurn[i];
        key.bytes[i] = static_cast<uint8_t>((m << t) | (m >> (8 - t)));
    }
}
