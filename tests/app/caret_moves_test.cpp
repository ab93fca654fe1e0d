/*
 * Drives Moved, WordAt and CaretRow over FourColumns, a LaidOutText whose rows, pixel widths and
 * word starts are simple enough to work each expected caret out by hand. Each table case applies
 * its steps in turn to a CaretSelection and compares the end. The second test covers page steps
 * over several rows, double-click words bounded by their row, and which row a caret at a wrap
 * point belongs to.
 */
#include "app/caret_moves.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/character_steps.hpp"

namespace strcrypt::app {
namespace {

// A text in rows of at most four characters each 10 pixels wide; CR LF ends a line. A word starts
// after a blank.
class FourColumns : public LaidOutText {
 public:
  // Builds starts_, the first index of each row. A CR LF starts a row after it. A fourth unit
  // starts a row unless the text ends there or a CR LF follows, so "abcd\r\na\r\nabcd" gives rows
  // at 0, 6 and 9, with no empty rows.
  explicit FourColumns(std::u16string text) : text_(std::move(text)) {
    starts_.push_back(0);
    std::size_t row = 0;
    for (std::size_t at = 0; at < text_.size();) {
      if (text_.compare(at, 2, u"\r\n") == 0) {
        at += 2;
        starts_.push_back(row = at);
      } else if (++at - row == 4 && at < text_.size() && text_.compare(at, 2, u"\r\n") != 0) {
        starts_.push_back(row = at);
      }
    }
  }
  std::size_t Size() const override { return text_.size(); }
  std::size_t CharacterBefore(std::size_t at) const override {
    return app::CharacterBefore(text_, at);
  }
  std::size_t CharacterAfter(std::size_t at) const override {
    return app::CharacterAfter(text_, at);
  }
  std::size_t Rows() const override { return starts_.size(); }
  // Takes the last row starting at or before the position, so a position at a wrap point counts as
  // the start of the later row.
  std::size_t RowOf(std::size_t at) const override {
    std::size_t row = 0;
    while (row + 1 < starts_.size() && starts_[row + 1] <= at) ++row;
    return row;
  }
  std::size_t RowStart(std::size_t row) const override { return starts_[row]; }
  // A wrapped row ends where the next begins, a row ended by CR LF ends before those two units,
  // and the last row ends at the text's end.
  std::size_t RowEnd(std::size_t row) const override {
    if (row + 1 == starts_.size()) return text_.size();
    return Wrapped(row) ? starts_[row + 1] : starts_[row + 1] - 2;
  }
  bool Wrapped(std::size_t row) const override {
    return row + 1 < starts_.size() && text_.compare(starts_[row + 1] - 2, 2, u"\r\n") != 0;
  }
  int XOf(std::size_t row, std::size_t at) override {
    return 10 * static_cast<int>(std::min(at, RowEnd(row)) - starts_[row]);
  }
  // (x + 5) / 10 rounds to the nearest column, so x = 25 gives column 3; a column past a short
  // row's end lands at that end.
  std::size_t PositionAt(std::size_t row, int x) override {
    return std::min(starts_[row] + static_cast<std::size_t>((x + 5) / 10), RowEnd(row));
  }
  std::size_t WordStartBefore(std::size_t row, std::size_t index) override {
    if (index > 0) --index;
    while (index > 0 && !IsWordStart(row, index)) --index;
    return index;
  }
  // The index counts from the row's start; with no word start left it stops at the row's length,
  // as Ctrl+Right in "abcdefgh" from 1 stops at 4.
  std::size_t WordStartFrom(std::size_t row, std::size_t index) override {
    const std::size_t length = RowEnd(row) - starts_[row];
    while (index < length && !IsWordStart(row, index)) ++index;
    return index;
  }

