#pragma once

#include <optional>
#include <string_view>

#include "codec/gbk_codec.hpp"

namespace strcrypt {

// The halves of a character beyond the basic plane, a surrogate pair. On every system: the
// window's rules for stepping through UTF-16 text are checked on Linux too.
inline bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// GBK straight from UTF-16, the form both windows keep their text in, with the rules of
// EncodeToGbk: a surrogate pair is one character, and a lone surrogate has no GBK form. Writes
// at `out`, which has room for two bytes a unit, and says where it stopped; with kFail a
// character without a GBK form stops it, and its place counts characters from 1.
struct Utf16ToGbk {
  char* end;
  std::optional<GbkEncodeError> error;
};
Utf16ToGbk WriteUtf16AsGbk(std::u16string_view text, char* out, OnUnencodable policy);

}  // namespace strcrypt

#ifdef _WIN32

#include <string>

namespace strcrypt {

// The Windows side of the codec: the W calls, consoles and the Unicode command line speak
// UTF-16. Texts of any length convert, in pieces the system calls can count.

// The UTF-16 of the W calls, whose wchar_t is 16 bits on Windows, as the codec takes it, and
// back.
inline std::u16string_view AsUtf16(std::wstring_view text) {
  return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}
inline std::wstring_view AsWide(std::u16string_view text) {
  return {reinterpret_cast<const wchar_t*>(text.data()), text.size()};
}

// GBK straight from and to UTF-16, with the rules of EncodeToGbk and DecodeFromGbk; positions
// in errors count characters, a surrogate pair as one. A lone surrogate has no GBK form.
GbkEncoding EncodeUtf16ToGbk(std::wstring_view text, OnUnencodable policy);
std::wstring DecodeGbkToUtf16(std::string_view gbk);

// UTF-8 and UTF-16 of the same characters. What is not valid in the source (bytes that are
// not UTF-8, a lone surrogate) becomes the replacement character U+FFFD.
std::wstring Utf16FromUtf8(std::string_view utf8);
std::string Utf8FromUtf16(std::wstring_view utf16);

}  // namespace strcrypt

#endif
