#include "app/win32/input_box.hpp"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/edit_undo.hpp"
#include "app/long_lines.hpp"
#include "app/win32/clipboard.hpp"
#include "app/win32/controls.hpp"
#include "app/win32/row_breaks.hpp"
#include "codec/utf16.hpp"

namespace strcrypt::app::win32 {
namespace {

constexpr wchar_t kInputState[] = L"StrcryptInputBox";

// Units kept from around the selection before a key is handed to the control, for the undo step
// of what the key deletes: Backspace and Delete take a character, a word key at most a row.
constexpr std::size_t kKeptAroundSelection = 4096;

// A paste larger than this goes in pieces, the first of this size: some 60 lines of 64
// characters, which Wine's edit control lays out in some 20 ms. A piece also costs time that
// grows with the whole text (some 40 ms a piece under Wine with a megabyte in the box), so pieces
// grow, up to kLargestPiece, while one takes less than kQuickPiece, and shrink when one takes
// longer than kSlowPiece: the window still answers within a fifth of a second, and a large paste
// is in after a few hundred pieces, not thousands. A turn of the message loop puts in pieces for
// kPasteTurn at most.
constexpr std::size_t kPieceUnits = 4096;
constexpr std::size_t kLargestPiece = std::size_t{1} << 18;
constexpr auto kQuickPiece = std::chrono::milliseconds(60);
constexpr auto kSlowPiece = std::chrono::milliseconds(160);
constexpr auto kPasteTurn = std::chrono::milliseconds(25);
constexpr UINT_PTR kPasteTimer = 0x5354;
// Posted to the box by a fetch of the clipboard's text once it has it.
constexpr UINT kClipboardFetched = WM_APP + 0x5354;

using UndoStep = EditUndo<std::wstring>::Step;

// A paste that goes in a piece at a time.
struct PendingPaste {
  std::wstring text;
  std::size_t done = 0;  // units of `text` in the control
  std::size_t at = 0;    // shown position where the rest goes
  UndoStep step;         // takes the whole paste back; its inserted length is known at the end
  std::size_t size_before = 0;  // of the control's text, before the paste
  std::size_t piece = kPieceUnits;
};

struct InputState {
  WNDPROC original = nullptr;
  LineCuts cuts{2};  // the box's own CR LF breaks in the control's text
  EditUndo<std::wstring> undo;
  int cut_width = -1;
  bool busy = false;   // inside one of our own calls of the control
  unsigned edits = 0;  // edits the box followed: a key the control answers by sending the box
                       // a message of its own (Ctrl+V: WM_PASTE) is followed there
  std::optional<PendingPaste> paste;
  std::unique_ptr<ClipboardFetch> fetch;  // the text of a paste, on its way from the clipboard
};

InputState* StateOf(HWND box) { return static_cast<InputState*>(GetPropW(box, kInputState)); }

LRESULT Original(const InputState& state, HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
  return CallWindowProcW(state.original, box, message, wparam, lparam);
}

// The control's text, cuts included, read in place: a multi-line edit control hands out the
// memory that holds it, so that no key needs a copy of a text of megabytes.
class ShownText {
 public:
  ShownText(const InputState& state, HWND box)
      : memory_(reinterpret_cast<HLOCAL>(Original(state, box, EM_GETHANDLE, 0, 0))),
        units_(memory_ != nullptr ? static_cast<const wchar_t*>(LocalLock(memory_)) : nullptr),
        size_(units_ != nullptr
                  ? static_cast<std::size_t>(Original(state, box, WM_GETTEXTLENGTH, 0, 0))
                  : 0) {}
  ~ShownText() {
    if (units_ != nullptr) LocalUnlock(memory_);
  }
  ShownText(const ShownText&) = delete;
  ShownText& operator=(const ShownText&) = delete;

  std::wstring_view View() const { return {units_ != nullptr ? units_ : L"", size_}; }

