#pragma once

#include <windows.h>

namespace strcrypt::app::win32 {

// Makes the editable multi-line box fit for a pasted line of megabytes. A line longer than
// kLongestUncutLine characters that comes in by WM_SETTEXT, a paste or EM_REPLACESEL is shown
// cut into rows by line breaks of the box's own (long_lines.hpp, row_breaks.hpp); shorter lines,
// and whatever is typed, are left to the control's own word wrap. The box follows each edit from
// the selection and the length of the text around it, in time independent of the text's size,
// and keeps the undo step itself, so that reading (WM_GETTEXT) and copying (WM_COPY) give
// exactly the text the user typed or pasted, after an undo too. Backspace and Delete next to
// such a break remove the character beyond it, as they would at the end of a wrapped row.
void MakeInputBox(HWND box);

}  // namespace strcrypt::app::win32
