#pragma once

#include <windows.h>

#include "app/win32/result_view_state.hpp"

namespace strcrypt::app::win32 {

// The rows in sight, the selection only while the view has the focus, and white below the last
// row; the colours are the parent's for a read-only edit box.
void PaintRows(HWND view, ResultViewState& state, HDC dc);

// The frame as a read-only edit box has it: under a visual style the style's edit border, else
// the sunken client edge that the default procedure draws.
void PaintFrame(HWND view, const ResultViewState& state, HRGN region);

}  // namespace strcrypt::app::win32
