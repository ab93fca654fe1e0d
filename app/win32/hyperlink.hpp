#pragma once

#include <windows.h>

#include <string>

namespace strcrypt::app::win32 {

// The window class of a text link to a web address: blue, dark blue while the pointer is over
// it, dark red once opening it succeeded. It opens on the press of the left button, holds the
// mouse capture while hovered to notice the pointer leaving, and never takes the focus. The
// window text is the link's text; the target comes as the creation parameter (a const
// std::wstring*), and the font with WM_SETFONT.
inline constexpr wchar_t kHyperlinkClass[] = L"StrcryptHyperlink";
bool RegisterHyperlinkClass(HINSTANCE instance);

struct HyperlinkLooks {
  bool hovered;
  bool visited;
  COLORREF text_colour;
};
HyperlinkLooks LooksOf(HWND link);

// Opens `target` in the user's web browser: the desktop's open action first, then the command
// registered for .htm files. True when either reports success. Shows no message on failure.
bool OpenInBrowser(HWND owner, const std::wstring& target);

}  // namespace strcrypt::app::win32
