/*
 * Implements the shell's Toolkit on Qt Widgets. BuildWindow creates the one MainWindow, and the
 * toolkit passes its reads and writes of controls to that window. RunLoop runs a local event loop
 * on its stack, and EndLoop exits that loop.
 */
#pragma once

#include <QEventLoop>
#include <QPointer>

#include "app/qt/main_window.hpp"
#include "app/toolkit.hpp"

namespace strcrypt::app::qt {

// The shell's toolkit on Qt 6 Widgets.
class QtToolkit final : public Toolkit {
 public:
  explicit QtToolkit(QString link_target) : link_target_(std::move(link_target)) {}

  MainWindow* Window() const { return window_; }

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
  QString link_target_;
  // A guarded pointer. CloseWindow and HoldWindow test it for null, so they do nothing before
  // BuildWindow or after the window is gone. ShowWindow, ReadText, ReadSelection and WriteText
  // dereference it, so they need BuildWindow first.
  QPointer<MainWindow> window_;
  // Set only while RunLoop's loop runs, so EndLoop does nothing at any other time.
  QEventLoop* loop_ = nullptr;
};

}  // namespace strcrypt::app::qt
