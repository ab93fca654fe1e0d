#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "app/toolkit.hpp"
#include "app/win32/main_window.hpp"

namespace strcrypt::app::win32 {

// The shell's toolkit on plain Win32: one thread, one message queue, the end of the loop as
// WM_QUIT.
class Win32Toolkit final : public Toolkit {
 public:
  Win32Toolkit(HINSTANCE instance, std::wstring link_target);

  // Null before BuildWindow; its Handle() is null once the window has been destroyed.
  MainWindow* Window() const { return window_.get(); }

  bool BuildWindow(const WindowDefinition& definition, WindowEvents events) override;
  void ShowWindow() override;
  void CloseWindow() override;
  void RunLoop() override;
  void EndLoop() override;
  void DispatchPending() override;
  void DispatchWithoutInput() override;
  void ShowFatalBox(std::string_view caption, std::string_view text) override;
  void HoldWindow() override;
  [[noreturn]] void EndProcess(int status) override;
  Text ReadText(std::string_view control) override;
  std::int32_t ReadSelection(std::string_view control) override;
  void WriteText(std::string_view control, SharedText text) override;

 private:
  void Dispatch(const MSG& message);

  HINSTANCE instance_;
  std::wstring link_target_;
  std::unique_ptr<MainWindow> window_;
};

}  // namespace strcrypt::app::win32
