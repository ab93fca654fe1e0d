#include "app/win32/hyperlink.hpp"

#include <shellapi.h>

#include <memory>

#include "app/win32/browser_command.hpp"
#include "app/win32/controls.hpp"

namespace strcrypt::app::win32 {
namespace {

constexpr COLORREF kNormal = RGB(0, 0, 255);
constexpr COLORREF kHover = RGB(10, 36, 106);
constexpr COLORREF kVisited = RGB(128, 0, 0);

struct Link {
  std::wstring target;
  HFONT font = nullptr;
  bool hovered = false;
  bool visited = false;
};

Link* LinkOf(HWND window) {
  return reinterpret_cast<Link*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

COLORREF TextColour(const Link& link) {
  if (link.hovered) return kHover;
  return link.visited ? kVisited : kNormal;
}

bool OpenWithDesktop(HWND owner, const std::wstring& target) {
  // ShellExecuteEx rather than ShellExecute: only it can be told to show no error box.
  SHELLEXECUTEINFOW execute{};
  execute.cbSize = sizeof execute;
  execute.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  execute.hwnd = owner;
  execute.lpVerb = L"open";
  execute.lpFile = target.c_str();
  execute.nShow = SW_SHOW;
  return ShellExecuteExW(&execute) != FALSE && reinterpret_cast<INT_PTR>(execute.hInstApp) > 32;
}

// A default value of at most kRegistryValueCapacity characters with its zero; a longer one,
// or one of another type, counts as missing. A REG_EXPAND_SZ value comes back expanded, as
// REG_SZ: asking for REG_EXPAND_SZ as such needs RRF_NOEXPAND, and without it every call
// fails with ERROR_INVALID_PARAMETER.
std::optional<std::wstring> DefaultValue(const std::wstring& key) {
  wchar_t value[kRegistryValueCapacity];
  DWORD bytes = sizeof value;
  if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value,
                   &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return std::wstring(value);
}

bool OpenWithHtmCommand(const std::wstring& target) {
  const std::optional<std::wstring> file_type = DefaultValue(L".htm");
  if (!file_type) return false;
  const std::optional<std::wstring> command = DefaultValue(*file_type + L"\\shell\\open\\command");
  if (!command) return false;
  std::optional<std::wstring> line = BrowserCommandLine(*command, target);
  if (!line) return false;

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOW;
  PROCESS_INFORMATION process{};
  if (CreateProcessW(nullptr, line->data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                     &process) == FALSE) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

void Paint(HWND window, const Link& link) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT area;
  GetClientRect(window, &area);
  FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
  const HGDIOBJ old_font =
      SelectObject(dc, link.font != nullptr ? link.font : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, TextColour(link));
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  GetWindowTextW(window, text.data(), length + 1);
  DrawTextW(dc, text.c_str(), length, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old_font);
  EndPaint(window, &paint);
}

void Hover(HWND window, Link& link, bool hovered) {
  if (link.hovered == hovered) return;
  link.hovered = hovered;
  // Capture keeps the mouse messages coming after the pointer has left, so that leaving is
  // seen however fast the pointer moves.
  if (hovered) {
    SetCapture(window);
  } else if (GetCapture() == window) {
    ReleaseCapture();
  }
  InvalidateRect(window, nullptr, FALSE);
}

LRESULT CALLBACK LinkProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Link* link = LinkOf(window);
  switch (message) {
    case WM_NCCREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
      auto owned = std::make_unique<Link>();
      if (create->lpCreateParams != nullptr) {
        owned->target = *static_cast<const std::wstring*>(create->lpCreateParams);
      }
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owned.release()));
      break;
    }
    case WM_NCDESTROY:
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      delete link;
      link = nullptr;
      break;
    case WM_SETFONT:
      link->font = reinterpret_cast<HFONT>(wparam);
      if (LOWORD(lparam) != 0) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(link->font);
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills the whole box
    case WM_PAINT:
      Paint(window, *link);
      return 0;
    case WM_SETCURSOR:
      SetCursor(LoadCursorW(nullptr, IDC_HAND));
      return TRUE;
    case WM_MOUSEMOVE: {
      RECT area;
      GetClientRect(window, &area);
      const POINT at{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
      Hover(window, *link, PtInRect(&area, at) != FALSE);
      if (link->hovered) SetCursor(LoadCursorW(nullptr, IDC_HAND));
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Someone else took the mouse (a menu, another window): the pointer is no longer ours.
      if (link->hovered && reinterpret_cast<HWND>(lparam) != window) {
        link->hovered = false;
        InvalidateRect(window, nullptr, FALSE);
      }
      return 0;
    case WM_LBUTTONDOWN: {
      RECT area;
      GetClientRect(window, &area);
      const POINT at{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
      if (PtInRect(&area, at) == FALSE) return 0;
      // Visited means the last attempt worked: a failure clears an earlier success, and shows
      // at the next redraw.
      link->visited = OpenInBrowser(GetParent(window), link->target);
      if (link->visited) {
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
      }
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

bool RegisterHyperlinkClass(HINSTANCE instance) {
  return RegisterControlClass(instance, kHyperlinkClass, LinkProcedure, IDC_HAND);
}

HyperlinkLooks LooksOf(HWND link) {
  const Link* state = LinkOf(link);
  if (state == nullptr) return {false, false, kNormal};
  return {state->hovered, state->visited, TextColour(*state)};
}

bool OpenInBrowser(HWND owner, const std::wstring& target) {
  if (target.empty()) return false;
  return OpenWithDesktop(owner, target) || OpenWithHtmCommand(target);
}

}  // namespace strcrypt::app::win32
