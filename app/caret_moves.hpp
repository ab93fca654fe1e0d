#pragma once

#include <cstddef>

namespace strcrypt::app {

// A box's text as laid out in rows, as far as its caret needs to know it. Positions count the
// units of the text; a row ends before the CR LF that ends its line, or where the next row of a
// wrapped line starts (the same position: there the later row counts).
class LaidOutText {
 public:
  virtual ~LaidOutText() = default;
  virtual std::size_t Size() const = 0;
  virtual std::size_t CharacterBefore(std::size_t position) const = 0;
  virtual std::size_t CharacterAfter(std::size_t position) const = 0;
  virtual std::size_t Rows() const = 0;
  virtual std::size_t RowOf(std::size_t position) const = 0;
  virtual std::size_t RowStart(std::size_t row) const = 0;
  virtual std::size_t RowEnd(std::size_t row) const = 0;
  virtual bool Wrapped(std::size_t row) const = 0;  // followed by a row of the same line
  // Pixels from the start of `row` to `position`; the position in `row` nearest to `x`.
  virtual int XOf(std::size_t row, std::size_t position) = 0;
  virtual std::size_t PositionAt(std::size_t row, int x) = 0;
  // The places in `row` where a word may start, counted from the row's start: the last one
  // before `index` (or 0), the first one at or after it (or the row's end).
  virtual std::size_t WordStartBefore(std::size_t row, std::size_t index) = 0;
  virtual std::size_t WordStartFrom(std::size_t row, std::size_t index) = 0;
};

// The caret of a read-only box and the selection it ends.
struct CaretSelection {
  std::size_t anchor = 0;  // the end of the selection that stays when it is extended
  std::size_t caret = 0;
  // At a position where a wrapped row ends and the next starts, the caret shows at the end of
  // the row before when it got there from that row (End, a click past the row's end).
  bool after_wrap = false;

  std::size_t Start() const { return anchor < caret ? anchor : caret; }
  std::size_t End() const { return anchor < caret ? caret : anchor; }
  bool Empty() const { return anchor == caret; }
  friend bool operator==(const CaretSelection&, const CaretSelection&) = default;
};

// The keys of an edit box that move its caret. The word moves and the rows follow the edit box:
// no column is kept from row to row, and a word move never leaves the caret's row except from
// its start or end.
enum class CaretMove {
  kCharacterBack,  // Left
  kCharacterOn,    // Right
  kWordBack,       // Ctrl+Left
  kWordOn,         // Ctrl+Right
  kRowStart,       // Home
  kRowEnd,         // End
  kTextStart,      // Ctrl+Home
  kTextEnd,        // Ctrl+End
  kRowsUp,         // Up, Page Up
  kRowsDown,       // Down, Page Down
};

// The row that shows the caret.
std::size_t CaretRow(const CaretSelection& selection, const LaidOutText& text);

// Where `move` takes the caret; with `extend` (Shift) the anchor stays, else the selection ends.
// `rows` counts the rows of kRowsUp and kRowsDown. Left and Right without Shift over a selection
// go to its start or end.
CaretSelection Moved(const CaretSelection& from, CaretMove move, bool extend, LaidOutText& text,
                     std::size_t rows = 1);

// What a double-click at `position` selects: from the word start before it to the next, in its
// row.
CaretSelection WordAt(std::size_t position, LaidOutText& text);

}  // namespace strcrypt::app
