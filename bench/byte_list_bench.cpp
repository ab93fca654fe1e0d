// FormatByteList without a pump and with one that does nothing but say "go on": the cost of
// the list itself and of the call per entry.
#include <benchmark/benchmark.h>

#include <random>

#include "core/result_formats.hpp"

namespace {

std::string RandomBytes(std::size_t size) {
  std::string bytes(size, '\0');
  std::mt19937 random(7);
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

class GoOnPump final : public strcrypt::EntryPump {
 public:
  bool AfterEntry() override { return true; }
};

void BM_FormatByteList(benchmark::State& state) {
  const std::string bytes = RandomBytes(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(strcrypt::FormatByteList(bytes));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FormatByteList_WithPump(benchmark::State& state) {
  const std::string bytes = RandomBytes(static_cast<std::size_t>(state.range(0)));
  GoOnPump pump;
  for (auto _ : state) benchmark::DoNotOptimize(strcrypt::FormatByteList(bytes, pump));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_FormatByteList)
    ->Arg(1 << 10)
    ->Arg(1 << 20)
    ->Arg(16 << 20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatByteList_WithPump)
    ->Arg(1 << 10)
    ->Arg(1 << 20)
    ->Arg(16 << 20)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
