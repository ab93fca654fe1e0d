#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace strcrypt {

// One character of a text in an outside encoding, as a terminal in that encoding takes it:
// what a message may quote of the user's words, and what the prompt's erase key takes back.
struct EncodedCharacter {
  std::size_t size = 1;                // its bytes; 1 for a byte that starts no character
  std::optional<char32_t> code_point;  // none for such a byte
};

// The character that non-empty `bytes` start with, in `encoding` (UTF-8, GBK or a name of
// codec/gbk_names.cpp). A character cut short at the end of `bytes` is no character: its first
// byte stands alone. An encoding this system cannot convert has ASCII characters only.
EncodedCharacter FirstCharacter(std::string_view bytes, std::string_view encoding);

// The size of the last character of `bytes` (not empty), read from the start as
// FirstCharacter reads them.
std::size_t LastCharacterSize(std::string_view bytes, std::string_view encoding);

}  // namespace strcrypt
