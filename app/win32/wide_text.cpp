#include "app/win32/wide_text.hpp"

#include "app/gbk_text_builder.hpp"
#include "codec/utf16.hpp"

namespace strcrypt::app::win32 {

Text GbkFromWide(std::wstring_view text) {
  // A pasted line feed alone stays one in the edit box; it is stored as the box's line break.
  return GbkTextOf(AsUtf16(text));
}

std::wstring WideFromGbk(std::string_view gbk) { return DecodeGbkToUtf16(gbk); }

std::wstring WideFromUtf8(std::string_view utf8) { return Utf16FromUtf8(utf8); }

}  // namespace strcrypt::app::win32
