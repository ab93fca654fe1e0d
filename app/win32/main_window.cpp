/*
 * Builds a fixed-frame top-level window from a WindowDefinition, creates its controls and passes
 * clicks, keys and its own destruction to the Events callbacks. Create runs Build: it registers
 * the classes, opens the window at the primary monitor's density, then recomputes the density for
 * the monitor it landed on, recentres it, creates the controls, collects the tab order and calls
 * Lay. Procedure stores the object in GWLP_USERDATA at WM_NCCREATE and forwards every later
 * message to Receive, which re-lays on density or system-metric changes. TakeKey handles Tab, Esc
 * and F1 itself before a key message reaches a control.
 */
#include "app/win32/main_window.hpp"

#include <commctrl.h>

#include <algorithm>

#include "app/win32/controls.hpp"
#include "app/win32/dpi.hpp"
#include "app/win32/result_view.hpp"
#include "app/win32/wide_text.hpp"
#include "app/window_events.hpp"
#include "app/window_placement.hpp"
#include "packaging/windows/resource_ids.h"

namespace strcrypt::app::win32 {
namespace {

constexpr wchar_t kMainWindowClass[] = L"StrcryptMainWindow";
// A fixed frame: title bar, close box and window menu; no sizing border, no min or max box.
constexpr DWORD kFrameStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kFrameExStyle = 0;
#ifndef WM_GETDPISCALEDSIZE
// Fallback definition for SDK headers that do not declare this message.
constexpr UINT WM_GETDPISCALEDSIZE = 0x02E4;
#endif

// An already registered class counts as success, so a second window in the same process, such as
// one made by a test, reuses the class.
bool RegisterMainWindowClass(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  window_class.lpszClassName = kMainWindowClass;
  return RegisterClassExW(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// GetKeyState sets the high bit, making the SHORT negative, while the key is down, as of the
// message being processed.
bool KeyDown(int key) { return GetKeyState(key) < 0; }

}  // namespace

// Only stores its arguments; no window exists until Build succeeds.
MainWindow::MainWindow(const WindowDefinition& definition, std::wstring link_target, Events events)
    : definition_(definition), link_target_(std::move(link_target)), events_(std::move(events)) {}

// Events are cleared first so that WM_DESTROY, sent during DestroyWindow, finds no destroyed
// callback to run. The font and both icons belong to this object.
MainWindow::~MainWindow() {
  if (window_ != nullptr) {
    // Destroyed by its owner (a test, the end of the program): no events any more.
    events_ = {};
    DestroyWindow(window_);
  }
  if (font_ != nullptr) DeleteObject(font_);
  if (big_icon_ != nullptr) DestroyIcon(big_icon_);
  if (small_icon_ != nullptr) DestroyIcon(small_icon_);
}

// Returns null when Build fails; the unique_ptr then deletes the object, and the destructor
// destroys any window already created.
std::unique_ptr<MainWindow> MainWindow::Create(HINSTANCE instance,
                                               const WindowDefinition& definition,
                                               std::wstring link_target, Events events) {
  std::unique_ptr<MainWindow> window(
      new MainWindow(definition, std::move(link_target), std::move(events)));
  if (!window->Build(instance)) return nullptr;
  return window;
}

SIZE MainWindow::OuterSize(UINT dpi) const {
  return SIZE{Scaled(definition_.outer_width, dpi), Scaled(definition_.outer_height, dpi)};
}

// The density comes from FittingDpi, given the monitor's density, the unscaled outer size and the
// monitor's work area.
UINT MainWindow::LayoutDpi(UINT monitor_dpi, HMONITOR monitor) const {
  return FittingDpi(monitor_dpi, SIZE{definition_.outer_width, definition_.outer_height},
                    WorkAreaSize(monitor));
}

bool MainWindow::Build(HINSTANCE instance) {
  if (!RegisterMainWindowClass(instance, Procedure) || !RegisterControlClasses(instance)) {
    return false;
  }
  // Centred on the primary screen, the whole screen counting, task bar included. The window
  // opens there, so the primary monitor's density sets its size.
  dpi_ = PrimaryMonitorDpi();
  const SIZE outer = OuterSize(dpi_);
  const Point origin = CentredOrigin(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                     outer.cx, outer.cy);
  const std::wstring title = WideFromGbk(definition_.title);
  CreateWindowExW(kFrameExStyle, kMainWindowClass, title.c_str(), kFrameStyle, origin.x, origin.y,
                  outer.cx, outer.cy, nullptr, nullptr, instance, this);
  // window_ is set by Procedure during WM_NCCREATE, so it is null here only if creation failed.
  if (window_ == nullptr) return false;

  // The window may have opened on another monitor, or the size at the primary density may not fit
  // the work area, so the density is recomputed from where it actually lies.
  dpi_ = LayoutDpi(WindowDpi(window_), MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY));
  RECT placed;
  GetWindowRect(window_, &placed);
  const SIZE wanted = OuterSize(dpi_);
  // A window laid out at a lower density to fit the work area is centred at its fitted size.
  const Point centred = CentredOrigin(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                      wanted.cx, wanted.cy);
  // The window is moved only if its position or size differs from the fitted result.
  if (placed.left != centred.x || placed.top != centred.y ||
      placed.right - placed.left != wanted.cx || placed.bottom - placed.top != wanted.cy) {
    SetWindowPos(window_, nullptr, centred.x, centred.y, wanted.cx, wanted.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // controls_ keeps pointers to the entries of definition_.controls, so that vector must stay
  // unchanged while the window lives.
  for (const ControlDefinition& control : definition_.controls) {
    HWND handle = CreateControl(control, window_, instance, link_target_);
    if (handle == nullptr) return false;
    controls_.push_back({&control, handle});
  }
  std::vector<std::pair<int, HWND>> tab_places;
  for (const Placed& control : controls_) {
    // A tab_place of 0 leaves a control out of the tab order; the rest are sorted by place, and
    // equal places fall back to comparing the handles.
    if (control.definition->tab_place != 0) {
      tab_places.emplace_back(control.definition->tab_place, control.handle);
    }
  }
  std::sort(tab_places.begin(), tab_places.end());
  for (const auto& [place, handle] : tab_places) tab_order_.push_back(handle);

  // Controls are placed and given their font before they are shown.
  Lay(dpi_);
  for (const Placed& control : controls_) ShowWindow(control.handle, SW_SHOWNA);
  return true;
}

// The new font is created and handed to the window and to every control before the old one is
// deleted, so no control is left holding a deleted font.
void MainWindow::Lay(UINT dpi) {
  dpi_ = dpi;
  HFONT old_font = font_;
  font_ = CreateGuiFont(dpi);
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  for (const Placed& control : controls_) {
    PlaceControl(control.handle, *control.definition, dpi, font_);
  }
  if (old_font != nullptr) DeleteObject(old_font);

  // The application icon in the title bar (small) and the task bar (big), drawn at this size
  // rather than stretched.
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window_, GWLP_HINSTANCE));
  const auto load = [&](int width, int height) {
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(STRCRYPT_APPLICATION_ICON),
                                         IMAGE_ICON, width, height, LR_DEFAULTCOLOR));
  };
  HICON big = load(SystemMetric(SM_CXICON, dpi), SystemMetric(SM_CYICON, dpi));
  HICON small = load(SystemMetric(SM_CXSMICON, dpi), SystemMetric(SM_CYSMICON, dpi));
  if (big != nullptr) SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  if (small != nullptr) {
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  }
  // The old icons are destroyed only after the new ones have been set, so the window never refers
  // to a destroyed icon.
  if (big_icon_ != nullptr) DestroyIcon(big_icon_);
  if (small_icon_ != nullptr) DestroyIcon(small_icon_);
  big_icon_ = big;
  small_icon_ = small;
}

