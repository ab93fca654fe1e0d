#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/caret_moves.hpp"
#include "app/shared_text.hpp"
#include "core/values.hpp"

namespace strcrypt::app {

// What a toolkit knows of the font a result is drawn in. Widths are in the toolkit's pixels.
class ResultFont {
 public:
  virtual ~ResultFont() = default;
  // The advances of the 256 characters from `first` (a multiple of 256); a tab's and a line
  // break's are not asked for.
  virtual void MeasurePage(char16_t first, std::array<int, 256>& advances) = 0;
  // The distance between tab stops, counted from a row's start.
  virtual int TabStop() = 0;
  // Where words start in a row's characters, as the toolkit's own boxes find them: the last
  // start before `index` (or 0), the first at or after it (or the row's end).
  virtual std::size_t WordStartBefore(std::u16string_view row, std::size_t index) = 0;
  virtual std::size_t WordStartFrom(std::u16string_view row, std::size_t index) = 0;
};

// A result of megabytes, as a read-only box shows it: the text stays as it was written, in GBK
// (one copy, two bytes a character at most, where the toolkit's own text would take two or
// four), and the box draws only the rows in sight. Rows are found in one pass, a piece at a time
// so that the window answers meanwhile: a row breaks after the last blank that still fits, or
// where it is full when there is none; a blank right at the edge stays on the row. A line ends at
// CR LF, and at a lone CR or LF, as the box beside it takes them.
//
// Positions count bytes of the GBK text. A character is one byte, or a lead byte with its trail;
// a byte that starts none is a character of its own (shown as U+FFFD); CR LF is one step.
class ResultLayout final : public LaidOutText {
 public:
  explicit ResultLayout(ResultFont& font) : font_(font) {}

  // A new text, none of its rows found yet.
  void Show(SharedText gbk);
  // Rows of `width` pixels from now on, none found yet.
  void Wrap(int width);
  // The font changed: its widths are measured afresh, and no rows are found yet.
  void Remeasure();
  int Width() const { return width_; }
  // Finds the rows of about `bytes` more of the text; whether all are found.
  bool LayOutMore(std::size_t bytes);
  bool LaidOut() const { return laid_ == gbk_.View().size(); }
  void LayOutAll() { LayOutMore(gbk_.View().size()); }

  std::string_view Gbk() const { return gbk_.View(); }

  // A character of a row, as it is drawn: its position, and where it stands from the row's start.
  struct Glyph {
    char16_t character;  // a tab as itself
    std::size_t at;
    int x;
    int advance;
  };
  // The characters of `row` found so far.
  void Glyphs(std::size_t row, std::vector<Glyph>& glyphs);

  std::size_t Size() const override { return gbk_.View().size(); }
  std::size_t CharacterBefore(std::size_t position) const override;
  std::size_t CharacterAfter(std::size_t position) const override;
  std::size_t Rows() const override { return rows_; }
  std::size_t RowOf(std::size_t position) const override;
  std::size_t RowStart(std::size_t row) const override;
  std::size_t RowEnd(std::size_t row) const override;
  bool Wrapped(std::size_t row) const override;
  int XOf(std::size_t row, std::size_t position) override;
  std::size_t PositionAt(std::size_t row, int x) override;
  std::size_t WordStartBefore(std::size_t row, std::size_t index) override {
    return WordStart(row, index, true);
  }
  std::size_t WordStartFrom(std::size_t row, std::size_t index) override {
    return WordStart(row, index, false);
  }

 private:
  struct Character {
    char16_t character;
    std::size_t size;  // bytes
  };
  Character At(std::size_t position) const;
  // Bytes of the line break at `position`, or 0.
  std::size_t BreakAt(std::size_t position) const;
  int AdvanceAt(char16_t character, int x) const;
  int Advance(char16_t character) const;
  struct RowScan {
    bool ended;      // the next row starts at `at`
    std::size_t at;  // else the row goes on from `at`, the first character at or past the limit
  };
  // Where the row that starts at `start` ends, if it does before `limit`.
  RowScan ScanRow(std::size_t start, std::size_t limit) const;
  // The starts of all rows found of the block that holds `row`.
  const std::vector<std::size_t>& BlockOf(std::size_t row) const;
  std::size_t WordStart(std::size_t row, std::size_t index, bool before);

  ResultFont& font_;
  SharedText gbk_;
  int width_ = 1;
  // A result of megabytes has millions of rows: only every kBlock-th row's start is kept, and
  // the starts of the rows between are found again, a block at a time, as they are asked for.
  static constexpr std::size_t kBlock = 64;
  std::vector<std::size_t> block_starts_{0};
  std::size_t rows_ = 1;
  std::size_t last_start_ = 0;
  std::size_t laid_ = 0;  // bytes whose rows are found; the last row may go on past it
  mutable std::size_t block_ = 0;
  mutable std::vector<std::size_t> block_rows_;  // the starts of block_'s rows found
  // Advances looked up a page of 256 characters at a time: a result of megabytes is measured
  // character by character.
  mutable std::array<std::unique_ptr<std::array<int, 256>>, 256> pages_;
};

}  // namespace strcrypt::app
