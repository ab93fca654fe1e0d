#pragma once

#include <windows.h>

namespace strcrypt::app::win32 {

// The answer of a result view to WM_GETOBJECT: for its client area, an accessible object that a
// screen reader reads as it reads a read-only edit box (role text, state read-only and
// focusable, focused while the view has the focus, its value the view's whole text); for any
// other object what the default procedure gives.
LRESULT AnswerAccessibilityRequest(HWND view, WPARAM flags, LPARAM object);

}  // namespace strcrypt::app::win32