void MainWindow::Show() {
  ShowWindow(window_, SW_SHOW);
  SetForegroundWindow(window_);
  UpdateWindow(window_);
}

// Linear search by name; the first match wins, and an unknown name gives null.
HWND MainWindow::Control(std::string_view name) const {
  for (const Placed& control : controls_) {
    if (control.definition->name == name) return control.handle;
  }
  return nullptr;
}

const MainWindow::Placed* MainWindow::Find(HWND handle) const {
  for (const Placed& control : controls_) {
    if (control.handle == handle) return &control;
  }
  return nullptr;
}

// Result views hold bytes and are read as they are; other controls are read as wide text and
// converted to GBK.
Text MainWindow::ReadText(std::string_view box) const {
  HWND handle = Control(box);
  if (handle == nullptr) return Text();
  if (IsResultView(handle)) return Text::FromBytes(ResultOf(handle));
  const int length = GetWindowTextLengthW(handle);
  if (length <= 0) return Text();
  // One extra character is allocated for the terminator GetWindowTextW writes, then the string is
  // cut to the count it actually copied.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(handle, text.data(), length + 1)));
  return GbkFromWide(text);
}

// Gives -1 for an unknown name; CB_GETCURSEL also gives CB_ERR, which is -1, when nothing is
// selected.
std::int32_t MainWindow::ReadSelection(std::string_view list) const {
  HWND handle = Control(list);
  if (handle == nullptr) return -1;
  return static_cast<std::int32_t>(SendMessageW(handle, CB_GETCURSEL, 0, 0));
}

