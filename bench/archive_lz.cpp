// LZ decoding against memcpy and zlib's inflate of the same data, and
// member reads against plain reads of the same bytes.
//
// Corpora: the game's generated images and sounds (which hardly compress:
// the packer stores most of them, so these measure the literal path), a
// text corpus (this source tree), and raw pixel-like data that repeats.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Corpora.h"
#include "archive/Archive.h"
#include "archive/Lz.h"
#include "platform/system/CodePage.h"
#include "tools/packer/Packer.h"

namespace {
namespace fs = std::filesystem;
using BenchCorpora::Bytes;

// Builds all four corpora once, on the first call from any benchmark. The index order 0 images, 1
// sounds, 2 text, 3 pixels matches kCorpusNames. The images and sounds are each capped at 8 << 20
// = 8388608 bytes.
const Bytes& Corpus(int which) {
    static Bytes corpora[4];
    static bool made = false;
    if (!made) {
        made = true;
        const fs::path content = QUORIN_CONTENT_DIR;
        corpora[0] = BenchCorpora::Gather(content / "graphics", {".png"}, 8 << 20);
        corpora[1] = BenchCorpora::Gather(content / "Music", {".ogg", ".wav"}, 8 << 20);
        corpora[2] = BenchCorpora::SourceText();
        corpora[3] = BenchCorpora::SpritePixels();
    }
    return corpora[which];
}
const char* const kCorpusNames[] = {"images", "sounds", "text", "pixels"};

struct Packed {
    Bytes lz;
    Bytes deflated;
};
// Packs each corpus only the first time it is asked for, with the packer's LZ and with deflate at
// level 6. Every caller asks before its timed loop, so packing time stays out of the measurement.
const Packed& PackedCorpus(int which) {
    static Packed packed[4];
    static bool made[4] = {};
    if (!made[which]) {
        made[which] = true;
        const Bytes& raw = Corpus(which);
        packed[which].lz = Packer::CompressLz(raw.data(), raw.size());
        packed[which].deflated = BenchCorpora::Deflated(raw, 6);
    }
    return packed[which];
}

// This is the baseline. ClobberMemory keeps the compiler from treating the repeated copy as dead.
void Memcpy(benchmark::State& state) {
    const Bytes& raw = Corpus(static_cast<int>(state.range(0)));
    Bytes out(raw.size());
    for (auto _ : state) {
        std::memcpy(out.data(), raw.data(), raw.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // The throughput is iterations times the raw size; for example, 100 iterations over the 4 MiB
    // pixel corpus count as 400 MiB.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * raw.size()));
    state.SetLabel(kCorpusNames[state.range(0)]);
}

// DecompressLz takes no output size, so out must already be exactly as large as the raw corpus.
void Lz(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    const Bytes& raw = Corpus(which);
    const Packed& p = PackedCorpus(which);
    Bytes out(raw.size());
    for (auto _ : state) {
        DecompressLz(p.lz.data(), out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // This is checked once, after the loop, against what the last iteration wrote.
    if (out != raw) state.SkipWithError("LZ round trip differs");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * raw.size()));
    state.SetLabel(std::string(kCorpusNames[which]) + " ratio " +
                   std::to_string(static_cast<double>(p.lz.size()) / static_cast<double>(raw.size())));
}

void Inflate(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    const Bytes& raw = Corpus(which);
    const Packed& p = PackedCorpus(which);
    Bytes out(raw.size());
    for (auto _ : state) {
        // The size is reset on every pass because uncompress overwrites it with the number of
        // bytes it wrote.
        uLongf size = out.size();
        uncompress(out.data(), &size, p.deflated.data(), p.deflated.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * raw.size()));
    state.SetLabel(std::string(kCorpusNames[which]) + " ratio " +
                   std::to_string(static_cast<double>(p.deflated.size()) / static_cast<double>(raw.size())));
}

// Member reads against plain reads of the same bytes, from files on disk.
struct OnDisk {
    // On construction this writes to a temp folder two single-member archives, one holding the
    // text stored and one holding the pixels compressed, along with loose copies of the same
    // bytes.
    fs::path dir;
    std::u16string archive, loose;
    Archive a{};
    OnDisk() {
        dir = fs::temp_directory_path() / "quorin-bench-archive";
        fs::create_directories(dir);
        const Bytes& text = Corpus(2);
        std::vector<Packer::Entry> entries(2);
        entries[0].path = "stored.bin";
        entries[0].data = text;
        const Bytes& pixels = Corpus(3);
        entries[1].path = "compressed.bin";
        entries[1].data = pixels;
        Packer::Options o;
        o.version = 6;
        // A copy of the options with only compression turned off, so the two archives differ in
        // nothing else.
        Packer::Options stored = o;
        stored.compress = false;
        Bytes withStored = Packer::BuildArchive({entries[0]}, stored);
        Bytes withCompressed = Packer::BuildArchive({entries[1]}, o);
        std::ofstream(dir / "stored.dxa", std::ios::binary)
            .write(reinterpret_cast<const char*>(withStored.data()), static_cast<std::streamsize>(withStored.size()));
        std::ofstream(dir / "compressed.dxa", std::ios::binary)
            .write(reinterpret_cast<const char*>(withCompressed.data()),
                   static_cast<std::streamsize>(withCompressed.size()));
        std::ofstream(dir / "text.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(text.size()));
        std::ofstream(dir / "pixels.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    }
    std::u16string Path(const char* name) const { return Utf8ToUtf16((dir / name).string()); }
};
// Only one OnDisk exists. It is built on the first benchmark that needs the files.
OnDisk& Disk() {
    static OnDisk d;
    return d;
}

// The buffer is 8 MiB, which covers both loose files: the text is capped at 8 MiB and the pixels
// are 1024 × 1024 × 4 bytes.
void PlainRead(benchmark::State& state, const char* name) {
    const std::u16string path = Disk().Path(name);
    Bytes buf(8 << 20);
    size_t total = 0;
    for (auto _ : state) {
        const FileHandle h = PlainFiles::OpenFile(path.c_str(), 0, 1, 0);
        // The size is found by seeking to the end (whence 2), reading the position, then seeking
        // back to the start (whence 0).
        PlainFiles::SetPosition(h, 0, 2);
        const int64_t size = PlainFiles::GetPosition(h);
        PlainFiles::SetPosition(h, 0, 0);
        PlainFiles::ReadData(buf.data(), static_cast<uint64_t>(size), 1, h);
        PlainFiles::CloseFile(h);
        total += static_cast<size_t>(size);
    }
    state.SetBytesProcessed(static_cast<int64_t>(total));
}

// The archive is attached once, outside the loop, so only the member open, the read and the close
// are timed. Each read asks for the whole 8 MiB buffer, and the total counts only the bytes
// actually returned.
void MemberRead(benchmark::State& state, const char* archiveName, const char* member) {
    Archive a{};
    a.AttachFile(Disk().Path(archiveName).c_str(), nullptr);
    Bytes buf(8 << 20);
    size_t total = 0;
    for (auto _ : state) {
        MemberStream m{};
        // A non-zero result ends the run as an error instead of timing failed opens.
        if (m.Open(&a, member, 0) != 0) {
            state.SkipWithError("member missing");
            break;
        }
        total += static_cast<size_t>(m.ReadData(buf.data(), buf.size()));
        m.Close();
    }
    a.Release();
    state.SetBytesProcessed(static_cast<int64_t>(total));
}

void StoredMember(benchmark::State& s) { MemberRead(s, "stored.dxa", "stored.bin"); }
void PlainSameBytesAsStored(benchmark::State& s) { PlainRead(s, "text.bin"); }
void CompressedMember(benchmark::State& s) { MemberRead(s, "compressed.dxa", "compressed.bin"); }
void PlainSameBytesAsCompressed(benchmark::State& s) { PlainRead(s, "pixels.bin"); }

}  // namespace

// DenseRange(0, 3) runs each benchmark once per corpus index, and each row is labelled from
// kCorpusNames.
BENCHMARK(Memcpy)->DenseRange(0, 3);
BENCHMARK(Lz)->DenseRange(0, 3);
BENCHMARK(Inflate)->DenseRange(0, 3);
BENCHMARK(PlainSameBytesAsStored);
BENCHMARK(StoredMember);
BENCHMARK(PlainSameBytesAsCompressed);
BENCHMARK(CompressedMember);

namespace {
// Removing the key: the extra pass a stored member read makes over its
// bytes, beside a plain copy of the same bytes.
void ApplyKeyPass(benchmark::State& state) {
    Bytes buf(static_cast<size_t>(state.range(0)), 0x5A);
    ArchiveKey key;
    DeriveKey(nullptr, key);
    for (auto _ : state) {
        ApplyKey(buf.data(), static_cast<int64_t>(buf.size()), 7, key);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buf.size()));
}
}  // namespace
// The pass is measured at two sizes: 64 KiB (65536 bytes) and 8 MiB.
BENCHMARK(ApplyKeyPass)->Arg(64 << 10)->Arg(8 << 20);
