#pragma once

#include <windows.h>

namespace strcrypt::app::win32 {

// The whole life of the window program: common controls, the shell, the main window, the
// message loop. Returns the exit status. The command line is not looked at.
int RunStrcryptGui(HINSTANCE instance);

}  // namespace strcrypt::app::win32
