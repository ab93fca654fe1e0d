#pragma once

#include <windows.h>

#include <string>

#include "app/window_definition.hpp"

namespace strcrypt::app::win32 {

// The window classes of this program's own controls (labels, the result view, the hyperlink).
bool RegisterControlClasses(HINSTANCE instance);

// Registers one of them, drawn by itself (no background brush); true also when it already is.
bool RegisterControlClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure,
                          const wchar_t* cursor, UINT style = 0);

// A child window for `control`, with the control number as its identifier, hidden until the
// window shows all of its controls; null when it cannot be created.
HWND CreateControl(const ControlDefinition& control, HWND parent, HINSTANCE instance,
                   const std::wstring& link_target);

// Puts `control` where the definition says at `dpi`, in `font`: the rectangle scaled, the
// single-line box grown to a text line, the list's rows and open height set.
void PlaceControl(HWND handle, const ControlDefinition& control, UINT dpi, HFONT font);

// One line of text in `font`: the natural row of a list, and the line of a single-line box.
int LineHeight(HFONT font);

// Once the process has run out of memory and the fatal box is up, the controls of `window` take
// nothing further in: a paste or a result still going in would ask for memory again.
void HoldControls(HWND window);
bool ControlsHeld(HWND control);
void ReleaseControls(HWND window);  // as the window goes

inline constexpr wchar_t kLabelClass[] = L"StrcryptLabel";

}  // namespace strcrypt::app::win32
