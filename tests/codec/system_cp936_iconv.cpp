/*
 * Implements the system's code page 936 on glibc's iconv. Each call opens a fresh conversion
 * between CP936 and UTF-16LE for one character. Only when iconv refuses does it fall back to a
 * table, built once from kUserDefined, that gives those codes consecutive Private Use Area
 * characters. Both directions read the same pair of maps, so a table code and its character always
 * map back to each other.
 */
#include <iconv.h>

#include <array>
#include <map>

#include "tests/codec/system_cp936.hpp"

namespace strcrypt::test {
namespace {

// Where Windows puts the two-byte codes that glibc's CP936 leaves empty, written out from
// MultiByteToWideChar(936) under Wine: each run of codes (trail 0x7F skipped) takes the next
// characters of the Private Use Area, from U+E000 on, in this order.
struct Run {
  // Both bounds are inclusive codes, lead byte high and trail byte low.
  unsigned first;
  unsigned last;
};
// Order matters: characters are handed out in sequence, so moving or resizing a run shifts every
// character after it. For example, 0xAAA1-0xAAFE takes U+E000-U+E05D and 0xABA1 starts at U+E05E.
constexpr Run kUserDefined[] = {
    {0xAAA1, 0xAAFE}, {0xABA1, 0xABFE}, {0xACA1, 0xACFE}, {0xADA1, 0xADFE}, {0xAEA1, 0xAEFE},
    {0xAFA1, 0xAFFE}, {0xF8A1, 0xF8FE}, {0xF9A1, 0xF9FE}, {0xFAA1, 0xFAFE}, {0xFBA1, 0xFBFE},
    {0xFCA1, 0xFCFE}, {0xFDA1, 0xFDFE}, {0xFEA1, 0xFEFE}, {0xA140, 0xA1A0}, {0xA240, 0xA2A0},
    {0xA340, 0xA3A0}, {0xA440, 0xA4A0}, {0xA540, 0xA5A0}, {0xA640, 0xA6A0}, {0xA740, 0xA7A0},
    {0xA2AB, 0xA2B0}, {0xA2E3, 0xA2E4}, {0xA2EF, 0xA2F0}, {0xA2FD, 0xA2FE}, {0xA4F4, 0xA4FE},
    {0xA5F7, 0xA5FE}, {0xA6B9, 0xA6C0}, {0xA6D9, 0xA6DF}, {0xA6EC, 0xA6ED}, {0xA6F3, 0xA6F3},
    {0xA6F6, 0xA6FE}, {0xA7C2, 0xA7D0}, {0xA7F2, 0xA7FE}, {0xA896, 0xA8A0}, {0xA8BC, 0xA8BC},
    {0xA8BF, 0xA8BF}, {0xA8C1, 0xA8C4}, {0xA8EA, 0xA8FE}, {0xA958, 0xA958}, {0xA95B, 0xA95B},
    {0xA95D, 0xA95F}, {0xA989, 0xA995}, {0xA997, 0xA9A3}, {0xA9F0, 0xA9FE}, {0xD7FA, 0xD7FE},
    {0xFE50, 0xFEA0},
};

// Two inverse maps, one for each direction of lookup.
struct PrivateUse {
  std::map<unsigned, char16_t> by_code;
  std::map<char16_t, unsigned> by_character;
};

// Built on the first call and kept for the rest of the run.
const PrivateUse& UserDefined() {
  static const PrivateUse kPrivateUse = [] {
    PrivateUse private_use;
    char16_t next = u'\uE000';
    for (const Run& run : kUserDefined) {
      for (unsigned code = run.first; code <= run.last; ++code) {
        // For example, 0xA140-0xA1A0 spans 97 codes but yields 96 characters.
        if ((code & 0xFF) == 0x7F) continue;
        private_use.by_code[code] = next;
        private_use.by_character[next] = code;
        ++next;
      }
    }
    return private_use;
  }();
  return kPrivateUse;
}

// Converts all of `in` in one call into a 16-byte buffer, enough for the one character the callers
// pass. It returns just the bytes written.
std::optional<std::string> Convert(const char* to, const char* from, std::string_view in) {
  const iconv_t handle = iconv_open(to, from);
  std::string bytes(in);
  char out[16];
  char* source = bytes.data();
  char* target = out;
  std::size_t source_left = bytes.size();
  std::size_t target_left = sizeof out;
  const std::size_t result = iconv(handle, &source, &source_left, &target, &target_left);
  iconv_close(handle);
  // This covers invalid input, a sequence cut short at the end, and output that doesn't fit.
  if (result == static_cast<std::size_t>(-1)) return std::nullopt;
  return std::string(out, static_cast<std::size_t>(target - out));
}

}  // namespace

std::optional<char16_t> SystemCharacter(std::string_view bytes) {
  // Exactly two UTF-16LE bytes means one character of the basic plane; anything else falls through
  // to the table.
  if (const std::optional<std::string> utf16 = Convert("UTF-16LE", "CP936", bytes);
      utf16 && utf16->size() == 2) {
    return static_cast<char16_t>(static_cast<unsigned char>((*utf16)[0]) |
                                 static_cast<unsigned char>((*utf16)[1]) << 8);
  }
  // The table holds only two-byte codes.
  if (bytes.size() != 2) return std::nullopt;
  // Lead byte high, so "\xAA\xA1" becomes 0xAAA1 and maps to U+E000.
  const unsigned code = unsigned{static_cast<unsigned char>(bytes[0])} << 8U |
                        unsigned{static_cast<unsigned char>(bytes[1])};
  const auto found = UserDefined().by_code.find(code);
  if (found == UserDefined().by_code.end()) return std::nullopt;
  return found->second;
}

std::optional<std::string> SystemBytes(char16_t character) {
  // Low byte first, matching the "UTF-16LE" that Convert is told to read.
  const char utf16[2] = {static_cast<char>(character & 0xFF), static_cast<char>(character >> 8)};
  if (std::optional<std::string> bytes = Convert("CP936", "UTF-16LE", {utf16, 2})) return bytes;
  const auto found = UserDefined().by_character.find(character);
  if (found == UserDefined().by_character.end()) return std::nullopt;
  // The lead byte goes first, as it is stored in the high half of the code.
  return std::string{static_cast<char>(found->second >> 8),
                     static_cast<char>(found->second & 0xFF)};
}

}  // namespace strcrypt::test
