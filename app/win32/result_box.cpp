#include "app/win32/result_box.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/win32/row_breaks.hpp"

namespace strcrypt::app::win32 {
namespace {

constexpr wchar_t kResultState[] = L"StrcryptResultBox";
constexpr UINT_PTR kFillTimer = 1;
// Characters shown at once when a text is written, and per later step: each step costs the
// edit control some tens of milliseconds under Wine.
constexpr std::size_t kFirstStep = 16 * 1024;
constexpr std::size_t kLaterStep = 64 * 1024;

struct ResultState {
  WNDPROC original = nullptr;
  std::wstring text;                  // as given
  RowBreaks shown;                    // what the control holds so far
  std::unique_ptr<RowCutter> cutter;  // the rest of `text`, while it is being filled in
  int wrapped_width = -1;
};

ResultState* StateOf(HWND box) { return static_cast<ResultState*>(GetPropW(box, kResultState)); }

LRESULT Original(const ResultState& state, HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
  return CallWindowProcW(state.original, box, message, wparam, lparam);
}

int FormatWidth(HWND box) {
  RECT format;
  SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  return format.right - format.left;
}

// Every line that wraps is cut: results are read and copied, never edited. A long text goes in
// by steps between the window's messages (WM_TIMER comes only when no input or paint waits),
// so that the window answers while megabytes are laid out.
void ShowWrapped(HWND box, ResultState& state) {
  KillTimer(box, kFillTimer);
  state.shown = {};
  state.cutter = std::make_unique<RowCutter>(box, state.text, 0);
  state.wrapped_width = FormatWidth(box);
  if (state.cutter->CutMore(state.shown, kFirstStep)) {
    SetTimer(box, kFillTimer, USER_TIMER_MINIMUM, nullptr);
  } else {
    state.cutter.reset();
  }
  Original(state, box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(state.shown.shown.c_str()));
}

void ShowNextStep(HWND box, ResultState& state) {
  if (state.cutter == nullptr) {
    KillTimer(box, kFillTimer);
    return;
  }
  RowBreaks more;
  const bool again = state.cutter->CutMore(more, kLaterStep);
  const std::size_t end = state.shown.shown.size();
  for (const std::size_t place : more.breaks) state.shown.breaks.push_back(end + place);
  state.shown.shown.append(more.shown);
  if (!again) {
    KillTimer(box, kFillTimer);
    state.cutter.reset();
  }

  // Appended at the end, with the user's selection and view left where they were.
  DWORD from = 0;
  DWORD to = 0;
  Original(state, box, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  const LRESULT first_line = Original(state, box, EM_GETFIRSTVISIBLELINE, 0, 0);
  Original(state, box, WM_SETREDRAW, FALSE, 0);
  Original(state, box, EM_SETSEL, end, static_cast<LPARAM>(end));
  Original(state, box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(more.shown.c_str()));
  Original(state, box, EM_SETSEL, from, static_cast<LPARAM>(to));
  Original(state, box, EM_LINESCROLL, 0,
           first_line - Original(state, box, EM_GETFIRSTVISIBLELINE, 0, 0));
  Original(state, box, WM_SETREDRAW, TRUE, 0);
  RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
}

void CopySelection(HWND box, const ResultState& state) {
  DWORD from = 0;
  DWORD to = 0;
  SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  const std::size_t start = TextPosition(state.shown.breaks, from);
  // A selection to the end of what is shown so far takes the rest of the text with it.
  const std::size_t end =
      to >= state.shown.shown.size() ? state.text.size() : TextPosition(state.shown.breaks, to);
  if (end <= start) return;
  CopyToClipboard(box, std::wstring_view(state.text).substr(start, end - start));
}

LRESULT CALLBACK ResultProcedure(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
  ResultState* state = StateOf(box);
  switch (message) {
    case WM_SETTEXT:
      state->text = lparam == 0 ? std::wstring() : reinterpret_cast<const wchar_t*>(lparam);
      ShowWrapped(box, *state);
      return TRUE;
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(state->text.size());
    case WM_GETTEXT: {
      if (wparam == 0) return 0;
      const std::size_t count = std::min<std::size_t>(state->text.size(), wparam - 1);
      auto* target = reinterpret_cast<wchar_t*>(lparam);
      std::copy_n(state->text.data(), count, target);
      target[count] = L'\0';
      return static_cast<LRESULT>(count);
    }
    case WM_COPY:
      CopySelection(box, *state);
      return 0;
    case WM_TIMER:
      if (wparam != kFillTimer) break;
      ShowNextStep(box, *state);
      return 0;
    case WM_SETFONT: {
      const LRESULT result = Original(*state, box, message, wparam, lparam);
      if (!state->text.empty()) ShowWrapped(box, *state);
      return result;
    }
    case WM_SIZE: {
      const LRESULT result = Original(*state, box, message, wparam, lparam);
      if (!state->text.empty() && FormatWidth(box) != state->wrapped_width) {
        ShowWrapped(box, *state);
      }
      return result;
    }
    case WM_NCDESTROY: {
      const WNDPROC original = state->original;
      KillTimer(box, kFillTimer);
      SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
      RemovePropW(box, kResultState);
      delete state;
      return CallWindowProcW(original, box, message, wparam, lparam);
    }
    default:
      break;
  }
  return Original(*state, box, message, wparam, lparam);
}

}  // namespace

bool IsFilling(HWND box) {
  const ResultState* state = StateOf(box);
  return state != nullptr && state->cutter != nullptr;
}

void MakeResultBox(HWND box) {
  auto* state = new ResultState;
  state->original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(box, GWLP_WNDPROC));
  SetPropW(box, kResultState, state);
  SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ResultProcedure));
}

}  // namespace strcrypt::app::win32
