#include "app/win32/result_view.hpp"

#include <windowsx.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <string>
#include <vector>

#include "app/caret_moves.hpp"
#include "app/long_lines.hpp"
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

// A result's rows are found in pieces of this many bytes, for at most kFillTurn at a turn of the
// message loop: three views may fill at once, and the window answers between turns.
constexpr UINT_PTR kFillTimer = 2;
constexpr std::size_t kFillPiece = std::size_t{1} << 16;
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

std::size_t LastTop(HWND view, const ResultViewState& state) {
  const std::size_t rows = state.layout.Rows();
  const std::size_t sight = RowsInSight(view, state);
  return rows > sight ? rows - sight : 0;
}

int ClampedInt(std::size_t value) {
  return static_cast<int>(std::min<std::size_t>(value, INT_MAX));
}

void UpdateScrollBar(HWND view, const ResultViewState& state) {
  // The bar stays, disabled when all rows are in sight, so the width never changes with the text.
  SCROLLINFO bar{};
  bar.cbSize = sizeof bar;
  bar.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
  bar.nMax = ClampedInt(state.layout.Rows() - 1);
  bar.nPage = static_cast<UINT>(RowsInSight(view, state));
  bar.nPos = ClampedInt(state.top);
  SetScrollInfo(view, SB_VERT, &bar, TRUE);
}

std::size_t CaretRow(const ResultViewState& state) {
  return app::CaretRow(state.selection, state.layout);
}

void PlaceCaret(HWND view, ResultViewState& state) {
  if (GetFocus() != view) return;
  const std::size_t row = CaretRow(state);
  const int height = state.font.LineHeight();
  // Rows out of sight put the caret just outside the client area, where it does not show.
  int y = -height;
  if (row >= state.top) y = ClampedInt(std::min<std::size_t>(row - state.top, 1u << 16)) * height;
  SetCaretPos(state.margin + state.layout.XOf(row, state.selection.caret), y);
}

void ScrollTo(HWND view, ResultViewState& state, std::size_t top) {
  top = std::min(top, LastTop(view, state));
  if (top == state.top) return;
  state.top = top;
  UpdateScrollBar(view, state);
  InvalidateRect(view, nullptr, FALSE);
  PlaceCaret(view, state);
}

void ScrollBy(HWND view, ResultViewState& state, long long rows) {
  const long long top = static_cast<long long>(state.top) + rows;
  ScrollTo(view, state, top < 0 ? 0 : static_cast<std::size_t>(top));
}

void ShowCaretRow(HWND view, ResultViewState& state) {
  const std::size_t row = CaretRow(state);
  const std::size_t sight = RowsInSight(view, state);
  if (row < state.top) {
    ScrollTo(view, state, row);
  } else if (row >= state.top + sight) {
    ScrollTo(view, state, row - sight + 1);
  }
}

void Select(HWND view, ResultViewState& state, std::size_t anchor, std::size_t caret,
            bool after_wrap = false) {
  const std::size_t size = state.layout.Size();
  state.selection = {std::min(anchor, size), std::min(caret, size), after_wrap};
  InvalidateRect(view, nullptr, FALSE);
  PlaceCaret(view, state);
}

// Moves the caret to `to`, extending the selection or not, and brings it into sight.
void MoveCaret(HWND view, ResultViewState& state, std::size_t to, bool extend,
               bool after_wrap = false) {
  Select(view, state, extend ? state.selection.anchor : to, to, after_wrap);
  ShowCaretRow(view, state);
}

bool Filling(const ResultViewState& state) { return !state.layout.LaidOut(); }

void AfterPieces(HWND view, ResultViewState& state) {
  if (!Filling(state)) KillTimer(view, kFillTimer);
  UpdateScrollBar(view, state);
  InvalidateRect(view, nullptr, FALSE);
}

void FillForAWhile(HWND view, ResultViewState& state) {
  const auto turn = std::chrono::steady_clock::now();
  while (!state.layout.LayOutMore(kFillPiece) &&
         std::chrono::steady_clock::now() - turn < kFillTurn) {
  }
  AfterPieces(view, state);
}

void FinishFilling(HWND view, ResultViewState& state) {
  if (!Filling(state)) return;
  state.layout.LayOutAll();
  AfterPieces(view, state);
}

