#include "app/win32/result_view.hpp"

#include <windowsx.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <string>
#include <utility>

#include "app/result_box_model.hpp"
#include "app/win32/clipboard.hpp"
#include "app/win32/controls.hpp"
#include "app/win32/result_view_accessible.hpp"
#include "app/win32/result_view_painting.hpp"
#include "app/win32/wide_text.hpp"

namespace strcrypt::app::win32 {
namespace {

// While a drag selection holds the pointer above or below the rows, the view scrolls on.
constexpr UINT_PTR kDragScrollTimer = 1;
constexpr UINT kDragScrollMilliseconds = 50;

// A result's rows are found for at most kFillTurn at a turn of the message loop: three views may
// fill at once, and the window answers between turns.
constexpr UINT_PTR kFillTimer = 2;
constexpr auto kFillTurn = std::chrono::milliseconds(15);

// The read-only edit box's context menu: what cannot be done is there, greyed.
enum MenuCommand : UINT { kUndo = 1, kCut, kCopy, kPaste, kDelete, kSelectAll };

struct MenuLabels {
  const wchar_t* undo;
  const wchar_t* cut;
  const wchar_t* copy;
  const wchar_t* paste;
  const wchar_t* erase;
  const wchar_t* select_all;
};

// In the desktop's language, as the edit box beside the view has its menu: Chinese on a Chinese
// desktop, English on any other.
const MenuLabels& LabelsForTheDesktop() {
  static constexpr MenuLabels kChinese{L"撤消(&U)", L"剪切(&T)", L"复制(&C)",
                                       L"粘贴(&P)", L"删除(&D)", L"全选(&A)"};
  static constexpr MenuLabels kEnglish{L"&Undo",  L"Cu&t",    L"&Copy",
                                       L"&Paste", L"&Delete", L"Select &All"};
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE ? kChinese : kEnglish;
}

ResultViewState* StateOf(HWND view) {
  return reinterpret_cast<ResultViewState*>(GetWindowLongPtrW(view, GWLP_USERDATA));
}

int TextWidth(HWND view, const ResultViewState& state) {
  const RECT area = ClientArea(view);
  return std::max<int>(area.right - area.left - 2 * state.margin, 1);
}

std::size_t RowsInSight(HWND view, const ResultViewState& state) {
  const RECT area = ClientArea(view);
  return static_cast<std::size_t>(
      std::max<LONG>(1, (area.bottom - area.top) / state.font.LineHeight()));
}

int ClampedInt(std::size_t value) {
  return static_cast<int>(std::min<std::size_t>(value, INT_MAX));
}

void UpdateScrollBar(HWND view, const ResultViewState& state) {
  // The bar stays, disabled when all rows are in sight, so the width never changes with the text.
  SCROLLINFO bar{};
  bar.cbSize = sizeof bar;
  bar.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
  bar.nMax = ClampedInt(state.model.Layout().Rows() - 1);
  bar.nPage = static_cast<UINT>(state.model.Sight());
  bar.nPos = ClampedInt(state.model.Top());
  SetScrollInfo(view, SB_VERT, &bar, TRUE);
}

void PlaceCaret(HWND view, ResultViewState& state) {
  if (GetFocus() != view) return;
  const std::size_t row = state.model.CaretRow();
  const std::size_t top = state.model.Top();
  const int height = state.font.LineHeight();
  // Rows out of sight put the caret just outside the client area, where it does not show.
  int y = -height;
  if (row >= top) y = ClampedInt(std::min<std::size_t>(row - top, 1u << 16)) * height;
  SetCaretPos(state.margin + state.model.Layout().XOf(row, state.model.Selection().caret), y);
}

// After the model changed: the scroll bar, the caret and the rows on screen follow it, and the
// view goes on filling while rows are still to be found.
void Changed(HWND view, ResultViewState& state) {
  UpdateScrollBar(view, state);
  InvalidateRect(view, nullptr, FALSE);
  PlaceCaret(view, state);
  if (state.model.Filled()) {
    KillTimer(view, kFillTimer);
  } else {
    SetTimer(view, kFillTimer, USER_TIMER_MINIMUM, nullptr);
  }
}

void Resized(HWND view, ResultViewState& state, bool remeasure) {
  state.model.Resize(TextWidth(view, state), RowsInSight(view, state), remeasure);
  Changed(view, state);
}

// Whether `message` moves the caret or asks of rows, which takes all rows of the result.
bool NeedsAllRows(UINT message) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CONTEXTMENU:
      return true;
    default:
      return message >= EM_GETSEL && message <= EM_GETIMESTATUS;
  }
}

