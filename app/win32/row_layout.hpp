#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace strcrypt::app::win32 {

// Where the rows of a text start when it is wrapped at a width, and where each character of a
// row stands, in one font. Results run to megabytes on one line, so rows are found in one pass
// over the text with each character's advance width looked up in a table filled a page of 256
// characters at a time; nothing is laid out by the system. A tab reaches the next tab stop of
// the edit control from the row's start; CR LF ends a line. The texts it shows
// come from GBK, which holds characters of the basic plane only: every UTF-16 unit is a
// character of its own.
class RowLayout {
 public:
  // Measures with `font` selected into `window`'s device context; forgets earlier widths.
  void SetFont(HWND window, HFONT font);
  HFONT Font() const { return font_; }
  int LineHeight() const { return line_height_; }
  int AverageWidth() const { return average_width_; }

  // Rows of `text` no wider than `width` pixels, wrapping as the edit control does.
  void Wrap(std::wstring_view text, int width);
  // The rows of `text` from the start of the last row found on, `text` having grown at its end
  // since (without parting a CR from its LF).
  void WrapOn(std::wstring_view text);
  int WrappedWidth() const { return width_; }

  std::size_t Rows() const { return starts_.size(); }
  std::size_t RowStart(std::size_t row) const { return starts_[row]; }
  // The end of `row`'s characters: the next row's start, or the CR LF that ends its line.
  std::size_t RowEnd(std::wstring_view text, std::size_t row) const;
  // The row that shows `position`; a position where a wrapped row ends counts for the next row.
  std::size_t RowOf(std::size_t position) const;
  // Whether `row` is followed by a row of the same line (it was wrapped, not ended by CR LF).
  bool Wrapped(std::wstring_view text, std::size_t row) const;

  // Pixels from the start of `row` to `position` in it.
  int XOf(std::wstring_view text, std::size_t row, std::size_t position);
  // The position in `row` nearest to `x` pixels from its start.
  std::size_t PositionAt(std::wstring_view text, std::size_t row, int x);

  // The characters of `row` as drawn (a tab as a blank) and the advance of each.
  void Glyphs(std::wstring_view text, std::size_t row, std::wstring& shown,
              std::vector<INT>& advances);

 private:
  // How wide `unit` is when it starts `x` pixels into its row.
  int Advance(wchar_t unit, int x);
  int BasicWidth(wchar_t unit);

  HWND window_ = nullptr;
  HFONT font_ = nullptr;
  int line_height_ = 1;
  int average_width_ = 1;
  int tab_width_ = 8;
  int width_ = -1;
  std::vector<std::size_t> starts_{0};
  std::array<std::unique_ptr<std::array<int, 256>>, 256> pages_;
};

}  // namespace strcrypt::app::win32
