// The same conversions as gbk_codec_bench, fed in pieces of 64 KiB as a command line reading a
// pipe does, each piece's output written away before the next: throughput and peak memory.
#include "bench/gbk_bench_texts.hpp"
#include "codec/gbk_stream.hpp"

namespace {

// Each piece is 64 << 10 = 65536 bytes; substr clamps the last one, so a 100000-byte input gives
// pieces of 65536 and 34464.
constexpr std::size_t kPiece = std::size_t{64} << 10;

void EncodeInPieces(const std::string& utf8) {
  strcrypt::GbkEncoder encoder("UTF-8", strcrypt::OnUnencodable::kFail);
  std::string gbk;
  for (std::size_t at = 0; at < utf8.size(); at += kPiece) {
    // Clearing before each Feed keeps only one piece's output alive, so peak memory reflects a
    // single piece and not the whole result.
    gbk.clear();
    encoder.Feed(std::string_view(utf8).substr(at, kPiece), gbk);
    benchmark::DoNotOptimize(gbk.data());
  }
  encoder.Finish();
}

void DecodeInPieces(const std::string& gbk) {
  strcrypt::GbkDecoder decoder("UTF-8");
  std::string utf8;
  for (std::size_t at = 0; at < gbk.size(); at += kPiece) {
    utf8.clear();
    decoder.Feed(std::string_view(gbk).substr(at, kPiece), utf8);
    benchmark::DoNotOptimize(utf8.data());
  }
  decoder.Finish(utf8);
}

// The conversion is a template argument, so each benchmark calls it directly and one Run serves
// all four.
template <void (*kConvert)(const std::string&)>
void Run(benchmark::State& state, const std::string& input) {
  // One extra call runs before the timed loop, so whatever peak memory is recorded is kept out of
  // the timings.
  strcrypt::bench::RecordPeakMemory(state, [&] { kConvert(input); });
  for (auto _ : state) kConvert(input);
  // Throughput counts input bytes: with 3 iterations of a 1 MiB input, 3 MiB are reported.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(input.size()));
}

void BM_EncodeAsciiInPieces(benchmark::State& state) {
  Run<EncodeInPieces>(state, strcrypt::bench::AsciiText());
}
void BM_EncodeChineseInPieces(benchmark::State& state) {
  Run<EncodeInPieces>(state, strcrypt::bench::ChineseUtf8());
}
void BM_DecodeAsciiInPieces(benchmark::State& state) {
  Run<DecodeInPieces>(state, strcrypt::bench::AsciiText());
}
void BM_DecodeChineseInPieces(benchmark::State& state) {
  // The ASCII text serves both directions, since ASCII bytes are the same in UTF-8 and GBK.
  Run<DecodeInPieces>(state, strcrypt::bench::ChineseGbk());
}

BENCHMARK(BM_EncodeAsciiInPieces)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodeChineseInPieces)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeAsciiInPieces)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeChineseInPieces)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
