// The outside encodings through the code page calls of Windows.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>

#include "codec/gbk_codec.hpp"
#include "codec/gbk_table.hpp"
#include "codec/outside_text.hpp"
#include "codec/utf16.hpp"
#include "codec/utf8.hpp"

namespace strcrypt {
namespace {

// The code pages that take no flags but this one (WC_NO_BEST_FIT_CHARS and a default character
// are refused for GB18030).
constexpr UINT kGb18030 = 54936;

// Appends the UTF-16 form of `bytes` in `code_page` to `wide`; false, with `wide` unchanged,
// when some byte does not belong to a valid character. `bytes` fits in an int.
bool AppendWide(UINT code_page, std::string_view bytes, std::wstring& wide) {
  if (bytes.empty()) return true;
  const int length = static_cast<int>(bytes.size());
  const int size =
      MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), length, nullptr, 0);
  if (size <= 0) return false;
  const std::size_t start = wide.size();
  wide.resize(start + static_cast<std::size_t>(size));
  MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), length, wide.data() + start,
                      size);
  return true;
}

// Appends the form of `wide` in `code_page` to `out`. No best fit: "≈" must not become "=";
// a character the code page cannot hold becomes its default character, a question mark.
void AppendNarrow(UINT code_page, std::wstring_view wide, std::string& out) {
  if (wide.empty()) return;
  const DWORD flags = code_page == kGb18030 || code_page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int length = static_cast<int>(wide.size());
  const int size =
      WideCharToMultiByte(code_page, flags, wide.data(), length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return;
  const std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(size));
  WideCharToMultiByte(code_page, flags, wide.data(), length, out.data() + start, size, nullptr,
                      nullptr);
}

// Appends `bytes` in `code_page` to `utf8` when every byte belongs to a valid character.
bool AppendUtf8(UINT code_page, std::string_view bytes, std::string& utf8) {
  std::wstring wide;
  if (!AppendWide(code_page, bytes, wide)) return false;
  AppendNarrow(CP_UTF8, wide, utf8);
  return true;
}

// The conversion calls count in int; longer texts go through in pieces of this size.
constexpr std::size_t kPiece = std::size_t{1} << 24;

// The next piece of `wide` to hand to the system, not splitting a surrogate pair.
std::size_t WidePiece(std::wstring_view wide) {
  std::size_t cut = std::min(wide.size(), kPiece);
  if (cut < wide.size() && IsLowSurrogate(wide[cut])) --cut;
  return cut;
}

// The next piece of the UTF-8 `text` to hand to the system, cut before a lead byte so that no
// valid sequence is split.
std::size_t Utf8Piece(std::string_view text) {
  std::size_t cut = std::min(text.size(), kPiece);
  while (cut > 0 && cut < text.size() && IsUtf8Continuation(static_cast<unsigned char>(text[cut])))
    --cut;
  return cut == 0 ? std::min(text.size(), kPiece) : cut;
}

}  // namespace

struct OutsideText::System {
  UINT code_page;
  std::size_t longest_character;
  std::string cut;  // to UTF-8: the start of a character the last piece cut
};

OutsideText::OutsideText(const OutsideEncoding& encoding, Direction) {
  CPINFO info;
  if (!IsValidCodePage(encoding.code_page) || !GetCPInfo(encoding.code_page, &info)) return;
  system_ = std::make_unique<System>(
      System{encoding.code_page, static_cast<std::size_t>(info.MaxCharSize), {}});
}

OutsideText::~OutsideText() = default;

bool OutsideText::ToUtf8(std::string_view text, std::string& utf8) {
  std::string piece = std::move(system_->cut);
  piece.append(text);
  system_->cut.clear();
  const UINT code_page = system_->code_page;
  if (AppendUtf8(code_page, piece, utf8)) return true;
  // The usual stop: the end cuts a character.
  const std::size_t longest = std::min(system_->longest_character, piece.size());
  for (std::size_t tail = 1; tail < longest; ++tail) {
    if (AppendUtf8(code_page, std::string_view(piece).substr(0, piece.size() - tail), utf8)) {
      system_->cut = piece.substr(piece.size() - tail);
      return true;
    }
  }
  // Rare: find the invalid character, one character at a time.
  for (std::size_t at = 0; at < piece.size();) {
    std::size_t length = 1;
    while (length <= system_->longest_character && at + length <= piece.size() &&
           !AppendUtf8(code_page, std::string_view(piece).substr(at, length), utf8)) {
      ++length;
    }
    if (at + length > piece.size()) {
      system_->cut = piece.substr(at);
      return true;
    }
    if (length > system_->longest_character) return false;
    at += length;
  }
  return true;
}

bool OutsideText::IsComplete() const { return system_->cut.empty(); }

void OutsideText::FromUtf8(std::string_view utf8, std::string& out) {
  std::wstring wide;
  AppendWide(CP_UTF8, utf8, wide);
  AppendNarrow(system_->code_page, wide, out);
}

GbkEncoding EncodeUtf16ToGbk(std::wstring_view text, OnUnencodable policy) {
  GbkEncoding encoded;
  encoded.bytes.resize(2 * text.size());
  const Utf16ToGbk written = WriteUtf16AsGbk(AsUtf16(text), encoded.bytes.data(), policy);
  encoded.bytes.resize(static_cast<std::size_t>(written.end - encoded.bytes.data()));
  encoded.error = written.error;
  return encoded;
}

std::wstring DecodeGbkToUtf16(std::string_view gbk) {
  // Straight through the table: the window shows results of megabytes, mostly ASCII, and a
  // detour through UTF-8 and the code page calls took several times as long.
  std::wstring wide(gbk.size(), L'\0');
  wchar_t* target = wide.data();
  const auto* at = reinterpret_cast<const unsigned char*>(gbk.data());
  const auto* const end = at + gbk.size();
  while (at < end) {
    if (*at < 0x80) {
      *target++ = static_cast<wchar_t>(*at++);
    } else {
      const GbkRead read = ReadGbkAboveAscii(at, end);
      *target++ = static_cast<wchar_t>(read.character);
      at += read.size;
    }
  }
  wide.resize(static_cast<std::size_t>(target - wide.data()));
  return wide;
}

std::wstring Utf16FromUtf8(std::string_view utf8) {
  std::wstring wide;
  wide.reserve(utf8.size());
  while (!utf8.empty()) {
    const std::size_t cut = Utf8Piece(utf8);
    // No MB_ERR_INVALID_CHARS: what is not UTF-8 becomes U+FFFD.
    const int length = static_cast<int>(cut);
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    const std::size_t start = wide.size();
    wide.resize(start + static_cast<std::size_t>(std::max(size, 0)));
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data() + start, size);
    utf8.remove_prefix(cut);
  }
  return wide;
}

std::string Utf8FromUtf16(std::wstring_view utf16) {
  std::string out;
  out.reserve(utf16.size() + utf16.size() / 2);
  while (!utf16.empty()) {
    const std::size_t cut = WidePiece(utf16);
    const int length = static_cast<int>(cut);
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, nullptr, 0, nullptr, nullptr);
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(std::max(size, 0)));
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, out.data() + start, size, nullptr,
                        nullptr);
    utf16.remove_prefix(cut);
  }
  return out;
}

}  // namespace strcrypt