void MainWindow::WriteText(std::string_view box, SharedText text) {
  HWND handle = Control(box);
  if (handle == nullptr) return;
  if (IsResultView(handle)) {
    ShowResult(handle, std::move(text));
  } else {
    SetWindowTextW(handle, WideFromGbk(text.View()).c_str());
  }
}

HWND MainWindow::FirstInTabOrder() const {
  for (HWND handle : tab_order_) {
    if (IsWindowVisible(handle) != FALSE && IsWindowEnabled(handle) != FALSE) return handle;
  }
  return nullptr;
}

// If the focus is in no tab-order control, the start is set so the first step lands on an end:
// with 3 controls going forward, place starts at 2 and (2+1)%3 gives 0; going backwards it starts
// at 0 and (0+3-1)%3 gives 2. From index 1 going forward with index 2 disabled, the steps go to 2,
// then to 0. At most count steps are taken, so when the current control is the only focusable one
// the focus comes back to it.
void MainWindow::MoveFocus(bool backwards) {
  if (tab_order_.empty()) return;
  // The focus may sit in a part of a control (the edit box of a combo box): find the control.
  HWND focus = GetFocus();
  auto at = tab_order_.end();
  for (HWND part = focus; part != nullptr && part != window_ && at == tab_order_.end();
       part = GetParent(part)) {
    at = std::find(tab_order_.begin(), tab_order_.end(), part);
  }
  const std::size_t count = tab_order_.size();
  std::size_t place = at == tab_order_.end() ? (backwards ? 0 : count - 1)
                                             : static_cast<std::size_t>(at - tab_order_.begin());
  for (std::size_t step = 0; step < count; ++step) {
    place = backwards ? (place + count - 1) % count : (place + 1) % count;
    HWND next = tab_order_[place];
    if (IsWindowVisible(next) != FALSE && IsWindowEnabled(next) != FALSE) {
      SetFocus(next);
      return;
    }
  }
}

// Only WM_KEYDOWN aimed at the window or one of its descendants is considered; returning true
// means the key was handled here and must not reach the control.
bool MainWindow::TakeKey(const MSG& message) {
  if (window_ == nullptr || message.message != WM_KEYDOWN) return false;
  if (message.hwnd != window_ && IsChild(window_, message.hwnd) == FALSE) return false;
  const bool shift = KeyDown(VK_SHIFT);
  const bool control = KeyDown(VK_CONTROL);
  const bool alt = KeyDown(VK_MENU);
  switch (message.wParam) {
    case VK_TAB:
      // Taken whole, so Tab never types a tab character into a box.
      if (control || alt) return false;
      MoveFocus(shift);
      return true;
    case VK_ESCAPE:
      // An open drop-down list takes Esc to close itself, and only that.
      if (ListOpen(message.hwnd)) return false;
      return ReportKey(WindowKey::kEscape, shift || control || alt);
    case VK_F1:
      return ReportKey(WindowKey::kHelp, shift || control || alt);
    default:
      // Enter included: only the input box (ES_WANTRETURN) makes a line break of it, and with
      // no default button nothing else reacts.
      return false;
  }
}