void FinishFilling(HWND view, ResultViewState& state) {
  if (state.model.Filled()) return;
  state.model.FillAll();
  Changed(view, state);
}

void CopySelection(HWND view, const ResultViewState& state) {
  if (!state.model.Selection().Empty()) {
    CopyToClipboard(view, WideFromGbk(state.model.SelectedGbk()));
  }
}

void SelectAll(HWND view, ResultViewState& state) {
  state.model.SelectAll();
  Changed(view, state);
}

// The row of a point of the client area, counted from the first in sight, -1 above it.
long long RowAt(const ResultViewState& state, POINT point) {
  return point.y < 0 ? -1 : point.y / state.font.LineHeight();
}

void DragTo(HWND view, ResultViewState& state, POINT point) {
  state.model.DragTo(RowAt(state, point), point.x - state.margin);
  Changed(view, state);
}

void ShowMenu(HWND view, ResultViewState& state, LPARAM where) {
  POINT point{GET_X_LPARAM(where), GET_Y_LPARAM(where)};
  if (where == -1) {  // from the keyboard: at the caret
    POINT caret{};
    GetCaretPos(&caret);
    const RECT area = ClientArea(view);
    point = {std::clamp<LONG>(caret.x, 0, area.right),
             std::clamp<LONG>(caret.y + state.font.LineHeight(), 0, area.bottom)};
    ClientToScreen(view, &point);
  }
  if (GetFocus() != view) SetFocus(view);
  const CaretSelection& selection = state.model.Selection();
  const bool selected = !selection.Empty();
  const bool all = selection.Start() == 0 && selection.End() == state.model.Layout().Size();
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return;
  const auto item = [menu](UINT command, const wchar_t* label, bool enabled) {
    AppendMenuW(menu, enabled ? MF_STRING : MF_STRING | MF_GRAYED, command, label);
  };
  const MenuLabels& labels = LabelsForTheDesktop();
  item(kUndo, labels.undo, false);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  item(kCut, labels.cut, false);
  item(kCopy, labels.copy, selected);
  item(kPaste, labels.paste, false);
  item(kDelete, labels.erase, false);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  item(kSelectAll, labels.select_all, !all);
  const auto command = static_cast<UINT>(TrackPopupMenu(
      menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, point.x, point.y, 0, view, nullptr));
  DestroyMenu(menu);
  if (command == kCopy) CopySelection(view, state);
  if (command == kSelectAll) SelectAll(view, state);
}

// The margin an edit box of the view's frame gives its text in `font`: the system's own rule,
// asked of a hidden one, so that the view's rows and tab stops fall where the edit box beside it
// puts them.
int EditBoxMargin(HWND view, HFONT font) {
  RECT outer;
  GetWindowRect(view, &outer);
  HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"Edit", L"", WS_CHILD | WS_VSCROLL | ES_MULTILINE,
                              0, 0, outer.right - outer.left, outer.bottom - outer.top, view,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
  if (edit == nullptr) return 1;
  SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  RECT format{};
  SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  DestroyWindow(edit);
  return std::max(1, static_cast<int>(format.left));
}

bool Held(int key) { return GetKeyState(key) < 0; }

