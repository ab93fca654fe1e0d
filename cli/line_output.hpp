#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace strcrypt::cli {

// How a GBK value becomes bytes for the terminal (decoding to its encoding).
using Shown = std::function<std::string(std::string_view gbk)>;

enum class Backslashes { kEscaped, kKept };

// `gbk` shown on one line: tab, line feed and carriage return as \t, \n, \r, every other control
// byte (below 0x20, and 0x7F) as \xHH, and, when asked, a backslash as \\ so that the escapes
// cannot be mistaken for text. A backslash that is the second byte of a GBK character stays
// part of it. The pieces between escapes are shown one by one, so that a broken character
// before an escape cannot swallow the escape's backslash.
std::string OnOneLine(std::string_view gbk, Backslashes backslashes, const Shown& shown);

// This many result bytes are listed at a time by WriteByteList.
inline constexpr std::size_t kListPieceBytes = 1 << 14;

// Writes the byte list of `bytes`, exactly as FormatByteList has it, a piece at a time: the
// list of a large result is four times its size and need never be held whole.
void WriteByteList(std::string_view bytes, const std::function<void(std::string_view)>& write);

}  // namespace strcrypt::cli
