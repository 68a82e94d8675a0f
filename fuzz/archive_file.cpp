// Archive files from outside: attached in stream mode and loaded whole.
#include <unistd.h>

#include <cstdint>
#include <string>

#include "fuzz/ScratchDir.h"
#include "fuzz/archive_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/quorin-fuzz-archive-" + std::to_string(getpid()) + ".dxa";
    static const std::u16string wide = Utf8ToUtf16(path);
    PutFile(path.c_str(), data, size);
    Archive a{};
    if (a.AttachFile(wide.c_str(), nullptr) == 0) {
        ArchiveFuzz::Exercise(a);
        a.Release();
    }
    // Half the inputs leave the load outstanding, for the first use of the
    // image to complete.
    if (a.LoadWholeFile(wide.c_str(), nullptr, static_cast<int>(size & 1)) == 0) {
        ArchiveFuzz::Exercise(a);
        a.Release();
    }
    return 0;
}
