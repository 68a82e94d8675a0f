// quorin_fuzz_seeds DIR: writes small archives of every version and a few LZ
// blocks, the seed corpora of the archive fuzz targets.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/packer/Packer.h"

namespace {
void Write(const std::filesystem::path& p, const std::vector<uint8_t>& b) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                             static_cast<std::streamsize>(b.size()));
}
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quorin_fuzz_seeds DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::string text;
    for (int i = 0; i < 40; ++i) text += "the heroine shoots, the boss answers " + std::to_string(i % 7) + "\n";
    std::vector<Packer::Entry> entries(5);
    entries[0].path = "a.txt";
    entries[0].data = Bytes("alpha");
    entries[1].path = "SUB/b.txt";
    entries[1].data = Bytes(text);
    entries[2].path = "sub/deep/c.txt";
    entries[2].data = Bytes("gamma gamma gamma gamma");
    entries[3].path = "img.png";
    entries[3].data = Bytes(text.substr(0, 300));
    entries[4].path = "empty";
    for (int version = 0; version <= 6; ++version) {
        for (bool compress : {false, true}) {
            Packer::Options o;
            o.version = version;
            o.compress = compress;
            o.forceCompress = compress && version >= 5;
            // Appended piece by piece: GCC 12 at -O3 takes a literal put in
            // front of a temporary string for an overlapping copy and
            // refuses to build it.
            std::string name = "v";
            name += std::to_string(version);
            name += compress ? 'c' : 's';
            name += ".dxa";
            Write(dir / "archive" / name, Packer::BuildArchive(entries, o));
        }
    }
    const std::string lz[] = {"", "a", text, std::string(9000, 'z'), "abcabcabcabcabcabcabc"};
    for (size_t i = 0; i < std::size(lz); ++i)
        Write(dir / "lz" / (std::string("block") + std::to_string(i) + ".lz"),
              Packer::CompressLz(reinterpret_cast<const uint8_t*>(lz[i].data()), lz[i].size()));
    return 0;
}
