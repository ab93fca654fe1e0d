/*
 * Breaks a GBK text into rows no wider than a pixel width, and keeps only the start of every
 * kBlock-th row. The starts of the other rows in a block are found again by scanning, and are
 * cached for the last block asked for. LayOutMore scans on from the last row's start up to a byte
 * goal, so a row cut off at the goal is scanned again on the next call. Advances come from the
 * font a page of 256 code units at a time and stay cached until Remeasure. Row ends, x offsets,
 * positions under the pointer and word starts are all found by walking a row from its start.
 */
#include "app/result_layout.hpp"

#include <algorithm>

#include "codec/gbk_table.hpp"

namespace strcrypt::app {

void ResultLayout::Show(SharedText gbk) {
  gbk_ = std::move(gbk);
  // Resets all rows, so the new text is laid out from its start.
  Wrap(width_);
}

void ResultLayout::Wrap(int width) {
  width_ = std::max(width, 1);
  // One block starting at byte 0 and one empty row, with nothing laid out yet.
  block_starts_.assign(1, 0);
  rows_ = 1;
  last_start_ = 0;
  laid_ = 0;
  block_rows_.clear();
}

ResultLayout::Character ResultLayout::At(std::size_t position) const {
  const std::string_view text = gbk_.View();
  const auto* const at = reinterpret_cast<const unsigned char*>(text.data()) + position;
  // A byte below 0x80 is one character of one byte; anything else is decoded from the table, which
  // gives the character and its size.
  if (*at < 0x80) return {static_cast<char16_t>(*at), 1};
  const GbkRead read =
      ReadGbkAboveAscii(at, reinterpret_cast<const unsigned char*>(text.data() + text.size()));
  return {read.character, read.size};
}

std::size_t ResultLayout::BreakAt(std::size_t position) const {
  const std::string_view text = gbk_.View();
  // Gives the length of a line break: 1 for LF or a lone CR, 2 for CR LF, and 0 for anything else.
  if (text[position] == '\n') return 1;
  if (text[position] != '\r') return 0;
  return position + 1 < text.size() && text[position + 1] == '\n' ? 2 : 1;
}

void ResultLayout::Remeasure() {
  for (auto& page : pages_) page.reset();
  Wrap(width_);
}

int ResultLayout::Advance(char16_t character) const {
  // The high byte picks the page and the low byte the entry; for example, U+0041 is entry 0x41 of
  // page 0.
  std::unique_ptr<std::array<int, 256>>& page = pages_[character >> 8];
  if (!page) {
    page = std::make_unique<std::array<int, 256>>();
    font_.MeasurePage(static_cast<char16_t>(character & 0xFF00U), *page);
  }
  return (*page)[character & 0xFFU];
}

int ResultLayout::AdvanceAt(char16_t character, int x) const {
  if (character != u'\t') return Advance(character);
  const int stop = std::max(font_.TabStop(), 1);
  // A tab reaches the next multiple of the stop. With a stop of 80, x = 30 gives 50, and x = 80
  // gives a full 80.
  return stop - x % stop;
}

ResultLayout::RowScan ResultLayout::ScanRow(std::size_t start, std::size_t limit) const {
  const std::size_t size = Size();
  std::size_t at = start;
  std::size_t after_blank = 0;  // where the row would end after its last blank but the first
  int x = 0;
  while (at < limit) {
    // A line break ends the row; the next row starts just after the break.
    if (const std::size_t line_break = BreakAt(at)) return {true, at + line_break};
    const Character character = At(at);
    const int advance = AdvanceAt(character.character, x);
    const std::size_t next = at + character.size;
    const bool blank = character.character == u' ';
    // A blank right at the edge stays on the row; so does the row, when the blank ends its line.
    const bool row_full = x + advance > width_ && at > start;
    if (row_full && !(blank && (next == size || BreakAt(next) != 0))) {
      // A blank that overflows ends the row after itself; otherwise the row ends after its last
      // blank, or before this character. With a width of 35 and 10 px characters, "ab cd" ends its
      // first row at byte 3, so "cd" goes on.
      return {true, blank ? next : after_blank != 0 ? after_blank : at};
    }
    x += advance;
    if (blank && at > start) after_blank = next;
    at = next;
  }
  // Not ended: the limit was reached before the row filled or broke.
  return {false, at};
}

bool ResultLayout::LayOutMore(std::size_t bytes) {
  // At least one byte of progress per call, and never past the text.
  const std::size_t goal = std::min(Size(), laid_ + std::max<std::size_t>(bytes, 1));
  // The last row found may go on: it is measured afresh from its start.
  for (;;) {
    const RowScan scan = ScanRow(last_start_, goal);
    if (!scan.ended) {
      // laid_ only grows, because the open last row is scanned again from its start on the next
      // call.
      laid_ = std::max(laid_, scan.at);
      return LaidOut();
    }
    last_start_ = scan.at;
    // rows_ is the number of the row just started; when it is a multiple of kBlock, that row opens
    // a new block, and its start is kept.
    if (rows_ % kBlock == 0) block_starts_.push_back(last_start_);
    ++rows_;
  }
}

const std::vector<std::size_t>& ResultLayout::BlockOf(std::size_t row) const {
  const std::size_t block = row / kBlock;
  const std::size_t first = block * kBlock;
  // The last block may hold fewer than kBlock rows.
  const std::size_t rows = std::min(kBlock, rows_ - first);
  // Rows found later only add to the last block: the starts kept stay right.
  if (block_ != block || block_rows_.size() < rows) {
    block_ = block;
    block_rows_.assign(1, block_starts_[block]);
    while (block_rows_.size() < rows) {
      // Each row is scanned again from its start, to the end of the text, the same way LayOutMore
      // found it.
      block_rows_.push_back(ScanRow(block_rows_.back(), Size()).at);
    }
  }
  return block_rows_;
}

std::size_t ResultLayout::RowStart(std::size_t row) const {
  // A block's first row comes straight from block_starts_, with no scan.
  return row % kBlock == 0 ? block_starts_[row / kBlock] : BlockOf(row)[row % kBlock];
}

std::size_t ResultLayout::CharacterAfter(std::size_t position) const {
  if (position >= Size()) return Size();
  const std::size_t line_break = BreakAt(position);
  // A CR LF pair steps over both bytes as one character.
  return position + (line_break != 0 ? line_break : At(position).size);
}

std::size_t ResultLayout::CharacterBefore(std::size_t position) const {
  if (position == 0) return 0;
  // Characters are found forward from a row's start, the place of one known: a trail byte can
  // also be a character of its own.
  std::size_t row = RowOf(position);
  // A position at a row's start has its character before it on the previous row.
  if (row > 0 && RowStart(row) == position) --row;
  std::size_t at = RowStart(row);
  for (std::size_t next = CharacterAfter(at); next < position; next = CharacterAfter(at)) {
    at = next;
  }
  return at;
}

std::size_t ResultLayout::RowOf(std::size_t position) const {
  const auto block_after = std::upper_bound(block_starts_.begin(), block_starts_.end(), position);
  // The block is the last one whose start is at or before the position.
  const auto first = static_cast<std::size_t>(block_after - block_starts_.begin() - 1) * kBlock;
  const std::vector<std::size_t>& rows = BlockOf(first);
  const auto after = std::upper_bound(rows.begin(), rows.end(), position);
  // Within that block, the last row whose start is at or before the position.
  return first + static_cast<std::size_t>(after - rows.begin()) - 1;
}

std::size_t ResultLayout::RowEnd(std::size_t row) const {
  // The last row is still open, and ends where layout has reached.
  if (row + 1 == rows_) return laid_;
  const std::string_view text = gbk_.View();
  const std::size_t start = RowStart(row);
  const std::size_t next = RowStart(row + 1);
  // A row that ends with a line break ends its line (a trail byte is never CR or LF).
  if (text[next - 1] == '\n')
    return next - 1 > start && text[next - 2] == '\r' ? next - 2 : next - 1;
  // The end leaves out the row's line break. For example, a row "ab\r\n" from byte 10 to 14 ends
  // at 12.
  return text[next - 1] == '\r' ? next - 1 : next;
}

bool ResultLayout::Wrapped(std::size_t row) const {
  // No line break between this row and the next: the text just goes on there.
  return row + 1 < rows_ && RowEnd(row) == RowStart(row + 1);
}

void ResultLayout::Glyphs(std::size_t row, std::vector<Glyph>& glyphs) {
  glyphs.clear();
  const std::size_t end = RowEnd(row);
  int x = 0;
  for (std::size_t at = RowStart(row); at < end;) {
    const Character character = At(at);
    const int advance = AdvanceAt(character.character, x);
    glyphs.push_back({character.character, at, x, advance});
    x += advance;
    at += character.size;
  }
}

int ResultLayout::XOf(std::size_t row, std::size_t position) {
  // Positions past the row's end are measured at its end.
  const std::size_t end = std::min(position, RowEnd(row));
  int x = 0;
  for (std::size_t at = RowStart(row); at < end;) {
    const Character character = At(at);
    x += AdvanceAt(character.character, x);
    at += character.size;
  }
  return x;
}

std::size_t ResultLayout::PositionAt(std::size_t row, int x) {
  const std::size_t end = RowEnd(row);
  int left = 0;
  for (std::size_t at = RowStart(row); at < end;) {
    const Character character = At(at);
    const int advance = AdvanceAt(character.character, left);
    // The nearest edge wins. With left = 20 and an advance of 10, x = 24 gives this character and
    // x = 25 the next one.
    if (x < left + advance / 2) return at;
    left += advance;
    at += character.size;
  }
  return end;
}

std::size_t ResultLayout::WordStart(std::size_t row, std::size_t index, bool before) {
  // The toolkit finds words in the row's characters; the row's positions map them.
  std::u16string characters;
  std::vector<std::size_t> positions;
  const std::size_t start = RowStart(row);
  const std::size_t end = RowEnd(row);
  for (std::size_t at = start; at < end; at += At(at).size) {
    characters.push_back(At(at).character);
    positions.push_back(at);
  }
  positions.push_back(end);
  // Maps the byte offset to a character index, at or after it; positions ends with the row's end,
  // so the row's full length maps to it.
  const auto unit = static_cast<std::size_t>(
      std::lower_bound(positions.begin(), positions.end(), start + index) - positions.begin());
  const std::size_t word =
      before ? font_.WordStartBefore(characters, unit) : font_.WordStartFrom(characters, unit);
  // A word found at the row's end maps to that end; the result is a byte offset from the row's
  // start.
  return positions[std::min(word, characters.size())] - start;
}

}  // namespace strcrypt::app
