#include "app/win32/result_box.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace strcrypt::app::win32 {
namespace {

constexpr wchar_t kResultState[] = L"StrcryptResultBox";

struct ResultState {
  WNDPROC original;
  std::wstring text;                // as given
  std::vector<std::size_t> breaks;  // shown positions of the line breaks this box added
  int wrapped_width = -1;
};

ResultState* StateOf(HWND box) { return static_cast<ResultState*>(GetPropW(box, kResultState)); }

bool IsLowSurrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// How many characters of `text` from `start` fit into `width` pixels, at least one, never
// splitting a surrogate pair.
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

// The rows of one line as the edit control would wrap them: after the last blank that still
// fits, or where the row is full when there is none.
std::size_t RowLength(HDC dc, std::wstring_view line, int width, int average) {
  const std::size_t fit = FittingCharacters(dc, line, width, average);
  if (fit >= line.size()) return line.size();
  if (line[fit] == L' ') return fit + 1;  // a blank at the edge ends the row
  const std::size_t blank = line.substr(0, fit).find_last_of(L' ');
  return blank == std::wstring_view::npos || blank == 0 ? fit : blank + 1;
}

std::wstring Wrapped(HWND box, ResultState& state) {
  RECT format;
  SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  // A pixel to spare, so that the control never wraps a row of ours once more.
  const int width = std::max<int>(format.right - format.left - 2, 1);
  state.wrapped_width = format.right - format.left;
  state.breaks.clear();

  HDC dc = GetDC(box);
  const HGDIOBJ old_font =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const int average = std::max<int>(metrics.tmAveCharWidth, 1);

  const std::wstring_view text = state.text;
  std::wstring shown;
  shown.reserve(text.size() + text.size() / 8);
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find(L"\r\n", start);
    if (end == std::wstring_view::npos) end = text.size();
    std::wstring_view line = text.substr(start, end - start);
    while (!line.empty()) {
      const std::size_t row = RowLength(dc, line, width, average);
      shown.append(line.substr(0, row));
      line.remove_prefix(row);
      if (!line.empty()) {
        state.breaks.push_back(shown.size());
        shown.append(L"\r\n");
      }
    }
    if (end == text.size()) break;
    shown.append(L"\r\n");
    start = end + 2;
  }
  SelectObject(dc, old_font);
  ReleaseDC(box, dc);
  return shown;
}

// The position in the given text of a position in the shown one; a position inside a break of
// the box's own counts as the place of that break.
std::size_t TextPosition(const ResultState& state, std::size_t shown) {
  const auto after = std::upper_bound(state.breaks.begin(), state.breaks.end(), shown);
  const auto count = static_cast<std::size_t>(after - state.breaks.begin());
  if (count > 0 && state.breaks[count - 1] + 2 > shown) {
    return state.breaks[count - 1] - 2 * (count - 1);
  }
  return shown - 2 * count;
}

void ShowWrapped(HWND box, ResultState& state) {
  const std::wstring shown = Wrapped(box, state);
  CallWindowProcW(state.original, box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(shown.c_str()));
}

void CopySelection(HWND box, const ResultState& state) {
  DWORD from = 0;
  DWORD to = 0;
  SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  const std::size_t start = TextPosition(state, from);
  const std::size_t end = TextPosition(state, to);
  if (end <= start) return;
  const std::wstring_view selected = std::wstring_view(state.text).substr(start, end - start);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (selected.size() + 1) * sizeof(wchar_t));
  if (memory == nullptr) return;
  auto* target = static_cast<wchar_t*>(GlobalLock(memory));
  std::copy(selected.begin(), selected.end(), target);
  target[selected.size()] = L'\0';
  GlobalUnlock(memory);
  if (OpenClipboard(box) == FALSE) {
    GlobalFree(memory);
    return;
  }
  EmptyClipboard();
  if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) GlobalFree(memory);
  CloseClipboard();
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
      const LRESULT result = CallWindowProcW(original, box, message, wparam, lparam);
      if (!state->text.empty()) ShowWrapped(box, *state);
      return result;
    }
    case WM_SIZE: {
      const LRESULT result = CallWindowProcW(original, box, message, wparam, lparam);
      RECT format;
      SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
      if (!state->text.empty() && format.right - format.left != state->wrapped_width) {
        ShowWrapped(box, *state);
      }
      return result;
    }
    case WM_NCDESTROY:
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
  SetPropW(box, kResultState, state);
  SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ResultProcedure));
}

}  // namespace strcrypt::app::win32
