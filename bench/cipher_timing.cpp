// The data cipher alone on the same 4 MiB, in-process: built natively and to WebAssembly (run
// by node), it compares the two builds of the same code (bench/web_vs_native.sh). Plain timing
// rather than Google Benchmark, which has no WebAssembly build.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/data_cipher.hpp"

namespace {

constexpr std::size_t kBytes = std::size_t{4} << 20;
constexpr int kRuns = 7;

// Fixed pseudo-random bytes, so that both builds work on the very same input.
std::string Input() {
  std::string bytes(kBytes, '\0');
  std::uint32_t state = 12345;
  for (char& byte : bytes) {
    state = state * 1664525U + 1013904223U;
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}

template <typename Work>
double MedianMilliseconds(Work&& work) {
  std::array<double, kRuns> times{};
  for (double& time : times) {
    const auto start = std::chrono::steady_clock::now();
    work();
    time =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  std::sort(times.begin(), times.end());
  return times[kRuns / 2];
}

}  // namespace

int main() {
  const strcrypt::ByteString data = strcrypt::ByteString::FromBytes(Input());
  const strcrypt::Text password = strcrypt::Text::FromBytes("benchmark");
  for (const strcrypt::CipherKind kind : {strcrypt::kDesKind, strcrypt::kRc4Kind}) {
    std::size_t produced = 0;
    const double encrypt = MedianMilliseconds(
        [&] { produced += strcrypt::EncryptData(data, password, kind).View().size(); });
    const strcrypt::ByteString encrypted = strcrypt::EncryptData(data, password, kind);
    const double decrypt = MedianMilliseconds(
        [&] { produced += strcrypt::DecryptData(encrypted, password, kind).View().size(); });
    // The byte count keeps the work from being optimised away.
    std::printf("%s 4 MiB: encrypt %.1f ms, decrypt %.1f ms (median of %d; %zu bytes)\n",
                strcrypt::SelectsRc4(kind) ? "rc4" : "des", encrypt, decrypt, kRuns, produced);
  }
}
