#include "core/decryptor_calls.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "codec/gbk_table.hpp"
#include "core/result_formats.hpp"

namespace strcrypt {
namespace {

constexpr std::string_view kHexDigits = "0123456789abcdef";

void AppendHex(TextBuilder& out, unsigned char byte) {
  out.Append("\\x").Append(kHexDigits[byte >> 4]).Append(kHexDigits[byte & 15U]);
}

bool IsPrintableAscii(unsigned char byte) { return byte >= 0x20 && byte < 0x7F; }

// A string literal of bytes in C or Python (b"..."): every byte as \xHH, which both read
// alike; no escape can run into the next, as each is followed by a backslash or the quote.
// Written in place, four bytes for each: a result of megabytes is one allocation, not a
// string grown by doubling.
void AppendHexString(TextBuilder& out, std::string_view bytes) {
  char* at = out.Extend(bytes.size() * 4 + 2);
  *at++ = '"';
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    at[0] = '\\';
    at[1] = 'x';
    at[2] = kHexDigits[value >> 4];
    at[3] = kHexDigits[value & 15U];
    at += 4;
  }
  *at = '"';
}

// A C string of the password's bytes. Octal escapes take at most three digits, so a digit
// after one stays a digit; '?' is escaped too, as "??=" would be a trigraph in C99.
void AppendCPassword(TextBuilder& out, std::string_view password) {
  out.Append('"');
  for (const char byte : password) {
    const auto value = static_cast<unsigned char>(byte);
    if (IsPrintableAscii(value) && byte != '"' && byte != '\\' && byte != '?') {
      out.Append(byte);
    } else {
      out.Append('\\')
          .Append(static_cast<char>('0' + (value >> 6)))
          .Append(static_cast<char>('0' + ((value >> 3) & 7U)))
          .Append(static_cast<char>('0' + (value & 7U)));
    }
  }
  out.Append('"');
}

// The longest string literal of bytes that C99 compilers must take, 4,095 characters (gcc and
// clang -pedantic refuse a longer one): a result up to that size is one, each byte \xHH.
constexpr std::size_t kLongestCStringLiteral = 4095;

// The name of the array that holds a longer result's bytes in C, made from those bytes
// (FNV-1a, 64 bits): the same result is always named alike, and the results of one file, such
// as those --each-line prints, pasted into one scope, do not clash.
std::string CArrayName(std::string_view bytes) {
  std::uint64_t hash = 0xCBF29CE484222325U;
  for (const char byte : bytes) {
    hash ^= static_cast<unsigned char>(byte);
    hash *= 0x100000001B3U;
  }
  std::string name = "strcrypt_bytes_";
  for (int shift = 60; shift >= 0; shift -= 4) name += kHexDigits[(hash >> shift) & 15U];
  return name;
}

// The C call up to its password. A result that fits a string literal passes it cast to the
// parameter's type, the form expressions already pasted have; a longer one is an array declared
// first, on the same line, so that each result stays one line: a declaration is the one form
// that C99 and C++11 compilers both take at any size (a compound literal is no C++, a string
// literal is limited), and `static` keeps megabytes off the stack.
void AppendCCallHead(TextBuilder& out, std::string_view result) {
  if (result.size() <= kLongestCStringLiteral) {
    out.Append("strcrypt_decrypt((const unsigned char *)");
    AppendHexString(out, result);
    out.Append(", ").Append(IntToText(static_cast<std::int32_t>(result.size())));
    return;
  }
  const std::string name = CArrayName(result);
  out.Append("static const unsigned char ").Append(name).Append("[] = ");
  out.Append(FormatByteList(result));
  out.Append("; strcrypt_decrypt(").Append(name).Append(", sizeof ").Append(name);
}

// The characters of a GBK text, none when its bytes are not all GBK characters.
std::optional<std::vector<char16_t>> GbkCharacters(std::string_view gbk) {
  std::vector<char16_t> characters;
  const auto* at = reinterpret_cast<const unsigned char*>(gbk.data());
  const auto* const end = at + gbk.size();
  while (at < end) {
    if (*at < 0x80) {
      characters.push_back(*at++);
      continue;
    }
    const GbkRead read = ReadGbkAboveAscii(at, end);
    if (read.character == u'\uFFFD') return std::nullopt;
    characters.push_back(read.character);
    at += read.size;
  }
  return characters;
}

// A Python or JavaScript string literal: printable ASCII as itself but for the quote and the
// backslash, other ASCII as \xHH, the rest as \uXXXX; both languages read these alike.
void AppendUnicodeString(TextBuilder& out, const std::vector<char16_t>& characters) {
  out.Append('"');
  for (const char16_t character : characters) {
    if (character == '"' || character == '\\') {
      out.Append('\\').Append(static_cast<char>(character));
    } else if (character < 0x80 && IsPrintableAscii(static_cast<unsigned char>(character))) {
      out.Append(static_cast<char>(character));
    } else if (character < 0x80) {
      AppendHex(out, static_cast<unsigned char>(character));
    } else {
      out.Append("\\u");
      for (int shift = 12; shift >= 0; shift -= 4)
        out.Append(kHexDigits[(character >> shift) & 15U]);
    }
  }
  out.Append('"');
}

// The byte list without its braces: the entries of a JavaScript array.
void AppendArrayEntries(TextBuilder& out, std::string_view bytes) {
  const Text list = FormatByteList(bytes);
  out.Append(list.View().substr(1, list.View().size() - 2));
}

void AppendUint8Array(TextBuilder& out, std::string_view bytes) {
  out.Append("new Uint8Array([");
  AppendArrayEntries(out, bytes);
  out.Append("])");
}

bool IsAscii(std::string_view bytes) {
  for (const char byte : bytes) {
    if (static_cast<unsigned char>(byte) >= 0x80) return false;
  }
  return true;
}

void AppendKind(TextBuilder& out, CipherKind kind) {
  out.Append(", ").Append(IntToText(kind)).Append(')');
}

}  // namespace

std::optional<DecryptorLanguage> DecryptorLanguageNamed(std::string_view name) {
  if (name == "c") return DecryptorLanguage::kC;
  if (name == "python") return DecryptorLanguage::kPython;
  if (name == "javascript") return DecryptorLanguage::kJavaScript;
  return std::nullopt;
}

Text FormatDecryptorCall(DecryptorLanguage language, std::string_view result, const Text& password,
                         CipherKind kind) {
  const std::string_view key = password.View();
  TextBuilder out;
  // The bytes at four characters each (the longest, "\\xHH" or "255,"), the password at six
  // ("\\uXXXX" for a character of two bytes), and the words around them.
  out.Reserve(result.size() * 4 + key.size() * 6 + 256);
  switch (language) {
    case DecryptorLanguage::kC:
      AppendCCallHead(out, result);
      out.Append(", ");
      AppendCPassword(out, key);
      break;
    case DecryptorLanguage::kPython: {
      out.Append("strcrypt_decrypt(b");
      AppendHexString(out, result);
      out.Append(", ");
      const auto characters = GbkCharacters(key);
      if (characters) {
        AppendUnicodeString(out, *characters);
      } else {
        out.Append('b');
        AppendHexString(out, key);
      }
      break;
    }
    case DecryptorLanguage::kJavaScript:
      out.Append("strcryptDecrypt(");
      AppendUint8Array(out, result);
      out.Append(", ");
      if (IsAscii(key)) {
        AppendUnicodeString(out, *GbkCharacters(key));
      } else {
        AppendUint8Array(out, key);
      }
      break;
  }
  AppendKind(out, kind);
  return std::move(out).Build();
}

}  // namespace strcrypt
