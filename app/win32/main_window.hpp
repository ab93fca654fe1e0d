#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/shared_text.hpp"
#include "app/window_definition.hpp"
#include "app/window_events.hpp"
#include "core/values.hpp"

namespace strcrypt::app::win32 {

// The main window built from its definition: controls where the table puts them (scaled to
// the monitor's pixel density), the Tab order, the shell's keys, the focus kept across
// deactivation, and black-on-white edit boxes, read-only ones included.
class MainWindow {
 public:
  using Events = WindowEvents;

  // The window and its controls, not yet shown; null when any cannot be created.
  static std::unique_ptr<MainWindow> Create(HINSTANCE instance, const WindowDefinition& definition,
                                            std::wstring link_target, Events events);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Null once the window has been destroyed.
  HWND Handle() const { return window_; }
  HWND Control(std::string_view name) const;
  UINT Dpi() const { return dpi_; }
  HFONT Font() const { return font_; }

  // Shows the window where creation centred it and brings it to the front.
  void Show();

  // The keys the window takes before the focused control (Tab and Shift+Tab, and Esc and F1
  // when the shell takes them); true when
  // `message` was one of them and must go no further.
  bool TakeKey(const MSG& message);

  Text ReadText(std::string_view box) const;
  std::int32_t ReadSelection(std::string_view list) const;
  void WriteText(std::string_view box, SharedText text);

 private:
  struct Placed {
    const ControlDefinition* definition;
    HWND handle;
  };

  MainWindow(const WindowDefinition& definition, std::wstring link_target, Events events);
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Receive(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  bool Build(HINSTANCE instance);
  void Lay(UINT dpi);
  SIZE OuterSize(UINT dpi) const;
  // The density the window is laid out at on `monitor`, whose own density is `monitor_dpi`.
  UINT LayoutDpi(UINT monitor_dpi, HMONITOR monitor) const;
  const Placed* Find(HWND handle) const;
  void MoveFocus(bool backwards);
  // Whether `focus` is (a part of) a drop-down list whose list is open.
  bool ListOpen(HWND focus) const;
  bool ReportKey(WindowKey key, bool modifier_held);
  HWND FirstInTabOrder() const;
  void Activated(bool active);
  static LRESULT BoxColours(HDC dc);

  const WindowDefinition& definition_;
  std::wstring link_target_;
  Events events_;
  HWND window_ = nullptr;
  HFONT font_ = nullptr;
  HICON big_icon_ = nullptr;
  HICON small_icon_ = nullptr;
  UINT dpi_ = 96;
  std::vector<Placed> controls_;  // in creation order
  std::vector<HWND> tab_order_;
  HWND last_focus_ = nullptr;
};

}  // namespace strcrypt::app::win32