// The keys of a read-only edit box; true when the key was one of them.
bool TakeKey(HWND view, ResultViewState& state, WPARAM key) {
  const bool control = Held(VK_CONTROL);
  static constexpr std::pair<WPARAM, BoxKey> kCaretKeys[] = {
      {VK_LEFT, BoxKey::kLeft}, {VK_RIGHT, BoxKey::kRight},  {VK_UP, BoxKey::kUp},
      {VK_DOWN, BoxKey::kDown}, {VK_PRIOR, BoxKey::kPageUp}, {VK_NEXT, BoxKey::kPageDown},
      {VK_HOME, BoxKey::kHome}, {VK_END, BoxKey::kEnd}};
  for (const auto& [code, caret_key] : kCaretKeys) {
    if (code != key) continue;
    state.model.Press(caret_key, control, Held(VK_SHIFT));
    Changed(view, state);
    return true;
  }
  switch (key) {
    case 'A':
      if (!control) return false;
      SelectAll(view, state);
      return true;
    case 'C':
    case VK_INSERT:
      if (!control) return false;
      CopySelection(view, state);
      return true;
    case VK_DELETE:
    case VK_BACK:
      return true;  // nothing to delete in a read-only box
    default:
      return false;
  }
}

void Scroll(HWND view, ResultViewState& state, WORD request) {
  ResultBoxModel& model = state.model;
  const auto sight = static_cast<long long>(model.Sight());
  switch (request) {
    case SB_LINEUP:
      model.ScrollBy(-1);
      break;
    case SB_LINEDOWN:
      model.ScrollBy(1);
      break;
    case SB_PAGEUP:
      model.ScrollBy(-sight);
      break;
    case SB_PAGEDOWN:
      model.ScrollBy(sight);
      break;
    case SB_TOP:
      model.ScrollTo(0);
      break;
    case SB_BOTTOM:
      model.ScrollTo(model.LastTop());
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // The 32-bit position: the message's own has 16 bits, and there may be more rows.
      SCROLLINFO bar{};
      bar.cbSize = sizeof bar;
      bar.fMask = SIF_TRACKPOS;
      GetScrollInfo(view, SB_VERT, &bar);
      model.ScrollTo(static_cast<std::size_t>(std::max(bar.nTrackPos, 0)));
      break;
    }
    default:
      return;
  }
  Changed(view, state);
}

void Wheel(HWND view, ResultViewState& state, int delta) {
  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  const long long per_notch =
      lines == WHEEL_PAGESCROLL ? static_cast<long long>(state.model.Sight()) : lines;
  state.wheel_rest += delta;
  const int notches = state.wheel_rest / WHEEL_DELTA;
  state.wheel_rest -= notches * WHEEL_DELTA;
  state.model.ScrollBy(-notches * per_notch);
  Changed(view, state);
}

// One handler a message. The state lives from WM_NCCREATE to WM_NCDESTROY; the procedure
// passes nothing else on to a handler.
ResultViewState& State(HWND view) { return *StateOf(view); }

