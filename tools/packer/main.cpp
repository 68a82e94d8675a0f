// quorin_pack: packs a folder into an archive the game's reader opens.
//   quorin_pack [--version N] [--codepage CP] [--store] [--alternative-key]
//               [--key STRING] [--min-saving PERCENT] [--update] FOLDER ARCHIVE
// --update leaves an archive alone when it is newer than everything in the
// folder (the folder itself included, so a removed file still repacks).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "tools/packer/Packer.h"

static int Usage() {
    std::fprintf(stderr,
                 "usage: quorin_pack [--version 0-6] [--codepage CP] [--store] "
                 "[--alternative-key] [--key STRING] [--min-saving PERCENT] [--update] FOLDER ARCHIVE\n");
    return 2;
}

static bool UpToDate(const std::string& folder, const std::string& archive) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto built = fs::last_write_time(archive, ec);
    if (ec) return false;
    if (fs::last_write_time(folder, ec) >= built || ec) return false;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::end(it); it.increment(ec))
        if (fs::last_write_time(it->path(), ec) >= built || ec) return false;
    return !ec;
}

int main(int argc, char** argv) {
    Packer::Options options;
    bool update = false;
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
        } else if (arg == "--min-saving" && hasValue) {
            options.minSavingPercent = std::atoi(argv[++i]);
        } else if (arg == "--update") {
            update = true;
        } else if (arg == "--key" && hasValue) {
            options.keyString = argv[++i];
        } else {
            return Usage();
        }
    }
    if (argc - i != 2) return Usage();
    if (update && UpToDate(argv[i], argv[i + 1])) return 0;
    std::string error;
    if (!Packer::PackFolder(argv[i], argv[i + 1], options, &error)) {
        std::fprintf(stderr, "quorin_pack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
