// Packing: the archive writer's LZ compressor against zlib's deflate of the
// same bytes, at deflate's fastest level and at its default.
//
// The packer runs over every image and sound at each content build, and
// most of those bytes are noise to it (PNG and Ogg data is already
// packed), so noise has to go by quickly; text and pixels have to shrink
// as well as ever. Each row's label gives the packed size over the
// original; the LZ rows also give it over deflate's default level, packed
// in the same run.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "Corpora.h"
#include "archive/Lz.h"
#include "tools/packer/Packer.h"

namespace {
using BenchCorpora::Bytes;
using BenchCorpora::Deflated;

const char* const kCorpusNames[] = {"text", "pixels", "noise"};

const Bytes& Corpus(int which) {
    static Bytes corpora[3];
    static bool made = false;
    if (!made) {
        made = true;
        corpora[0] = BenchCorpora::SourceText();
        corpora[1] = BenchCorpora::SpritePixels();
        corpora[2] = BenchCorpora::Noise(8 << 20);
    }
    return corpora[which];
}

std::string Ratio(double packed, double raw) { return std::to_string(packed / raw); }

void Pack(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    const Bytes& raw = Corpus(which);
    Bytes block;
    for (auto _ : state) {
        block = Packer::CompressLz(raw.data(), raw.size());
        benchmark::DoNotOptimize(block.data());
    }
    Bytes out(raw.size());
    const LzDecodeResult r = DecodeLzBounded(block.data(), block.size(), out.data(), out.size());
    if (!r.ok || out != raw) state.SkipWithError("LZ round trip differs");
    const double deflated = static_cast<double>(Deflated(raw, Z_DEFAULT_COMPRESSION).size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * raw.size()));
    state.SetLabel(std::string(kCorpusNames[which]) + " ratio " +
                   Ratio(static_cast<double>(block.size()), static_cast<double>(raw.size())) +
                   ", over deflate " + Ratio(static_cast<double>(block.size()), deflated));
}

void Deflate(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    const int level = static_cast<int>(state.range(1));
    const Bytes& raw = Corpus(which);
    Bytes packed;
    for (auto _ : state) {
        packed = Deflated(raw, level);
        benchmark::DoNotOptimize(packed.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * raw.size()));
    state.SetLabel(std::string(kCorpusNames[which]) + " level " + std::to_string(level) + " ratio " +
                   Ratio(static_cast<double>(packed.size()), static_cast<double>(raw.size())));
}

}  // namespace

BENCHMARK(Pack)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(Deflate)->ArgsProduct({{0, 1, 2}, {1, 6}})->Unit(benchmark::kMillisecond);
