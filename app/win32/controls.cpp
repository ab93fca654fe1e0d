/*
 * Creates the program's child controls from their definitions and lays them out. KindOf maps a
 * ControlDefinition to a window class and styles, and CreateControl makes the window, fills a
 * list's items or subclasses an edit box. PlaceControl later sets the font and scales the
 * rectangle to the window's density. Labels are drawn by a class of their own. Single-line boxes
 * are subclassed so their text line stays vertically centred; the subclass keeps the replaced
 * procedure in a window property and puts it back as the window goes. A property on the top-level
 * window tells controls that take input in pieces to stop.
 */
#include "app/win32/controls.hpp"

#include <commctrl.h>

#include <algorithm>

#include "app/win32/dpi.hpp"
#include "app/win32/hyperlink.hpp"
#include "app/win32/input_box.hpp"
#include "app/win32/result_view.hpp"
#include "app/win32/wide_text.hpp"

namespace strcrypt::app::win32 {
namespace {

// Property under which a single-line box's replaced procedure is kept; CentredLineProcedure reads
// it back on every message.
constexpr wchar_t kOriginalProcedure[] = L"StrcryptOriginalProcedure";

HFONT FontOf(HWND window) {
  return reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
}

// The buffer has room for the terminating zero, then shrinks to the count actually copied; a
// failed read leaves it empty.
std::wstring WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
  return text;
}

// A label draws itself as if on the window: face colour over its whole box, then one line of
// black text, left-aligned, centred vertically and cut off at the box's edge.
LRESULT CALLBACK LabelProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    // The label class has no font storage, so the handle lives in GWLP_USERDATA, null until set;
    // painting then uses DEFAULT_GUI_FONT. LOWORD(lparam) is the redraw flag.
    case WM_SETFONT:
      SetWindowLongPtrW(window, GWLP_USERDATA, static_cast<LONG_PTR>(wparam));
      if (LOWORD(lparam) != 0) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return GetWindowLongPtrW(window, GWLP_USERDATA);
    // Claims the background erased, because WM_PAINT fills the whole client area itself; erasing
    // too would only flicker.
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      RECT area;
      GetClientRect(window, &area);
      FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
      HFONT font = FontOf(window);
      const HGDIOBJ old_font =
          SelectObject(dc, font != nullptr ? font : GetStockObject(DEFAULT_GUI_FONT));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(0, 0, 0));
      const std::wstring text = WindowText(window);
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
                DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      SelectObject(dc, old_font);
      EndPaint(window, &paint);
      return 0;
    }
    // The default procedure stores the text but this class draws only on WM_PAINT, so the new text
    // needs an explicit invalidation; WM_PAINT fills the background, so no erase is asked.
    case WM_SETTEXT: {
      const LRESULT result = DefWindowProcW(window, message, wparam, lparam);
      InvalidateRect(window, nullptr, FALSE);
      return result;
    }
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

