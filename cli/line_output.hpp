#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace strcrypt::cli {

// How a GBK value becomes bytes for the terminal (decoding to its encoding).
using Shown = std::function<std::string(std::string_view gbk)>;

// `gbk` shown on one line that reads back as exactly these bytes: tab, line feed and carriage
// return as \t, \n, \r; every other control byte (below 0x20, and 0x7F) and every byte that is
// not part of a valid GBK character as \xHH; and a backslash as \\ so that the
// escapes cannot be mistaken for text. A backslash that is the second byte of a GBK character
// stays part of it. The pieces between escapes are shown one by one.
std::string OnOneLine(std::string_view gbk, const Shown& shown);

// A piece of the user's own words (a command-line word, a file name: bytes in the terminal's
// `encoding`) as a message quotes it, by the rule a message quotes a piece of the input: its
// first kQuotedCharacters characters, then "…"; tab, line feed, carriage return and the
// backslash escaped as OnOneLine escapes them, every other control character (C0, DEL and C1)
// as \xHH of its bytes, and each byte that starts no character as \xHH. The rest stays as it
// came, in the terminal's encoding.
std::string QuotedForMessage(std::string_view words, std::string_view encoding);

// A message in the terminal's encoding as one line: each control byte escaped as OnOneLine
// escapes it, so that no byte of the input can break the line or reach the terminal as control.
std::string OneLineMessage(std::string_view message);

// This many result bytes are listed at a time by WriteByteList.
inline constexpr std::size_t kListPieceBytes = 1 << 14;

// Writes a byte list, exactly as FormatByteList has it for all the bytes added, as the bytes
// come: the list of a large result is four times its size and need never be held whole.
class ByteListWriter {
 public:
  explicit ByteListWriter(std::function<void(std::string_view)> write) : write_(std::move(write)) {}

  void Add(std::string_view bytes);
  // Closes the list: "{}" when no byte was added.
  void Finish();

 private:
  std::function<void(std::string_view)> write_;
  bool opened_ = false;
};

// The byte list of `bytes`, written a piece at a time as ByteListWriter writes it.
void WriteByteList(std::string_view bytes, const std::function<void(std::string_view)>& write);

}  // namespace strcrypt::cli
