#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace strcrypt::app::win32 {

// Puts `text` on the clipboard as Unicode text, as WM_COPY of an edit control does.
void CopyToClipboard(HWND owner, std::wstring_view text);

// The clipboard's Unicode text, as WM_PASTE of an edit control takes it; empty when it holds
// none.
std::wstring ClipboardText(HWND owner);

}  // namespace strcrypt::app::win32
