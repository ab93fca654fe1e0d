#include <windows.h>

#include "app/win32/gui_main.hpp"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*command_line*/,
                    int /*show*/) {
  return strcrypt::app::win32::RunStrcryptGui(instance);
}
