#pragma once

#include <cstddef>

namespace strcrypt {

// The length of the UTF-8 sequence that `lead` starts: 1 for ASCII; 0 when no valid
// sequence starts with it (a continuation byte, an overlong two-byte lead, or beyond
// U+10FFFF).
constexpr std::size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

constexpr bool IsUtf8Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace strcrypt