// Walks up from the focused part to the first window that is one of the controls, and only that
// control decides.
bool MainWindow::ListOpen(HWND focus) const {
  for (HWND part = focus; part != nullptr && part != window_; part = GetParent(part)) {
    const Placed* control = Find(part);
    if (control != nullptr) {
      return control->definition->kind == ControlKind::kDropDownList &&
             SendMessageW(part, CB_GETDROPPEDSTATE, 0, 0) != FALSE;
    }
  }
  return false;
}

bool MainWindow::ReportKey(WindowKey key, bool modifier_held) {
  // A copy: the key may close the window, which lets go of its events.
  const auto report = events_.key;
  return report && report(key, modifier_held);
}

// On deactivation, remembers which child had the focus. On activation, gives the focus back to it
// if it is still a child, or else to the first visible, enabled control in tab order.
void MainWindow::Activated(bool active) {
  if (!active) {
    HWND focus = GetFocus();
    if (focus != nullptr && IsChild(window_, focus) != FALSE) last_focus_ = focus;
    return;
  }
  HWND target = last_focus_ != nullptr && IsChild(window_, last_focus_) != FALSE
                    ? last_focus_
                    : FirstInTabOrder();
  if (target != nullptr) SetFocus(target);
}

// Returns a stock brush, which must not be deleted.
LRESULT MainWindow::BoxColours(HDC dc) {
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(255, 255, 255));
  return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
}

// Messages that arrive before WM_NCCREATE find no object in GWLP_USERDATA and get default
// handling.
LRESULT CALLBACK MainWindow::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  return self->Receive(window, message, wparam, lparam);
}

LRESULT MainWindow::Receive(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND: {
      const Placed* control = Find(reinterpret_cast<HWND>(lparam));
      if (control != nullptr && control->definition->kind == ControlKind::kPushButton &&
          HIWORD(wparam) == BN_CLICKED && events_.control) {
        events_.control(control->definition->number, kClickedEvent);
      }
      return 0;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
      // The result views ask as a read-only edit box does, as static controls, and would be
      // grey; every box and the list are black on white.
      if (Find(reinterpret_cast<HWND>(lparam)) != nullptr) {
        return BoxColours(reinterpret_cast<HDC>(wparam));
      }
      break;
    case WM_ACTIVATE:
      Activated(LOWORD(wparam) != WA_INACTIVE);
      return 0;
    case WM_CLOSE:
      DestroyWindow(window_);  // nothing can refuse a close request
      return 0;
    case WM_DESTROY:
      // The callback is taken out and all events cleared before it runs, so nothing reports after
      // destruction starts, even if the callback ends this object's owner.
      if (events_.destroyed) {
        const auto destroyed = std::move(events_.destroyed);
        events_ = {};
        destroyed();
      }
      return 0;
    // The last message a window gets: the handles are reset so the destructor does not call
    // DestroyWindow a second time, and Procedure stops forwarding.
    case WM_NCDESTROY:
      ReleaseControls(window);
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      window_ = nullptr;
      controls_.clear();
      tab_order_.clear();
      last_focus_ = nullptr;
      break;
    // wparam carries the new density and lparam points to the SIZE to fill; returning TRUE makes
    // the system use that size instead of scaling the window itself.
    case WM_GETDPISCALEDSIZE: {
      // The outer size, frame included, scales with the density, not just the client area.
      *reinterpret_cast<SIZE*>(lparam) = OuterSize(LayoutDpi(
          static_cast<UINT>(wparam), MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST)));
      return TRUE;
    }
    // The suggested position is kept but not its size, because the fitted density can be lower
    // than the monitor's, giving a smaller window.
    case WM_DPICHANGED: {
      const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
      const UINT dpi =
          LayoutDpi(HIWORD(wparam), MonitorFromRect(suggested, MONITOR_DEFAULTTONEAREST));
      const SIZE outer = OuterSize(dpi);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top, outer.cx, outer.cy,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      Lay(dpi);
      InvalidateRect(window_, nullptr, TRUE);
      return 0;
    }
    // A change in non-client metrics can change the GUI font, so fonts, layout and icons are
    // rebuilt at the current density.
    case WM_SETTINGCHANGE:
      if (wparam == SPI_SETNONCLIENTMETRICS) {
        Lay(dpi_);
        InvalidateRect(window_, nullptr, TRUE);
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace strcrypt::app::win32
