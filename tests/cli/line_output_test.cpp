#include "cli/line_output.hpp"

#include <gtest/gtest.h>

#include "core/result_formats.hpp"

namespace strcrypt::cli {
namespace {

TEST(WriteByteList, JoinsItsPiecesIntoExactlyTheWholeList) {
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, kListPieceBytes - 1,
                                 kListPieceBytes, kListPieceBytes + 1, 3 * kListPieceBytes + 5}) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 37 % 256);
    std::string written;
    WriteByteList(bytes, [&written](std::string_view piece) { written += piece; });
    EXPECT_EQ(written, FormatByteList(bytes).View()) << size;
  }
}

// Pieces are marked, so that the test sees which were shown (decoded) and which are escapes.
std::string Marked(std::string_view gbk) {
  std::string marked = "<";
  marked.append(gbk);
  marked.push_back('>');
  return marked;
}

TEST(OnOneLine, EscapesControlBytesAndShowsThePiecesBetween) {
  struct Case {
    std::string gbk;
    std::string line;
  };
  const Case cases[] = {
      {"plain", "<plain>"},
      {"", "<>"},
      {"a\tb\nc\rd", "<a>\\t<b>\\n<c>\\r<d>"},
      {"\x01\x1f\x7f", "<>\\x01<>\\x1f<>\\x7f<>"},
      {"a\\b", "<a>\\\\<b>"},
      // 0x5C as the second byte of a GBK character is no backslash.
      {"\x81\x5c", "<\x81\x5c>"},
      // A byte that is no character, or starts none, is an escape of its own: it cannot
      // swallow the escape after it, nor hide a backslash in a pair that is no character.
      {"\x81\n", "<>\\x81<>\\n<>"},
      {"a\xFF", "<a>\\xff<>"},
      {"\x80\xC4", "<\x80>\\xc4<>"},  // the euro sign; a lead at the end
      {"\xC4\xE3\t", "<\xC4\xE3>\\t<>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OnOneLine(c.gbk, Marked), c.line);
  }
}

TEST(OneLineMessage, EscapesEveryControlByteAndNothingElse) {
  EXPECT_EQ(OneLineMessage("a\nb\x1b[31m\t\r\x7f\\ 你"), "a\\nb\\x1b[31m\\t\\r\\x7f\\ 你");
}

}  // namespace
}  // namespace strcrypt::cli