// The single-line box keeps its text line centred vertically, however high the box: the
// strips above and below the line are made part of the frame, so they are painted in the
// box's white and a click on them does not place the caret.
LRESULT CALLBACK CentredLineProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  const auto original = reinterpret_cast<WNDPROC>(GetPropW(window, kOriginalProcedure));
  switch (message) {
    // After the original computes the client area, it is cut to one line of the font and the rest
    // split, the odd pixel going below: 30 px with a 16 px line gives extra 14, top +7, bottom −7;
    // extra 15 gives +7 and −8. A non-zero wparam means lparam points to NCCALCSIZE_PARAMS.
    case WM_NCCALCSIZE: {
      const LRESULT result = CallWindowProcW(original, window, message, wparam, lparam);
      RECT* client = wparam != 0 ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lparam)->rgrc[0]
                                 : reinterpret_cast<RECT*>(lparam);
      const int extra = client->bottom - client->top - LineHeight(FontOf(window));
      if (extra > 0) {
        client->top += extra / 2;
        client->bottom -= extra - extra / 2;
      }
      return result;
    }
    // After the original draws the frame, the strips between the 3-D edge and the client area are
    // painted white. The client rectangle goes to screen coordinates and then, like the outer one,
    // relative to the window's corner, as a window DC uses; excluding it keeps the text untouched.
    case WM_NCPAINT: {
      const LRESULT result = CallWindowProcW(original, window, message, wparam, lparam);
      RECT outer;
      GetWindowRect(window, &outer);
      RECT client;
      GetClientRect(window, &client);
      MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
      OffsetRect(&client, -outer.left, -outer.top);
      OffsetRect(&outer, -outer.left, -outer.top);
      const UINT dpi = WindowDpi(window);
      InflateRect(&outer, -SystemMetric(SM_CXEDGE, dpi), -SystemMetric(SM_CYEDGE, dpi));
      HDC dc = GetWindowDC(window);
      ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
      FillRect(dc, &outer, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      ReleaseDC(window, dc);
      return result;
    }
    // A new font changes the line height; SWP_FRAMECHANGED makes the system send WM_NCCALCSIZE
    // again, so the strips are recomputed.
    case WM_SETFONT: {
      const LRESULT result = CallWindowProcW(original, window, message, wparam, lparam);
      SetWindowPos(window, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return result;
    }
    // The original procedure is restored and the property removed before the original sees the
    // last message, so nothing reaches this procedure once the property is gone.
    case WM_NCDESTROY:
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
      RemovePropW(window, kOriginalProcedure);
      return CallWindowProcW(original, window, message, wparam, lparam);
    default:
      return CallWindowProcW(original, window, message, wparam, lparam);
  }
}

struct WindowKind {
  const wchar_t* window_class;
  DWORD style;
  DWORD ex_style;
};

// A tab_place of 0 leaves the control out of the tab order. A read-only multi-line box becomes the
// result view; a kind not handled falls back to a plain static window.
WindowKind KindOf(const ControlDefinition& control) {
  const DWORD tab_stop = control.tab_place != 0 ? WS_TABSTOP : 0;
  switch (control.kind) {
    case ControlKind::kMultiLineEdit: {
      if (control.read_only) return {kResultViewClass, WS_VSCROLL | tab_stop, WS_EX_CLIENTEDGE};
      DWORD style = ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | ES_LEFT;
      return {WC_EDITW, style | ES_WANTRETURN | tab_stop, WS_EX_CLIENTEDGE};
    }
    case ControlKind::kSingleLineEdit:
      return {WC_EDITW, ES_AUTOHSCROLL | ES_LEFT | tab_stop, WS_EX_CLIENTEDGE};
    case ControlKind::kPushButton:
      return {WC_BUTTONW, BS_PUSHBUTTON | tab_stop, 0};
    case ControlKind::kLabel:
      return {kLabelClass, 0, 0};
    case ControlKind::kDropDownList:
      return {WC_COMBOBOXW, CBS_DROPDOWNLIST | WS_VSCROLL | tab_stop, 0};
    case ControlKind::kHyperlink:
      return {kHyperlinkClass, 0, 0};
  }
  return {WC_STATICW, 0, 0};
}

// Set with the window handle as its value, so ControlsHeld sees a non-null property.
constexpr wchar_t kHeldProperty[] = L"StrcryptHeld";

}  // namespace

