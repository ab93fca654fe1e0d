#include "app/win32/wide_text.hpp"

#include "codec/utf16.hpp"

namespace strcrypt::app::win32 {

Text GbkFromWide(std::wstring_view text) {
  // A lone surrogate has no GBK form either: it becomes "?" like any such character.
  return Text::FromBytes(EncodeUtf16ToGbk(text, OnUnencodable::kQuestionMark).bytes);
}

std::wstring WideFromGbk(std::string_view gbk) { return DecodeGbkToUtf16(gbk); }

std::wstring WideFromUtf8(std::string_view utf8) { return Utf16FromUtf8(utf8); }

}  // namespace strcrypt::app::win32
