#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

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

// Whether `byte` may follow `lead` as the second byte: the ranges that rule out overlong
// forms, the surrogates and code points beyond U+10FFFF.
constexpr bool IsValidUtf8Second(unsigned char lead, unsigned char byte) {
  switch (lead) {
    case 0xE0:
      return byte >= 0xA0 && byte <= 0xBF;
    case 0xED:
      return byte >= 0x80 && byte <= 0x9F;
    case 0xF0:
      return byte >= 0x90 && byte <= 0xBF;
    case 0xF4:
      return byte >= 0x80 && byte <= 0x8F;
    default:
      return byte >= 0x80 && byte <= 0xBF;
  }
}

// Whether the `size` bytes at `bytes` (no more than `length`) can start a valid sequence of
// `length` bytes, as Utf8SequenceLength gives it; with `size` equal to `length`, whether they are
// one.
constexpr bool IsValidUtf8Start(const unsigned char* bytes, std::size_t size, std::size_t length) {
  if (length == 0) return false;
  if (size > 1 && !IsValidUtf8Second(bytes[0], bytes[1])) return false;
  for (std::size_t at = 2; at < size; ++at) {
    if (!IsUtf8Continuation(bytes[at])) return false;
  }
  return true;
}

// The code point of the valid sequence of `length` bytes (two or more) at `bytes`.
constexpr char32_t Utf8CodePoint(const unsigned char* bytes, std::size_t length) {
  char32_t code_point = bytes[0] & (0xFFU >> (length + 1));
  for (std::size_t at = 1; at < length; ++at) code_point = code_point << 6 | (bytes[at] & 0x3FU);
  return code_point;
}

// How many bytes at `from` (before `end`) are ASCII, eight at a time while they can be: the
// bulk of most texts, which every reader of UTF-8 steps over before it looks at a character.
inline std::size_t AsciiRun(const char* from, const char* end) {
  const char* at = from;
  constexpr std::uint64_t kHighBits = 0x8080808080808080U;
  while (end - at >= 8) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    if ((word & kHighBits) != 0) break;
    at += 8;
  }
  while (at < end && static_cast<unsigned char>(*at) < 0x80) ++at;
  return static_cast<std::size_t>(at - from);
}

}  // namespace strcrypt
