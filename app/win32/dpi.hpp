#pragma once

#include <windows.h>

namespace strcrypt::app::win32 {

// The pixel density the window definition's sizes are drawn for.
inline constexpr UINT kDefinitionDpi = 96;

// Sizes of the definition at `dpi`, so that the window looks the same on every monitor.
inline int Scaled(int pixels, UINT dpi) {
  return MulDiv(pixels, static_cast<int>(dpi), static_cast<int>(kDefinitionDpi));
}

// The density of the monitor the window is on, or of the primary monitor before there is a
// window. Windows before 10 lack the per-window calls, so they are looked up at run time and
// the system's density stands in where they are missing.
UINT WindowDpi(HWND window);
UINT PrimaryMonitorDpi();

// The density to lay a window out at on a monitor of `dpi`: the monitor's own, unless a window
// of `outer` pixels at the definition's density would then be larger than the monitor's `work`
// area; then the highest density at which it fits, so that its title bar and close box stay
// reachable. Never below the definition's density: there the window keeps its defined size.
UINT FittingDpi(UINT dpi, SIZE outer, SIZE work);

// The work area (the screen less the task bar) of `monitor`.
SIZE WorkAreaSize(HMONITOR monitor);

// A system metric (3-D edge, frame) at `dpi`.
int SystemMetric(int index, UINT dpi);

// The desktop's message-box font at `dpi`: the GUI font of the window and every control. The
// caller deletes it.
HFONT CreateGuiFont(UINT dpi);

}  // namespace strcrypt::app::win32
