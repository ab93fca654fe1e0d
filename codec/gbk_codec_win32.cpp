#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <climits>

#include "codec/gbk_codec.hpp"
#include "codec/utf16.hpp"

namespace strcrypt {
namespace {

// Named, never CP_ACP: the program must behave the same on a Chinese and an English Windows.
// In code page 936, 0x80 is the euro sign.
constexpr UINT kGbk = 936;

// The conversion calls count in int; longer texts go through in pieces of this size.
constexpr std::size_t kPiece = std::size_t{1} << 24;

constexpr wchar_t kReplacement = L'\xFFFD';

bool IsUtf8Name(std::string_view encoding) {
  std::string upper(encoding);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper == "UTF-8" || upper == "UTF8";
}

bool IsLowSurrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
bool IsHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// The length of the UTF-8 sequence `lead` starts, 0 when no sequence starts with it. Whether
// the rest of the sequence is valid is left to the system's decoder.
std::size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Appends `bytes` in `code_page` to `wide`; false, with `wide` unchanged, when some byte does
// not belong to a valid character (with MB_ERR_INVALID_CHARS in `flags`; without, such bytes
// become U+FFFD). `bytes` fits in an int.
bool AppendWide(UINT code_page, std::string_view bytes, std::wstring& wide,
                DWORD flags = MB_ERR_INVALID_CHARS) {
  if (bytes.empty()) return true;
  const int length = static_cast<int>(bytes.size());
  const int size = MultiByteToWideChar(code_page, flags, bytes.data(), length, nullptr, 0);
  if (size <= 0) return false;
  const std::size_t start = wide.size();
  wide.resize(start + static_cast<std::size_t>(size));
  MultiByteToWideChar(code_page, flags, bytes.data(), length, wide.data() + start, size);
  return true;
}

// Appends the GBK form of `wide` (whole characters, at most kPiece units) to `out`; false,
// with `out` unchanged, when some character has none. No best fit: "≈" must not become "=".
bool AppendGbk(std::wstring_view wide, std::string& out) {
  if (wide.empty()) return true;
  const int length = static_cast<int>(wide.size());
  BOOL used_default = FALSE;
  const int size = WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide.data(), length, nullptr, 0,
                                       nullptr, &used_default);
  if (size <= 0 || used_default) return false;
  const std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(size));
  WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide.data(), length, out.data() + start, size,
                      nullptr, nullptr);
  return true;
}

// The next piece of `wide` to hand to the system, not splitting a surrogate pair.
std::size_t WidePiece(std::wstring_view wide) {
  std::size_t cut = std::min(wide.size(), kPiece);
  if (cut < wide.size() && IsLowSurrogate(wide[cut])) --cut;
  return cut;
}

std::string WideToUtf8(std::wstring_view wide) {
  std::string out;
  out.reserve(wide.size() + wide.size() / 2);
  while (!wide.empty()) {
    const std::size_t cut = WidePiece(wide);
    const int length = static_cast<int>(cut);
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(std::max(size, 0)));
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, out.data() + start, size, nullptr,
                        nullptr);
    wide.remove_prefix(cut);
  }
  return out;
}

// The units of the character at `at`: 2 for a surrogate pair, else 1 (a lone surrogate, which
// text from the W calls may hold, is a character of its own).
std::size_t CharacterUnits(std::wstring_view wide, std::size_t at) {
  return IsHighSurrogate(wide[at]) && at + 1 < wide.size() && IsLowSurrogate(wide[at + 1]) ? 2 : 1;
}

std::size_t CountCharacters(std::wstring_view wide) {
  std::size_t characters = 0;
  for (std::size_t at = 0; at < wide.size(); at += CharacterUnits(wide, at)) ++characters;
  return characters;
}

// The next piece of the UTF-8 `text` to hand to the system, cut before a lead byte so that no
// valid sequence is split.
std::size_t Utf8Piece(std::string_view text) {
  std::size_t cut = std::min(text.size(), kPiece);
  while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
    --cut;
  return cut == 0 ? std::min(text.size(), kPiece) : cut;
}

// The UTF-16 form of the UTF-8 `text`, or the position (from 1) of its first invalid character.
std::size_t Utf8ToWide(std::string_view text, std::wstring& wide) {
  std::size_t characters = 0;  // converted so far
  while (!text.empty()) {
    const std::size_t cut = Utf8Piece(text);
    const std::string_view piece = text.substr(0, cut);
    const std::size_t start = wide.size();
    if (AppendWide(CP_UTF8, piece, wide)) {
      characters += CountCharacters(std::wstring_view(wide).substr(start));
    } else {
      // Rare: find the culprit one character at a time.
      for (std::size_t at = 0; at < piece.size(); ++characters) {
        const std::size_t length = Utf8Length(static_cast<unsigned char>(piece[at]));
        if (length == 0 || at + length > piece.size() ||
            !AppendWide(CP_UTF8, piece.substr(at, length), wide)) {
          return characters + 1;
        }
        at += length;
      }
    }
    text.remove_prefix(cut);
  }
  return 0;
}

