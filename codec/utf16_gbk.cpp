#include "codec/gbk_table.hpp"
#include "codec/utf16.hpp"

namespace strcrypt {

Utf16ToGbk WriteUtf16AsGbk(std::u16string_view text, char* out, OnUnencodable policy) {
  // Straight through the table: the windows read texts of megabytes, and a detour through
  // UTF-8 took several times as long.
  std::size_t characters = 0;
  for (std::size_t at = 0; at < text.size(); ++characters) {
    const char32_t unit = text[at];
    if (unit < 0x80) {
      *out++ = static_cast<char>(unit);
      ++at;
      continue;
    }
    const bool pair = IsHighSurrogate(unit) && at + 1 < text.size() && IsLowSurrogate(text[at + 1]);
    const char32_t character =
        pair ? 0x10000 + ((unit - 0xD800) << 10) + (char32_t{text[at + 1]} - 0xDC00) : unit;
    at += pair ? 2U : 1U;
    // A lone surrogate is no character; GBK holds none beyond the basic plane either.
    const std::uint16_t code =
        IsHighSurrogate(character) || IsLowSurrogate(character) ? 0 : GbkCode(character);
    if (code == 0) {
      if (policy == OnUnencodable::kFail) {
        return {out, GbkEncodeError{GbkEncodeError::Kind::kNotInGbk, characters + 1, character}};
      }
      *out++ = '?';
    } else if (code <= 0xFF) {
      *out++ = static_cast<char>(code);
    } else {
      *out++ = static_cast<char>(code >> 8);
      *out++ = static_cast<char>(code & 0xFF);
    }
  }
  return {out, std::nullopt};
}

}  // namespace strcrypt