void OnNcCreate(HWND view) {
  auto* state = new ResultViewState;
  SetWindowLongPtrW(view, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
  state->font.Select(view, nullptr);
  state->theme = OpenThemeData(view, L"Edit");
}

void OnNcDestroy(HWND view) {
  ResultViewState* state = StateOf(view);
  SetWindowLongPtrW(view, GWLP_USERDATA, 0);
  CloseThemeData(state->theme);
  delete state;
}

LRESULT OnSetText(HWND view, const wchar_t* text) {
  ShowResult(view, GbkFromWide(text == nullptr ? L"" : text));
  return TRUE;
}

INT OnGetTextLength(HWND view) {
  const std::string_view gbk = State(view).model.Layout().Gbk();
  return ClampedInt(UnitsOfGbk(gbk, gbk.size()));
}

INT OnGetText(HWND view, int room, LPWSTR target) {
  if (room <= 0) return 0;
  const std::wstring text = WideFromGbk(State(view).model.Layout().Gbk());
  const std::size_t count = std::min<std::size_t>(text.size(), static_cast<std::size_t>(room) - 1);
  std::copy_n(text.data(), count, target);
  target[count] = L'\0';
  return static_cast<INT>(count);
}

void OnSetFont(HWND view, HFONT font, BOOL) {
  ResultViewState& state = State(view);
  state.font.Select(view, font);
  state.margin = EditBoxMargin(view, font);
  if (GetFocus() == view) {
    CreateCaret(view, nullptr, 1, state.font.LineHeight());
    ShowCaret(view);
  }
  Resized(view, state, true);
}

HFONT OnGetFont(HWND view) { return State(view).font.Font(); }

void OnSize(HWND view, UINT, int, int) { Resized(view, State(view), false); }

void OnNcPaint(HWND view, HRGN region) { PaintFrame(view, State(view), region); }

void OnThemeChanged(HWND view) {
  ResultViewState& state = State(view);
  CloseThemeData(state.theme);
  state.theme = OpenThemeData(view, L"Edit");
  RedrawWindow(view, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

BOOL OnEraseBackground(HWND, HDC) { return TRUE; }  // the rows and what lies below are painted

void OnPaint(HWND view) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(view, &paint);
  if (!ControlsHeld(view)) PaintRows(view, State(view), dc);
  EndPaint(view, &paint);
}

void OnSetFocus(HWND view, HWND) {
  ResultViewState& state = State(view);
  CreateCaret(view, nullptr, 1, state.font.LineHeight());
  PlaceCaret(view, state);
  ShowCaret(view);
  InvalidateRect(view, nullptr, FALSE);  // the selection shows while the view has the focus
}

void OnKillFocus(HWND view, HWND) {
  DestroyCaret();
  InvalidateRect(view, nullptr, FALSE);
}

UINT OnGetDialogCode(HWND, LPMSG) { return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL; }

// The menu key opens the menu when it comes up, Shift+F10 when it goes down.
void OnKey(HWND view, UINT key, BOOL down, int repeat, UINT flags) {
  if (key == VK_APPS) {
    if (!down) ShowMenu(view, State(view), -1);
    return;
  }
  if (down && TakeKey(view, State(view), key)) return;
  if (down) {
    FORWARD_WM_KEYDOWN(view, key, repeat, flags, DefWindowProcW);
  } else {
    FORWARD_WM_KEYUP(view, key, repeat, flags, DefWindowProcW);
  }
}

void OnSystemKey(HWND view, UINT key, BOOL down, int repeat, UINT flags) {
  if (key == VK_F10 && Held(VK_SHIFT)) {
    if (down) ShowMenu(view, State(view), -1);
  } else if (down) {
    FORWARD_WM_SYSKEYDOWN(view, key, repeat, flags, DefWindowProcW);
  } else {
    FORWARD_WM_SYSKEYUP(view, key, repeat, flags, DefWindowProcW);
  }
}

void OnButtonDown(HWND view, BOOL double_click, int x, int y, UINT flags) {
  ResultViewState& state = State(view);
  const long long row = RowAt(state, {x, y});
  if (double_click) {
    state.model.DoubleClick(row, x - state.margin);
    Changed(view, state);
    return;
  }
  if (GetFocus() != view) SetFocus(view);
  state.model.Click(row, x - state.margin, (flags & MK_SHIFT) != 0);
  Changed(view, state);
  SetCapture(view);
  state.dragging = true;
  SetTimer(view, kDragScrollTimer, kDragScrollMilliseconds, nullptr);
}

void OnMouseMove(HWND view, int x, int y, UINT) {
  ResultViewState& state = State(view);
  if (state.dragging) DragTo(view, state, {x, y});
}

// While the pointer is held above or below the rows, the selection goes on with the scrolling.
void OnTimer(HWND view, UINT timer) {
  ResultViewState& state = State(view);
  if (ControlsHeld(view)) {
    KillTimer(view, timer);
    return;
  }
  if (timer == kFillTimer) {
    state.model.Fill(kFillTurn);
    Changed(view, state);
  }
  if (timer != kDragScrollTimer || !state.dragging) return;
  POINT point;
  GetCursorPos(&point);
  ScreenToClient(view, &point);
  if (point.y < 0 || point.y >= ClientArea(view).bottom) DragTo(view, state, point);
}

void OnButtonUp(HWND view, int, int, UINT) {
  if (State(view).dragging) ReleaseCapture();
}

void OnCaptureChanged(HWND view) {
  State(view).dragging = false;
  KillTimer(view, kDragScrollTimer);
}

void OnVerticalScroll(HWND view, HWND, UINT request, int) {
  Scroll(view, State(view), static_cast<WORD>(request));
}

// The edit box's messages count positions in UTF-16 units, the view's own in bytes of GBK.
std::size_t Units(const ResultViewState& state, std::size_t position) {
  return UnitsOfGbk(state.model.Layout().Gbk(), position);
}
std::size_t Position(const ResultViewState& state, std::size_t units) {
  return BytesOfUnits(state.model.Layout().Gbk(), units);
}

LRESULT OnGetSelection(HWND view, WPARAM from_target, LPARAM to_target) {
  ResultViewState& state = State(view);
  const std::size_t from = Units(state, state.model.Selection().Start());
  const std::size_t to = Units(state, state.model.Selection().End());
  if (from_target != 0) *reinterpret_cast<DWORD*>(from_target) = static_cast<DWORD>(from);
  if (to_target != 0) *reinterpret_cast<DWORD*>(to_target) = static_cast<DWORD>(to);
  if (to > 0xFFFF) return -1;  // the edit box's answer when a position needs more than 16 bits
  return static_cast<LRESULT>(MAKELONG(from, to));
}

void OnSetSelection(HWND view, WPARAM from, LPARAM to) {
  ResultViewState& state = State(view);
  const auto start = static_cast<long long>(static_cast<int>(from));
  const auto end = static_cast<long long>(static_cast<int>(to));
  if (start < 0) {  // no selection; the caret stays
    state.model.Select(state.model.Selection().caret, state.model.Selection().caret);
  } else {
    state.model.Select(
        Position(state, static_cast<std::size_t>(start)),
        end < 0 ? state.model.Layout().Size() : Position(state, static_cast<std::size_t>(end)));
  }
  Changed(view, state);
}

void OnGetFormatRectangle(HWND view, RECT* format) {
  ResultViewState& state = State(view);
  *format = ClientArea(view);
  format->left += state.margin;
  format->right = format->left + TextWidth(view, state);
}

LRESULT OnPositionOfCharacter(HWND view, std::size_t units) {
  ResultViewState& state = State(view);
  const std::size_t position = Position(state, units);
  ResultLayout& layout = state.model.Layout();
  if (position >= layout.Size()) return -1;  // past the last character, as the edit box
  const std::size_t row = layout.RowOf(position);
  const long long y = (static_cast<long long>(row) - static_cast<long long>(state.model.Top())) *
                      state.font.LineHeight();
  const int x = state.margin + layout.XOf(row, position);
  return static_cast<LRESULT>(MAKELONG(x, std::clamp<long long>(y, SHRT_MIN, SHRT_MAX)));
}

LRESULT OnRowStart(HWND view, WPARAM row_asked) {
  ResultViewState& state = State(view);
  const ResultLayout& layout = state.model.Layout();
  const std::size_t row = static_cast<int>(row_asked) < 0 ? state.model.CaretRow() : row_asked;
  if (row >= layout.Rows()) return -1;
  return static_cast<LRESULT>(Units(state, layout.RowStart(row)));
}

LRESULT OnRowLength(HWND view, WPARAM units) {
  ResultViewState& state = State(view);
  const ResultLayout& layout = state.model.Layout();
  const std::size_t row =
      static_cast<int>(units) < 0 ? state.model.CaretRow() : layout.RowOf(Position(state, units));
  const std::string_view gbk = layout.Gbk();
  const std::size_t start = layout.RowStart(row);
  return static_cast<LRESULT>(
      UnitsOfGbk(gbk.substr(start, layout.RowEnd(row) - start), std::string_view::npos));
}

LRESULT CALLBACK ViewProcedure(HWND view, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_NCCREATE && StateOf(view) == nullptr) {
    return DefWindowProcW(view, message, wParam, lParam);
  }
  if (NeedsAllRows(message)) FinishFilling(view, State(view));
  switch (message) {
    case WM_NCCREATE:  // the default procedure then sets up the scroll bar
      OnNcCreate(view);
      return DefWindowProcW(view, message, wParam, lParam);
    case WM_NCDESTROY:
      OnNcDestroy(view);
      return DefWindowProcW(view, message, wParam, lParam);
    case WM_SETTEXT:
      return OnSetText(view, reinterpret_cast<const wchar_t*>(lParam));
      HANDLE_MSG(view, WM_GETTEXTLENGTH, OnGetTextLength);
      HANDLE_MSG(view, WM_GETTEXT, OnGetText);
      HANDLE_MSG(view, WM_SETFONT, OnSetFont);
      HANDLE_MSG(view, WM_GETFONT, OnGetFont);
      HANDLE_MSG(view, WM_SIZE, OnSize);
      HANDLE_MSG(view, WM_NCPAINT, OnNcPaint);
    case WM_THEMECHANGED:
      OnThemeChanged(view);
      return 0;
      HANDLE_MSG(view, WM_ERASEBKGND, OnEraseBackground);
      HANDLE_MSG(view, WM_PAINT, OnPaint);
    case WM_PRINTCLIENT:
      PaintRows(view, State(view), reinterpret_cast<HDC>(wParam));
      return 0;
      HANDLE_MSG(view, WM_SETFOCUS, OnSetFocus);
      HANDLE_MSG(view, WM_KILLFOCUS, OnKillFocus);
      HANDLE_MSG(view, WM_GETDLGCODE, OnGetDialogCode);
      HANDLE_MSG(view, WM_KEYDOWN, OnKey);
      HANDLE_MSG(view, WM_KEYUP, OnKey);
      HANDLE_MSG(view, WM_SYSKEYDOWN, OnSystemKey);
      HANDLE_MSG(view, WM_SYSKEYUP, OnSystemKey);
    case WM_COPY:
      CopySelection(view, State(view));
      return 0;
    case WM_CONTEXTMENU:  // its -1 from the keyboard is lost to the cracker's unsigned point
      ShowMenu(view, State(view), lParam);
      return 0;
      HANDLE_MSG(view, WM_LBUTTONDOWN, OnButtonDown);
      HANDLE_MSG(view, WM_LBUTTONDBLCLK, OnButtonDown);
      HANDLE_MSG(view, WM_MOUSEMOVE, OnMouseMove);
      HANDLE_MSG(view, WM_TIMER, OnTimer);
      HANDLE_MSG(view, WM_LBUTTONUP, OnButtonUp);
    case WM_CAPTURECHANGED:
      OnCaptureChanged(view);
      return 0;
    case WM_MOUSEWHEEL:
      Wheel(view, State(view), GET_WHEEL_DELTA_WPARAM(wParam));
      return 0;
      HANDLE_MSG(view, WM_VSCROLL, OnVerticalScroll);
    case WM_GETOBJECT:
      return AnswerAccessibilityRequest(view, wParam, lParam);
    case EM_GETSEL:
      return OnGetSelection(view, wParam, lParam);
    case EM_SETSEL:
      OnSetSelection(view, wParam, lParam);
      return 0;
    case EM_GETRECT:
      OnGetFormatRectangle(view, reinterpret_cast<RECT*>(lParam));
      return 0;
    case EM_POSFROMCHAR:
      return OnPositionOfCharacter(view, wParam);
    case EM_GETLINECOUNT:
      return static_cast<LRESULT>(State(view).model.Layout().Rows());
    case EM_GETFIRSTVISIBLELINE:
      return static_cast<LRESULT>(State(view).model.Top());
    case EM_LINEINDEX:
      return OnRowStart(view, wParam);
    case EM_LINELENGTH:
      return OnRowLength(view, wParam);
    case EM_GETLIMITTEXT:
      return 0x7FFFFFFE;  // no limit of its own
    default:
      return DefWindowProcW(view, message, wParam, lParam);
  }
}

}  // namespace

void ShowResult(HWND view, SharedText gbk) {
  ResultViewState* state = StateOf(view);
  if (state == nullptr) return;
  state->model.Show(std::move(gbk));
  Changed(view, *state);
}

std::string_view ResultOf(HWND view) {
  const ResultViewState* state = StateOf(view);
  return state != nullptr ? state->model.Layout().Gbk() : std::string_view();
}

bool IsResultView(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return std::wstring_view(name) == kResultViewClass;
}

bool RegisterResultViewClass(HINSTANCE instance) {
  return RegisterControlClass(instance, kResultViewClass, ViewProcedure, IDC_IBEAM, CS_DBLCLKS);
}

}  // namespace strcrypt::app::win32
