#pragma once

// The texts the GBK conversion benchmarks run on, and the peak memory of one conversion.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "codec/gbk_codec.hpp"

namespace strcrypt::bench {

inline constexpr std::size_t kTextSize = std::size_t{32} << 20;

// Printable ASCII in lines of 76, as base64 or source code looks.
inline std::string AsciiText(std::size_t size = kTextSize) {
  std::string text(size, '\n');
  std::mt19937 random(1);
  for (std::size_t at = 0; at < size; ++at) {
    if (at % 77 != 76) text[at] = static_cast<char>(' ' + random() % 95);
  }
  return text;
}

// GBK: characters of the common rows B0-D7, a full stop and a line break now and then.
inline std::string ChineseGbk(std::size_t size = kTextSize) {
  std::string gbk;
  gbk.reserve(size + 2);
  std::mt19937 random(2);
  while (gbk.size() < size) {
    const auto pick = static_cast<std::uint32_t>(random());
    if (pick % 40 == 0) {
      gbk += "\xA1\xA3\r\n";  // 。
    } else {
      gbk.push_back(static_cast<char>(0xB0 + pick % 40));
      gbk.push_back(static_cast<char>(0xA1 + (pick >> 8) % 89));
    }
  }
  gbk.resize(size - size % 2);
  return gbk;
}

// The same text in UTF-8, cut to whole characters near `size`.
inline std::string ChineseUtf8(std::size_t size = kTextSize) {
  std::string utf8 = DecodeFromGbk(ChineseGbk(size * 2 / 3), "UTF-8").value_or("");
  return utf8;
}

inline std::size_t StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::stoul(line.substr(std::string(field).size()));
  }
  return 0;
}

// Runs `convert` once and records, as the counter "peak_MiB", how far it raised the resident
// memory above what the process held before it (the input included): its own peak memory.
template <typename Convert>
void RecordPeakMemory(benchmark::State& state, Convert convert) {
  // Large blocks come from the system and go back to it, so that the resident size counts
  // only what is in use: glibc would otherwise raise its threshold after the first large
  // block is freed and keep later ones in its heap.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  malloc_trim(0);
  if (std::FILE* reset = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", reset);  // resets VmHWM to the present resident size
    std::fclose(reset);
  }
  const std::size_t before = StatusKiB("VmRSS:");
  convert();
  state.counters["peak_MiB"] = static_cast<double>(StatusKiB("VmHWM:") - before) / 1024.0;
}

}  // namespace strcrypt::bench
