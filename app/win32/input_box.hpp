#pragma once

#include <windows.h>

#include <cstddef>

namespace strcrypt::app::win32 {

// Makes the editable multi-line box fit for a pasted line of megabytes. A line longer than
// kLongestUncutLine characters that comes in by WM_SETTEXT, a paste or EM_REPLACESEL is shown
// cut into rows by line breaks of the box's own (row_breaks.hpp); shorter lines, and whatever is
// typed, are left to the control's own word wrap. Typing, deleting, cutting and undoing keep
// track of those breaks, so that reading (WM_GETTEXT) and copying (WM_COPY) give exactly the
// text the user typed or pasted. Backspace and Delete next to such a break remove the character
// beyond it, as they would at the end of a wrapped row.
void MakeInputBox(HWND box);

// Longest line left to the control's own wrap: a few milliseconds of layout under Wine.
inline constexpr std::size_t kLongestUncutLine = 2048;

}  // namespace strcrypt::app::win32
