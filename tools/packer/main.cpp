// quorin_pack: packs a folder into an archive the game's reader opens.
//   quorin_pack [--version N] [--codepage CP] [--store] [--alternative-key]
//               [--key STRING] FOLDER ARCHIVE
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/packer/Packer.h"

static int Usage() {
    std::fprintf(stderr,
                 "usage: quorin_pack [--version 0-6] [--codepage CP] [--store] "
                 "[--alternative-key] [--key STRING] FOLDER ARCHIVE\n");
    return 2;
}

int main(int argc, char** argv) {
    Packer::Options options;
    int i = 1;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--version" && hasValue) {
            options.version = std::atoi(argv[++i]);
        } else if (arg == "--codepage" && hasValue) {
            options.codePage = std::atoi(argv[++i]);
        } else if (arg == "--store") {
            options.compress = false;
        } else if (arg == "--alternative-key") {
            options.key = Packer::KeyChoice::Alternative;
        } else if (arg == "--key" && hasValue) {
            options.keyString = argv[++i];
        } else {
            return Usage();
        }
    }
    if (argc - i != 2) return Usage();
    std::string error;
    if (!Packer::PackFolder(argv[i], argv[i + 1], options, &error)) {
        std::fprintf(stderr, "quorin_pack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
