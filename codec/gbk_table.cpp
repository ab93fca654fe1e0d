#include "codec/gbk_table.hpp"

#include <array>

namespace strcrypt {
namespace {

// The reverse of kGbkPairs, for the Basic Multilingual Plane (GBK holds nothing beyond it):
// 128 KiB, built on first use.
using ReverseTable = std::array<std::uint16_t, 0x10000>;

ReverseTable BuildReverse() {
  ReverseTable codes{};
  for (std::size_t at = 0; at < kGbkPairCount; ++at) {
    if (kGbkPairs[at] == 0) continue;
    const std::size_t lead = kGbkFirstLead + at / kGbkTrailCount;
    const std::size_t trail = kGbkFirstTrail + at % kGbkTrailCount;
    codes[kGbkPairs[at]] = static_cast<std::uint16_t>(lead << 8 | trail);
  }
  codes[kEuroSign] = kGbkEuroByte;
  return codes;
}

}  // namespace

std::uint16_t GbkCode(char32_t character) {
  static const ReverseTable kReverse = BuildReverse();
  return character < kReverse.size() ? kReverse[character] : 0;
}

}  // namespace strcrypt
