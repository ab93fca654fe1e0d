/*
 * Turns an edit box into one that shows its text with line breaks of its own while keeping the
 * text it was given. MakeResultBox hangs a ResultState on the box as a window property and swaps
 * in ResultProcedure. On WM_SETTEXT the procedure stores the text and passes a wrapped copy to the
 * original procedure. Reads and copies are answered from the stored text, with shown positions
 * mapped back past the added breaks. Font and width changes wrap it anew, and WM_NCDESTROY frees
 * the state.
 */
#include "app/win32/result_box.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "app/win32/row_breaks.hpp"

namespace strcrypt::app::win32 {
namespace {

constexpr wchar_t kResultState[] = L"StrcryptResultBox";

struct ResultState {
  WNDPROC original;
  std::wstring text;                // as given
  std::vector<std::size_t> breaks;  // shown positions of the line breaks this box added
  // -1 until the first wrap, so any real width differs from it.
  int wrapped_width = -1;
};

ResultState* StateOf(HWND box) { return static_cast<ResultState*>(GetPropW(box, kResultState)); }

int FormatWidth(HWND box) {
  RECT format;
  SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  return format.right - format.left;
}

void ShowWrapped(HWND box, ResultState& state) {
  // Every line that wraps is cut: results are read and copied, never edited.
  RowBreaks cut = CutIntoRows(box, state.text, 0);
  state.breaks = std::move(cut.breaks);
  state.wrapped_width = FormatWidth(box);
  // The cut text goes straight to the original procedure, so it never re-enters this box's
  // WM_SETTEXT and overwrites state.text.
  CallWindowProcW(state.original, box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(cut.shown.c_str()));
}

void CopySelection(HWND box, const ResultState& state) {
  DWORD from = 0;
  DWORD to = 0;
  SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  // EM_GETSEL counts positions in the shown text, added breaks included; TextPosition maps them
  // back so the clipboard gets none of them.
  const std::size_t start = TextPosition(state.breaks, from);
  const std::size_t end = TextPosition(state.breaks, to);
  if (end <= start) return;
  CopyToClipboard(box, std::wstring_view(state.text).substr(start, end - start));
}

LRESULT CALLBACK ResultProcedure(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
  ResultState* state = StateOf(box);
  const WNDPROC original = state->original;
  switch (message) {
    case WM_SETTEXT:
      state->text = lparam == 0 ? std::wstring() : reinterpret_cast<const wchar_t*>(lparam);
      ShowWrapped(box, *state);
      return TRUE;
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(state->text.size());
    case WM_GETTEXT: {
      if (wparam == 0) return 0;
      // wparam is the buffer size with room for the terminator: text of 10 and wparam 5 copies 4
      // characters.
      const std::size_t count = std::min<std::size_t>(state->text.size(), wparam - 1);
      auto* target = reinterpret_cast<wchar_t*>(lparam);
      std::copy_n(state->text.data(), count, target);
      target[count] = L'\0';
      return static_cast<LRESULT>(count);
    }
    case WM_COPY:
      CopySelection(box, *state);
      return 0;
    case WM_SETFONT: {
      // The original handles the font first, so the new rows are measured in it.
      const LRESULT result = CallWindowProcW(original, box, message, wparam, lparam);
      if (!state->text.empty()) ShowWrapped(box, *state);
      return result;
    }
    case WM_SIZE: {
      const LRESULT result = CallWindowProcW(original, box, message, wparam, lparam);
      // Resizes that leave the format width unchanged, such as height-only ones, keep the rows as
      // they are.
      if (!state->text.empty() && FormatWidth(box) != state->wrapped_width) {
        ShowWrapped(box, *state);
      }
      return result;
    }
    case WM_NCDESTROY:
      // The original procedure is back and the property gone before the state is deleted, so no
      // later message reaches it.
      SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
      RemovePropW(box, kResultState);
      delete state;
      return CallWindowProcW(original, box, message, wparam, lparam);
    default:
      return CallWindowProcW(original, box, message, wparam, lparam);
  }
}

}  // namespace

void MakeResultBox(HWND box) {
  auto* state =
      new ResultState{reinterpret_cast<WNDPROC>(GetWindowLongPtrW(box, GWLP_WNDPROC)), {}, {}, -1};
  // The property is set before the procedure is swapped, because ResultProcedure reads the state
  // on every message.
  SetPropW(box, kResultState, state);
  SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ResultProcedure));
}

}  // namespace strcrypt::app::win32
