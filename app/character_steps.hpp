#pragma once

#include <cstddef>

#include "codec/utf16.hpp"

namespace strcrypt::app {

// What the caret of a box steps over as one character of its UTF-16 text: a line break (CR LF),
// a character beyond the basic plane (a surrogate pair), or else one unit, a lone CR, LF or half
// of a pair included. `Units` is any string or view of 16-bit units (std::wstring on Windows,
// std::u16string elsewhere); positions run from 0 to its size.

// Whether two units in a row are one character.
inline bool IsUnitPair(char32_t first, char32_t second) {
  return (first == u'\r' && second == u'\n') || (IsHighSurrogate(first) && IsLowSurrogate(second));
}

// Where the character that ends at `position` starts; 0 stays 0.
template <typename Units>
std::size_t CharacterBefore(const Units& text, std::size_t position) {
  if (position == 0) return 0;
  return position >= 2 && IsUnitPair(text[position - 2], text[position - 1]) ? position - 2
                                                                             : position - 1;
}

// Where the character that starts at `position` ends; the end of the text stays there.
template <typename Units>
std::size_t CharacterAfter(const Units& text, std::size_t position) {
  if (position >= text.size()) return text.size();
  return position + 1 < text.size() && IsUnitPair(text[position], text[position + 1])
             ? position + 2
             : position + 1;
}

}  // namespace strcrypt::app