// Character by character: what cannot be held becomes "?" or ends the conversion.
GbkEncoding EncodeEachCharacter(std::wstring_view wide, std::size_t characters_before,
                                OnUnencodable policy, GbkEncoding result) {
  for (std::size_t at = 0; at < wide.size(); ++characters_before) {
    const std::size_t units = CharacterUnits(wide, at);
    const std::wstring_view character = wide.substr(at, units);
    if (!AppendGbk(character, result.bytes)) {
      if (policy == OnUnencodable::kFail) {
        const char32_t code_point = units == 2
                                        ? 0x10000 + ((char32_t{character[0]} - 0xD800) << 10) +
                                              (char32_t{character[1]} - 0xDC00)
                                        : char32_t{character[0]};
        result.error =
            GbkEncodeError{GbkEncodeError::Kind::kNotInGbk, characters_before + 1, code_point};
        return result;
      }
      result.bytes.push_back('?');
    }
    at += units;
  }
  return result;
}

// Appends the characters of `gbk` one at a time: a byte that starts no valid character becomes
// one replacement character, and the next byte starts afresh.
void ScanGbk(std::string_view gbk, std::wstring& wide) {
  for (std::size_t at = 0; at < gbk.size();) {
    const auto byte = static_cast<unsigned char>(gbk[at]);
    if (byte < 0x80) {
      wide.push_back(static_cast<wchar_t>(byte));
      ++at;
    } else if (AppendWide(kGbk, gbk.substr(at, 1), wide)) {
      ++at;
    } else if (at + 1 < gbk.size() && AppendWide(kGbk, gbk.substr(at, 2), wide)) {
      at += 2;
    } else {
      wide.push_back(kReplacement);
      ++at;
    }
  }
}

}  // namespace

bool IsKnownEncoding(std::string_view encoding) {
  return IsGbkName(encoding) || IsUtf8Name(encoding);
}

GbkEncoding EncodeToGbk(std::string_view text, std::string_view encoding, OnUnencodable policy) {
  GbkEncoding result;
  if (IsGbkName(encoding)) {
    result.bytes.assign(text);
    return result;
  }
  if (!IsUtf8Name(encoding)) {
    result.error = GbkEncodeError{GbkEncodeError::Kind::kUnknownEncoding, 0, 0};
    return result;
  }
  std::wstring wide;
  if (const std::size_t invalid = Utf8ToWide(text, wide); invalid != 0) {
    result.error = GbkEncodeError{GbkEncodeError::Kind::kInvalidInput, invalid, 0};
    return result;
  }
  return EncodeUtf16ToGbk(wide, policy);
}

GbkEncoding EncodeUtf16ToGbk(std::wstring_view text, OnUnencodable policy) {
  GbkEncoding result;
  result.bytes.reserve(text.size());
  std::wstring_view rest = text;
  std::size_t characters = 0;
  while (!rest.empty()) {
    const std::wstring_view piece = rest.substr(0, WidePiece(rest));
    if (!AppendGbk(piece, result.bytes)) {
      result = EncodeEachCharacter(piece, characters, policy, std::move(result));
      if (result.error) return result;
    }
    characters += CountCharacters(piece);
    rest.remove_prefix(piece.size());
  }
  return result;
}

std::optional<std::string> DecodeFromGbk(std::string_view gbk, std::string_view encoding) {
  if (IsGbkName(encoding)) return std::string(gbk);
  if (!IsUtf8Name(encoding)) return std::nullopt;
  return Utf8FromUtf16(DecodeGbkToUtf16(gbk));
}

std::wstring DecodeGbkToUtf16(std::string_view gbk) {
  std::wstring wide;
  // A GBK text cannot be cut into pieces without reading it from the start, so one beyond
  // the calls' int range goes the slow way.
  if (gbk.size() > static_cast<std::size_t>(INT_MAX) || !AppendWide(kGbk, gbk, wide)) {
    wide.clear();
    ScanGbk(gbk, wide);
  }
  return wide;
}

std::wstring Utf16FromUtf8(std::string_view utf8) {
  std::wstring wide;
  wide.reserve(utf8.size());
  while (!utf8.empty()) {
    const std::size_t cut = Utf8Piece(utf8);
    AppendWide(CP_UTF8, utf8.substr(0, cut), wide, 0);
    utf8.remove_prefix(cut);
  }
  return wide;
}

std::string Utf8FromUtf16(std::wstring_view utf16) { return WideToUtf8(utf16); }

}  // namespace strcrypt
