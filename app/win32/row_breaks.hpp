#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace strcrypt::app::win32 {

// An edit control lays out a wrapped paragraph in time that grows with the square of its length
// (under Wine, a 1 MB line never finishes). A box that must show such lines cuts them into rows
// itself: line breaks of its own, placed where wrapping at the right edge would break the row
// anyway, so that the control only ever lays out short paragraphs. What the box reads and copies
// leaves these breaks out.
struct RowBreaks {
  std::wstring shown;               // the text with the added breaks, as the control holds it
  std::vector<std::size_t> breaks;  // ascending positions in `shown` of the added "\r\n"
};

// How much of `line` goes into its first row when `fitting` characters (at least one, never half
// a surrogate pair) fit the row's width, wrapping as the edit control does: after the last blank
// that still fits, or where the row is full when there is none; a blank right at the edge stays
// on the row.
std::size_t RowLength(std::wstring_view line, std::size_t fitting);

// `text` as `box` shows it (its font, its format rectangle), each line longer than
// kLongestUncutLine characters cut into rows; shorter lines are left to the control's own wrap.
RowBreaks CutIntoRows(HWND box, std::wstring_view text);

}  // namespace strcrypt::app::win32
