#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace strcrypt {

// The boundary between GBK (code page 936, where 0x80 is the euro sign), the encoding of
// every text inside the program, and the encoding of whatever is outside it: a terminal, a
// toolkit's UTF-8. A leaf: it depends on nothing else of the program, and no exception
// leaves it; every failure is a value. UTF-8 and GBK convert through one table on every
// build (codec/gbk_table.hpp); codec/gbk_stream.hpp converts a text that comes in pieces.

enum class OnUnencodable {
  kQuestionMark,  // as the desktop's own conversion to the ANSI code page does
  kFail,          // for the command line, which must not encrypt a text it altered
};

struct GbkEncodeError {
  enum class Kind { kUnknownEncoding, kInvalidInput, kNotInGbk } kind;
  std::size_t position;  // of the character, counted from 1 (0 for kUnknownEncoding)
  char32_t code_point;   // the character GBK cannot hold (kNotInGbk only)
};

struct GbkEncoding {
  std::string bytes;
  std::optional<GbkEncodeError> error;
};

// Whether `encoding` names an encoding the program converts: UTF-8, GBK and the character
// sets of codec/gbk_names.cpp, the same names on every system ("utf8", "gbk", "latin1", ...).
bool IsKnownEncoding(std::string_view encoding);

// True when `encoding` names a well-known encoding that does not write ASCII as ASCII (UTF-16,
// UTF-32, UCS-2, UCS-4, UTF-7, the ISO-2022 family, HZ): not one the program converts, and
// not an unknown name either.
bool IsAsciiIncompatibleName(std::string_view encoding);

// True when `encoding` names GBK itself, so that bytes cross unchanged.
bool IsGbkName(std::string_view encoding);

GbkEncoding EncodeToGbk(std::string_view text, std::string_view encoding, OnUnencodable policy);

// Bytes that are not valid GBK become the replacement character (or "?" where the outside
// encoding has none), one for every byte that does not start a valid character. Empty only
// when `encoding` is unknown.
std::optional<std::string> DecodeFromGbk(std::string_view gbk, std::string_view encoding);

}  // namespace strcrypt
