#include "app/win32/win32_toolkit.hpp"

#include <cstdio>

#include "app/win32/controls.hpp"
#include "app/win32/wide_text.hpp"
#include "app/window_events.hpp"

namespace strcrypt::app::win32 {

Win32Toolkit::Win32Toolkit(HINSTANCE instance, std::wstring link_target)
    : instance_(instance), link_target_(std::move(link_target)) {}

bool Win32Toolkit::BuildWindow(const WindowDefinition& definition, WindowEvents events) {
  window_ = MainWindow::Create(instance_, definition, link_target_, std::move(events));
  return window_ != nullptr;
}

void Win32Toolkit::ShowWindow() { window_->Show(); }

void Win32Toolkit::CloseWindow() {
  if (window_ != nullptr && window_->Handle() != nullptr) {
    SendMessageW(window_->Handle(), WM_CLOSE, 0, 0);
  }
}

void Win32Toolkit::Dispatch(const MSG& message) {
  if (window_ != nullptr && window_->TakeKey(message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

void Win32Toolkit::RunLoop() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) Dispatch(message);
}

void Win32Toolkit::EndLoop() { PostQuitMessage(0); }

void Win32Toolkit::DispatchPending() {
  MSG message;
  // Timers carry the window's idle work (boxes that fill a piece at a time), which is left to
  // the message loop: inside an action it would take turns of milliseconds between every two
  // of the action's. A timer comes last of all that may be pending, so seeing one means that
  // nothing else is.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE) != FALSE &&
         message.message != WM_TIMER && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
    if (message.message == WM_QUIT) {
      // Taking WM_QUIT out of the queue was the only way to see it; it goes back for the
      // main loop, and nothing behind it is dispatched here.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    Dispatch(message);
  }
}

void Win32Toolkit::DispatchWithoutInput() {
  // Paint messages only, each taken out of the queue by painting; looking for them is also
  // when the system answers the desktop (under Wine, the X server's pings). Keys, clicks and
  // posted messages stay queued. A window that asked to be painted again while it painted
  // waits for the next pass.
  constexpr int kMostPaints = 64;
  MSG message;
  for (int paints = 0; paints < kMostPaints &&
                       PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT) != FALSE;
       ++paints) {
    Dispatch(message);
  }
}

void Win32Toolkit::ShowFatalBox(std::string_view caption, std::string_view text) {
  // A pending end of the loop (the window was closed during an action) would close the box
  // before anyone could read it; the process ends after the box anyway.
  MSG quit;
  PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  // Owned by the window while it exists, so the box opens above it rather than behind it.
  HWND owner = window_ != nullptr ? window_->Handle() : nullptr;
  MessageBoxW(owner, WideFromGbk(text).c_str(), WideFromGbk(caption).c_str(),
              MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

void Win32Toolkit::HoldWindow() {
  if (window_ != nullptr && window_->Handle() != nullptr) HoldControls(window_->Handle());
}

void Win32Toolkit::EndProcess(int status) {
  std::fflush(nullptr);
  // No destructors and no exit hooks. -1 becomes 0xFFFFFFFF, the exit code Windows shows.
  ExitProcess(static_cast<UINT>(status));
}

Text Win32Toolkit::ReadText(std::string_view control) { return window_->ReadText(control); }

std::int32_t Win32Toolkit::ReadSelection(std::string_view control) {
  return window_->ReadSelection(control);
}

void Win32Toolkit::WriteText(std::string_view control, SharedText text) {
  window_->WriteText(control, std::move(text));
}

}  // namespace strcrypt::app::win32
