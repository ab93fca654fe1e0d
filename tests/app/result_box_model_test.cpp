/*
 * Tests the result box model with a fixed font in which a letter is ten pixels wide. The helper
 * hands the model GBK bytes, gives it a width and a count of rows in sight, and lays out every row
 * before a test acts. Each test then drives the model the way a user would, with key presses,
 * clicks, drags, resizes and new text. It checks the caret, the selection, the top row in sight
 * and how many rows have been found.
 */
#include "app/result_box_model.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/app/fixed_font.hpp"

namespace strcrypt::app {
namespace {

// A box 100 pixels wide (ten letters a row) that shows five rows.
class ResultBoxModelTest : public testing::Test {
 protected:
  // The order matters: rows are only found once Resize has given a width, and until FillAll runs a
  // long text is only partly laid out.
  void Show(const std::string& gbk) {
    model.Show(Text::FromBytes(gbk));
    model.Resize(100, 5);
    model.FillAll();
  }
  std::string Selected() const { return std::string(model.SelectedGbk()); }

  test::FixedFont font;
  ResultBoxModel model{font};
};

// Rows "row 00".."row 29", each a line of its own.
std::string NumberedRows() {
  std::string gbk;
  for (int row = 0; row < 30; ++row) {
    // Every row after the first starts with CR LF, so row k begins at byte 8k, and the whole text
    // is 30·6 + 29·2 = 238 bytes.
    gbk += (row > 0 ? "\r\nrow " : "row ") + std::string(row < 10 ? "0" : "") + std::to_string(row);
  }
  return gbk;
}

TEST_F(ResultBoxModelTest, KeysMoveTheCaretAndKeepItsRowInSight) {
  Show(NumberedRows());
  // Six steps down from row 0 reach row 6; with five rows in sight, the top becomes 6 − 4 = 2.
  for (int i = 0; i < 6; ++i) model.Press(BoxKey::kDown, false, false);
  EXPECT_EQ(model.CaretRow(), 6U);
  EXPECT_EQ(model.Top(), 2U) << "the caret's row is the last in sight";
  // A page is the five rows in sight: the caret goes from row 6 to 11 and the top from 2 to 7.
  model.Press(BoxKey::kPageDown, false, false);
  EXPECT_EQ(model.CaretRow(), 11U);
  EXPECT_EQ(model.Top(), 7U) << "scrolled by the rows moved";
  // With the first flag, End goes to the end of the whole text; 30 rows less 5 in sight gives a
  // last top of 25.
  model.Press(BoxKey::kEnd, true, false);
  EXPECT_EQ(model.Selection().caret, NumberedRows().size());
  EXPECT_EQ(model.Top(), model.LastTop());
  EXPECT_EQ(model.LastTop(), 25U);
  model.Press(BoxKey::kHome, false, true);
  EXPECT_EQ(Selected(), "row 29");
  model.Press(BoxKey::kLeft, true, true);
  EXPECT_EQ(Selected(), "\r\nrow 29")
      << "a word back from a row's start: the end of the row before";
  model.Press(BoxKey::kHome, true, false);
  EXPECT_EQ(model.Top(), 0U);
  EXPECT_TRUE(model.Selection().Empty());
  model.SelectAll();
  EXPECT_EQ(Selected(), NumberedRows());
  EXPECT_EQ(model.Top(), 25U);
}

TEST_F(ResultBoxModelTest, ClicksAndDragsSelectAndADragBeyondTheRowsScrolls) {
  Show(NumberedRows());
  // Row 1 begins at byte 8, and x = 25 lies halfway across the 20–30 pixel letter, which rounds to
  // after it: byte 11.
  model.Click(1, 25, false);  // halfway across the third letter of "row 01": after it
  EXPECT_EQ(model.Selection().caret, 8U + 3);
  // The end of row 2 is byte 22, so bytes 11 to 22 are selected.
  model.DragTo(2, 1000);  // past the end of a row: its end
  EXPECT_EQ(Selected(), " 01\r\nrow 02");
  model.Click(0, 0, true);  // Shift: the anchor stays
  EXPECT_EQ(Selected(), "row 00\r\nrow");
  model.DoubleClick(3, 5);
  EXPECT_EQ(Selected(), "row ");

  model.Click(0, 0, false);
  // Each drag below the rows in sight scrolls one row: the top goes from 0 to 3, and the caret
  // sits on the last row in sight, 3 + 4 = 7.
  for (int held = 0; held < 3; ++held) model.DragTo(9, 0);  // below the five rows in sight
  EXPECT_EQ(model.Top(), 3U);
  EXPECT_EQ(model.CaretRow(), 7U);
  for (int held = 0; held < 2; ++held) model.DragTo(-3, 0);  // above them
  EXPECT_EQ(model.Top(), 1U);
  EXPECT_EQ(model.CaretRow(), 1U);
  EXPECT_EQ(model.Selection().anchor, 0U);
}

TEST_F(ResultBoxModelTest, AWrappedRowsEndKeepsTheCaretOnItsRow) {
  Show(std::string(35, 'x'));  // rows of ten: x*10 | x*10 | x*10 | x*5
  // Byte 10 is both the end of row 0 and the start of row 1; the click keeps the caret on row 0.
  model.Click(0, 1000, false);
  EXPECT_EQ(model.Selection().caret, 10U);
  EXPECT_EQ(model.CaretRow(), 0U) << "at the end of the row clicked, not the next one's start";
  model.Press(BoxKey::kDown, false, false);
  EXPECT_EQ(model.Selection().caret, 20U);
  EXPECT_EQ(model.CaretRow(), 1U);
}

TEST_F(ResultBoxModelTest, ANewWidthOrFontFindsTheRowsAfreshWithTheSameTextInSight) {
  // Ten letters a row at 100 pixels: 20,000 rows.
  const std::string line(200000, 'a');
  // 200,000 bytes at ten a row make 20,000 rows, which Resize alone only begins to find.
  model.Show(Text::FromBytes(line));
  model.Resize(100, 5);
  EXPECT_FALSE(model.Filled()) << "a piece at a time";
  EXPECT_TRUE(model.Fill(std::chrono::seconds(10)));
  // At twenty letters a row, byte 50,000 falls on row 2,500, which becomes the new top.
  model.ScrollTo(5000);  // from byte 50,000
  model.Resize(200, 5);
  EXPECT_EQ(model.Top(), 2500U);
  EXPECT_FALSE(model.Filled());
  EXPECT_GE(model.Layout().Rows(), 2505U) << "the rows in sight at once";
  model.FillAll();
  EXPECT_EQ(model.Layout().Rows(), 10000U);

  // Unless the third argument is given, Resize at an unchanged width ignores the new font; with
  // it, byte 50,000 at ten letters a row is row 5,000.
  font.ascii_width = 20;  // a larger font: five letters a row
  model.Resize(200, 5);
  model.FillAll();
  EXPECT_EQ(model.Layout().Rows(), 10000U) << "the same width keeps the rows";
  model.Resize(200, 5, true);
  EXPECT_EQ(model.Top(), 5000U);
  model.FillAll();
  EXPECT_EQ(model.Layout().Rows(), 20000U);
}

TEST_F(ResultBoxModelTest, ANewTextStartsAtTheTopWithItsFirstRowsFound) {
  Show(NumberedRows());
  model.SelectAll();
  // A new text resets the caret, the selection and the top, and lays out more than a screenful but
  // not all million bytes.
  model.Show(Text::FromBytes(std::string(1000000, 'b')));
  EXPECT_EQ(model.Top(), 0U);
  EXPECT_TRUE(model.Selection().Empty());
  EXPECT_EQ(model.Selection().caret, 0U);
  EXPECT_GT(model.Layout().Rows(), model.Sight());
  EXPECT_FALSE(model.Filled());
}

}  // namespace
}  // namespace strcrypt::app
