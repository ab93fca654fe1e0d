/*
 * Works out where a caret key takes the caret and its selection in text laid out in rows, asking a
 * LaidOutText for rows, word starts and pixel offsets. Moved hands the key to Destination, which
 * picks the new position and whether the caret shows at the end of a wrapped row, then either
 * keeps the anchor (Shift) or collapses the selection onto the caret. CaretRow settles which of
 * two rows shows a caret at the place they share, and Vertical and the Home and End moves rely on
 * it. WordAt gives the selection of a double-click.
 */
#include "app/caret_moves.hpp"

#include <algorithm>

namespace strcrypt::app {
namespace {

// The caret's new position, and whether it shows at the end of the wrapped row before it rather
// than at the start of the row after.
struct Place {
  std::size_t position;
  bool after_wrap;
};

std::size_t WordBack(std::size_t position, LaidOutText& text) {
  const std::size_t row = text.RowOf(position);
  const std::size_t start = text.RowStart(row);
  // At a row's start the caret goes to the end of the row before; in the first row it stays.
  if (position == start) return row > 0 ? text.RowEnd(row - 1) : position;
  // Example: row start 10, position 15, word starts at offsets 0 and 4: WordStartBefore(row, 5)
  // gives 4, so 14.
  return start + text.WordStartBefore(row, position - start);
}

std::size_t WordOn(std::size_t position, LaidOutText& text) {
  const std::size_t row = text.RowOf(position);
  const std::size_t start = text.RowStart(row);
  // At a row's end the caret goes to the start of the next row; in the last row it stays.
  if (position == text.RowEnd(row)) {
    return row + 1 < text.Rows() ? text.RowStart(row + 1) : position;
  }
  // The index is one past the caret, so a caret already at a word start moves on to the next one:
  // start 10, position 14, word starts at 4 and 9 give 19.
  return start + text.WordStartFrom(row, position - start + 1);
}

// The caret's place in the row `rows` up or down: where the caret stands in its own row, as the
// edit box goes, which keeps no column of its own.
Place Vertical(const CaretSelection& from, long long rows, LaidOutText& text) {
  const std::size_t row = CaretRow(from, text);
  const long long last = static_cast<long long>(text.Rows()) - 1;
  // The target row is clamped to the text's rows: from row 2, five rows up lands on row 0.
  const auto target =
      static_cast<std::size_t>(std::clamp(static_cast<long long>(row) + rows, 0LL, last));
  const std::size_t position = text.PositionAt(target, text.XOf(row, from.caret));
  // Landing exactly at a wrapped row's end keeps the caret on that row instead of showing it at
  // the next row's start.
  return {position, text.Wrapped(target) && position == text.RowEnd(target)};
}

Place Destination(const CaretSelection& from, CaretMove move, bool extend, LaidOutText& text,
                  std::size_t rows) {
  // Only Left and Right use this: without Shift over a selection they go to its start or end, not
  // one character on.
  const bool ends_selection = !extend && !from.Empty();
  switch (move) {
    case CaretMove::kCharacterBack:
      return {ends_selection ? from.Start() : text.CharacterBefore(from.caret), false};
    case CaretMove::kCharacterOn:
      return {ends_selection ? from.End() : text.CharacterAfter(from.caret), false};
    case CaretMove::kWordBack:
      return {WordBack(from.caret, text), false};
    case CaretMove::kWordOn:
      return {WordOn(from.caret, text), false};
    case CaretMove::kRowStart:
      return {text.RowStart(CaretRow(from, text)), false};
    case CaretMove::kRowEnd: {
      const std::size_t row = CaretRow(from, text);
      // The end of a wrapped row is also the next row's start, so the flag keeps the caret showing
      // on this row.
      return {text.RowEnd(row), text.Wrapped(row)};
    }
    case CaretMove::kTextStart:
      return {0, false};
    case CaretMove::kTextEnd:
      return {text.Size(), false};
    case CaretMove::kRowsUp:
      return Vertical(from, -static_cast<long long>(rows), text);
    case CaretMove::kRowsDown:
      return Vertical(from, static_cast<long long>(rows), text);
  }
  // Reached only for a value outside the enumerators; the caret stays as it was.
  return {from.caret, from.after_wrap};
}

}  // namespace

std::size_t CaretRow(const CaretSelection& selection, const LaidOutText& text) {
  const std::size_t row = text.RowOf(selection.caret);
  // RowOf gives the later row at a shared position; with after_wrap the caret shows on the wrapped
  // row before.
  if (selection.after_wrap && row > 0 && text.RowStart(row) == selection.caret &&
      text.Wrapped(row - 1)) {
    return row - 1;
  }
  return row;
}

CaretSelection Moved(const CaretSelection& from, CaretMove move, bool extend, LaidOutText& text,
                     std::size_t rows) {
  const Place to = Destination(from, move, extend, text, rows);
  return {extend ? from.anchor : to.position, to.position, to.after_wrap};
}

CaretSelection WordAt(std::size_t position, LaidOutText& text) {
  const std::size_t row = text.RowOf(position);
  const std::size_t start = text.RowStart(row);
  // Example: word starts at offsets 0, 4 and 9, a click at offset 6 selects offsets 4 to 9.
  return {start + text.WordStartBefore(row, position - start),
          start + text.WordStartFrom(row, position - start), false};
}

}  // namespace strcrypt::app
