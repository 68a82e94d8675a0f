// Archives in memory from outside: attached in each mode, looked into and
// read; an image decoded in place must come back byte for byte.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz/archive_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 24)) return 0;
    const int mode = size ? data[size - 1] % 3 : 0;  // in place, private copy, kept encoded
    std::vector<uint8_t> image(data, data + size);
    Archive a{};
    a.Reset();
    if (a.AttachImage(size ? image.data() : nullptr, static_cast<int32_t>(size), mode == 1, mode == 2, nullptr,
                      nullptr) == 0) {
        ArchiveFuzz::Exercise(a);
        a.Release();
    }
    if (!std::equal(image.begin(), image.end(), data)) __builtin_trap();
    return 0;
}