// Rows found afresh at the view's width (and, with `remeasure`, in a new font), keeping the same
// text in sight.
void Rewrap(HWND view, ResultViewState& state, bool remeasure) {
  const std::size_t first_in_sight =
      state.layout.RowStart(std::min(state.top, state.layout.Rows() - 1));
  if (remeasure) state.layout.Remeasure();
  state.layout.Wrap(TextWidth(view, state));
  state.layout.LayOutAll();
  state.top = std::min(state.layout.RowOf(first_in_sight), LastTop(view, state));
  AfterPieces(view, state);
  PlaceCaret(view, state);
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

// A double-click selects from the word start before the character to the next one, in its row.
void SelectWordAt(HWND view, ResultViewState& state, std::size_t position) {
  const CaretSelection word = WordAt(position, state.layout);
  Select(view, state, word.anchor, word.caret);
}

void CopySelection(HWND view, const ResultViewState& state) {
  const std::size_t from = state.selection.Start();
  const std::size_t to = state.selection.End();
  if (from < to)
    CopyToClipboard(view, WideFromGbk(state.layout.Gbk().View().substr(from, to - from)));
}

void SelectAll(HWND view, ResultViewState& state) {
  Select(view, state, 0, state.layout.Size());
  ShowCaretRow(view, state);
}

// The text position under a point of the client area, and whether it is the end of a wrapped
// row. Above or below the rows in sight it is in the row just beyond them, so that a drag past
// the edge scrolls.
std::size_t PositionAt(HWND view, ResultViewState& state, POINT point, bool& after_wrap) {
  const int height = state.font.LineHeight();
  std::size_t row = state.top;
  if (point.y < 0) {
    row = state.top > 0 ? state.top - 1 : 0;
  } else {
    row = std::min(state.top + static_cast<std::size_t>(point.y / height),
                   state.top + RowsInSight(view, state));
  }
  row = std::min(row, state.layout.Rows() - 1);
  const std::size_t position = state.layout.PositionAt(row, point.x - state.margin);
  after_wrap = state.layout.Wrapped(row) && position == state.layout.RowEnd(row);
  return position;
}

void DragTo(HWND view, ResultViewState& state, POINT point) {
  bool after_wrap = false;
  const std::size_t position = PositionAt(view, state, point, after_wrap);
  MoveCaret(view, state, position, true, after_wrap);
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
  const bool selected = !state.selection.Empty();
  const bool all = state.selection.Start() == 0 && state.selection.End() == state.layout.Size();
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
  const bool shift = Held(VK_SHIFT);
  const bool control = Held(VK_CONTROL);
  const auto move = [&](CaretMove caret_move, std::size_t rows = 1) {
    const CaretSelection moved = Moved(state.selection, caret_move, shift, state.layout, rows);
    // Page Up and Page Down scroll by the rows they move.
    if (rows > 1) {
      const auto by = static_cast<long long>(rows);
      ScrollBy(view, state, caret_move == CaretMove::kRowsUp ? -by : by);
    }
    Select(view, state, moved.anchor, moved.caret, moved.after_wrap);
    ShowCaretRow(view, state);
  };
  switch (key) {
    case VK_LEFT:
      move(control ? CaretMove::kWordBack : CaretMove::kCharacterBack);
      break;
    case VK_RIGHT:
      move(control ? CaretMove::kWordOn : CaretMove::kCharacterOn);
      break;
    case VK_UP:
      move(CaretMove::kRowsUp);
      break;
    case VK_DOWN:
      move(CaretMove::kRowsDown);
      break;
    case VK_PRIOR:
      move(CaretMove::kRowsUp, RowsInSight(view, state));
      break;
    case VK_NEXT:
      move(CaretMove::kRowsDown, RowsInSight(view, state));
      break;
    case VK_HOME:
      move(control ? CaretMove::kTextStart : CaretMove::kRowStart);
      break;
    case VK_END:
      move(control ? CaretMove::kTextEnd : CaretMove::kRowEnd);
      break;
    case 'A':
      if (!control) return false;
      SelectAll(view, state);
      break;
    case 'C':
    case VK_INSERT:
      if (!control) return false;
      CopySelection(view, state);
      break;
    case VK_DELETE:
    case VK_BACK:
      return true;  // nothing to delete in a read-only box
    default:
      return false;
  }
  return true;
}

void Scroll(HWND view, ResultViewState& state, WORD request) {
  const auto sight = static_cast<long long>(RowsInSight(view, state));
  switch (request) {
    case SB_LINEUP:
      ScrollBy(view, state, -1);
      break;
    case SB_LINEDOWN:
      ScrollBy(view, state, 1);
      break;
    case SB_PAGEUP:
      ScrollBy(view, state, -sight);
      break;
    case SB_PAGEDOWN:
      ScrollBy(view, state, sight);
      break;
    case SB_TOP:
      ScrollTo(view, state, 0);
      break;
    case SB_BOTTOM:
      ScrollTo(view, state, LastTop(view, state));
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // The 32-bit position: the message's own has 16 bits, and there may be more rows.
      SCROLLINFO bar{};
      bar.cbSize = sizeof bar;
      bar.fMask = SIF_TRACKPOS;
      GetScrollInfo(view, SB_VERT, &bar);
      ScrollTo(view, state, static_cast<std::size_t>(std::max(bar.nTrackPos, 0)));
      break;
    }
    default:
      break;
  }
}

