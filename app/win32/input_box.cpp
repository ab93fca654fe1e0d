#include "app/win32/input_box.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/character_steps.hpp"
#include "app/win32/clipboard.hpp"
#include "app/win32/row_breaks.hpp"

namespace strcrypt::app::win32 {
namespace {

constexpr wchar_t kInputState[] = L"StrcryptInputBox";

// The last change of the control's text. The control's own undo puts back what it removed,
// breaks of ours included; this is how they are told from line breaks the user typed.
struct Change {
  std::size_t at = 0;
  std::size_t inserted = 0;  // length of what replaced `removed`
  std::wstring removed;
  std::vector<std::size_t> removed_breaks;  // positions in `removed`
};

struct InputState {
  WNDPROC original = nullptr;
  std::wstring shown;               // the control's text, breaks of ours included
  std::vector<std::size_t> breaks;  // ascending positions in `shown` of the breaks of ours
  Change last;
  int cut_width = -1;
  bool busy = false;  // inside one of our own calls of the control
};

InputState* StateOf(HWND box) { return static_cast<InputState*>(GetPropW(box, kInputState)); }

LRESULT Original(const InputState& state, HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
  return CallWindowProcW(state.original, box, message, wparam, lparam);
}

std::wstring ControlText(const InputState& state, HWND box) {
  const auto length = static_cast<std::size_t>(Original(state, box, WM_GETTEXTLENGTH, 0, 0));
  std::wstring text(length + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      Original(state, box, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

std::pair<std::size_t, std::size_t> Selection(const InputState& state, HWND box) {
  DWORD from = 0;
  DWORD to = 0;
  Original(state, box, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  return {from, to};
}

void Select(const InputState& state, HWND box, std::size_t from, std::size_t to) {
  Original(state, box, EM_SETSEL, from, static_cast<LPARAM>(to));
}

int FormatWidth(const InputState& state, HWND box) {
  RECT format;
  Original(state, box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  return format.right - format.left;
}

// The control's text went from `state.shown` to `now`: [at, old_end) became [at, new_end),
// which holds the breaks of ours `inserted` (positions in `now`).
void Apply(InputState& state, std::wstring now, std::size_t at, std::size_t old_end,
           std::size_t new_end, const std::vector<std::size_t>& inserted) {
  Change change{at, new_end - at, state.shown.substr(at, old_end - at), {}};
  std::vector<std::size_t> breaks;
  breaks.reserve(state.breaks.size() + inserted.size());
  for (const std::size_t place : state.breaks) {
    if (place + 2 <= at) {
      breaks.push_back(place);
    } else if (place >= at && place + 2 <= old_end) {
      change.removed_breaks.push_back(place - at);
    }  // a break only partly replaced is gone
  }
  breaks.insert(breaks.end(), inserted.begin(), inserted.end());
  for (const std::size_t place : state.breaks) {
    if (place >= old_end) breaks.push_back(place - old_end + new_end);
  }
  state.breaks = std::move(breaks);
  state.shown = std::move(now);
  state.last = std::move(change);
}

// Brings the breaks of ours up to date after the control changed its text by itself (typing,
// deleting, undoing).
void Follow(InputState& state, HWND box) {
  std::wstring now = ControlText(state, box);
  const std::wstring& old = state.shown;
  const std::size_t shorter = std::min(old.size(), now.size());
  std::size_t prefix = 0;
  while (prefix < shorter && old[prefix] == now[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < shorter - prefix &&
         old[old.size() - 1 - suffix] == now[now.size() - 1 - suffix]) {
    ++suffix;
  }
  if (prefix == old.size() && prefix == now.size()) return;
  const std::size_t old_end = old.size() - suffix;
  const std::size_t new_end = now.size() - suffix;

  // An undo of the last change: the text it removed is back in its place.
  const Change& last = state.last;
  const std::size_t back_end = last.at + last.removed.size();
  if (last.at <= prefix && old_end <= last.at + last.inserted && new_end <= back_end &&
      now.size() + last.inserted == old.size() + last.removed.size() &&
      now.compare(last.at, last.removed.size(), last.removed) == 0) {
    std::vector<std::size_t> restored;
    for (const std::size_t place : last.removed_breaks) restored.push_back(last.at + place);
    Apply(state, std::move(now), last.at, last.at + last.inserted, back_end, restored);
    return;
  }
  Apply(state, std::move(now), prefix, old_end, new_end, {});
}

bool HasLongLine(std::wstring_view text) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(L"\r\n", start);
    if ((end == std::wstring_view::npos ? text.size() : end) - start > kLongestUncutLine) {
      return true;
    }
    if (end == std::wstring_view::npos) return false;
    start = end + 2;
  }
}

// Puts `text` in place of the selection, as a paste does. When that makes a long line, the
// whole row it lands in is cut anew, so the control never sees the long line.
void Insert(InputState& state, HWND box, std::wstring_view text) {
  const auto [from, to] = Selection(state, box);
  std::size_t row_start = from;
  while (row_start > 0 && state.shown[row_start - 1] != L'\n') --row_start;
  std::size_t row_end = state.shown.find(L"\r\n", to);
  if (row_end == std::wstring::npos) row_end = state.shown.size();
  std::wstring row = state.shown.substr(row_start, from - row_start);
  row.append(text);
  const std::size_t caret_in_row = row.size();
  row.append(state.shown, to, row_end - to);

  if (!HasLongLine(row)) {
    const std::wstring inserted(text);
    Original(state, box, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(inserted.c_str()));
    Apply(state, ControlText(state, box), from, to, from + text.size(), {});
    return;
  }
  RowBreaks cut = CutIntoRows(box, row, kLongestUncutLine);
  Select(state, box, row_start, row_end);
  Original(state, box, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(cut.shown.c_str()));
  const std::size_t caret = row_start + ShownPosition(cut.breaks, caret_in_row);
  for (std::size_t& place : cut.breaks) place += row_start;
  Apply(state, ControlText(state, box), row_start, row_end, row_start + cut.shown.size(),
        cut.breaks);
  Select(state, box, caret, caret);
  Original(state, box, EM_SCROLLCARET, 0, 0);
}

void ShowCut(InputState& state, HWND box, std::wstring_view text) {
  RowBreaks cut = CutIntoRows(box, text, kLongestUncutLine);
  Original(state, box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(cut.shown.c_str()));
  state.shown = std::move(cut.shown);
  state.breaks = std::move(cut.breaks);
  state.last = {};
  state.cut_width = FormatWidth(state, box);
}

// A new font or width moves the places where rows end: the long lines are cut anew.
void CutAgain(InputState& state, HWND box, bool new_font) {
  if (state.breaks.empty() || (!new_font && FormatWidth(state, box) == state.cut_width)) return;
  const auto [from, to] = Selection(state, box);
  const std::size_t text_from = TextPosition(state.breaks, from);
  const std::size_t text_to = TextPosition(state.breaks, to);
  ShowCut(state, box, WithoutBreaks(state.shown, state.breaks, 0, state.shown.size()));
  Select(state, box, ShownPosition(state.breaks, text_from), ShownPosition(state.breaks, text_to));
}

bool IsBreakAt(const InputState& state, std::size_t place) {
  return std::binary_search(state.breaks.begin(), state.breaks.end(), place);
}

// Backspace at the start of a row of ours, or Delete at its end, takes the character beyond
// the break with it, as at a row that the control wrapped.
void WidenDeletionOverBreak(InputState& state, HWND box, bool backwards) {
  const auto [from, to] = Selection(state, box);
  if (from != to) return;
  if (backwards && from >= 2 && IsBreakAt(state, from - 2)) {
    Select(state, box, CharacterBefore(state.shown, from - 2), from);
  } else if (!backwards && IsBreakAt(state, from) && from + 2 < state.shown.size()) {
    Select(state, box, from, CharacterAfter(state.shown, from + 2));
  }
}

// Keys and the mouse never put an end of the selection between the CR and the LF of a line
// break; a program can. An end inside a break of ours goes to the start of the row after it, so
// that no edit there takes half of the break and leaves the other half as text.
WPARAM OutsideBreaks(const InputState& state, WPARAM position) {
  const bool inside = static_cast<int>(position) > 0 && IsBreakAt(state, position - 1);
  return inside ? position + 1 : position;
}

bool NoModifiers() {
  return GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0;
}

LRESULT CALLBACK InputProcedure(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
  InputState* state = StateOf(box);
  if (state->busy) return Original(*state, box, message, wparam, lparam);
  switch (message) {
    case WM_SETTEXT:
      ShowCut(*state, box,
              lparam == 0 ? std::wstring_view() : reinterpret_cast<const wchar_t*>(lparam));
      return TRUE;
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(state->shown.size() - 2 * state->breaks.size());
    case WM_GETTEXT: {
      if (wparam == 0) return 0;
      const std::wstring text = WithoutBreaks(state->shown, state->breaks, 0, state->shown.size());
      const std::size_t count = std::min<std::size_t>(text.size(), wparam - 1);
      auto* target = reinterpret_cast<wchar_t*>(lparam);
      std::copy_n(text.data(), count, target);
      target[count] = L'\0';
      return static_cast<LRESULT>(count);
    }
    case WM_COPY:
    case WM_CUT: {
      const auto [from, to] = Selection(*state, box);
      if (from < to) CopyToClipboard(box, WithoutBreaks(state->shown, state->breaks, from, to));
      if (message == WM_CUT) SendMessageW(box, WM_CLEAR, 0, 0);
      return 0;
    }
    case WM_PASTE:
    case EM_REPLACESEL: {
      if ((GetWindowLongPtrW(box, GWL_STYLE) & ES_READONLY) != 0) return 0;
      const std::wstring text = message == WM_PASTE ? ClipboardText(box)
                                : lparam == 0       ? std::wstring()
                                                    : reinterpret_cast<const wchar_t*>(lparam);
      state->busy = true;
      Insert(*state, box, text);
      state->busy = false;
      return 0;
    }
    case EM_SETSEL:
      return Original(*state, box, message, OutsideBreaks(*state, wparam),
                      static_cast<LPARAM>(OutsideBreaks(*state, static_cast<WPARAM>(lparam))));
    case WM_SETFONT:
    case WM_SIZE: {
      const LRESULT result = Original(*state, box, message, wparam, lparam);
      state->busy = true;
      CutAgain(*state, box, message == WM_SETFONT);
      state->busy = false;
      return result;
    }
    case WM_NCDESTROY: {
      const WNDPROC original = state->original;
      SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
      RemovePropW(box, kInputState);
      delete state;
      return CallWindowProcW(original, box, message, wparam, lparam);
    }
    default:
      break;
  }
  if (message == WM_CHAR && wparam == VK_BACK && NoModifiers()) {
    WidenDeletionOverBreak(*state, box, true);
  } else if (message == WM_KEYDOWN && wparam == VK_DELETE && NoModifiers()) {
    WidenDeletionOverBreak(*state, box, false);
  }
  // Whatever else the control does by itself may change its text: the modified flag says so.
  Original(*state, box, EM_SETMODIFY, FALSE, 0);
  const LRESULT result = Original(*state, box, message, wparam, lparam);
  if (StateOf(box) == state && Original(*state, box, EM_GETMODIFY, 0, 0) != 0) {
    Follow(*state, box);
  }
  return result;
}

}  // namespace

void MakeInputBox(HWND box) {
  auto* state = new InputState;
  state->original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(box, GWLP_WNDPROC));
  state->shown = ControlText(*state, box);
  SetPropW(box, kInputState, state);
  SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(InputProcedure));
}

}  // namespace strcrypt::app::win32
