#include "app/win32/wide_text.hpp"

#include "codec/utf16.hpp"
#include "core/line_feeds.hpp"

namespace strcrypt::app::win32 {

Text GbkFromWide(std::wstring_view text) {
  // A lone surrogate has no GBK form either: it becomes "?" like any such character.
  std::string gbk = EncodeUtf16ToGbk(text, OnUnencodable::kQuestionMark).bytes;
  // A pasted line feed alone stays one in the edit box; it is stored as the box's line break.
  WidenLineFeeds(gbk);
  return Text::FromBytes(gbk);
}

std::wstring WideFromGbk(std::string_view gbk) { return DecodeGbkToUtf16(gbk); }

std::wstring WideFromUtf8(std::string_view utf8) { return Utf16FromUtf8(utf8); }

}  // namespace strcrypt::app::win32