void Wheel(HWND view, ResultViewState& state, int delta) {
  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  const long long per_notch =
      lines == WHEEL_PAGESCROLL ? static_cast<long long>(RowsInSight(view, state)) : lines;
  state.wheel_rest += delta;
  const int notches = state.wheel_rest / WHEEL_DELTA;
  state.wheel_rest -= notches * WHEEL_DELTA;
  ScrollBy(view, state, -notches * per_notch);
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
  const std::string_view gbk = State(view).layout.Gbk().View();
  return ClampedInt(UnitsOfGbk(gbk, gbk.size()));
}

INT OnGetText(HWND view, int room, LPWSTR target) {
  if (room <= 0) return 0;
  const std::wstring text = WideFromGbk(State(view).layout.Gbk().View());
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
  Rewrap(view, state, true);
}

HFONT OnGetFont(HWND view) { return State(view).font.Font(); }

void OnSize(HWND view, UINT, int, int) {
  ResultViewState& state = State(view);
  if (TextWidth(view, state) != state.layout.Width()) {
    Rewrap(view, state, false);
    return;
  }
  state.top = std::min(state.top, LastTop(view, state));
  UpdateScrollBar(view, state);
  InvalidateRect(view, nullptr, FALSE);
}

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
  PaintRows(view, State(view), dc);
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
  bool after_wrap = false;
  const std::size_t position = PositionAt(view, state, {x, y}, after_wrap);
  if (double_click) {
    SelectWordAt(view, state, position);
    return;
  }
  if (GetFocus() != view) SetFocus(view);
  MoveCaret(view, state, position, (flags & MK_SHIFT) != 0, after_wrap);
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
  if (timer == kFillTimer && Filling(state)) FillForAWhile(view, state);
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
  return UnitsOfGbk(state.layout.Gbk().View(), position);
}
std::size_t Position(const ResultViewState& state, std::size_t units) {
  return BytesOfUnits(state.layout.Gbk().View(), units);
}

LRESULT OnGetSelection(HWND view, WPARAM from_target, LPARAM to_target) {
  ResultViewState& state = State(view);
  const std::size_t from = Units(state, state.selection.Start());
  const std::size_t to = Units(state, state.selection.End());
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
    Select(view, state, state.selection.caret, state.selection.caret);
    return;
  }
  Select(view, state, Position(state, static_cast<std::size_t>(start)),
         end < 0 ? state.layout.Size() : Position(state, static_cast<std::size_t>(end)));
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
  if (position >= state.layout.Size()) return -1;  // past the last character, as the edit box
  const std::size_t row = state.layout.RowOf(position);
  const long long y =
      (static_cast<long long>(row) - static_cast<long long>(state.top)) * state.font.LineHeight();
  const int x = state.margin + state.layout.XOf(row, position);
  return static_cast<LRESULT>(MAKELONG(x, std::clamp<long long>(y, SHRT_MIN, SHRT_MAX)));
}

LRESULT OnRowStart(HWND view, WPARAM row_asked) {
  ResultViewState& state = State(view);
  const std::size_t row = static_cast<int>(row_asked) < 0 ? CaretRow(state) : row_asked;
  if (row >= state.layout.Rows()) return -1;
  return static_cast<LRESULT>(Units(state, state.layout.RowStart(row)));
}

LRESULT OnRowLength(HWND view, WPARAM units) {
  ResultViewState& state = State(view);
  const std::size_t row =
      static_cast<int>(units) < 0 ? CaretRow(state) : state.layout.RowOf(Position(state, units));
  const std::string_view gbk = state.layout.Gbk().View();
  const std::size_t start = state.layout.RowStart(row);
  return static_cast<LRESULT>(
      UnitsOfGbk(gbk.substr(start, state.layout.RowEnd(row) - start), std::string_view::npos));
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
      return static_cast<LRESULT>(State(view).layout.Rows());
    case EM_GETFIRSTVISIBLELINE:
      return static_cast<LRESULT>(State(view).top);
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

void ShowResult(HWND view, Text gbk) {
  ResultViewState* state = StateOf(view);
  if (state == nullptr) return;
  state->layout.Show(std::move(gbk));
  state->layout.Wrap(TextWidth(view, *state));
  state->selection = {};
  state->top = 0;
  state->layout.LayOutMore(kFillPiece);
  AfterPieces(view, *state);
  PlaceCaret(view, *state);
  if (Filling(*state)) SetTimer(view, kFillTimer, USER_TIMER_MINIMUM, nullptr);
}

const Text& ResultOf(HWND view) {
  static const Text kNone;
  const ResultViewState* state = StateOf(view);
  return state != nullptr ? state->layout.Gbk() : kNone;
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
