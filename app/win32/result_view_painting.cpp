/*
 * Draws a result view. PaintRows fills the client area from the view's first visible row downward,
 * and PaintFrame draws the non-client border. PaintRows takes the rows, selection and font from
 * the shared ResultViewState; it reads the model and changes only the device context, putting back
 * the font it selected.
 */
#include "app/win32/result_view_painting.hpp"

#include <vssym32.h>

#include <string>
#include <vector>

#include "app/win32/dpi.hpp"

namespace strcrypt::app::win32 {

void PaintRows(HWND view, ResultViewState& state, HDC dc) {
  const RECT area = ClientArea(view);
  // The parent gives the colours, as it does for a read-only edit box.
  auto brush = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(view), WM_CTLCOLORSTATIC,
                                                     reinterpret_cast<WPARAM>(dc),
                                                     reinterpret_cast<LPARAM>(view)));
  // A parent that does not answer WM_CTLCOLORSTATIC returns zero, and the system window colours
  // are used instead.
  if (brush == nullptr) {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    brush = GetSysColorBrush(COLOR_WINDOW);
  }
  const COLORREF ink = GetTextColor(dc);
  const COLORREF paper = GetBkColor(dc);
  const HGDIOBJ old_font =
      state.font.Font() != nullptr ? SelectObject(dc, state.font.Font()) : nullptr;
  const bool focused = GetFocus() == view;
  ResultLayout& layout = state.model.Layout();
  const std::size_t from = state.model.Selection().Start();
  const std::size_t to = state.model.Selection().End();

  const int height = state.font.LineHeight();
  std::vector<ResultLayout::Glyph> glyphs;
  std::wstring shown;
  std::vector<INT> advances;
  int y = 0;
  // The loop stops at the last row or once a row would start below the client area, so only rows
  // in sight are drawn; y is each row's top, one line height apart.
  for (std::size_t row = state.model.Top(); row < layout.Rows() && y < area.bottom;
       ++row, y += height) {
    layout.Glyphs(row, glyphs);
    shown.clear();
    advances.clear();
    for (const ResultLayout::Glyph& glyph : glyphs) {
      // A tab is drawn as a blank whose advance reaches the next tab stop, so the glyphs stay
      // where the layout measured them.
      shown.push_back(glyph.character == u'\t' ? L' ' : static_cast<wchar_t>(glyph.character));
      advances.push_back(glyph.advance);
    }
    const auto count = static_cast<UINT>(shown.size());
    RECT line{area.left, y, area.right, y + height};
    ExtTextOutW(dc, state.margin, y, ETO_OPAQUE | ETO_CLIPPED, &line, shown.data(), count,
                advances.data());
    const std::size_t start = layout.RowStart(row);
    const std::size_t end = layout.RowEnd(row);
    // The highlight needs the focus and a non-empty selection that overlaps this row: with row
    // start 10, row end 30 and selection 5 to 15, it marks from the x of 10 to the x of 15.
    if (!focused || to <= start || from >= end || from == to) continue;
    RECT marked{state.margin + layout.XOf(row, std::max(from, start)), y,
                state.margin + layout.XOf(row, std::min(to, end)), y + height};
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    // The same glyphs are drawn again, clipped to the marked rectangle, so only the selected part
    // takes the highlight colours and no letter moves; the row's own colours are restored for the
    // next row.
    ExtTextOutW(dc, state.margin, y, ETO_OPAQUE | ETO_CLIPPED, &marked, shown.data(), count,
                advances.data());
    SetTextColor(dc, ink);
    SetBkColor(dc, paper);
  }
  if (y < area.bottom) {
    const RECT rest{area.left, y, area.right, area.bottom};
    FillRect(dc, &rest, brush);
  }
  if (old_font != nullptr) SelectObject(dc, old_font);
}

void PaintFrame(HWND view, const ResultViewState& state, HRGN region) {
  const auto ex_style = static_cast<DWORD>(GetWindowLongPtrW(view, GWL_EXSTYLE));
  if (state.theme == nullptr || (ex_style & WS_EX_CLIENTEDGE) == 0) {
    DefWindowProcW(view, WM_NCPAINT, reinterpret_cast<WPARAM>(region), 0);
    return;
  }
  RECT outer;
  GetWindowRect(view, &outer);
  // The default procedure still draws the scroll bar, inside the edge.
  const UINT dpi = WindowDpi(view);
  const int edge_x = SystemMetric(SM_CXEDGE, dpi);
  const int edge_y = SystemMetric(SM_CYEDGE, dpi);
  HRGN inside = CreateRectRgn(outer.left + edge_x, outer.top + edge_y, outer.right - edge_x,
                              outer.bottom - edge_y);
  // A region of 1 stands for the whole window and cannot be combined; a real update region limits
  // what the default procedure repaints inside the edge.
  if (region != reinterpret_cast<HRGN>(1)) CombineRgn(inside, inside, region, RGN_AND);
  // The frame only: the client area keeps the rows drawn there.
  RECT client = ClientArea(view);
  MapWindowPoints(view, nullptr, reinterpret_cast<POINT*>(&client), 2);
  OffsetRect(&client, -outer.left, -outer.top);
  OffsetRect(&outer, -outer.left, -outer.top);
  HDC dc = GetWindowDC(view);
  // The client rectangle, moved into window coordinates, is cut out of the clip so that the themed
  // background cannot paint over the rows.
  ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
  if (IsThemeBackgroundPartiallyTransparent(state.theme, EP_EDITTEXT, ETS_READONLY) != FALSE) {
    DrawThemeParentBackground(view, dc, &outer);
  }
  DrawThemeBackground(state.theme, dc, EP_EDITTEXT, ETS_READONLY, &outer, nullptr);
  ReleaseDC(view, dc);
  // The default procedure gets only the area inside the edge, so it draws the scroll bar but not
  // its own edge over the themed one.
  DefWindowProcW(view, WM_NCPAINT, reinterpret_cast<WPARAM>(inside), 0);
  DeleteObject(inside);
}

}  // namespace strcrypt::app::win32
