#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>

#include "app/caret_moves.hpp"
#include "app/result_layout.hpp"
#include "core/values.hpp"

namespace strcrypt::app {

// The keys a read-only box answers by moving its caret; Ctrl and Shift come with them.
enum class BoxKey { kLeft, kRight, kUp, kDown, kPageUp, kPageDown, kHome, kEnd };

// What a read-only box of results does, the same on every toolkit: its text in rows
// (ResultLayout), found a piece at a time; the caret and the selection; the rows in sight; and
// how keys, clicks and drags move them, as in a read-only text box. The toolkit tells it the size
// of its text area and where the pointer is, in rows from the first in sight and pixels from the
// text's left edge; it draws the rows from Top() on and sets its scroll bar from Top(), Sight()
// and the layout's Rows().
class ResultBoxModel {
 public:
  // Bytes whose rows are found at a time: well under a millisecond.
  static constexpr std::size_t kPiece = std::size_t{1} << 16;

  explicit ResultBoxModel(ResultFont& font) : layout_(font) {}

  ResultLayout& Layout() { return layout_; }
  const ResultLayout& Layout() const { return layout_; }
  const CaretSelection& Selection() const { return selection_; }
  std::string_view SelectedGbk() const;
  std::size_t Top() const { return top_; }
  std::size_t Sight() const { return sight_; }
  // The last row that can be the first in sight.
  std::size_t LastTop() const;
  // The row that shows the caret.
  std::size_t CaretRow() const { return app::CaretRow(selection_, layout_); }
  bool Filled() const { return layout_.LaidOut(); }

  // A new text, the caret at its start: its first rows are found at once, so that the box shows
  // them right away, the rest by Fill.
  void Show(SharedText gbk);
  // Finds rows for about `turn`; whether all are found.
  bool Fill(std::chrono::steady_clock::duration turn);
  void FillAll() { layout_.LayOutAll(); }
  // The text area is `width` pixels wide and shows `rows` rows. A new width, or a new font
  // (`remeasure`), has the rows found afresh, with the same text in sight.
  void Resize(int width, std::size_t rows, bool remeasure = false);

  void ScrollTo(std::size_t top);
  void ScrollBy(long long rows);

  // A caret key, as a read-only text box takes it: all rows are found first, Shift extends the
  // selection, Page Up and Page Down scroll by the rows they move, and the caret's row comes into
  // sight.
  void Press(BoxKey key, bool control, bool shift);
  void SelectAll();
  void Select(std::size_t anchor, std::size_t caret);

  // The pointer `row` rows below the first in sight (above it when negative), `x` pixels into the
  // text. Beyond the rows in sight it stands in the row just past them, so that a drag held there
  // scrolls on.
  void Click(long long row, int x, bool extend);
  void DragTo(long long row, int x) { Click(row, x, true); }
  void DoubleClick(long long row, int x);

 private:
  CaretSelection PlaceAt(long long row, int x);
  void ShowCaretRow();

  ResultLayout layout_;
  CaretSelection selection_;
  std::size_t top_ = 0;
  std::size_t sight_ = 1;
};

}  // namespace strcrypt::app
