/*
 * Finds pixel densities and density-scaled system values. It uses the per-window and per-monitor
 * calls of user32 and shcore when the running Windows has them, and the system-wide density
 * otherwise. The calls are looked up once, on first use, into one shared table. FittingDpi narrows
 * a monitor's density until a window's scaled size fits its work area. CreateGuiFont builds the
 * message font at a chosen density.
 */
#include "app/win32/dpi.hpp"

namespace strcrypt::app::win32 {
namespace {

// Not declared for every Windows version the headers target; the types are fixed by the ABI.
using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using GetDpiForSystemFunction = UINT(WINAPI*)();
using GetSystemMetricsForDpiFunction = int(WINAPI*)(int, UINT);
using SystemParametersInfoForDpiFunction = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
// The effective density, which follows the user's scaling setting.
constexpr int kMonitorEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI

template <typename Function>
Function Lookup(const wchar_t* module_name, const char* name) {
  // A module already in the process is used as it is, else loaded; a missing module or function
  // gives null, which every caller tests before calling.
  HMODULE module = GetModuleHandleW(module_name);
  if (module == nullptr) module = LoadLibraryW(module_name);
  if (module == nullptr) return nullptr;
  // GetProcAddress hands back a generic pointer that must be cast to the real signature.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

struct DpiCalls {
  GetDpiForWindowFunction for_window =
      Lookup<GetDpiForWindowFunction>(L"user32.dll", "GetDpiForWindow");
  GetDpiForSystemFunction for_system =
      Lookup<GetDpiForSystemFunction>(L"user32.dll", "GetDpiForSystem");
  GetSystemMetricsForDpiFunction metrics =
      Lookup<GetSystemMetricsForDpiFunction>(L"user32.dll", "GetSystemMetricsForDpi");
  SystemParametersInfoForDpiFunction parameters =
      Lookup<SystemParametersInfoForDpiFunction>(L"user32.dll", "SystemParametersInfoForDpi");
  GetDpiForMonitorFunction for_monitor =
      Lookup<GetDpiForMonitorFunction>(L"shcore.dll", "GetDpiForMonitor");
};

const DpiCalls& Calls() {
  // A function-local static: looked up once, on the first call from any function here.
  static const DpiCalls calls;
  return calls;
}

UINT SystemDpi() {
  if (Calls().for_system != nullptr) return Calls().for_system();
  HDC screen = GetDC(nullptr);
  // Without GetDpiForSystem, the screen's vertical logical density; a non-positive answer becomes
  // the definition's 96.
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : kDefinitionDpi;
}

}  // namespace

UINT WindowDpi(HWND window) {
  if (Calls().for_window != nullptr) {
    const UINT dpi = Calls().for_window(window);
    // A zero answer, as for a window handle that is not valid, falls back to the system density.
    if (dpi != 0) return dpi;
  }
  return SystemDpi();
}

UINT PrimaryMonitorDpi() {
  if (Calls().for_monitor != nullptr) {
    // The origin always lies on the primary monitor; the flag covers the case where no monitor
    // contains it.
    HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    UINT x = 0;
    UINT y = 0;
    if (SUCCEEDED(Calls().for_monitor(primary, kMonitorEffectiveDpi, &x, &y)) && y != 0) return y;
  }
  return SystemDpi();
}

UINT FittingDpi(UINT dpi, SIZE outer, SIZE work) {
  UINT fitting = dpi;
  // Steps down one unit at a time: an 800×600 window at 144 dpi on a 1280×680 work area is 900
  // high, too tall; 109 gives 681 and 108 gives 675, so 108. A density already at or below 96
  // comes back unchanged.
  while (fitting > kDefinitionDpi &&
         (Scaled(outer.cx, fitting) > work.cx || Scaled(outer.cy, fitting) > work.cy)) {
    --fitting;
  }
  return fitting;
}

SIZE WorkAreaSize(HMONITOR monitor) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (monitor == nullptr || GetMonitorInfoW(monitor, &info) == FALSE) {
    // Without monitor information, the whole primary screen stands in.
    return SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  return SIZE{info.rcWork.right - info.rcWork.left, info.rcWork.bottom - info.rcWork.top};
}

int SystemMetric(int index, UINT dpi) {
  if (Calls().metrics != nullptr) return Calls().metrics(index, dpi);
  // The fallback scales the system-density metric with MulDiv, rounding: an edge of 2 at 96 asked
  // for at 144 gives 3.
  return MulDiv(GetSystemMetrics(index), static_cast<int>(dpi), static_cast<int>(SystemDpi()));
}

HFONT CreateGuiFont(UINT dpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  bool scaled = false;
  if (Calls().parameters != nullptr) {
    scaled = Calls().parameters(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi) != 0;
  }
  if (!scaled) {
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) == 0) {
      return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }
    // lfHeight is usually negative, a character height, and MulDiv keeps the sign: −12 at a system
    // density of 96 becomes −18 at 144.
    metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi),
                                            static_cast<int>(SystemDpi()));
  }
  return CreateFontIndirectW(&metrics.lfMessageFont);
}

}  // namespace strcrypt::app::win32
