#include "app/win32/gui_main.hpp"

#include <commctrl.h>

#include "app/program.hpp"
#include "app/win32/wide_text.hpp"
#include "app/win32/win32_toolkit.hpp"

namespace strcrypt::app::win32 {

int RunStrcryptGui(HINSTANCE instance) {
  // Version 6 of the common controls, which the manifest asks for, draws in the desktop's
  // visual style.
  INITCOMMONCONTROLSEX common{sizeof common, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&common);

  Win32Toolkit toolkit(instance, WideFromUtf8(MakerAddress()));
  return RunProgram(toolkit);
}

}  // namespace strcrypt::app::win32