 private:
  HLOCAL memory_;
  const wchar_t* units_;
  std::size_t size_;
};

std::size_t ShownSize(const InputState& state, HWND box) {
  return static_cast<std::size_t>(Original(state, box, WM_GETTEXTLENGTH, 0, 0));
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

// The stored text from shown `from` to `to`: the control's text without the box's cuts.
std::wstring StoredText(const InputState& state, HWND box, std::size_t from, std::size_t to) {
  const ShownText shown(state, box);
  std::wstring text;
  text.reserve(to - from);
  state.cuts.AppendWithoutCuts(shown.View(), from, std::min(to, shown.View().size()), text);
  return text;
}

// An edit control ends a line only at CR LF.
std::size_t LongestLine(std::wstring_view text) {
  return app::LongestLine(text.size(), [text](std::size_t at) {
    const bool break_here = text[at] == L'\r' && at + 1 < text.size() && text[at + 1] == L'\n';
    return CharacterShape{break_here ? 2U : 1U, break_here};
  });
}

// Replaces the control's units [from, to) with `shown`, which holds cuts of the box's own at
// `cuts` (places in `shown`); gives back the step that takes it back.
UndoStep Replace(InputState& state, HWND box, std::size_t from, std::size_t to,
                 const std::wstring& shown, std::vector<std::size_t> cuts) {
  std::wstring removed(ShownText(state, box).View().substr(from, to - from));
  Select(state, box, from, to);
  Original(state, box, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(shown.c_str()));
  std::vector<std::size_t> removed_cuts = state.cuts.Replace(from, to, shown.size());
  for (std::size_t& cut : cuts) cut += from;
  state.cuts.Add(cuts);
  ++state.edits;
  return {from, shown.size(), std::move(removed), std::move(removed_cuts)};
}

// Text put into the control, and the step that takes it back.
struct Put {
  UndoStep step;
  std::size_t end;  // shown position after it
};

// Puts `text` in place of the control's units [from, to). When that makes a long line, or
// `whole_paragraph` asks for it, the whole paragraph of the control it lands in is cut anew, so
// that the control never holds a long line.
Put PutText(InputState& state, HWND box, std::size_t from, std::size_t to, std::wstring_view text,
            bool whole_paragraph) {
  std::size_t row_start = 0;
  std::wstring row;
  std::size_t caret_in_row = 0;
  std::size_t row_end = 0;
  {
    const ShownText shown(state, box);
    const std::wstring_view all = shown.View();
    const std::size_t before = all.rfind(L"\r\n", from >= 2 ? from - 2 : std::wstring_view::npos);
    row_start = from >= 2 && before != std::wstring_view::npos ? before + 2 : 0;
    row_end = std::min(all.find(L"\r\n", to), all.size());
    row.reserve(row_end - row_start + text.size());
    row.append(all.substr(row_start, from - row_start)).append(text);
    caret_in_row = row.size();
    row.append(all.substr(to, row_end - to));
  }
  if (!whole_paragraph && LongestLine(row) <= kLongestUncutLine) {
    return {Replace(state, box, from, to, std::wstring(text), {}), from + text.size()};
  }
  RowBreaks cut = CutIntoRows(box, row);
  LineCuts in_row(2);
  in_row.Assign(cut.breaks);
  const std::size_t end = row_start + in_row.Shown(caret_in_row);
  return {Replace(state, box, row_start, row_end, cut.shown, std::move(cut.breaks)), end};
}

// Where the piece of a paste that starts at `from` ends: after the last line break in its
// second half, else where it is full, never inside a line break or a surrogate pair.
std::size_t PieceEnd(std::wstring_view text, std::size_t from, std::size_t piece) {
  std::size_t end = std::min(text.size(), from + piece);
  if (end == text.size()) return end;
  const std::size_t line_end = text.substr(0, end).rfind(L"\r\n");
  if (line_end != std::wstring_view::npos && line_end + 2 > from + piece / 2) {
    return line_end + 2;
  }
  if (IsLowSurrogate(text[end]) || (text[end - 1] == L'\r' && text[end] == L'\n')) --end;
  return end;
}

// Puts the next piece of the paste in, at the place where the paste goes on. The user's
// selection and view stay where they were, unless the caret stands where the paste goes on:
// then it follows, as it would after a paste made at once, and the view with it.
void PutNextPiece(InputState& state, HWND box) {
  PendingPaste& paste = *state.paste;
  const auto [from, to] = Selection(state, box);
  const bool follows = from == to && from == paste.at;
  const std::size_t stored_at = state.cuts.Stored(paste.at);
  const std::size_t stored_from = state.cuts.Stored(from);
  const std::size_t stored_to = state.cuts.Stored(to);
  const LRESULT first_row = Original(state, box, EM_GETFIRSTVISIBLELINE, 0, 0);

  const std::size_t end = PieceEnd(paste.text, paste.done, paste.piece);
  const std::size_t added = end - paste.done;
  const auto started = std::chrono::steady_clock::now();
  paste.at = PutText(state, box, paste.at, paste.at,
                     std::wstring_view(paste.text).substr(paste.done, added), true)
                 .end;
  paste.done = end;
  const auto took = std::chrono::steady_clock::now() - started;
  if (took < kQuickPiece && paste.piece < kLargestPiece) {
    paste.piece *= 2;
  } else if (took > kSlowPiece && paste.piece > kPieceUnits) {
    paste.piece /= 2;
  }

  // A selection that reaches the place grows with the paste (Ctrl+A meanwhile takes it all).
  const auto moved = [&](std::size_t stored) {
    return state.cuts.Shown(stored >= stored_at ? stored + added : stored);
  };
  Select(state, box, moved(stored_from), moved(stored_to));
  if (!follows) {
    Original(state, box, EM_LINESCROLL, 0,
             first_row - Original(state, box, EM_GETFIRSTVISIBLELINE, 0, 0));
  }
  if (paste.done < paste.text.size()) return;
  // Everything from where the first piece's paragraph began changed, and nothing after it.
  paste.step.inserted = paste.step.removed.size() + ShownSize(state, box) - paste.size_before;
  state.undo.Record(std::move(paste.step));
  state.paste.reset();
  KillTimer(box, kPasteTimer);
  if (follows) Original(state, box, EM_SCROLLCARET, 0, 0);
}

void Insert(InputState& state, HWND box, std::wstring_view text);

// Waits for the text of a paste still on its way from the clipboard, and puts it in place of the
// selection; then it goes in as any other paste. Nothing but the program itself can have moved
// the selection since the paste was asked for: the user's keys and clicks wait for it.
void TakeFetchedPaste(InputState& state, HWND box) {
  if (!state.fetch) return;
  const std::unique_ptr<ClipboardFetch> fetch = std::move(state.fetch);
  const std::optional<std::wstring> text = fetch->Take();
  if (!text) return;
  const bool busy = std::exchange(state.busy, true);
  Insert(state, box, *text);
  state.busy = busy;
}

// Puts what is left of a paste in at once, before an edit or a copy that must see all of it.
void FinishPaste(InputState& state, HWND box) {
  TakeFetchedPaste(state, box);
  const bool busy = std::exchange(state.busy, true);
  while (state.paste) PutNextPiece(state, box);
  state.busy = busy;
}

// Puts `text` in place of the selection, as a paste does. A text larger than a piece goes in a
// piece at a time from the message loop, the window answering between pieces; what the box
// reads meanwhile is the whole text, the rest of the paste included.
void Insert(InputState& state, HWND box, std::wstring_view text) {
  FinishPaste(state, box);
  const auto [from, to] = Selection(state, box);
  if (text.size() <= kPieceUnits) {
    Put put = PutText(state, box, from, to, text, false);
    state.undo.Record(std::move(put.step));
    Select(state, box, put.end, put.end);
    Original(state, box, EM_SCROLLCARET, 0, 0);
    return;
  }
  const std::size_t size_before = ShownSize(state, box);
  const std::size_t first = PieceEnd(text, 0, kPieceUnits);
  Put put = PutText(state, box, from, to, text.substr(0, first), true);
  state.paste = PendingPaste{std::wstring(text),  first,       put.end,
                             std::move(put.step), size_before, kPieceUnits};
  Select(state, box, put.end, put.end);
  Original(state, box, EM_SCROLLCARET, 0, 0);
  SetTimer(box, kPasteTimer, USER_TIMER_MINIMUM, nullptr);
}

// The text as the user sees it: the control's without the box's cuts, and the rest of a paste
// still going in.
std::wstring WholeText(const InputState& state, HWND box) {
  std::wstring text = StoredText(state, box, 0, ShownSize(state, box));
  if (state.paste) {
    const PendingPaste& paste = *state.paste;
    text.insert(state.cuts.Stored(paste.at), paste.text, paste.done);
  }
  return text;
}

void ShowCut(InputState& state, HWND box, std::wstring_view text) {
  RowBreaks cut = CutIntoRows(box, text);
  Original(state, box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(cut.shown.c_str()));
  state.cuts.Assign(std::move(cut.breaks));
  state.undo.Clear();
  state.cut_width = FormatWidth(state, box);
  ++state.edits;
}

// A new font or width moves the places where rows end: the long lines are cut anew.
void CutAgain(InputState& state, HWND box, bool new_font) {
  if (state.cuts.Empty() || (!new_font && FormatWidth(state, box) == state.cut_width)) return;
  const auto [from, to] = Selection(state, box);
  const std::size_t stored_from = state.cuts.Stored(from);
  const std::size_t stored_to = state.cuts.Stored(to);
  ShowCut(state, box, StoredText(state, box, 0, ShownSize(state, box)));
  Select(state, box, state.cuts.Shown(stored_from), state.cuts.Shown(stored_to));
}

// Takes back the last step, cuts included; the step then holds what the undo took, so that a
// second undo puts it back, as the edit control's does.
void Undo(InputState& state, HWND box) {
  if (!state.undo.CanUndo()) return;
  const UndoStep step = state.undo.Last();
  state.undo.RecordUndone(
      Replace(state, box, step.at, step.at + step.inserted, step.removed, step.removed_cuts));
  Select(state, box, step.at, step.at + step.removed.size());
  Original(state, box, EM_SCROLLCARET, 0, 0);
}

// Keys and clicks, which wait for a paste still on its way from the clipboard, as they would for a
// paste made at once: Ctrl+V, Ctrl+A, Ctrl+C keep their order. Moving the mouse does not wait.
bool IsInput(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
         (message > WM_MOUSEMOVE && message <= WM_MOUSELAST);
}

bool Pressed(int key) { return GetKeyState(key) < 0; }

bool NoModifiers() { return !Pressed(VK_SHIFT) && !Pressed(VK_CONTROL) && !Pressed(VK_MENU); }

// Backspace at the start of a row after a cut, or Delete at the end of one before it, takes the
// character beyond the cut with it, as at a row that the control wrapped.
void WidenDeletionOverCut(const InputState& state, HWND box, bool backward) {
  const auto [from, to] = Selection(state, box);
  if (from != to) return;
  const ShownText shown(state, box);
  if (const auto taken = state.cuts.DeletionOverCut(shown.View(), from, backward)) {
    Select(state, box, taken->first, taken->second);
  }
}

// Whether the control may change its text on `message` by itself: typing, deleting, composing.
bool MayEdit(UINT message, WPARAM wparam) {
  switch (message) {
    case WM_KEYDOWN:
      return wparam == VK_DELETE;
    case WM_CHAR:
    case WM_UNICHAR:
    case WM_CLEAR:
    case WM_IME_CHAR:
    case WM_IME_COMPOSITION:
    case WM_IME_ENDCOMPOSITION:
      return true;
    default:
      return false;
  }
}

// Hands `message` to the control and follows what it changed. An edit the control makes by
// itself replaces the selection: what it inserts ends at the caret, and the length tells how
// much it removed. The units around the selection, kept before, give the undo step its text.
LRESULT Follow(InputState& state, HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
  if (MayEdit(message, wparam)) FinishPaste(state, box);
  const auto [from, to] = Selection(state, box);
  const std::size_t size_before = ShownSize(state, box);
  std::size_t kept_from = 0;
  std::wstring kept;
  if (MayEdit(message, wparam)) {
    const ShownText shown(state, box);
    kept_from = from > kKeptAroundSelection ? from - kKeptAroundSelection : 0;
    kept = shown.View().substr(kept_from, to + kKeptAroundSelection - kept_from);
  }
  const unsigned edits = state.edits;
  Original(state, box, EM_SETMODIFY, FALSE, 0);
  const LRESULT result = Original(state, box, message, wparam, lparam);
  if (StateOf(box) != &state || state.edits != edits ||
      Original(state, box, EM_GETMODIFY, 0, 0) == 0) {
    return result;
  }
  ++state.edits;

  const auto [caret_start, caret] = Selection(state, box);
  const auto span = SpanOfEdit(from, caret_start, caret, size_before, ShownSize(state, box));
  if (!span) {
    state.undo.Clear();
    return result;
  }
  std::vector<std::size_t> removed_cuts =
      state.cuts.Replace(span->at, span->removed_end, span->inserted_end - span->at);
  if (span->at >= kept_from && span->removed_end <= kept_from + kept.size()) {
    state.undo.Record({span->at, span->inserted_end - span->at,
                       kept.substr(span->at - kept_from, span->removed_end - span->at),
                       std::move(removed_cuts)});
  } else {
    state.undo.Clear();
  }
  return result;
}

LRESULT CALLBACK InputProcedure(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
  InputState* state = StateOf(box);
  if (state->busy) return Original(*state, box, message, wparam, lparam);
  const bool read_only = (GetWindowLongPtrW(box, GWL_STYLE) & ES_READONLY) != 0;
  if (IsInput(message)) TakeFetchedPaste(*state, box);
  switch (message) {
    case WM_SETTEXT:
      state->fetch.reset();
      state->paste.reset();
      KillTimer(box, kPasteTimer);
      ShowCut(*state, box,
              lparam == 0 ? std::wstring_view() : reinterpret_cast<const wchar_t*>(lparam));
      return TRUE;
    case WM_GETTEXTLENGTH:
      TakeFetchedPaste(*state, box);
      return static_cast<LRESULT>(
          ShownSize(*state, box) - 2 * state->cuts.Count() +
          (state->paste ? state->paste->text.size() - state->paste->done : 0));
    case WM_GETTEXT: {
      if (wparam == 0) return 0;
      TakeFetchedPaste(*state, box);
      const std::wstring text = WholeText(*state, box);
      const std::size_t count = std::min<std::size_t>(text.size(), wparam - 1);
      auto* target = reinterpret_cast<wchar_t*>(lparam);
      std::copy_n(text.data(), count, target);
      target[count] = L'\0';
      return static_cast<LRESULT>(count);
    }
    case WM_COPY:
    case WM_CUT: {
      FinishPaste(*state, box);
      const auto [from, to] = Selection(*state, box);
      if (from < to) CopyToClipboard(box, StoredText(*state, box, from, to));
      if (message == WM_CUT && !read_only) SendMessageW(box, WM_CLEAR, 0, 0);
      return 0;
    }
    case WM_PASTE:
      if (read_only) return 0;
      FinishPaste(*state, box);
      state->fetch = std::make_unique<ClipboardFetch>(box, kClipboardFetched);
      return 0;
    case kClipboardFetched:
      if (state->fetch && state->fetch->Ready() && !ControlsHeld(box)) {
        TakeFetchedPaste(*state, box);
      }
      return 0;
    case EM_REPLACESEL:
      if (read_only) return 0;
      state->busy = true;
      Insert(*state, box, lparam == 0 ? L"" : reinterpret_cast<const wchar_t*>(lparam));
      state->busy = false;
      return 0;
    case WM_UNDO:
    case EM_UNDO:
      if (read_only) return FALSE;
      state->busy = true;
      FinishPaste(*state, box);
      Undo(*state, box);
      state->busy = false;
      return TRUE;
    case EM_CANUNDO:
      return state->undo.CanUndo() || state->paste || state->fetch ? TRUE : FALSE;
    case WM_TIMER:
      if (wparam != kPasteTimer) break;
      if (ControlsHeld(box)) {
        KillTimer(box, kPasteTimer);
      } else if (state->paste) {
        state->busy = true;
        const auto turn = std::chrono::steady_clock::now();
        do {
          PutNextPiece(*state, box);
        } while (state->paste && std::chrono::steady_clock::now() - turn < kPasteTurn);
        state->busy = false;
      }
      return 0;
    case EM_EMPTYUNDOBUFFER:
      state->undo.Clear();
      return Original(*state, box, message, wparam, lparam);
    case EM_SETSEL:
      return Original(*state, box, message, state->cuts.OutsideCut(wparam),
                      static_cast<LPARAM>(state->cuts.OutsideCut(static_cast<WPARAM>(lparam))));
    case WM_SETFONT:
    case WM_SIZE: {
      const LRESULT result = Original(*state, box, message, wparam, lparam);
      state->busy = true;
      FinishPaste(*state, box);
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
  // The control copies, cuts, pastes and undoes for some keys without a message of its own;
  // those go through the box instead, which leaves its cuts out and puts them back.
  if (message == WM_KEYDOWN && wparam == VK_INSERT && Pressed(VK_CONTROL)) {
    return SendMessageW(box, WM_COPY, 0, 0);
  }
  if (message == WM_KEYDOWN && wparam == VK_INSERT && Pressed(VK_SHIFT)) {
    return SendMessageW(box, WM_PASTE, 0, 0);
  }
  if (message == WM_KEYDOWN && wparam == VK_DELETE && Pressed(VK_SHIFT)) {
    return SendMessageW(box, WM_CUT, 0, 0);
  }
  if (message == WM_SYSKEYDOWN && wparam == VK_BACK && Pressed(VK_MENU)) {
    return SendMessageW(box, WM_UNDO, 0, 0);
  }
  if (message == WM_CHAR && wparam == VK_BACK && NoModifiers()) {
    WidenDeletionOverCut(*state, box, true);
  } else if (message == WM_KEYDOWN && wparam == VK_DELETE && NoModifiers()) {
    WidenDeletionOverCut(*state, box, false);
  }
  return Follow(*state, box, message, wparam, lparam);
}

}  // namespace

void MakeInputBox(HWND box) {
  auto* state = new InputState;
  state->original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(box, GWLP_WNDPROC));
  SetPropW(box, kInputState, state);
  SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(InputProcedure));
}

}  // namespace strcrypt::app::win32
