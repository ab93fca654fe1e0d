#include "app/win32/wide_text.hpp"

#include "app/gbk_text_builder.hpp"
#include "codec/gbk_table.hpp"
#include "codec/utf16.hpp"

namespace strcrypt::app::win32 {

Text GbkFromWide(std::wstring_view text) {
  // A pasted line feed alone stays one in the edit box; it is stored as the box's line break.
  return GbkTextOf(AsUtf16(text));
}

std::wstring WideFromGbk(std::string_view gbk) { return DecodeGbkToUtf16(gbk); }

namespace {

std::size_t CharacterSize(std::string_view gbk, std::size_t at) {
  const auto* const bytes = reinterpret_cast<const unsigned char*>(gbk.data());
  return bytes[at] < 0x80 ? 1 : ReadGbkAboveAscii(bytes + at, bytes + gbk.size()).size;
}

}  // namespace

std::size_t UnitsOfGbk(std::string_view gbk, std::size_t bytes) {
  std::size_t units = 0;
  for (std::size_t at = 0; at < bytes && at < gbk.size(); at += CharacterSize(gbk, at)) ++units;
  return units;
}

std::size_t BytesOfUnits(std::string_view gbk, std::size_t units) {
  std::size_t at = 0;
  for (; units > 0 && at < gbk.size(); --units) at += CharacterSize(gbk, at);
  return at;
}

std::wstring WideFromUtf8(std::string_view utf8) { return Utf16FromUtf8(utf8); }

}  // namespace strcrypt::app::win32
