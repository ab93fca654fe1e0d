/*
 * Keeps the caret, the selection and the first row in sight over a ResultLayout, and turns keys,
 * clicks and sizes into changes to them. Rows are laid out in pieces of kPiece bytes. Show lays
 * out the first piece, Fill adds more within a time budget, and keys and Select All lay out all
 * rows first so that their moves reach the real end. Every scroll or resize keeps the top at or
 * below LastTop.
 */
#include "app/result_box_model.hpp"

#include <algorithm>
#include <utility>

namespace strcrypt::app {

std::string_view ResultBoxModel::SelectedGbk() const {
  const std::size_t from = selection_.Start();
  // A view into the shown text, valid as long as that text stays shown.
  return layout_.Gbk().substr(from, selection_.End() - from);
}

void ResultBoxModel::Show(SharedText gbk) {
  layout_.Show(std::move(gbk));
  selection_ = {};
  top_ = 0;
  layout_.LayOutMore(kPiece);
}

bool ResultBoxModel::Fill(std::chrono::steady_clock::duration turn) {
  const auto start = std::chrono::steady_clock::now();
  // At least one piece per call, even with a zero turn; LayOutMore returns true once the whole
  // text is laid out.
  while (!layout_.LayOutMore(kPiece) && std::chrono::steady_clock::now() - start < turn) {
  }
  return Filled();
}

void ResultBoxModel::Resize(int width, std::size_t rows, bool remeasure) {
  sight_ = std::max<std::size_t>(rows, 1);
  if (remeasure || std::max(width, 1) != layout_.Width()) {
    // The byte at which the current top row starts, so the same text is in sight after rows are
    // found afresh for the new width.
    const std::size_t first_in_sight = layout_.RowStart(std::min(top_, layout_.Rows() - 1));
    if (remeasure) layout_.Remeasure();
    layout_.Wrap(width);
    // The rows up to those in sight at once; the rest as the box fills.
    while (!layout_.LaidOut() && layout_.Rows() <= layout_.RowOf(first_in_sight) + sight_) {
      layout_.LayOutMore(kPiece);
    }
    top_ = layout_.RowOf(first_in_sight);
  }
  top_ = std::min(top_, LastTop());
}

std::size_t ResultBoxModel::LastTop() const {
  const std::size_t rows = layout_.Rows();
  // For example, 100 rows with 10 in sight give 90; 5 rows give 0.
  return rows > sight_ ? rows - sight_ : 0;
}

void ResultBoxModel::ScrollTo(std::size_t top) { top_ = std::min(top, LastTop()); }

void ResultBoxModel::ScrollBy(long long rows) {
  const long long top = static_cast<long long>(top_) + rows;
  // A move above the first row stops at 0.
  ScrollTo(top < 0 ? 0 : static_cast<std::size_t>(top));
}

void ResultBoxModel::ShowCaretRow() {
  const std::size_t row = CaretRow();
  if (row < top_) {
    ScrollTo(row);
  } else if (row >= top_ + sight_) {
    // For example, top 0, sight 10 and caret row 12 scroll to 3, which puts the caret on the last
    // row in sight.
    ScrollTo(row - sight_ + 1);
  }
}

void ResultBoxModel::Press(BoxKey key, bool control, bool shift) {
  FillAll();
  // Each key's move (in BoxKey's order), alone and with Ctrl.
  constexpr std::pair<CaretMove, CaretMove> kMoves[] = {
      {CaretMove::kCharacterBack, CaretMove::kWordBack},
      {CaretMove::kCharacterOn, CaretMove::kWordOn},
      {CaretMove::kRowsUp, CaretMove::kRowsUp},
      {CaretMove::kRowsDown, CaretMove::kRowsDown},
      {CaretMove::kRowsUp, CaretMove::kRowsUp},
      {CaretMove::kRowsDown, CaretMove::kRowsDown},
      {CaretMove::kRowStart, CaretMove::kTextStart},
      {CaretMove::kRowEnd, CaretMove::kTextEnd},
  };
  // Indexed by the BoxKey value, so kMoves must keep the enum's order.
  const auto& [alone, with_control] = kMoves[static_cast<std::size_t>(key)];
  const CaretMove move = control ? with_control : alone;
  std::size_t rows = 1;
  if (key == BoxKey::kPageUp || key == BoxKey::kPageDown) {
    rows = sight_;
    const auto by = static_cast<long long>(rows);
    // The view scrolls by a page, then the caret moves by the same number of rows, so it keeps its
    // place on screen.
    ScrollBy(key == BoxKey::kPageUp ? -by : by);
  }
  selection_ = Moved(selection_, move, shift, layout_, rows);
  ShowCaretRow();
}

void ResultBoxModel::SelectAll() {
  FillAll();
  selection_ = {0, layout_.Size(), false};
  ShowCaretRow();
}

void ResultBoxModel::Select(std::size_t anchor, std::size_t caret) {
  const std::size_t size = layout_.Size();
  selection_ = {std::min(anchor, size), std::min(caret, size), false};
}

CaretSelection ResultBoxModel::PlaceAt(long long row, int x) {
  std::size_t at = 0;
  if (row < 0) {
    // Above the rows in sight, the pointer stands in the row just before the top; below them, it
    // stands in the row just after the last one in sight.
    at = top_ > 0 ? top_ - 1 : 0;
  } else {
    at = top_ + std::min(static_cast<std::size_t>(row), sight_);
  }
  // Clamped to the last row found so far.
  at = std::min(at, layout_.Rows() - 1);
  const std::size_t position = layout_.PositionAt(at, x);
  // True only when the point lands at the end of a wrapped row, a position that is also the next
  // row's start.
  return {selection_.anchor, position, layout_.Wrapped(at) && position == layout_.RowEnd(at)};
}

void ResultBoxModel::Click(long long row, int x, bool extend) {
  selection_ = PlaceAt(row, x);
  // A plain click collapses the selection to the caret.
  if (!extend) selection_.anchor = selection_.caret;
  ShowCaretRow();
}

void ResultBoxModel::DoubleClick(long long row, int x) {
  selection_ = WordAt(PlaceAt(row, x).caret, layout_);
}

}  // namespace strcrypt::app
