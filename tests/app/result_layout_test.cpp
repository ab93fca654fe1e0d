#include "app/result_layout.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "tests/app/fixed_font.hpp"

namespace strcrypt::app {
namespace {

std::string repeat(const std::string& part, std::size_t times) {
  std::string text;
  while (times-- > 0) text += part;
  return text;
}

class ResultLayoutTest : public testing::Test {
 protected:
  void Show(const std::string& gbk, int width) {
    layout.Show(Text::FromBytes(gbk));
    layout.Wrap(width);
    layout.LayOutAll();
  }
  // Each row's bytes, up to its end (a line break not included).
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    const std::string_view text = layout.Gbk();
    for (std::size_t row = 0; row < layout.Rows(); ++row) {
      const std::size_t start = layout.RowStart(row);
      rows.emplace_back(text.substr(start, layout.RowEnd(row) - start));
    }
    return rows;
  }

  test::FixedFont font;
  ResultLayout layout{font};
};

TEST_F(ResultLayoutTest, RowsBreakAfterTheLastBlankThatFitsOrWhereTheRowIsFull) {
  struct Case {
    const char* gbk;
    int width;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"abcdefghij", 40, {"abcd", "efgh", "ij"}},
      {"ab cdef gh", 50, {"ab ", "cdef ", "gh"}},
      {"abcde fg", 50, {"abcde ", "fg"}},  // a blank at the edge stays on its row
      {"abcd \r\nx", 40, {"abcd ", "x"}},  // also when it ends the line
      {" abcdef", 40, {" abc", "def"}},    // a blank that starts a row breaks nothing
      {"ab\r\ncd\ref\ngh", 100, {"ab", "cd", "ef", "gh"}},
      {"\r\r\n", 100, {"", "", ""}},
      {"ab\r\n", 100, {"ab", ""}},
      {"\xC4\xE3\xBA\xC3\xC4\xE3\xBA\xC3", 50, {"\xC4\xE3\xBA\xC3", "\xC4\xE3\xBA\xC3"}},
      {"\xFF\xFF\xFF", 40, {"\xFF\xFF", "\xFF"}},  // a byte that starts no character
      {"a\tb\tc", 60, {"a\tb", "\tc"}},            // a tab reaches the next stop
      {"abc", 5, {"a", "b", "c"}},                 // at least one character a row
      {"", 40, {""}},
  };
  for (const Case& c : cases) {
    Show(c.gbk, c.width);
    EXPECT_EQ(Rows(), c.rows) << c.gbk;
  }
}

TEST_F(ResultLayoutTest, PiecesFindTheRowsTheWholeTextDoes) {
  // Letters, blanks, line breaks of every kind, two-byte characters, lone bytes; pieces of any
  // size end anywhere, inside a character and between CR and LF included.
  const char* const parts[] = {"ab", " ",    "cde",      "\r\n", "\xC4\xE3", "\r",
                               "\n", "\xFF", "\x81\x40", "\t",   "fgh ijk"};
  std::string gbk;
  std::uint32_t state = 7;
  while (gbk.size() < 5000) {
    state = state * 1103515245 + 12345;
    gbk += parts[(state >> 16) % std::size(parts)];
  }
  Show(gbk, 70);
  const std::vector<std::string> whole = Rows();
  ASSERT_GT(whole.size(), 100U);
  for (const std::size_t piece : std::vector<std::size_t>{1, 2, 3, 7, 64, 1000}) {
    layout.Wrap(70);
    std::size_t calls = 0;
    while (!layout.LayOutMore(piece)) ++calls;
    EXPECT_EQ(Rows(), whole) << piece;
    EXPECT_GE(calls, gbk.size() / piece / 2) << piece;
  }
}

TEST_F(ResultLayoutTest, TheRowsOfALongTextAreFoundInAnyOrder) {
  // Thousands of rows, each `every` bytes: asked for from the end back, and at random, as a
  // scroll to the end and a click ask for them.
  struct Case {
    std::string gbk;
    int width;
    std::size_t every;
    std::size_t rows;
  };
  const Case cases[] = {{repeat("ab\r\n", 3000), 1000, 4, 3001},
                        {std::string(9000, 'x'), 30, 3, 3000}};
  for (const Case& c : cases) {
    Show(c.gbk, c.width);
    const std::size_t rows = c.rows;
    ASSERT_EQ(layout.Rows(), rows);
    std::uint32_t state = 11;
    for (std::size_t row = rows; row-- > 0;) {
      state = state * 1103515245 + 12345;
      const std::size_t other = (state >> 8) % rows;
      for (const std::size_t r : {row, other}) {
        EXPECT_EQ(layout.RowStart(r), r * c.every) << r;
        EXPECT_EQ(layout.RowOf(std::min(r * c.every + 1, c.gbk.size())), r) << r;
      }
    }
  }
}