bool RegisterControlClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure,
                          const wchar_t* cursor, UINT style) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = style;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, cursor);
  window_class.lpszClassName = name;
  // A class registered by an earlier call counts as success. No background brush is set, so each
  // class paints its own.
  return RegisterClassExW(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

void HoldControls(HWND window) { SetPropW(window, kHeldProperty, window); }

bool ControlsHeld(HWND control) {
  // GA_ROOT lets every control of a window ask the same top-level window.
  return GetPropW(GetAncestor(control, GA_ROOT), kHeldProperty) != nullptr;
}

void ReleaseControls(HWND window) { RemovePropW(window, kHeldProperty); }

bool RegisterControlClasses(HINSTANCE instance) {
  return RegisterControlClass(instance, kLabelClass, LabelProcedure, IDC_ARROW) &&
         RegisterResultViewClass(instance) && RegisterHyperlinkClass(instance);
}

HWND CreateControl(const ControlDefinition& control, HWND parent, HINSTANCE instance,
                   const std::wstring& link_target) {
  const WindowKind kind = KindOf(control);
  const std::wstring text = WideFromGbk(control.text);
  // Child identifiers are the control numbers; WM_COMMAND carries only their low 16 bits, so
  // notifications are told apart by window handle instead.
  HWND handle = CreateWindowExW(
      kind.ex_style, kind.window_class, text.c_str(), WS_CHILD | kind.style, control.left,
      control.top, control.width, control.height, parent,
      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(control.number)), instance,
      control.kind == ControlKind::kHyperlink ? const_cast<std::wstring*>(&link_target) : nullptr);
  if (handle == nullptr) return nullptr;

  switch (control.kind) {
    case ControlKind::kMultiLineEdit:
    case ControlKind::kSingleLineEdit:
      // The read-only result view keeps its own text handling: no limit and no subclass.
      if (control.kind == ControlKind::kMultiLineEdit && control.read_only) break;  // no limit
      // No limit of our own: a byte list of 1 MB of data is about 4 million characters.
      SendMessageW(handle, EM_SETLIMITTEXT, 0, 0);
      if (control.kind == ControlKind::kMultiLineEdit) MakeInputBox(handle);
      if (control.kind == ControlKind::kSingleLineEdit) {
        // Stored before the procedure is swapped, since CentredLineProcedure reads it on the very
        // first message it gets.
        SetPropW(handle, kOriginalProcedure,
                 reinterpret_cast<HANDLE>(GetWindowLongPtrW(handle, GWLP_WNDPROC)));
        SetWindowLongPtrW(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CentredLineProcedure));
      }
      break;
    case ControlKind::kDropDownList:
      for (const std::string_view item : control.list.items) {
        const std::wstring wide = WideFromGbk(item);
        // CB_ADDSTRING gives a negative value (CB_ERR, CB_ERRSPACE) on failure; the half-filled
        // list is destroyed so the caller sees creation fail.
        if (SendMessageW(handle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str())) < 0) {
          DestroyWindow(handle);
          return nullptr;
        }
      }
      // Starts on the first item.
      SendMessageW(handle, CB_SETCURSEL, 0, 0);
      break;
    default:
      break;
  }
  return handle;
}

int LineHeight(HFONT font) {
  // Measured on the screen's DC; a null font falls back to DEFAULT_GUI_FONT, as the label's
  // painting does.
  HDC dc = GetDC(nullptr);
  const HGDIOBJ old_font =
      SelectObject(dc, font != nullptr ? font : GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old_font);
  ReleaseDC(nullptr, dc);
  return metrics.tmHeight;
}

void PlaceControl(HWND handle, const ControlDefinition& control, UINT dpi, HFONT font) {
  // The font goes first: the single-line box recalculates its frame from it, and the list rows
  // below are sized by it.
  SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  int height = Scaled(control.height, dpi);
  if (control.kind == ControlKind::kSingleLineEdit) {
    // At least one line plus the top and bottom 3-D edges, so the centring strips never cut the
    // line: at 144 dpi a defined height of 20 gives 30, and with a 24 px line and 3 px edges the
    // larger of 30 and 30 stays.
    height = std::max(height, LineHeight(font) + 2 * SystemMetric(SM_CYEDGE, dpi));
  } else if (control.kind == ControlKind::kDropDownList) {
    // The list's height is that of the closed box and its open list together.
    height = Scaled(control.list.open_height, dpi);
    // A new font resets the rows to the font's natural height. Set on the list itself: not
    // every combo box passes CB_SETITEMHEIGHT on unless it is drawn by its owner.
    COMBOBOXINFO parts{};
    parts.cbSize = sizeof parts;
    if (GetComboBoxInfo(handle, &parts) != FALSE && parts.hwndList != nullptr) {
      SendMessageW(parts.hwndList, LB_SETITEMHEIGHT, 0,
                   LineHeight(font) + control.list.row_padding);
    }
  }
  SetWindowPos(handle, nullptr, Scaled(control.left, dpi), Scaled(control.top, dpi),
               Scaled(control.width, dpi), height, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace strcrypt::app::win32