 private:
  bool IsWordStart(std::size_t row, std::size_t index) const {
    const std::size_t at = starts_[row] + index;
    return text_[at - 1] == u' ' && text_[at] != u' ';
  }
  std::u16string text_;
  std::vector<std::size_t> starts_;
};

struct Step {
  CaretMove move;
  bool extend;
};

TEST(CaretMoves, FollowTheEditBoxThroughRowsWordsAndLineBreaks) {
  struct Case {
    const char* name;
    std::u16string text;
    // Anchor first, caret second; a third field set true places a caret at a wrap point at the end
    // of the row before.
    CaretSelection from;
    std::vector<Step> steps;
    CaretSelection expected;
  };
  using enum CaretMove;
  // In "Down keeps no column", rows start at 0, 6 and 9: the first Down from column 3 clamps to 7,
  // the one-letter row's end, and the second starts from that column 1, reaching 10, not 12.
  const Case cases[] = {
      {"Right steps over a line break whole", u"ab\r\ncd", {2, 2}, {{kCharacterOn, false}}, {4, 4}},
      {"Left over a surrogate pair", u"a\U0001F600b", {3, 3}, {{kCharacterBack, false}}, {1, 1}},
      {"Right without Shift ends a selection at its end",
       u"abcdef",
       {1, 3},
       {{kCharacterOn, false}},
       {3, 3}},
      {"Left without Shift ends it at its start",
       u"abcdef",
       {3, 1},
       {{kCharacterBack, false}},
       {1, 1}},
      {"Shift keeps the anchor",
       u"abcdef",
       {1, 1},
       {{kCharacterOn, true}, {kCharacterOn, true}},
       {1, 3}},
      {"End of a wrapped row shows after its last character",
       u"abcdefgh",
       {1, 1},
       {{kRowEnd, false}},
       {4, 4, true}},
      {"Home from there goes to that row's start",
       u"abcdefgh",
       {4, 4, true},
       {{kRowStart, false}},
       {0, 0}},
      {"End of the last row", u"abcdef", {5, 5}, {{kRowEnd, false}}, {6, 6}},
      {"Down keeps no column through a short row",
       u"abcd\r\na\r\nabcd",
       {3, 3},
       {{kRowsDown, false}, {kRowsDown, false}},
       {10, 10}},
      {"Up from the first row stays in it", u"abcd", {2, 2}, {{kRowsUp, false}}, {2, 2}},
      {"Down into a wrapped row's end", u"abcdefgh\r\nx", {3, 3}, {{kRowsDown, true}}, {3, 7}},
      {"Ctrl+Right goes to the next word start", u"ab c", {0, 0}, {{kWordOn, false}}, {3, 3}},
      {"Ctrl+Right stops at the end of a row without blanks",
       u"abcdefgh",
       {1, 1},
       {{kWordOn, true}},
       {1, 4}},
      {"and goes on to the next row from there",
       u"abcdefgh",
       {1, 1},
       {{kWordOn, true}, {kWordOn, true}},
       {1, 8}},
      {"Ctrl+Left goes to the word start before", u"a bc", {3, 3}, {{kWordBack, false}}, {2, 2}},
      {"Ctrl+Left from a line's start to the end of the line before",
       u"ab\r\ncd",
       {4, 4},
       {{kWordBack, false}},
       {2, 2}},
      {"Ctrl+End and Ctrl+Home",
       u"ab\r\ncd",
       {1, 1},
       {{kTextEnd, true}, {kTextStart, true}},
       {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FourColumns text(c.text);
    CaretSelection selection = c.from;
    for (const Step& step : c.steps) selection = Moved(selection, step.move, step.extend, text);
    EXPECT_EQ(selection, c.expected);
  }
}

TEST(CaretMoves, PageKeysMoveByRowsAndADoubleClickTakesAWordInItsRow) {
  FourColumns text(u"abcdefghijkl");
  // Rows start at 0, 4 and 8: two rows down from 1 keep column 1 and reach 9, and five rows up
  // stop in row 0 at column 1.
  EXPECT_EQ(Moved({1, 1}, CaretMove::kRowsDown, false, text, 2), (CaretSelection{9, 9}));
  EXPECT_EQ(Moved({9, 9}, CaretMove::kRowsUp, false, text, 5), (CaretSelection{1, 1}));
  FourColumns words(u"ab cd efgh");
  // Rows are "ab c", "d ef" and "gh": the word at 4 begins at its row's start though no blank
  // precedes it, and takes its trailing blank.
  EXPECT_EQ(WordAt(4, words), (CaretSelection{4, 6})) << "\"d \" from the row's start";
  EXPECT_EQ(WordAt(1, words), (CaretSelection{0, 3})) << "\"ab \" with its blank";
  // Position 4 both ends row 0 and starts row 1; the third field decides which.
  EXPECT_EQ(CaretRow({4, 4, true}, words), 0U);
  EXPECT_EQ(CaretRow({4, 4, false}, words), 1U);
}

}  // namespace
}  // namespace strcrypt::app
