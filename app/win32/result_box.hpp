#pragma once

#include <windows.h>

namespace strcrypt::app::win32 {

// Makes a read-only multi-line edit box fit for results of megabytes, such as a byte list on
// one line. An edit control lays out a wrapped paragraph in time that grows with the square of
// its length (under Wine, a 4 MB list never finishes), so this box wraps long lines itself:
// it shows them cut into rows by line breaks of its own, placed where wrapping at the right
// edge would break them anyway. It still reads (WM_GETTEXT) and copies (WM_COPY) exactly the
// text it was given (WM_SETTEXT), and wraps anew when its font or width changes.
void MakeResultBox(HWND box);

}  // namespace strcrypt::app::win32
