/*
 * Finds where a text's rows start at a given pixel width, and where each character stands in its
 * row, from per-character advance widths measured once per font. SetFont must be called first: it
 * sets the window and font that all measuring uses, drops the cached width pages and marks the
 * layout as not wrapped. Wrap restarts the row starts at zero, and WrapOn extends them as the text
 * grows. The row queries index starts_ and must be given the same text that was wrapped.
 */
#include "app/win32/row_layout.hpp"

#include <algorithm>

#include "app/win32/row_breaks.hpp"

namespace strcrypt::app::win32 {
namespace {

constexpr wchar_t kAlphabet[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// A device context of `window` with `font` selected, for as long as it lives.
class MeasuringContext {
 public:
  MeasuringContext(HWND window, HFONT font) : window_(window), dc_(GetDC(window)) {
    old_font_ = font != nullptr ? SelectObject(dc_, font) : nullptr;
  }
  ~MeasuringContext() {
    if (old_font_ != nullptr) SelectObject(dc_, old_font_);
    ReleaseDC(window_, dc_);
  }
  MeasuringContext(const MeasuringContext&) = delete;
  MeasuringContext& operator=(const MeasuringContext&) = delete;
  HDC Get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
  HGDIOBJ old_font_;
};

}  // namespace

void RowLayout::SetFont(HWND window, HFONT font) {
  window_ = window;
  font_ = font;
  // Widths measured in the old font would be wrong, so every page is freed and refilled on demand
  // by BasicWidth.
  for (auto& page : pages_) page.reset();
  MeasuringContext context(window_, font_);
  TEXTMETRICW metrics{};
  GetTextMetricsW(context.Get(), &metrics);
  line_height_ = std::max<int>(metrics.tmHeight, 1);
  average_width_ = std::max<int>(metrics.tmAveCharWidth, 1);
  // The edit control's tab stops lie every 32 dialog template units: eight times the average
  // width of the Latin letters, the dialog base unit (under Wine 56 px in an 8-point font whose
  // own average width says 48).
  SIZE letters{};
  GetTextExtentPoint32W(context.Get(), kAlphabet, 52, &letters);
  // This rounds the average width of the 52 letters: an extent of 364 gives 364 / 26 = 14, then
  // (14 + 1) / 2 = 7, so a tab stop falls every 56 pixels.
  tab_width_ = std::max<int>(8 * ((letters.cx / 26 + 1) / 2), 1);
  width_ = -1;
}

int RowLayout::BasicWidth(wchar_t unit) {
  // The high byte picks one of 256 pages and the low byte the entry: unit 0x4E2D reads entry 0x2D
  // of page 0x4E, and that page is measured from 0x4E00 on first use.
  std::unique_ptr<std::array<int, 256>>& page = pages_[static_cast<std::size_t>(unit >> 8)];
  if (!page) {
    page = std::make_unique<std::array<int, 256>>();
    const auto first = static_cast<UINT>(unit & 0xFF00);
    MeasuringContext context(window_, font_);
    // If the whole range cannot be measured at once, each character of the page is measured alone
    // by its text extent.
    if (GetCharWidth32W(context.Get(), first, first + 255, page->data()) == FALSE) {
      for (std::size_t i = 0; i < page->size(); ++i) {
        const auto character = static_cast<wchar_t>(first + i);
        SIZE extent{};
        GetTextExtentPoint32W(context.Get(), &character, 1, &extent);
        (*page)[i] = extent.cx;
      }
    }
  }
  return (*page)[static_cast<std::size_t>(unit & 0xFF)];
}

int RowLayout::Advance(wchar_t unit, int x) {
  // A tab reaches the next multiple of the tab width: at x 100 with stops every 56 pixels it is 56
  // - 44 = 12 pixels wide.
  return unit == L'\t' ? tab_width_ - x % tab_width_ : BasicWidth(unit);
}

void RowLayout::Wrap(std::wstring_view text, int width) {
  width_ = width;
  starts_.assign(1, 0);
  WrapOn(text);
}

void RowLayout::WrapOn(std::wstring_view text) {
  // The last row found may go on: it is measured afresh, as the rest of its line.
  std::size_t line_start = starts_.back();
  for (;;) {
    std::size_t line_end = text.find(L"\r\n", line_start);
    if (line_end == std::wstring_view::npos) line_end = text.size();
    // A row takes advances until the next character would pass the width; when the rest of the
    // line fits, the line needs no further row start.
    for (std::size_t row = line_start; row < line_end;) {
      int x = 0;
      std::size_t at = row;
      while (at < line_end) {
        const int advance = Advance(text[at], x);
        if (x + advance > width_ && at > row) break;  // at least one character a row
        x += advance;
        ++at;
      }
      if (at >= line_end) break;
      // RowLength moves the break back to just after the last blank that fits, as the edit control
      // wraps, so the next row starts at a word.
      row += RowLength(text.substr(row, line_end - row), at - row);
      starts_.push_back(row);
    }
    if (line_end == text.size()) return;
    // This skips the CR LF. When the text ends in CR LF, an empty last row starts at the text's
    // end.
    line_start = line_end + 2;
    starts_.push_back(line_start);
  }
}

std::size_t RowLayout::RowEnd(std::wstring_view text, std::size_t row) const {
  if (row + 1 >= starts_.size()) return text.size();
  const std::size_t next = starts_[row + 1];
  // Lines were split at every CR LF, so a row that ends in one ends its line.
  const bool line_ends = next - starts_[row] >= 2 && text.substr(next - 2, 2) == L"\r\n";
  return line_ends ? next - 2 : next;
}

bool RowLayout::Wrapped(std::wstring_view text, std::size_t row) const {
  return row + 1 < starts_.size() && RowEnd(text, row) == starts_[row + 1];
}

std::size_t RowLayout::RowOf(std::size_t position) const {
  // starts_ always begins with 0, so upper_bound returns an element past the first and the minus
  // one never goes below row 0; a position equal to a row's start belongs to that row.
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), position);
  return static_cast<std::size_t>(after - starts_.begin()) - 1;
}

int RowLayout::XOf(std::wstring_view text, std::size_t row, std::size_t position) {
  const std::size_t end = std::min(position, RowEnd(text, row));
  int x = 0;
  for (std::size_t at = starts_[row]; at < end; ++at) x += Advance(text[at], x);
  return x;
}

std::size_t RowLayout::PositionAt(std::wstring_view text, std::size_t row, int x) {
  const std::size_t end = RowEnd(text, row);
  int left = 0;
  for (std::size_t at = starts_[row]; at < end; ++at) {
    const int advance = Advance(text[at], left);
    // A point left of a character's middle picks the position before that character: with an
    // advance of 8 starting at 16, x 19 returns that character's position and x 20 goes on to the
    // next.
    if (x < left + advance / 2) return at;
    left += advance;
  }
  return end;
}

void RowLayout::Glyphs(std::wstring_view text, std::size_t row, std::wstring& shown,
                       std::vector<INT>& advances) {
  shown.clear();
  advances.clear();
  const std::size_t end = RowEnd(text, row);
  int x = 0;
  for (std::size_t at = starts_[row]; at < end; ++at) {
    const int advance = Advance(text[at], x);
    shown.push_back(text[at] == L'\t' ? L' ' : text[at]);
    advances.push_back(advance);
    x += advance;
  }
}

}  // namespace strcrypt::app::win32
