#include "app/win32/row_breaks.hpp"

#include <algorithm>

#include "app/long_lines.hpp"
#include "codec/utf16.hpp"

namespace strcrypt::app::win32 {
namespace {

// How many characters of `text` fit into `width` pixels, at least one, never splitting a
// surrogate pair.
std::size_t FittingCharacters(HDC dc, std::wstring_view text, int width, int average) {
  const std::size_t left = text.size();
  std::size_t chunk =
      std::min<std::size_t>(left, static_cast<std::size_t>(3 * width / average + 8));
  int fit = 0;
  for (;;) {
    SIZE extent;
    GetTextExtentExPointW(dc, text.data(), static_cast<int>(chunk), width, &fit, nullptr, &extent);
    if (static_cast<std::size_t>(fit) < chunk || chunk == left) break;
    chunk = std::min(left, chunk * 2);  // all fitted: the row may be longer still
  }
  std::size_t count = std::max<std::size_t>(static_cast<std::size_t>(fit), 1);
  if (count < left && IsLowSurrogate(text[count])) count = count > 1 ? count - 1 : count + 1;
  return count;
}

}  // namespace

std::size_t RowLength(std::wstring_view line, std::size_t fitting) {
  if (fitting >= line.size()) return line.size();
  if (line[fitting] == L' ') return fitting + 1;  // a blank at the edge ends the row
  const std::size_t blank = line.substr(0, fitting).find_last_of(L' ');
  return blank == std::wstring_view::npos || blank == 0 ? fitting : blank + 1;
}

RowBreaks CutIntoRows(HWND box, std::wstring_view text) {
  RowBreaks cut;
  RECT format;
  SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  // A pixel to spare, so that the control never wraps a row of ours once more.
  const int width = std::max<int>(format.right - format.left - 2, 1);

  HDC dc = GetDC(box);
  const HGDIOBJ old_font =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const int average = std::max<int>(metrics.tmAveCharWidth, 1);

  cut.shown.reserve(text.size() + text.size() / 8);
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find(L"\r\n", start);
    if (end == std::wstring_view::npos) end = text.size();
    std::wstring_view line = text.substr(start, end - start);
    if (line.size() <= kLongestUncutLine) {
      cut.shown.append(line);
    } else {
      while (!line.empty()) {
        const std::size_t row = RowLength(line, FittingCharacters(dc, line, width, average));
        cut.shown.append(line.substr(0, row));
        line.remove_prefix(row);
        if (!line.empty()) {
          cut.breaks.push_back(cut.shown.size());
          cut.shown.append(L"\r\n");
        }
      }
    }
    if (end == text.size()) break;
    cut.shown.append(L"\r\n");
    start = end + 2;
  }
  SelectObject(dc, old_font);
  ReleaseDC(box, dc);
  return cut;
}

}  // namespace strcrypt::app::win32
