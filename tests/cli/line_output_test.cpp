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

// A user's word is quoted by the characters of the terminal's encoding: controls of every kind
// escaped, a byte that starts no character escaped alone, at most 40 characters.
TEST(QuotedForMessage, QuotesAWordByTheCharactersOfItsEncoding) {
  const std::string forty(40, 'a');
  struct Case {
    std::string words;
    std::string encoding;
    std::string quoted;
  };
  const Case cases[] = {
      {"plain-word", "UTF-8", "plain-word"},
      {"\xE4\xB8\xAD\xE6\x96\x87", "UTF-8", "\xE4\xB8\xAD\xE6\x96\x87"},  // 中文 stays
      {"a\x1b[2Jb\tc\x7f", "UTF-8", "a\\x1b[2Jb\\tc\\x7f"},
      {"a\xC2\x9B"
       "1m",
       "UTF-8",
       "a\\xc2\\x9b"
       "1m"},                                          // U+009B, a C1 control
      {"a\xFF\xE4\xB8", "UTF-8", "a\\xff\\xe4\\xb8"},  // invalid, and cut short
      {"back\\slash", "UTF-8", "back\\\\slash"},
      {"\xD6\xD0\x9B\x5C", "GBK", "\xD6\xD0\x9B\x5C"},  // 中 and a pair whose trail is '\\'
      {"\xD6", "GBK", "\\xd6"},
      {"a\x9B"
       "1m\xE9",
       "ISO-8859-1",
       "a\\x9b"
       "1m\xE9"},  // C1 in an 8-bit locale; é stays
      {forty + "b", "UTF-8", forty + "\xE2\x80\xA6"},
      {std::string(5000, 'x'), "ISO-8859-1", std::string(40, 'x') + "..."},
      {forty, "UTF-8", forty},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QuotedForMessage(c.words, c.encoding), c.quoted) << c.words << " " << c.encoding;
  }
}

}  // namespace
}  // namespace strcrypt::cli