TEST_F(ResultLayoutTest, TheCaretStepsOverWholeCharactersAndLineBreaks) {
  // 0x81 is a lead byte and also a trail byte: 81 81 | 81 40 are two characters, found from
  // the start of the row, never from the byte before the caret.
  const std::string gbk = "a\xC4\xE3\r\nb\xFF\x81\x81\x81\x40\rc";
  const std::vector<std::size_t> steps = {0, 1, 3, 5, 6, 7, 9, 11, 12, 13};
  for (const int width : {1000, 25}) {  // one row a line, and rows wrapped
    Show(gbk, width);
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
      EXPECT_EQ(layout.CharacterAfter(steps[i]), steps[i + 1]) << width;
      EXPECT_EQ(layout.CharacterBefore(steps[i + 1]), steps[i]) << width;
    }
    EXPECT_EQ(layout.CharacterAfter(gbk.size()), gbk.size());
    EXPECT_EQ(layout.CharacterBefore(0), 0U);
  }
}

TEST_F(ResultLayoutTest, PixelsAndPositionsMapBothWays) {
  Show("a\t\xC4\xE3z", 1000);  // a: 0-10, tab: 10-40, 你: 40-60, z: 60-70
  const std::pair<std::size_t, int> places[] = {{0, 0}, {1, 10}, {2, 40}, {4, 60}, {5, 70}};
  for (const auto& [position, x] : places) {
    EXPECT_EQ(layout.XOf(0, position), x);
    EXPECT_EQ(layout.PositionAt(0, x), position);
  }
  EXPECT_EQ(layout.PositionAt(0, 49), 2U) << "the nearer edge of the character";
  EXPECT_EQ(layout.PositionAt(0, 51), 4U);
  EXPECT_EQ(layout.PositionAt(0, 500), 5U);
  std::vector<ResultLayout::Glyph> glyphs;
  layout.Glyphs(0, glyphs);
  ASSERT_EQ(glyphs.size(), 4U);
  EXPECT_EQ(glyphs[2].character, u'你');
  EXPECT_EQ(glyphs[2].at, 2U);
  EXPECT_EQ(glyphs[2].x, 40);
  EXPECT_EQ(glyphs[2].advance, 20);
}

TEST_F(ResultLayoutTest, CaretKeysAndWordsWorkInBytesOfTheText) {
  Show("ab \xC4\xE3\xBA\xC3 cd\r\nef", 1000);  // "ab 你好 cd" CR LF "ef"
  CaretSelection caret;
  caret = Moved(caret, CaretMove::kWordOn, false, layout);
  EXPECT_EQ(caret.caret, 3U);
  caret = Moved(caret, CaretMove::kWordOn, true, layout);
  EXPECT_EQ(caret.caret, 8U);
  EXPECT_EQ(caret.anchor, 3U);
  caret = Moved(caret, CaretMove::kRowEnd, false, layout);
  EXPECT_EQ(caret.caret, 10U);
  caret = Moved(caret, CaretMove::kCharacterOn, false, layout);
  EXPECT_EQ(caret.caret, 12U) << "over CR LF in one step";
  const CaretSelection word = WordAt(5, layout);  // inside 你好
  EXPECT_EQ(word.Start(), 3U);
  EXPECT_EQ(word.End(), 8U);

  // The end of a wrapped row: the caret shows there, not at the start of the next.
  Show("abcdefgh", 40);
  caret = Moved({}, CaretMove::kRowEnd, false, layout);
  EXPECT_EQ(caret.caret, 4U);
  EXPECT_EQ(CaretRow(caret, layout), 0U);
  caret = Moved(caret, CaretMove::kRowsDown, false, layout);
  EXPECT_EQ(caret.caret, 8U);
}

}  // namespace
}  // namespace strcrypt::app
