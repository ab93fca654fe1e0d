#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

#include "app/program.hpp"
#include "app/win32/win32_toolkit.hpp"

namespace strcrypt::app::win32::testing_support {

// A clock a millisecond later at every reading: every ProcessEvents of an action dispatches,
// so what a test queued runs at the action's first pass.
inline std::chrono::steady_clock::time_point SteppingClock() {
  static std::chrono::steady_clock::time_point now;
  return now += std::chrono::milliseconds(1);
}

// The shell on the real Win32 window, as the program runs it, on the clock above.
struct LoadedShell {
  explicit LoadedShell(std::wstring link_target = std::wstring())
      : toolkit(GetModuleHandleW(nullptr), std::move(link_target)),
        application(toolkit, StringEncryptionProgram()) {
    application.SetClock(SteppingClock);
    application.InitialiseShell();
  }
  ~LoadedShell() {
    // The end request of a closed window must not reach the next test's loop.
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE) {
    }
  }

  HWND Window() const { return toolkit.Window() == nullptr ? nullptr : toolkit.Window()->Handle(); }
  HWND Control(const char* name) const { return toolkit.Window()->Control(name); }

  // Dispatches what is pending and the window's idle work (timers), as its message loop does.
  void DispatchWithIdleWork() {
    toolkit.DispatchPending();
    MSG next;
    while (PeekMessageW(&next, nullptr, 0, 0, PM_NOREMOVE) != FALSE && next.message == WM_TIMER &&
           PeekMessageW(&next, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE) != FALSE) {
      DispatchMessageW(&next);
    }
  }

  // Dispatches until `done` holds, polling; false after `timeout`.
  bool WaitFor(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      DispatchWithIdleWork();
      if (done()) return true;
      if (std::chrono::steady_clock::now() > end) return false;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
  }

  Win32Toolkit toolkit;
  Application application;
};

}  // namespace strcrypt::app::win32::testing_support
