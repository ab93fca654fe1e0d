#include "app/win32/wide_text.hpp"

#include <windows.h>

#include "codec/gbk_codec.hpp"

namespace strcrypt::app::win32 {
namespace {

// The codec speaks UTF-8 to the outside on every system, so UTF-8 is the meeting point.
std::string Utf8FromWide(std::wstring_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  // Without WC_ERR_INVALID_CHARS a lone surrogate becomes U+FFFD, which GBK turns into "?".
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

}  // namespace

std::wstring WideFromUtf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int length = static_cast<int>(utf8.size());
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), size);
  return wide;
}

Text GbkFromWide(std::wstring_view text) {
  const GbkEncoding gbk = EncodeToGbk(Utf8FromWide(text), "UTF-8", OnUnencodable::kQuestionMark);
  return Text::FromBytes(gbk.bytes);
}

std::wstring WideFromGbk(std::string_view gbk) {
  return WideFromUtf8(DecodeFromGbk(gbk, "UTF-8").value_or(std::string()));
}

}  // namespace strcrypt::app::win32
