/*
 * Finds where the first character of a byte string ends in a named outside encoding, and its code
 * point. UTF-8 and GBK go to the program's own decoders, and any other listed encoding goes to the
 * system's converter. An invalid or cut-short start gives the default result: one byte with no
 * code point. LastCharacterSize reads forward from the start, since only a forward read finds
 * where a character ends.
 */
#include "codec/encoded_characters.hpp"

#include <string>

#include "codec/encoding_names.hpp"
#include "codec/gbk_codec.hpp"
#include "codec/gbk_table.hpp"
#include "codec/outside_text.hpp"
#include "codec/utf8.hpp"

namespace strcrypt {
namespace {

constexpr std::size_t kLongestCharacter = 4;  // UTF-8 and GB18030 alike

EncodedCharacter FirstUtf8Character(std::string_view bytes) {
  const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t length = Utf8SequenceLength(at[0]);
  if (length == 1) return {1, at[0]};
  // A lead byte whose sequence runs past the end of `bytes`, or is malformed, falls back to the
  // default single byte with no character.
  if (length > bytes.size() || !IsValidUtf8Start(at, length, length)) return {};
  return {length, Utf8CodePoint(at, length)};
}

EncodedCharacter FirstGbkCharacter(std::string_view bytes) {
  const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
  if (at[0] < 0x80) return {1, at[0]};
  const GbkRead read = ReadGbkAboveAscii(at, at + bytes.size());
  // The table reader reports an invalid start as U+FFFD, so the byte stands alone.
  if (read.character == u'\uFFFD') return {};
  return {read.size, read.character};
}

// The system's converter is asked about ever longer starts of `bytes` until one is a whole
// character: it tells characters apart, but not where an invalid one ends.
EncodedCharacter FirstOutsideCharacter(std::string_view bytes, const OutsideEncoding& encoding) {
  for (std::size_t size = 1; size <= kLongestCharacter && size <= bytes.size(); ++size) {
    OutsideText converter(encoding, OutsideText::Direction::kToUtf8);
    std::string utf8;
    if (!converter.IsOpen() || !converter.ToUtf8(bytes.substr(0, size), utf8)) return {};
    if (converter.IsComplete() && !utf8.empty()) {
      return {size, FirstUtf8Character(utf8).code_point};
    }
  }
  return {};
}

}  // namespace

EncodedCharacter FirstCharacter(std::string_view bytes, std::string_view encoding) {
  const auto first = static_cast<unsigned char>(bytes.front());
  if (IsUtf8Name(encoding)) return FirstUtf8Character(bytes);
  if (IsGbkName(encoding)) return FirstGbkCharacter(bytes);
  // ASCII is taken to stay ASCII here, so the converter is never asked about such a byte.
  if (first < 0x80) return {1, first};
  if (const OutsideEncoding* outside = FindOutsideEncoding(encoding)) {
    return FirstOutsideCharacter(bytes, *outside);
  }
  return {};
}

std::size_t LastCharacterSize(std::string_view bytes, std::string_view encoding) {
  std::size_t size = 0;
  while (!bytes.empty()) {
    // An invalid byte still advances by one, so the loop always ends; the size read last is the
    // answer.
    size = FirstCharacter(bytes, encoding).size;
    bytes.remove_prefix(size);
  }
  return size;
}

}  // namespace strcrypt
