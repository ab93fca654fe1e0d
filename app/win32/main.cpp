#include <windows.h>

#include "app/win32/gui_main.hpp"
#include "packaging/windows/running_instance.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*command_line*/,
                    int /*show*/) {
  // Held until the process ends, for the installer and uninstaller to see; the system closes it.
  CreateMutexW(nullptr, FALSE, STRCRYPT_RUNNING_MUTEX);
  return strcrypt::app::win32::RunStrcryptGui(instance);
}
