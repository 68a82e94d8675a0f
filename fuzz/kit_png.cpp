// Any bytes as a PNG file: the decoder either refuses them with a reason or
// hands back a picture whose pixel buffer matches its size.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/kit/KitInternal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kit::DecodedImage image;
    std::string why;
    if (kit::DecodePng(data, size, image, why)) {
        const size_t expected = static_cast<size_t>(image.width) * image.height * 4;
        if (image.width <= 0 || image.height <= 0 || image.bgra.size() != expected) std::abort();
    } else if (why.empty()) {
        std::abort();
    }
    return 0;
}
