// UTF-8 to GBK and back on 32 MiB of ASCII and of Chinese text, whole strings: throughput
// (bytes of input per second) and the conversion's own peak memory.
#include "bench/gbk_bench_texts.hpp"

namespace {

using strcrypt::DecodeFromGbk;
using strcrypt::EncodeToGbk;
using strcrypt::OnUnencodable;

// Peak memory is recorded on one untimed conversion before the loop, so the loop's own allocations
// do not mix into the counter.
void Encode(benchmark::State& state, const std::string& utf8) {
  strcrypt::bench::RecordPeakMemory(
      state, [&] { benchmark::DoNotOptimize(EncodeToGbk(utf8, "UTF-8", OnUnencodable::kFail)); });
  for (auto _ : state) {
    // kFail makes any character GBK cannot hold end the conversion rather than be replaced, so the
    // timing covers only inputs that convert whole.
    benchmark::DoNotOptimize(EncodeToGbk(utf8, "UTF-8", OnUnencodable::kFail));
  }
  // Throughput counts the input's bytes, UTF-8 here and GBK when decoding, so encode and decode
  // figures are not in the same unit of text.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(utf8.size()));
}

void Decode(benchmark::State& state, const std::string& gbk) {
  strcrypt::bench::RecordPeakMemory(state,
                                    [&] { benchmark::DoNotOptimize(DecodeFromGbk(gbk, "UTF-8")); });
  for (auto _ : state) benchmark::DoNotOptimize(DecodeFromGbk(gbk, "UTF-8"));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(gbk.size()));
}

void BM_EncodeAscii(benchmark::State& state) { Encode(state, strcrypt::bench::AsciiText()); }
// The UTF-8 input is decoded from two thirds of the GBK size, so it lands near, not at, 32 MiB.
void BM_EncodeChinese(benchmark::State& state) { Encode(state, strcrypt::bench::ChineseUtf8()); }
void BM_DecodeAscii(benchmark::State& state) { Decode(state, strcrypt::bench::AsciiText()); }
void BM_DecodeChinese(benchmark::State& state) { Decode(state, strcrypt::bench::ChineseGbk()); }

// Wall time, since a conversion of this size is measured once per run of whole strings.
BENCHMARK(BM_EncodeAscii)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodeChinese)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeAscii)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeChinese)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
