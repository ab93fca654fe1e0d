#pragma once

#include <windows.h>

#include <string_view>

#include "app/shared_text.hpp"
#include "core/values.hpp"

namespace strcrypt::app::win32 {

// The read-only box that shows results of megabytes, such as a byte list on one line. An edit
// control lays out and measures the whole of its text whenever it is set (under Wine about 8 s
// for the list of 1 MB of data), and the window answers nothing meanwhile. This view keeps the
// text as given, in GBK (ShowResult), finds where its rows start a piece at a time
// (result_layout.hpp) and draws only the rows in sight. To the user it is a read-only edit box:
// caret, selection by mouse and keys, copy, a context menu; it reads and copies exactly the text it
// was given. Of the edit box's messages it answers those the program and a screen reader's object
// send (WM_GETTEXT, WM_GETTEXTLENGTH, WM_SETFONT, WM_GETFONT, WM_COPY) and those its tests write
// and read it by, with rows as its lines and positions in UTF-16 units: WM_SETTEXT, EM_GETSEL,
// EM_SETSEL, EM_GETRECT, EM_POSFROMCHAR, EM_GETLINECOUNT, EM_GETFIRSTVISIBLELINE, EM_LINEINDEX,
// EM_LINELENGTH and EM_GETLIMITTEXT.
bool RegisterResultViewClass(HINSTANCE instance);

// Shows a result, in GBK: the first rows at once, the rest found a piece at a time from the
// message loop, so that the window answers while a result of megabytes goes in. Whatever moves
// the view's caret, or asks of its rows, first has them all found.
void ShowResult(HWND view, SharedText gbk);

// The result a view shows, exactly as it was given.
std::string_view ResultOf(HWND view);

// Whether `window` is a result view.
bool IsResultView(HWND window);

inline constexpr wchar_t kResultViewClass[] = L"StrcryptResultView";

}  // namespace strcrypt::app::win32
