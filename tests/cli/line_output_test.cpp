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
    Backslashes backslashes;
    std::string line;
  };
  const Case cases[] = {
      {"plain", Backslashes::kEscaped, "<plain>"},
      {"", Backslashes::kEscaped, "<>"},
      {"a\tb\nc\rd", Backslashes::kEscaped, "<a>\\t<b>\\n<c>\\r<d>"},
      {"\x01\x1f\x7f", Backslashes::kEscaped, "<>\\x01<>\\x1f<>\\x7f<>"},
      {"a\\b", Backslashes::kEscaped, "<a>\\\\<b>"},
      {"a\\b\n", Backslashes::kKept, "<a\\b>\\n<>"},
      // 0x5C as the second byte of a GBK character is no backslash.
      {"\x81\x5c", Backslashes::kEscaped, "<\x81\x5c>"},
      // A lead byte without its second byte is shown apart from the escape after it.
      {"\x81\n", Backslashes::kEscaped, "<\x81>\\n<>"},
      {"\xC4\xE3\t", Backslashes::kEscaped, "<\xC4\xE3>\\t<>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OnOneLine(c.gbk, c.backslashes, Marked), c.line);
  }
}

}  // namespace
}  // namespace strcrypt::cli
