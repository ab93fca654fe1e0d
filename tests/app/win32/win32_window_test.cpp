// The shell on the real Win32 window, in this process: the controls as built, keys and focus,
// the GBK boundary, actions run from real clicks, re-entry, closing, the hyperlink, and the
// fatal paths, which end the process and so run as death tests.
#include <gtest/gtest.h>
#include <windows.h>
// After <windows.h>, which it builds on.
#include <commctrl.h>
#include <oleacc.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/win32/controls.hpp"
#include "app/win32/dpi.hpp"
#include "app/win32/hyperlink.hpp"
#include "app/win32/result_view.hpp"
#include "app/win32/wide_text.hpp"
#include "app/window_placement.hpp"
#include "core/result_formats.hpp"
#include "core/value_memory.hpp"
#include "core/work_buffer.hpp"
#include "tests/app/win32/window_test_support.hpp"
#include "tests/support/independent_list.hpp"

namespace strcrypt::app::win32 {
namespace {

using testing_support::LoadedShell;

const WindowDefinition& Definition() { return WindowDefinitions().front(); }

int g_hook_calls = 0;
void CountingExitHook() {
  ++g_hook_calls;
  ReleaseWorkBuffer();
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

std::wstring TextOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
  return text;
}

RECT ClientRelative(HWND control) {
  RECT rect;
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

int FontHeight(HFONT font) {
  HDC dc = GetDC(nullptr);
  const HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return metrics.tmHeight;
}

int At(int pixels, UINT dpi) {
  return static_cast<int>((pixels * static_cast<long>(dpi) + 48) / 96);
}

class Win32Window : public testing::Test {
 protected:
  void SetUp() override {
    g_hook_calls = 0;
    ReleaseWorkBuffer();
    shell.application.SetExitHook(CountingExitHook);
    shell.application.LoadStartWindow(kMainWindowNumber);
    ASSERT_TRUE(shell.WaitFor([this] { return GetFocus() == Control("编辑框1"); }))
        << "the first activation focuses the first control of the Tab order";
  }

  HWND Control(const char* name) const { return shell.Control(name); }
  std::string Box(const char* name) { return std::string(shell.toolkit.ReadText(name).View()); }
  void Write(const char* name, std::string_view gbk) {
    shell.toolkit.WriteText(name, Text::FromBytes(gbk));
  }
  void Pump() { shell.DispatchWithIdleWork(); }

  // A key as the message queue delivers it, with Shift or Ctrl held as the thread sees them.
  void Key(HWND to, UINT key, bool shift = false, bool control = false) {
    BYTE state[256];
    GetKeyboardState(state);
    BYTE held[256];
    std::copy(std::begin(state), std::end(state), std::begin(held));
    held[VK_SHIFT] = shift ? 0x80 : 0;
    held[VK_CONTROL] = control ? 0x80 : 0;
    SetKeyboardState(held);
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
    PostMessageW(to, WM_KEYDOWN, key, scan | 1);
    PostMessageW(to, WM_KEYUP, key, scan | 1 | (LPARAM{3} << 30));
    Pump();
    SetKeyboardState(state);
  }
  void Type(HWND to, const std::wstring& text) {
    for (const wchar_t c : text) {
      if (c == L'\n') {
        Key(to, VK_RETURN);
      } else {
        PostMessageW(to, WM_CHAR, c, 1);
      }
    }
    Pump();
  }
  void Click(const char* button) { SendMessageW(Control(button), BM_CLICK, 0, 0); }

  LoadedShell shell;
};

TEST_F(Win32Window, WindowIsAFixedFrameOfTheDefinedOuterSizeCentredOnTheScreen) {
  HWND window = shell.Window();
  const UINT dpi = shell.toolkit.Window()->Dpi();
  RECT outer;
  GetWindowRect(window, &outer);
  const Point origin = CentredOrigin(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                     At(555, dpi), At(392, dpi));
  EXPECT_EQ(outer.left, origin.x);
  EXPECT_EQ(outer.top, origin.y);
  EXPECT_EQ(outer.right - outer.left, At(555, dpi));
  EXPECT_EQ(outer.bottom - outer.top, At(392, dpi));

  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
  EXPECT_EQ(style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
  EXPECT_NE(style & WS_SYSMENU, 0U);
  EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0U);
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(TextOf(window), L"Lumaren字符串加密工具 v1.0");
}

TEST_F(Win32Window, TheWholeWindowLiesInsideTheWorkArea) {
  // Fails on a dense monitor whose work area is smaller than the window scaled to it, as at
  // 192 DPI on 1024 x 768 (tests/app/win32/at_dpi.sh runs this test there).
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ASSERT_TRUE(
      GetMonitorInfoW(MonitorFromWindow(shell.Window(), MONITOR_DEFAULTTOPRIMARY), &monitor));
  RECT outer;
  GetWindowRect(shell.Window(), &outer);
  EXPECT_GE(outer.left, monitor.rcWork.left);
  EXPECT_GE(outer.top, monitor.rcWork.top);
  EXPECT_LE(outer.right, monitor.rcWork.right) << "the close box is off the screen";
  EXPECT_LE(outer.bottom, monitor.rcWork.bottom);
}

TEST(WindowDensity, ShrinksOnlyAsFarAsTheWorkAreaNeedsAndNeverBelowTheDefinition) {
  struct Case {
    UINT monitor_dpi;
    SIZE work;
    UINT expected;
  };
  const SIZE outer{555, 392};
  const Case cases[] = {
      {96, {1024, 768}, 96},
      {144, {1024, 738}, 144},  // 833 x 588 fits
      {192, {1024, 768}, 177},  // 1110 x 784 does not; at 177: 1023 x 722
      {192, {1024, 728}, 177},  // the width still decides
      {192, {1920, 700}, 171},  // the height decides: 392 * 171 / 96 = 698
      {192, {2048, 1536}, 192},
      {96, {320, 240}, 96},  // a tiny screen keeps the defined size: left is -117
      {120, {320, 240}, 96},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.monitor_dpi << " DPI, " << c.work.cx << " x " << c.work.cy);
    EXPECT_EQ(FittingDpi(c.monitor_dpi, outer, c.work), c.expected);
  }
}

struct Expected {
  const wchar_t* window_class;
  DWORD style_set;  // bits that must be there
  DWORD style_clear;
};

Expected ExpectedFor(const ControlDefinition& control) {
  switch (control.kind) {
    case ControlKind::kMultiLineEdit:
      if (control.read_only) return {kResultViewClass, WS_VSCROLL, WS_HSCROLL};
      return {L"Edit", ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | ES_WANTRETURN,
              static_cast<DWORD>(WS_HSCROLL | ES_AUTOHSCROLL | ES_PASSWORD | ES_READONLY)};
    case ControlKind::kSingleLineEdit:
      return {L"Edit", ES_AUTOHSCROLL, ES_MULTILINE | ES_PASSWORD | ES_READONLY};
    case ControlKind::kPushButton:
      return {L"Button", 0, BS_DEFPUSHBUTTON};
    case ControlKind::kDropDownList:
      return {L"ComboBox", CBS_DROPDOWNLIST, CBS_SORT};
    case ControlKind::kLabel:
      return {kLabelClass, 0, 0};
    case ControlKind::kHyperlink:
      return {kHyperlinkClass, 0, 0};
  }
  return {L"", 0, 0};
}

TEST_F(Win32Window, ControlsAreBuiltAsTheDefinitionSays) {
  const UINT dpi = shell.toolkit.Window()->Dpi();
  HFONT font = shell.toolkit.Window()->Font();
  ASSERT_NE(font, nullptr);
  for (const ControlDefinition& control : Definition().controls) {
    SCOPED_TRACE(control.name);
    HWND handle = Control(std::string(control.name).c_str());
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(GetParent(handle), shell.Window());
    EXPECT_EQ(static_cast<std::uint32_t>(GetDlgCtrlID(handle)), control.number);
    const Expected expected = ExpectedFor(control);
    EXPECT_EQ(ClassOf(handle), expected.window_class);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(handle, GWL_STYLE));
    const auto ex_style = static_cast<DWORD>(GetWindowLongPtrW(handle, GWL_EXSTYLE));
    EXPECT_EQ(style & expected.style_set, expected.style_set);
    EXPECT_EQ(style & expected.style_clear, 0U);
    if (control.kind == ControlKind::kPushButton) {
      EXPECT_EQ(style & BS_TYPEMASK, static_cast<DWORD>(BS_PUSHBUTTON));
    }
    if (control.kind == ControlKind::kDropDownList) {
      EXPECT_EQ(style & 3U, static_cast<DWORD>(CBS_DROPDOWNLIST));
    }
    const bool edit =
        control.kind == ControlKind::kMultiLineEdit || control.kind == ControlKind::kSingleLineEdit;
    EXPECT_EQ((ex_style & WS_EX_CLIENTEDGE) != 0, edit) << "sunken edge on the boxes only";
    EXPECT_EQ((style & WS_TABSTOP) != 0, control.tab_place != 0);
    EXPECT_TRUE(IsWindowVisible(handle));
    EXPECT_TRUE(IsWindowEnabled(handle));
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(handle, WM_GETFONT, 0, 0)), font);

    const RECT rect = ClientRelative(handle);
    EXPECT_EQ(rect.left, At(control.left, dpi));
    EXPECT_EQ(rect.top, At(control.top, dpi));
    EXPECT_EQ(rect.right - rect.left, At(control.width, dpi));
    const int height = rect.bottom - rect.top;
    if (control.kind == ControlKind::kSingleLineEdit) {
      // One text line and the 3-D edge above and below, or the defined height if that is more.
      const int line =
          FontHeight(font) + 2 * GetSystemMetrics(SM_CYEDGE) * static_cast<int>(dpi) / 96;
      EXPECT_EQ(height, std::max(At(control.height, dpi), line));
    } else if (control.kind != ControlKind::kDropDownList) {
      EXPECT_EQ(height, At(control.height, dpi));
    }
    if (control.kind == ControlKind::kMultiLineEdit ||
        control.kind == ControlKind::kSingleLineEdit) {
      EXPECT_GE(SendMessageW(handle, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE) << "no length limit";
    }
  }
}

TEST_F(Win32Window, TheGuiFontIsTheDesktopsMessageFont) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
  LOGFONTW used{};
  GetObjectW(shell.toolkit.Window()->Font(), sizeof used, &used);
  EXPECT_STREQ(used.lfFaceName, metrics.lfMessageFont.lfFaceName);
}

TEST_F(Win32Window, ListStartsOnDesHasBothItemsAndRowsOnePixelTallerThanTheFont) {
  HWND list = Control("组合框1");
  EXPECT_EQ(shell.toolkit.ReadSelection("组合框1"), 0);
  ASSERT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), 2);
  wchar_t item[32];
  SendMessageW(list, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(item));
  EXPECT_STREQ(item, L"DES算法");
  SendMessageW(list, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(item));
  EXPECT_STREQ(item, L"RC4算法");
  EXPECT_EQ(TextOf(list), L"DES算法");
  EXPECT_EQ(SendMessageW(list, CB_GETITEMHEIGHT, 0, 0),
            FontHeight(shell.toolkit.Window()->Font()) + 1);

  // The open list lies below the closed box and reaches at most 160 px below its top.
  const UINT dpi = shell.toolkit.Window()->Dpi();
  COMBOBOXINFO parts{};
  parts.cbSize = sizeof parts;
  ASSERT_TRUE(GetComboBoxInfo(list, &parts));
  SendMessageW(list, CB_SHOWDROPDOWN, TRUE, 0);
  RECT closed;
  GetWindowRect(list, &closed);
  RECT open;
  GetWindowRect(parts.hwndList, &open);
  EXPECT_TRUE(IsWindowVisible(parts.hwndList));
  EXPECT_EQ(open.top, closed.bottom);
  EXPECT_LE(open.bottom, closed.top + At(Definition().Find("组合框1")->list.open_height, dpi));
  EXPECT_GE(open.bottom - open.top, 2 * (FontHeight(shell.toolkit.Window()->Font()) + 1));
  SendMessageW(list, CB_SHOWDROPDOWN, FALSE, 0);

  SendMessageW(list, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(shell.toolkit.ReadSelection("组合框1"), 1);
}

TEST_F(Win32Window, TabVisitsTheControlsInTheirOrderAndWrapsAroundBothWays) {
  const char* order[] = {"编辑框1", "编辑框2", "编辑框3", "编辑框4",
                         "按钮1",   "按钮2",   "编辑框5", "组合框1"};
  for (std::size_t step = 1; step <= std::size(order); ++step) {
    Key(GetFocus(), VK_TAB);
    EXPECT_EQ(GetFocus(), Control(order[step % std::size(order)])) << step;
  }
  for (std::size_t step = 1; step <= std::size(order); ++step) {
    Key(GetFocus(), VK_TAB, /*shift=*/true);
    EXPECT_EQ(GetFocus(), Control(order[(2 * std::size(order) - step) % std::size(order)])) << step;
  }
  EXPECT_EQ(Box("编辑框1"), "") << "Tab typed no character";
}

TEST_F(Win32Window, EnterBreaksTheLineInTheInputBoxAndDoesNothingElsewhere) {
  Type(Control("编辑框1"), L"ab\nc");
  EXPECT_EQ(Box("编辑框1"), "ab\r\nc");
  for (const char* name : {"编辑框5", "按钮1", "按钮2", "组合框1", "编辑框3"}) {
    SCOPED_TRACE(name);
    SetFocus(Control(name));
    Key(Control(name), VK_RETURN);
    EXPECT_EQ(GetFocus(), Control(name));
  }
  EXPECT_TRUE(WorkBuffer().IsEmpty()) << "no button was clicked";
  EXPECT_EQ(Box("编辑框4"), "");
  EXPECT_EQ(Box("编辑框5"), "");
  EXPECT_NE(shell.Window(), nullptr);
}

TEST_F(Win32Window, SpaceClicksTheFocusedButton) {
  Write("编辑框1", "x");
  SetFocus(Control("按钮1"));
  Key(Control("按钮1"), VK_SPACE);
  EXPECT_FALSE(WorkBuffer().IsEmpty());
  EXPECT_EQ(Box("编辑框4"), test::IndependentByteList(WorkBuffer().View()));
}

TEST_F(Win32Window, EscapeWithAModifierDoesNotClose) {
  Key(GetFocus(), VK_ESCAPE, /*shift=*/true);
  Key(GetFocus(), VK_ESCAPE, /*shift=*/false, /*control=*/true);
  EXPECT_NE(shell.Window(), nullptr);
  EXPECT_FALSE(shell.application.EndRequested());
}

class EscapeFrom : public Win32Window, public testing::WithParamInterface<const char*> {};

TEST_P(EscapeFrom, ClosesTheWindow) {
  SetFocus(Control(GetParam()));
  Key(Control(GetParam()), VK_ESCAPE);
  EXPECT_EQ(shell.Window(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfControl, EscapeFrom,
                         testing::Values("编辑框1", "编辑框3", "按钮1", "编辑框5", "组合框1"));

TEST_F(Win32Window, EscapeOnTheOpenListClosesOnlyTheListAndASecondOneTheWindow) {
  Type(Control("编辑框1"), L"typed");
  HWND list = Control("组合框1");
  SetFocus(list);
  SendMessageW(list, CB_SHOWDROPDOWN, TRUE, 0);
  ASSERT_NE(SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0), 0);
  Key(list, VK_ESCAPE);
  EXPECT_EQ(SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0), 0);
  ASSERT_NE(shell.Window(), nullptr);
  EXPECT_EQ(Box("编辑框1"), "typed");
  EXPECT_EQ(shell.toolkit.ReadSelection("组合框1"), 0);
  Key(list, VK_ESCAPE);
  EXPECT_EQ(shell.Window(), nullptr);
}

TEST_F(Win32Window, ReactivationGivesTheFocusBackToTheLastFocusedControl) {
  SetFocus(Control("编辑框5"));
  HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                               100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  SetActiveWindow(other);
  ASSERT_TRUE(shell.WaitFor([&] { return GetActiveWindow() == other; }));
  // Asked again until it holds: the window manager may hand the focus back to the other
  // window once more after the first request, as it does on a busy display.
  ASSERT_TRUE(shell.WaitFor([&] {
    if (GetActiveWindow() != shell.Window()) SetActiveWindow(shell.Window());
    return GetActiveWindow() == shell.Window();
  }));
  EXPECT_EQ(GetFocus(), Control("编辑框5"));
  DestroyWindow(other);
}

TEST_F(Win32Window, BoxesGiveBackWhatWasWrittenAsGbkWithCrLf) {
  struct Case {
    const char* box;
    std::string gbk;
  };
  const Case cases[] = {
      {"编辑框1", "\xC4\xE3\xBA\xC3\r\n\xCA\xC0\xBD\xE7 line"},  // "你好\r\n世界 line"
      {"编辑框3", "\x80 100"},                                   // the euro sign
      {"编辑框4", "{1,2,3}\r\n\r\n"},
      {"编辑框2", "\xB5\xBD\xCE\xC4\xB1\xBE (\xBD\xE2\xC3\xDC"},
      {"编辑框5", "\xC3\xDC\xC2\xEB, (1)"},  // "密码, (1)"
      {"编辑框1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    Write(c.box, c.gbk);
    EXPECT_EQ(Box(c.box), c.gbk);
  }
  Write("编辑框3", "\x80\xC4\xE3");
  EXPECT_EQ(TextOf(Control("编辑框3")), L"\u20AC你") << "0x80 is the euro sign";
}

TEST_F(Win32Window, TextOutsideGbkReadsAsQuestionMarksAndBytesOutsideGbkShowAsReplacement) {
  SetWindowTextW(Control("编辑框1"), L"a\U0001F600\u4F60\u0E01");
  EXPECT_EQ(Box("编辑框1"), "a?\xC4\xE3?");
  Write("编辑框3",
        "a\xFF"
        "b");
  EXPECT_EQ(TextOf(Control("编辑框3")), L"a\uFFFDb");
}

// Gives the open clipboard `text` as its Unicode text.
void SetClipboardText(const std::wstring& text) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
  GlobalUnlock(memory);
  SetClipboardData(CF_UNICODETEXT, memory);
}

void PutOnClipboard(HWND owner, const std::wstring& text) {
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  SetClipboardText(text);
  CloseClipboard();
}

TEST_F(Win32Window, PastingMoreThanTheDefaultLimitKeepsAllOfIt) {
  std::wstring text;
  while (text.size() < 100000)
    text += L"0123456789abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n";
  PutOnClipboard(shell.Window(), text);
  SendMessageW(Control("编辑框1"), WM_PASTE, 0, 0);
  EXPECT_EQ(Box("编辑框1").size(), text.size());
}

// A clipboard owner that renders its text only when asked, as another program may, and then only
// once the paste has returned, or after 5 s.
struct LateClipboardOwner {
  HANDLE paste_returned = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  bool rendered_after_paste_returned = false;

  // Takes the clipboard with a window of the calling thread.
  HWND Own() {
    WNDCLASSW type{};
    type.lpfnWndProc = Procedure;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = L"LateClipboardOwner";
    RegisterClassW(&type);
    HWND window = CreateWindowExW(0, type.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  type.hInstance, nullptr);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    OpenClipboard(window);
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, nullptr);
    CloseClipboard();
    return window;
  }

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message != WM_RENDERFORMAT || wparam != CF_UNICODETEXT) {
      return DefWindowProcW(window, message, wparam, lparam);
    }
    auto* owner = reinterpret_cast<LateClipboardOwner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    owner->rendered_after_paste_returned =
        WaitForSingleObject(owner->paste_returned, 5000) == WAIT_OBJECT_0;
    SetClipboardText(L"XY");
    return 0;
  }
};

// A paste does not hold the window while the clipboard's owner renders its text, be that owner
// another thread's window or one of the window's own thread; the user's keys meanwhile wait for
// the text, and land after it as they would after a paste made at once.
TEST_F(Win32Window, APasteLetsTheWindowAnswerWhileTheClipboardsOwnerRenders) {
  HWND box = Control("编辑框1");
  for (const bool owner_on_this_thread : {false, true}) {
    SCOPED_TRACE(owner_on_this_thread);
    SetWindowTextW(box, L"abcdef");
    SendMessageW(box, EM_SETSEL, 2, 4);
    LateClipboardOwner owner;
    HANDLE owned = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD owner_thread = 0;
    std::thread other;
    HWND window = nullptr;
    if (owner_on_this_thread) {
      window = owner.Own();
    } else {
      other = std::thread([&] {
        owner_thread = GetCurrentThreadId();
        owner.Own();
        SetEvent(owned);
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
      });
      ASSERT_EQ(WaitForSingleObject(owned, 5000), WAIT_OBJECT_0);
    }
    SendMessageW(box, WM_PASTE, 0, 0);
    SetEvent(owner.paste_returned);
    SendMessageW(box, WM_KEYDOWN, VK_HOME, 1);  // before the text's message could come
    SendMessageW(box, WM_CHAR, L'Z', 1);
    EXPECT_TRUE(TextOf(box) == L"ZabXYef");
    EXPECT_TRUE(owner.rendered_after_paste_returned);
    if (owner_on_this_thread) {
      DestroyWindow(window);
    } else {
      PostThreadMessageW(owner_thread, WM_QUIT, 0, 0);
      other.join();
    }
    CloseHandle(owned);
    CloseHandle(owner.paste_returned);
  }
  // A clipboard without text pastes nothing, and leaves the selection.
  OpenClipboard(shell.Window());
  EmptyClipboard();
  CloseClipboard();
  SendMessageW(box, EM_SETSEL, 2, 4);
  SendMessageW(box, WM_PASTE, 0, 0);
  EXPECT_TRUE(TextOf(box) == L"ZabXYef");
}

std::wstring ClipboardText(HWND owner) {
  std::wstring text;
  if (OpenClipboard(owner) == FALSE) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT); data != nullptr) {
    text = static_cast<const wchar_t*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

// A pasted line far longer than the input box's own wrap can lay out: words, Chinese, a
// character outside the basic plane, and a long run without a blank.
std::wstring LongPastedLine() {
  std::wstring line;
  while (line.size() < 30000) {
    line += L"word 你好, \U0001F600 0123456789abcdefghijklmnopqrstuvwxyz0123456789 ";
  }
  return line;
}

// Edits the way the user makes them, at the edge between two shown rows of a long line.
enum class Edit {
  kTypeAtRowStart,
  kEnterAtRowStart,
  kBackspaceAtRowStart,
  kDeleteAtRowEnd,
  kTypeOverSelectionAcrossRows,
  kCutAcrossRows,
  kPasteAtRowStart,
  kShiftDeleteAcrossRows,  // the keys an edit control cuts, copies and pastes with by itself
  kCtrlInsertThenShiftInsertAtRowStart,
  kTypedOnAtRowStart,  // taken back as one step
};

TEST_F(Win32Window, ALongPastedLineIsShownInRowsAndReadsBackExactlyThroughEdits) {
  HWND box = Control("编辑框1");
  const std::wstring line = LongPastedLine();
  struct Case {
    Edit edit;
    // What the edit makes of the line at the text position where row 7 starts.
    std::function<std::wstring(std::wstring, std::size_t)> expected;
  };
  const Case cases[] = {
      {Edit::kTypeAtRowStart, [](std::wstring t, std::size_t at) { return t.insert(at, L"X"); }},
      {Edit::kEnterAtRowStart,
       [](std::wstring t, std::size_t at) { return t.insert(at, L"\r\n"); }},
      {Edit::kBackspaceAtRowStart,
       [](std::wstring t, std::size_t at) {
         const std::size_t width = t[at - 1] >= 0xDC00 && t[at - 1] <= 0xDFFF ? 2 : 1;
         return t.erase(at - width, width);
       }},
      {Edit::kDeleteAtRowEnd,
       [](std::wstring t, std::size_t at) {
         const std::size_t width = t[at] >= 0xD800 && t[at] <= 0xDBFF ? 2 : 1;
         return t.erase(at, width);
       }},
      {Edit::kTypeOverSelectionAcrossRows,
       [](std::wstring t, std::size_t at) { return t.replace(at - 3, 6, L"Y"); }},
      {Edit::kCutAcrossRows, [](std::wstring t, std::size_t at) { return t.erase(at - 3, 6); }},
      {Edit::kPasteAtRowStart,
       [](std::wstring t, std::size_t at) { return t.insert(at, L"p\r\nq"); }},
      {Edit::kShiftDeleteAcrossRows,
       [](std::wstring t, std::size_t at) { return t.erase(at - 3, 6); }},
      {Edit::kCtrlInsertThenShiftInsertAtRowStart,
       [](std::wstring t, std::size_t at) { return t.insert(at, t.substr(at - 3, 6)); }},
      {Edit::kTypedOnAtRowStart,
       [](std::wstring t, std::size_t at) { return t.insert(at, L"abc"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.edit));
    SetWindowTextW(box, L"");
    SetFocus(box);
    PutOnClipboard(shell.Window(), line);
    SendMessageW(box, WM_PASTE, 0, 0);
    ASSERT_EQ(TextOf(box), line);
    ASSERT_GT(SendMessageW(box, EM_GETLINECOUNT, 0, 0), 100) << "shown in rows";
    // Every row before row 7 ends in a break of the box's own: two characters the text lacks.
    const auto row = static_cast<std::size_t>(SendMessageW(box, EM_LINEINDEX, 7, 0));
    for (WPARAM r = 0; r < 7; ++r) {
      const auto start = SendMessageW(box, EM_LINEINDEX, r, 0);
      ASSERT_EQ(SendMessageW(box, EM_LINEINDEX, r + 1, 0) - start,
                SendMessageW(box, EM_LINELENGTH, static_cast<WPARAM>(start), 0) + 2);
    }
    const std::size_t at = row - 2 * 7;
    const auto select = [&](std::size_t from, std::size_t to) {
      SendMessageW(box, EM_SETSEL, from, static_cast<LPARAM>(to));
    };
    switch (c.edit) {
      case Edit::kTypeAtRowStart:
        select(row, row);
        SendMessageW(box, WM_CHAR, L'X', 1);
        break;
      case Edit::kEnterAtRowStart:
        select(row, row);
        Key(box, VK_RETURN);
        break;
      case Edit::kBackspaceAtRowStart:
        select(row, row);
        SendMessageW(box, WM_CHAR, VK_BACK, 1);
        break;
      case Edit::kDeleteAtRowEnd:
        select(row - 2, row - 2);
        Key(box, VK_DELETE);
        break;
      case Edit::kTypeOverSelectionAcrossRows:
        select(row - 5, row + 3);
        SendMessageW(box, WM_CHAR, L'Y', 1);
        break;
      case Edit::kCutAcrossRows:
        select(row - 5, row + 3);
        SendMessageW(box, WM_CUT, 0, 0);
        EXPECT_EQ(ClipboardText(shell.Window()), line.substr(at - 3, 6));
        break;
      case Edit::kPasteAtRowStart:
        select(row, row);
        PutOnClipboard(shell.Window(), L"p\r\nq");
        SendMessageW(box, WM_PASTE, 0, 0);
        break;
      case Edit::kShiftDeleteAcrossRows:
        select(row - 5, row + 3);
        Key(box, VK_DELETE, true);
        EXPECT_EQ(ClipboardText(shell.Window()), line.substr(at - 3, 6));
        break;
      case Edit::kCtrlInsertThenShiftInsertAtRowStart:
        select(row - 5, row + 3);
        Key(box, VK_INSERT, false, true);
        EXPECT_EQ(ClipboardText(shell.Window()), line.substr(at - 3, 6));
        select(row, row);
        Key(box, VK_INSERT, true);
        break;
      case Edit::kTypedOnAtRowStart:
        select(row, row);
        for (const wchar_t typed : {L'a', L'b', L'c'}) SendMessageW(box, WM_CHAR, typed, 1);
        break;
    }
    const std::wstring edited = c.expected(line, at);
    EXPECT_TRUE(TextOf(box) == edited);
    EXPECT_EQ(SendMessageW(box, WM_GETTEXTLENGTH, 0, 0), static_cast<LRESULT>(edited.size()));
    SendMessageW(box, WM_UNDO, 0, 0);
    EXPECT_TRUE(TextOf(box) == line) << "undone";
    SendMessageW(box, WM_UNDO, 0, 0);
    EXPECT_TRUE(TextOf(box) == edited) << "redone";
    // Copied whole, and read as GBK with the characters GBK lacks as "?".
    SendMessageW(box, EM_SETSEL, 0, -1);
    SendMessageW(box, WM_COPY, 0, 0);
    EXPECT_TRUE(ClipboardText(shell.Window()) == edited);
  }
}

// A paste too large to lay out at once goes into the control a piece at a time from the message
// loop. Meanwhile the box reads whole, an edit finishes the paste first, the user's caret and
// view stay where the user put them, and one undo takes the whole paste back.
TEST_F(Win32Window, ALargePasteGoesInPieceByPieceAndReadsWholeMeanwhile) {
  HWND box = Control("编辑框1");
  std::wstring lines;
  for (int i = 0; lines.size() < 200000; ++i) lines += L"line " + std::to_wstring(i) + L"\r\n";
  const auto line_count = static_cast<LRESULT>(std::count(lines.begin(), lines.end(), L'\n'));
  const std::wstring before = L"start\r\nend";
  const std::wstring pasted = L"start\r\n" + lines + L"end";
  const auto paste = [&] {
    SetWindowTextW(box, before.c_str());
    SetFocus(box);
    SendMessageW(box, EM_SETSEL, 7, 7);
    PutOnClipboard(shell.Window(), lines);
    SendMessageW(box, WM_PASTE, 0, 0);
  };

  paste();
  EXPECT_TRUE(TextOf(box) == pasted);
  EXPECT_LT(SendMessageW(box, EM_GETLINECOUNT, 0, 0), line_count / 4) << "not all at once";
  // An action dispatches what the user does while it runs; the paste waits for the loop.
  const LRESULT rows_before_the_action = SendMessageW(box, EM_GETLINECOUNT, 0, 0);
  for (int pass = 0; pass < 10; ++pass) {
    Sleep(15);
    shell.application.Host().ProcessEvents();
  }
  EXPECT_EQ(SendMessageW(box, EM_GETLINECOUNT, 0, 0), rows_before_the_action);
  SendMessageW(box, EM_SETSEL, 2, 2);  // the user goes back to the start
  for (int turn = 0; turn < 60000 && SendMessageW(box, EM_GETLINECOUNT, 0, 0) < line_count + 2;
       ++turn) {
    Pump();
    Sleep(1);
  }
  ASSERT_EQ(SendMessageW(box, EM_GETLINECOUNT, 0, 0), line_count + 2);
  DWORD from = 0;
  DWORD to = 0;
  SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(from, 2U);
  EXPECT_EQ(to, 2U);
  EXPECT_EQ(SendMessageW(box, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  EXPECT_TRUE(TextOf(box) == pasted);
  SendMessageW(box, WM_UNDO, 0, 0);
  EXPECT_TRUE(TextOf(box) == before) << "one undo for the whole paste";

  // A key typed while the paste goes in lands after all of it, where the caret follows it.
  paste();
  SendMessageW(box, WM_CHAR, L'X', 1);
  EXPECT_TRUE(TextOf(box) == L"start\r\n" + lines + L"Xend");
  EXPECT_EQ(SendMessageW(box, EM_GETLINECOUNT, 0, 0), line_count + 2);

  // A long line pasted in pieces is cut into the rows it gets when written at once.
  const std::wstring line = LongPastedLine();
  SetWindowTextW(box, line.c_str());
  const LRESULT rows_at_once = SendMessageW(box, EM_GETLINECOUNT, 0, 0);
  SetWindowTextW(box, L"");
  PutOnClipboard(shell.Window(), line);
  SendMessageW(box, WM_PASTE, 0, 0);
  SendMessageW(box, EM_SETSEL, 0, -1);
  SendMessageW(box, WM_COPY, 0, 0);  // a copy takes the whole paste
  EXPECT_TRUE(ClipboardText(shell.Window()) == line);
  EXPECT_EQ(SendMessageW(box, EM_GETLINECOUNT, 0, 0), rows_at_once);
}

// Once memory has run out, the fatal-error box comes up over a window that must ask for no more:
// a paste and a result still going in stop where they are.
TEST_F(Win32Window, AHeldWindowTakesNothingFurtherIn) {
  HWND box = Control("编辑框1");
  HWND view = Control("编辑框4");
  std::wstring lines;
  for (int i = 0; lines.size() < 200000; ++i) lines += L"line " + std::to_wstring(i) + L"\r\n";
  SetFocus(box);
  PutOnClipboard(shell.Window(), lines);
  SendMessageW(box, WM_PASTE, 0, 0);
  ASSERT_TRUE(TextOf(box) == lines);
  Write("编辑框4", std::string(4 << 20, '7'));
  const auto rows_in_range = [](HWND control) {
    SCROLLINFO bar{sizeof bar, SIF_RANGE, 0, 0, 0, 0, 0};
    GetScrollInfo(control, SB_VERT, &bar);
    return bar.nMax + 1;
  };
  const LRESULT box_lines = SendMessageW(box, EM_GETLINECOUNT, 0, 0);
  const int view_rows = rows_in_range(view);
  ASSERT_LT(box_lines, std::count(lines.begin(), lines.end(), L'\n')) << "the paste going in";
  ASSERT_LT(view_rows, 100000) << "the result going in";
  shell.toolkit.HoldWindow();
  for (int turn = 0; turn < 300; ++turn) {
    Pump();
    Sleep(1);
  }
  EXPECT_EQ(SendMessageW(box, EM_GETLINECOUNT, 0, 0), box_lines);
  EXPECT_EQ(rows_in_range(view), view_rows);
}

// A program (a screen reader, an input method) may set the selection between the CR and the LF
// of a break the box added; what is typed or pasted there must not leave half of it as text.
TEST_F(Win32Window, AnEditFromInsideABreakOfTheBoxsOwnLeavesNoHalfOfIt) {
  HWND box = Control("编辑框1");
  const std::wstring line = LongPastedLine();
  struct Case {
    const char* name;
    int from;  // shown positions from the start of row 7: -1 lies between the break's CR and LF
    int to;
    bool paste;
    int text_from;  // what the edit replaces, in the text, from where row 7 starts
    int text_to;
  };
  const Case cases[] = {
      {"typed over a selection starting inside", -1, 3, false, 0, 3},
      {"typed over a selection ending inside", -5, -1, false, -3, 0},
      {"typed at a caret inside", -1, -1, false, 0, 0},
      {"pasted over a selection starting inside", -1, 3, true, 0, 3},
      {"pasted over a selection ending inside", -5, -1, true, -3, 0},
      {"pasted at a caret inside", -1, -1, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetWindowTextW(box, line.c_str());
    SetFocus(box);
    const auto row = static_cast<long long>(SendMessageW(box, EM_LINEINDEX, 7, 0));
    const long long at = row - 2 * 7;
    ASSERT_EQ(SendMessageW(box, EM_LINEINDEX, 6, 0) +
                  SendMessageW(box, EM_LINELENGTH, static_cast<WPARAM>(row - 3), 0) + 2,
              row)
        << "row 6 ends in a break of the box's own";
    SendMessageW(box, EM_SETSEL, static_cast<WPARAM>(row + c.from),
                 static_cast<LPARAM>(row + c.to));
    if (c.paste) {
      PutOnClipboard(shell.Window(), L"Z");
      SendMessageW(box, WM_PASTE, 0, 0);
    } else {
      SendMessageW(box, WM_CHAR, L'Z', 1);
    }
    // The break holds no text: which side of it the edit lands on makes no difference.
    std::wstring edited = line;
    edited.replace(static_cast<std::size_t>(at + c.text_from),
                   static_cast<std::size_t>(c.text_to - c.text_from), L"Z");
    const std::wstring text = TextOf(box);
    const auto around = static_cast<std::size_t>(at - 8);
    EXPECT_EQ(text.substr(around, 16), edited.substr(around, 16));
    EXPECT_TRUE(text == edited) << "the rest of the text as it was";
  }
}

// Backspace at the start of a row of the box's own takes the character before the break with
// it; when that is a line break the user typed, it goes whole, CR and LF.
TEST_F(Win32Window, BackspaceAfterARowBreakTakesATypedLineBreakWhole) {
  HWND box = Control("编辑框1");
  const std::wstring line = LongPastedLine();
  SetWindowTextW(box, line.c_str());
  SetFocus(box);
  const auto row_6 = static_cast<std::size_t>(SendMessageW(box, EM_LINEINDEX, 6, 0));
  const auto row_7 = static_cast<std::size_t>(SendMessageW(box, EM_LINEINDEX, 7, 0));
  // Row 6 becomes a line break of the user's between two breaks of the box's own.
  SendMessageW(box, EM_SETSEL, row_6, static_cast<LPARAM>(row_7 - 2));
  Key(box, VK_RETURN);
  std::wstring expected = line;
  expected.replace(row_6 - 2 * 6, row_7 - row_6 - 2, L"\r\n");
  ASSERT_TRUE(TextOf(box) == expected);
  SendMessageW(box, EM_SETSEL, row_6 + 4, static_cast<LPARAM>(row_6 + 4));
  SendMessageW(box, WM_CHAR, VK_BACK, 1);
  expected.erase(row_6 - 2 * 6, 2);
  const std::wstring text = TextOf(box);
  EXPECT_EQ(text.substr(row_6 - 20, 40), expected.substr(row_6 - 20, 40));
  EXPECT_TRUE(text == expected) << "the rest of the text as it was";
}

TEST_F(Win32Window, ALongLineWrittenIntoTheInputBoxReadsBackAsGbkAndIsCutAnewAtANewWidth) {
  std::string gbk;
  while (gbk.size() < 20000) gbk += "\xC4\xE3\xBA\xC3 abc,";  // "你好 abc,"
  gbk += "\r\nshort\r\n";
  Write("编辑框1", gbk);
  EXPECT_EQ(Box("编辑框1"), gbk);
  HWND box = Control("编辑框1");
  const auto rows = SendMessageW(box, EM_GETLINECOUNT, 0, 0);
  RECT place = ClientRelative(box);
  SetWindowPos(box, nullptr, 0, 0, 2 * (place.right - place.left), place.bottom - place.top,
               SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_LT(SendMessageW(box, EM_GETLINECOUNT, 0, 0), rows * 2 / 3) << "wider rows";
  EXPECT_EQ(Box("编辑框1"), gbk);
}

TEST_F(Win32Window, ReadOnlyBoxesRefuseTypingAndPasteAreWhiteAndCanBeCopied) {
  HWND box = Control("编辑框3");
  Write("编辑框3", "\xC4\xE3\xBA\xC3");  // "你好"
  SetFocus(box);
  Type(box, L"typed");
  SendMessageW(box, WM_PASTE, 0, 0);
  SendMessageW(box, WM_CLEAR, 0, 0);
  Key(box, VK_DELETE);
  Key(box, VK_BACK);
  EXPECT_EQ(Box("编辑框3"), "\xC4\xE3\xBA\xC3");

  HDC dc = CreateCompatibleDC(nullptr);
  const auto brush = reinterpret_cast<HBRUSH>(SendMessageW(shell.Window(), WM_CTLCOLORSTATIC,
                                                           reinterpret_cast<WPARAM>(dc),
                                                           reinterpret_cast<LPARAM>(box)));
  LOGBRUSH fill{};
  GetObjectW(brush, sizeof fill, &fill);
  EXPECT_EQ(fill.lbColor, RGB(255, 255, 255));
  EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  DeleteDC(dc);

  SendMessageW(box, EM_SETSEL, 0, -1);
  SendMessageW(box, WM_COPY, 0, 0);
  ASSERT_TRUE(OpenClipboard(shell.Window()));
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(data, nullptr);
  EXPECT_STREQ(static_cast<const wchar_t*>(GlobalLock(data)), L"你好");
  GlobalUnlock(data);
  CloseClipboard();
}

// Results the boxes must give back exactly: a byte list on one line many rows long, and many
// short lines with blanks, a tab, Chinese and the euro sign (one byte in GBK).
std::wstring LongListLine() {
  std::string bytes(20000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 + i / 7);
  const std::string list = test::IndependentByteList(bytes);
  return std::wstring(list.begin(), list.end());  // ASCII
}

std::wstring ManyLines() {
  std::wstring text;
  for (int line = 0; line < 400; ++line) {
    text += L"alpha beta\tgamma 你好世界 \u20AC " + std::to_wstring(line) + L"\r\n";
  }
  return text + L"last";
}

using Selection = std::pair<std::size_t, std::size_t>;

Selection SelectionOf(HWND box) {
  DWORD from = 0;
  DWORD to = 0;
  SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  return {from, to};
}

std::size_t RowStart(HWND box, LRESULT row) {
  return static_cast<std::size_t>(SendMessageW(box, EM_LINEINDEX, static_cast<WPARAM>(row), 0));
}

POINT PointOf(HWND box, std::size_t position) {
  const auto place = SendMessageW(box, EM_POSFROMCHAR, position, 0);
  return {GET_X_LPARAM(place), GET_Y_LPARAM(place)};
}

int RowHeight(HWND box) {
  return PointOf(box, RowStart(box, 1)).y - PointOf(box, RowStart(box, 0)).y;
}

// The row the caret is shown in: at the end of a wrapped row or at the start of the next,
// which is the same place in the text.
LRESULT ShownCaretRow(HWND box) {
  POINT caret{};
  GetCaretPos(&caret);
  return SendMessageW(box, EM_GETFIRSTVISIBLELINE, 0, 0) + caret.y / RowHeight(box);
}

TEST_F(Win32Window, ResultsAreShownInRowsAndReadAndCopiedExactly) {
  HWND box = Control("编辑框2");
  for (const std::wstring& text : {LongListLine(), ManyLines()}) {
    SetWindowTextW(box, text.c_str());
    EXPECT_EQ(TextOf(box), text);
    EXPECT_EQ(SendMessageW(box, WM_GETTEXTLENGTH, 0, 0), static_cast<LRESULT>(text.size()));
    ASSERT_GT(SendMessageW(box, EM_GETLINECOUNT, 0, 0), 100);
    SendMessageW(box, EM_SETSEL, 0, -1);
    SendMessageW(box, WM_COPY, 0, 0);
    EXPECT_EQ(ClipboardText(shell.Window()), text);
    // Across the edge between two rows: no line break of the view's own.
    const std::size_t edge = RowStart(box, 6);
    SendMessageW(box, EM_SETSEL, edge - 4, static_cast<LPARAM>(edge + 4));
    SendMessageW(box, WM_COPY, 0, 0);
    EXPECT_EQ(ClipboardText(shell.Window()), text.substr(edge - 4, 8));
  }
}

// A result of megabytes goes into its view a piece at a time from the message loop, in the rows
// it gets when set at once; whatever reads the view or moves its caret meanwhile has it whole.
TEST_F(Win32Window, ALargeResultGoesInPieceByPieceAndReadsWholeMeanwhile) {
  HWND view = Control("编辑框4");
  std::string gbk;
  for (int i = 0; gbk.size() < 3000000; ++i) {
    gbk += "12,0,255,\xC4\xE3\xBA\xC3 \t";  // "你好"
    if (i % 5000 == 0) gbk += "\r\n";
  }
  const std::wstring text = WideFromGbk(gbk);
  const auto rows_in_range = [&] {
    SCROLLINFO bar{sizeof bar, SIF_RANGE, 0, 0, 0, 0, 0};
    GetScrollInfo(view, SB_VERT, &bar);
    return bar.nMax + 1;
  };
  const auto sample_rows = [&] {
    std::vector<LRESULT> starts;
    const LRESULT rows = SendMessageW(view, EM_GETLINECOUNT, 0, 0);
    for (LRESULT row = 0; row < rows; row += 997) {
      starts.push_back(SendMessageW(view, EM_LINEINDEX, static_cast<WPARAM>(row), 0));
    }
    starts.push_back(rows);
    return starts;
  };
  SetWindowTextW(view, text.c_str());
  const std::vector<LRESULT> rows_at_once = sample_rows();

  Write("编辑框4", gbk);
  EXPECT_LT(rows_in_range(), rows_at_once.back() / 4) << "not all at once";
  for (int turn = 0; turn < 60000 && rows_in_range() < rows_at_once.back(); ++turn) {
    Pump();
    Sleep(1);
  }
  EXPECT_EQ(rows_in_range(), rows_at_once.back());
  EXPECT_EQ(sample_rows(), rows_at_once);

  // Read, and moved to the end, while it goes in: the whole result.
  Write("编辑框4", gbk);
  EXPECT_TRUE(TextOf(view) == text);
  Write("编辑框4", gbk);
  SetFocus(view);
  Key(view, VK_END, false, true);
  DWORD from = 0;
  DWORD to = 0;
  SendMessageW(view, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(to, text.size());
  EXPECT_EQ(sample_rows(), rows_at_once);
}

// Rows as the edit box wraps them: after the last blank that fits, else where the row is full.
TEST_F(Win32Window, ResultRowsBreakAfterTheLastBlankThatFitsOrWhereTheRowIsFull) {
  HWND box = Control("编辑框3");
  std::wstring text;
  while (text.size() < 3000) text += L"alpha beta 你好 gamma, delta ";
  text += L"\r\n" + std::wstring(2000, L'7') + L"\r\n\r\nshort";
  SetWindowTextW(box, text.c_str());
  RECT format;
  SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  const LONG width = format.right - format.left;
  HDC dc = GetDC(box);
  const HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
  const auto extent = [dc](const std::wstring& part) {
    SIZE size{};
    GetTextExtentPoint32W(dc, part.c_str(), static_cast<int>(part.size()), &size);
    return size.cx;
  };
  const auto rows = SendMessageW(box, EM_GETLINECOUNT, 0, 0);
  ASSERT_GT(rows, 40);
  int wrapped = 0;
  for (LRESULT row = 0; row + 1 < rows; ++row) {
    SCOPED_TRACE(row);
    const std::size_t start = RowStart(box, row);
    const std::size_t next = RowStart(box, row + 1);
    const auto length = static_cast<std::size_t>(SendMessageW(box, EM_LINELENGTH, start, 0));
    if (start + length != next) {
      EXPECT_EQ(text.substr(start + length, 2), L"\r\n") << "only a line's end ends a row early";
      EXPECT_EQ(next, start + length + 2);
      continue;
    }
    ++wrapped;
    const std::wstring shown = text.substr(start, length);
    if (shown.back() == L' ') {
      EXPECT_LE(extent(shown.substr(0, length - 1)), width);
      std::size_t word_end = text.find_first_of(L" \r", next);
      EXPECT_GT(extent(shown + text.substr(next, word_end - next)), width) << "the next word fits";
    } else {
      EXPECT_EQ(shown.find(L' ', 1), std::wstring::npos) << "broken inside a word";
      EXPECT_LE(extent(shown), width);
      EXPECT_GT(extent(shown + text[next]), width) << "the row is not full";
    }
  }
  EXPECT_GT(wrapped, 20);
  SelectObject(dc, old);
  ReleaseDC(box, dc);
}

TEST_F(Win32Window, ResultRowsFollowTheFontAndTheWidth) {
  HWND box = Control("编辑框4");
  const std::wstring text = LongListLine();
  SetWindowTextW(box, text.c_str());
  const auto rows = SendMessageW(box, EM_GETLINECOUNT, 0, 0);
  LOGFONTW look{};
  GetObjectW(shell.toolkit.Window()->Font(), sizeof look, &look);
  look.lfHeight *= 2;
  HFONT larger = CreateFontIndirectW(&look);
  SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(larger), TRUE);
  EXPECT_GT(SendMessageW(box, EM_GETLINECOUNT, 0, 0), rows * 3 / 2);
  SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(shell.toolkit.Window()->Font()), TRUE);
  DeleteObject(larger);
  EXPECT_EQ(SendMessageW(box, EM_GETLINECOUNT, 0, 0), rows);

  const RECT place = ClientRelative(box);
  SetWindowPos(box, nullptr, 0, 0, 2 * (place.right - place.left), place.bottom - place.top,
               SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_LT(SendMessageW(box, EM_GETLINECOUNT, 0, 0), rows * 2 / 3);
  EXPECT_EQ(TextOf(box), text);
}

TEST_F(Win32Window, ResultBoxKeysStepOverLineBreaksAndCharactersWhole) {
  HWND box = Control("编辑框3");
  SetFocus(box);
  struct Press {
    UINT key;
    bool control;
  };
  struct Case {
    std::wstring text;
    std::vector<Press> keys;
    std::size_t caret;
  };
  const Case cases[] = {
      {L"", {{VK_END, true}, {VK_LEFT, false}, {VK_RIGHT, false}, {VK_DOWN, false}}, 0},
      {L"ab\r\n", {{VK_END, true}}, 4},
      {L"ab\r\n", {{VK_END, true}, {VK_LEFT, false}}, 2},
      {L"ab\r\ncd", {{VK_HOME, true}, {VK_END, false}, {VK_RIGHT, false}}, 4},
      {L"a你b", {{VK_HOME, false}, {VK_RIGHT, false}, {VK_RIGHT, false}}, 2},
      {L"a你\u20ACb", {{VK_END, true}, {VK_LEFT, false}, {VK_LEFT, false}, {VK_LEFT, false}}, 1},
  };
  for (const Case& c : cases) {
    SetWindowTextW(box, c.text.c_str());
    for (const Press& press : c.keys) Key(box, press.key, false, press.control);
    EXPECT_EQ(SelectionOf(box), Selection(c.caret, c.caret)) << c.text.size() << " units";
    // A new font while the view has the focus lays the rows out again around the caret.
    SendMessageW(box, WM_SETFONT, static_cast<WPARAM>(SendMessageW(box, WM_GETFONT, 0, 0)), TRUE);
    EXPECT_EQ(SelectionOf(box), Selection(c.caret, c.caret));
    EXPECT_EQ(TextOf(box), c.text);
  }
  // A program may put the caret between a CR and its LF: Ctrl+Left goes on from there.
  SetWindowTextW(box, L"ab\r\ncd");
  SendMessageW(box, EM_SETSEL, 3, 3);
  Key(box, VK_LEFT, false, true);
  EXPECT_EQ(SelectionOf(box), Selection(0, 0));
}

TEST_F(Win32Window, ResultBoxKeysMoveTheCaretShiftSelectsAndCtrlCCopies) {
  HWND box = Control("编辑框4");
  const std::wstring text = L"alpha beta gamma\r\n" + LongListLine();
  SetWindowTextW(box, text.c_str());
  SetFocus(box);
  const auto rows = SendMessageW(box, EM_GETLINECOUNT, 0, 0);

  Key(box, VK_END, false, true);
  EXPECT_EQ(SelectionOf(box), Selection(text.size(), text.size()));
  SCROLLINFO bar{};
  bar.cbSize = sizeof bar;
  bar.fMask = SIF_ALL;
  GetScrollInfo(box, SB_VERT, &bar);
  EXPECT_EQ(SendMessageW(box, EM_GETFIRSTVISIBLELINE, 0, 0), rows - static_cast<LRESULT>(bar.nPage))
      << "the view follows the caret";
  Key(box, VK_HOME, false, true);
  EXPECT_EQ(SelectionOf(box), Selection(0, 0));
  EXPECT_EQ(SendMessageW(box, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  for (int i = 0; i < 3; ++i) Key(box, VK_RIGHT, true);
  EXPECT_EQ(SelectionOf(box), Selection(0, 3));
  Key(box, VK_RIGHT, true, true);
  EXPECT_EQ(SelectionOf(box), Selection(0, 6)) << "to the next word";
  Key(box, VK_DOWN, true);
  const auto [from, to] = SelectionOf(box);
  EXPECT_EQ(from, 0U);
  EXPECT_GT(to, RowStart(box, 1));
  EXPECT_LT(to, RowStart(box, 2));
  Key(box, 'C', false, true);
  EXPECT_EQ(ClipboardText(shell.Window()), text.substr(0, to));
  Key(box, VK_END, true);
  EXPECT_EQ(SelectionOf(box), Selection(0, RowStart(box, 2)));
  EXPECT_EQ(ShownCaretRow(box), 1)
      << "shown at the end of the wrapped row, not at the start of the next";
  Key(box, VK_LEFT);
  EXPECT_EQ(SelectionOf(box), Selection(0, 0)) << "Left ends the selection at its start";
  Key(box, VK_NEXT);
  EXPECT_EQ(ShownCaretRow(box), static_cast<LRESULT>(bar.nPage));
  Key(box, 'A', false, true);
  EXPECT_EQ(SelectionOf(box), Selection(0, text.size()));
  Key(box, VK_INSERT, false, true);
  EXPECT_EQ(ClipboardText(shell.Window()), text);
  EXPECT_EQ(TextOf(box), text);
}

TEST_F(Win32Window, ResultBoxMouseDragSelectsShiftClickExtendsDoubleClickTakesAWord) {
  HWND box = Control("编辑框3");
  const std::wstring text = ManyLines();
  SetWindowTextW(box, text.c_str());
  const int half_row = RowHeight(box) / 2;
  // A point in the left half of the character at `position`: the caret goes before it.
  const auto at = [&](std::size_t position, LONG dy = 0) {
    const POINT point = PointOf(box, position);
    return MAKELPARAM(point.x + 1, point.y + half_row + dy);
  };
  const std::size_t third_row = RowStart(box, 2);
  SendMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, at(2));
  EXPECT_EQ(GetFocus(), box);
  EXPECT_EQ(GetCapture(), box);
  SendMessageW(box, WM_MOUSEMOVE, MK_LBUTTON, at(third_row + 3));
  SendMessageW(box, WM_LBUTTONUP, 0, at(third_row + 3));
  EXPECT_NE(GetCapture(), box);
  EXPECT_EQ(SelectionOf(box), Selection(2, third_row + 3));
  SendMessageW(box, WM_COPY, 0, 0);
  EXPECT_EQ(ClipboardText(shell.Window()), text.substr(2, third_row + 1));

  SendMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, at(8));
  SendMessageW(box, WM_LBUTTONUP, MK_SHIFT, at(8));
  EXPECT_EQ(SelectionOf(box), Selection(2, 8));
  SendMessageW(box, WM_LBUTTONDBLCLK, MK_LBUTTON, at(8));
  EXPECT_EQ(SelectionOf(box), Selection(6, 11)) << "beta and the tab after it, as the edit box";

  // Dragged past the lower edge the view scrolls on, and the selection with it.
  RECT area;
  GetClientRect(box, &area);
  SendMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, at(0));
  for (int step = 0; step < 5; ++step) {
    SendMessageW(box, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, area.bottom + 10));
  }
  SendMessageW(box, WM_LBUTTONUP, 0, MAKELPARAM(5, area.bottom + 10));
  const auto first = SendMessageW(box, EM_GETFIRSTVISIBLELINE, 0, 0);
  EXPECT_EQ(first, 5);
  EXPECT_EQ(SelectionOf(box).second, RowStart(box, first + area.bottom / RowHeight(box) - 1));
}

// A real read-only edit box of the result view's size and font, over it: what the view must do.
// Its texts stay short, as the edit box lays a long line out in time that grows with its square.
class ResultViewBesideAnEditBox : public Win32Window {
 protected:
  void SetUp() override {
    Win32Window::SetUp();
    view = Control("编辑框3");
    const RECT place = ClientRelative(view);
    edit = CreateWindowExW(
        WS_EX_CLIENTEDGE, L"Edit", L"",
        WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY,
        place.left, place.top, place.right - place.left, place.bottom - place.top, shell.Window(),
        nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(edit, nullptr);
    SendMessageW(edit, WM_SETFONT, static_cast<WPARAM>(SendMessageW(view, WM_GETFONT, 0, 0)), TRUE);
  }
  void TearDown() override { DestroyWindow(edit); }

  void Show(const std::wstring& text) {
    SetWindowTextW(view, text.c_str());
    SetWindowTextW(edit, text.c_str());
  }
  // The first rows' starts in both, as far as the edit box's rows go.
  void ExpectTheSameRows() {
    const auto rows = SendMessageW(edit, EM_GETLINECOUNT, 0, 0);
    EXPECT_EQ(SendMessageW(view, EM_GETLINECOUNT, 0, 0), rows);
    for (WPARAM row = 1; row < static_cast<WPARAM>(std::min<LRESULT>(rows, 12)); ++row) {
      EXPECT_EQ(SendMessageW(view, EM_LINEINDEX, row, 0), SendMessageW(edit, EM_LINEINDEX, row, 0))
          << "row " << row;
    }
  }

  HWND view = nullptr;
  HWND edit = nullptr;
};

TEST_F(ResultViewBesideAnEditBox, TextStandsWhereTheEditBoxPutsItTabsIncluded) {
  RECT format_view;
  RECT format_edit;
  SendMessageW(view, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format_view));
  SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format_edit));
  EXPECT_EQ(format_view.left, format_edit.left);
  EXPECT_EQ(format_view.right, format_edit.right);
  // Only the first tab stop of a row: under Wine the edit box places what follows a second tab
  // back at the row's start.
  for (const std::wstring text : {L"\tX", L"ab\tX", L"a\r\n\tb"}) {
    SCOPED_TRACE(testing::PrintToString(text));
    Show(text);
    for (std::size_t at = 0; at + 1 < text.size(); ++at) {
      if (text[at] == L'\r' || text[at] == L'\n') continue;
      EXPECT_EQ(GET_X_LPARAM(SendMessageW(view, EM_POSFROMCHAR, at, 0)),
                GET_X_LPARAM(SendMessageW(edit, EM_POSFROMCHAR, at, 0)))
          << at;
    }
  }
}

TEST_F(ResultViewBesideAnEditBox, WordsWrapWhereTheEditBoxWrapsThem) {
  std::wstring words;
  while (words.size() < 600) words += L"alpha beta, gamma delta; 12 345.6 (epsilon) ";
  Show(words);
  ExpectTheSameRows();
}

TEST_F(ResultViewBesideAnEditBox, KeysAndADoubleClickGoWhereTheEditBoxGoes) {
  struct Press {
    UINT key;
    bool shift;
    bool control;
  };
  constexpr Press kDown{VK_DOWN, false, false};
  constexpr Press kUp{VK_UP, false, false};
  constexpr Press kWordRight{VK_RIGHT, true, true};
  constexpr Press kWordLeft{VK_LEFT, false, true};
  struct Case {
    const char* name;
    std::wstring text;
    std::size_t caret;
    std::vector<Press> keys;
  };
  const Case cases[] = {
      {"Down through a short row keeps no column",
       L"WWWWWWWWWWWW\r\nii\r\nWWWWWWWWWWWW",
       9,
       {kDown, kDown}},
      {"Up through a short row", L"WWWWWWWWWWWW\r\nii\r\nWWWWWWWWWWWW", 28, {kUp, kUp}},
      {"words after blanks, a hyphen and a slash",
       L"alpha beta-gamma a/b  c",
       0,
       {kWordRight, kWordRight, kWordRight, kWordRight, kWordRight}},
      {"no word inside digits and commas", L"{1,22,333} x", 0, {kWordRight, kWordRight}},
      {"Ctrl+Left back over them",
       L"alpha beta-gamma a/b  c",
       23,
       {kWordLeft, kWordLeft, kWordLeft}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show(c.text);
    for (HWND box : {view, edit}) {
      SetFocus(box);
      SendMessageW(box, EM_SETSEL, c.caret, static_cast<LPARAM>(c.caret));
      for (const Press& press : c.keys) Key(box, press.key, press.shift, press.control);
    }
    EXPECT_EQ(SelectionOf(view), SelectionOf(edit));
  }

  // A double-click selects what the edit box selects.
  {
    Show(L"alpha beta\tgamma-delta a/b 1,2");
    for (const std::size_t at : {std::size_t{2}, std::size_t{8}, std::size_t{13}}) {
      SCOPED_TRACE(at);
      for (HWND box : {view, edit}) {
        const POINT point = PointOf(box, at);
        const LPARAM where = MAKELPARAM(point.x + 1, point.y + 2);
        SendMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, where);
        SendMessageW(box, WM_LBUTTONUP, 0, where);
        SendMessageW(box, WM_LBUTTONDBLCLK, MK_LBUTTON, where);
        SendMessageW(box, WM_LBUTTONUP, 0, where);
      }
      EXPECT_EQ(SelectionOf(view), SelectionOf(edit));
    }
  }
}

// In a row without blanks the edit box's word keys and double-click stop at the row's end; its
// rows there hold one character fewer than fit, so the view is checked against its own rows.
TEST_F(Win32Window, ResultBoxWordKeysAndDoubleClickStayInTheRowOfTextWithoutBlanks) {
  HWND box = Control("编辑框4");
  SetWindowTextW(box, std::wstring(100000, L'7').c_str());
  SetFocus(box);
  const std::size_t second = RowStart(box, 1);
  const std::size_t third = RowStart(box, 2);
  SendMessageW(box, EM_SETSEL, 3, 3);
  Key(box, VK_RIGHT, true, true);
  EXPECT_EQ(SelectionOf(box), Selection(3, second));
  Key(box, VK_RIGHT, true, true);
  EXPECT_EQ(SelectionOf(box), Selection(3, third));
  Key(box, VK_LEFT, false, true);
  EXPECT_EQ(SelectionOf(box), Selection(third, third))
      << "to the end of the row before, which is the same place";
  const POINT point = PointOf(box, second + 2);
  SendMessageW(box, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(point.x + 1, point.y + 2));
  EXPECT_EQ(SelectionOf(box), Selection(second, third));
}

// The client area as the view paints it, 32-bit pixels, rows from the top.
struct Painted {
  LONG width = 0;
  LONG height = 0;
  std::vector<std::uint32_t> pixels;
  COLORREF At(LONG x, LONG y) const {
    const std::uint32_t bgr = pixels[static_cast<std::size_t>(y * width + x)];
    return RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF);
  }
  bool HasColour(COLORREF colour, RECT part) const {
    for (LONG y = std::max(part.top, 0L); y < std::min(part.bottom, height); ++y) {
      for (LONG x = std::max(part.left, 0L); x < std::min(part.right, width); ++x) {
        if (At(x, y) == colour) return true;
      }
    }
    return false;
  }
  bool HasInk(RECT part) const {
    for (LONG y = std::max(part.top, 0L); y < std::min(part.bottom, height); ++y) {
      for (LONG x = std::max(part.left, 0L); x < std::min(part.right, width); ++x) {
        const COLORREF c = At(x, y);
        if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 384) return true;
      }
    }
    return false;
  }
};

Painted PaintedClient(HWND box) {
  RECT area;
  GetClientRect(box, &area);
  Painted painted{area.right, area.bottom, {}};
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = area.right;
  info.bmiHeader.biHeight = -area.bottom;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ old = SelectObject(dc, bitmap);
  SendMessageW(box, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  GdiFlush();
  const auto* first = static_cast<const std::uint32_t*>(bits);
  painted.pixels.assign(first, first + area.right * area.bottom);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return painted;
}

TEST_F(Win32Window, ResultScrollRangeCoversEveryRowAndTheEndShowsTheLastRow) {
  HWND box = Control("编辑框4");
  std::wstring text;
  for (int line = 0; line < 70000; ++line) text += L"i\r\n";
  text += L"MMMMMMMMMMMM";
  SetWindowTextW(box, text.c_str());
  const auto rows = SendMessageW(box, EM_GETLINECOUNT, 0, 0);
  ASSERT_EQ(rows, 70001);
  SCROLLINFO bar{};
  bar.cbSize = sizeof bar;
  bar.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(box, SB_VERT, &bar));
  RECT area;
  GetClientRect(box, &area);
  const int height = RowHeight(box);
  EXPECT_EQ(bar.nMin, 0);
  EXPECT_EQ(bar.nMax, rows - 1) << "more rows than 16 bits count";
  EXPECT_EQ(bar.nPage, static_cast<UINT>(area.bottom / height));

  SendMessageW(box, WM_VSCROLL, SB_BOTTOM, 0);
  ASSERT_TRUE(GetScrollInfo(box, SB_VERT, &bar));
  const LRESULT top = rows - static_cast<LRESULT>(bar.nPage);
  EXPECT_EQ(bar.nPos, top);
  EXPECT_EQ(SendMessageW(box, EM_GETFIRSTVISIBLELINE, 0, 0), top);
  // The last row, wider than the others, is painted in the last place in sight.
  const Painted painted = PaintedClient(box);
  const LONG narrow = PointOf(box, text.size() - 12).x + 4;
  EXPECT_EQ(SendMessageW(box, EM_POSFROMCHAR, text.size(), 0), -1) << "past the last character";
  const LONG wide = PointOf(box, text.size() - 1).x + RowHeight(box);
  const LONG last = static_cast<LONG>(rows - 1 - top) * height;
  EXPECT_TRUE(painted.HasInk({narrow, last, wide, last + height}));
  EXPECT_FALSE(painted.HasInk({narrow, 0, wide, last})) << "only the last row is that wide";

  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  SendMessageW(box, WM_VSCROLL, SB_TOP, 0);
  SendMessageW(box, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_EQ(SendMessageW(box, EM_GETFIRSTVISIBLELINE, 0, 0), static_cast<LRESULT>(lines));
}

TEST_F(Win32Window, ResultBoxesAreBlackOnWhiteAndShowTheSelectionOnlyWithTheFocus) {
  HWND box = Control("编辑框3");
  SetWindowTextW(box, L"selected text");
  SendMessageW(box, EM_SETSEL, 0, -1);
  const RECT all{0, 0, 10000, 10000};
  Painted painted = PaintedClient(box);
  EXPECT_EQ(painted.At(painted.width - 1, painted.height - 1), RGB(255, 255, 255));
  EXPECT_TRUE(painted.HasColour(RGB(0, 0, 0), all));
  EXPECT_FALSE(painted.HasColour(GetSysColor(COLOR_HIGHLIGHT), all));
  SetFocus(box);
  painted = PaintedClient(box);
  EXPECT_TRUE(painted.HasColour(GetSysColor(COLOR_HIGHLIGHT), all));
  EXPECT_EQ(painted.At(painted.width - 1, painted.height - 1), RGB(255, 255, 255));
}

// The items of the context menu while it is open, and whether each could be chosen; then
// Select All is chosen with its key. Gives up after two seconds without a menu.
std::vector<std::pair<std::wstring, bool>> g_menu_items;
int g_menu_waits = 0;
void CALLBACK ReadTheMenuAndSelectAll(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND shown = FindWindowW(L"#32768", nullptr);
  if (shown == nullptr || IsWindowVisible(shown) == FALSE) {
    if (++g_menu_waits > 100) {
      KillTimer(nullptr, timer);
      EndMenu();
    }
    return;
  }
  KillTimer(nullptr, timer);
  auto* menu = reinterpret_cast<HMENU>(SendMessageW(shown, MN_GETHMENU, 0, 0));
  for (int item = 0; item < GetMenuItemCount(menu); ++item) {
    const UINT state = GetMenuState(menu, static_cast<UINT>(item), MF_BYPOSITION);
    if ((state & MF_SEPARATOR) != 0) continue;
    wchar_t label[64] = {};
    GetMenuStringW(menu, static_cast<UINT>(item), label, 64, MF_BYPOSITION);
    g_menu_items.emplace_back(label, (state & (MF_GRAYED | MF_DISABLED)) == 0);
  }
  PostMessageW(shown, WM_CHAR, L'a', 0);
}

std::vector<std::pair<std::wstring, bool>> MenuItemsOnOpening(const std::function<void()>& open) {
  g_menu_items.clear();
  g_menu_waits = 0;
  SetTimer(nullptr, 0, 20, ReadTheMenuAndSelectAll);
  open();  // returns once the menu is closed
  return g_menu_items;
}

TEST_F(Win32Window, ResultBoxContextMenuOffersOnlyCopyAndSelectAllInTheInputBoxsLanguage) {
  HWND box = Control("编辑框3");
  SetWindowTextW(box, L"some result");
  SetFocus(box);
  SendMessageW(box, EM_SETSEL, 0, 4);
  const auto items = MenuItemsOnOpening([&] { Key(box, VK_APPS); });  // the menu key
  ASSERT_EQ(items.size(), 6U);
  const bool enabled[] = {false, false, true, false, false, true};
  for (std::size_t item = 0; item < items.size(); ++item) {
    EXPECT_EQ(items[item].second, enabled[item]) << item;
  }
  EXPECT_EQ(SelectionOf(box), Selection(0, 11)) << "Select All chosen";
  EXPECT_EQ(TextOf(box), L"some result");

  // The input box, an edit control, has its menu in the desktop's language.
  HWND input = Control("编辑框1");
  SetFocus(input);
  const auto input_items = MenuItemsOnOpening([&] {
    SendMessageW(input, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(input), static_cast<LPARAM>(-1));
  });
  ASSERT_EQ(input_items.size(), items.size());
  for (std::size_t item = 0; item < items.size(); ++item) {
    EXPECT_EQ(items[item].first, input_items[item].first) << item;
  }
}

// What a screen reader asks, through the object the view gives for WM_GETOBJECT. The program
// never starts COM itself: the view does when first asked.
TEST_F(Win32Window, AScreenReaderReadsAResultBoxAsReadOnlyTextWithItsWholeText) {
  HWND box = Control("编辑框4");
  const std::wstring text = L"\u4F60\u597D\r\n" + LongListLine();
  SetWindowTextW(box, text.c_str());
  SetFocus(box);
  IAccessible* accessible = nullptr;
  ASSERT_EQ(AccessibleObjectFromWindow(box, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                       reinterpret_cast<void**>(&accessible)),
            S_OK);
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  VARIANT answer;
  ASSERT_EQ(accessible->get_accRole(self, &answer), S_OK);
  EXPECT_EQ(answer.vt, VT_I4);
  EXPECT_EQ(answer.lVal, ROLE_SYSTEM_TEXT);
  ASSERT_EQ(accessible->get_accState(self, &answer), S_OK);
  EXPECT_EQ(answer.lVal & (STATE_SYSTEM_READONLY | STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED),
            STATE_SYSTEM_READONLY | STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED);
  BSTR value = nullptr;
  ASSERT_EQ(accessible->get_accValue(self, &value), S_OK);
  EXPECT_TRUE(std::wstring(value, SysStringLen(value)) == text) << "the whole text";
  SysFreeString(value);
  LONG children = -1;
  EXPECT_EQ(accessible->get_accChildCount(&children), S_OK);
  EXPECT_EQ(children, 0);
  LONG left = 0;
  LONG top = 0;
  LONG width = 0;
  LONG height = 0;
  ASSERT_EQ(accessible->accLocation(&left, &top, &width, &height, self), S_OK);
  RECT area;
  GetClientRect(box, &area);
  POINT corner{0, 0};
  ClientToScreen(box, &corner);
  EXPECT_EQ(left, corner.x);
  EXPECT_EQ(top, corner.y);
  EXPECT_EQ(width, area.right);
  EXPECT_EQ(height, area.bottom);

  SetFocus(Control("编辑框1"));
  ASSERT_EQ(accessible->get_accState(self, &answer), S_OK);
  EXPECT_EQ(answer.lVal & STATE_SYSTEM_FOCUSED, 0);
  accessible->Release();
}

TEST_F(Win32Window, PasswordLineIsCentredInItsBox) {
  HWND box = Control("编辑框5");
  RECT outer;
  GetWindowRect(box, &outer);
  RECT inner;
  GetClientRect(box, &inner);
  MapWindowPoints(box, nullptr, reinterpret_cast<POINT*>(&inner), 2);
  const int above = inner.top - outer.top;
  const int below = outer.bottom - inner.bottom;
  EXPECT_GE(inner.bottom - inner.top, FontHeight(shell.toolkit.Window()->Font()));
  EXPECT_TRUE(below - above == 0 || below - above == 1) << above << " above, " << below << " below";
  Type(box, L"secret, ()");
  EXPECT_EQ(Box("编辑框5"), "secret, ()");
  EXPECT_EQ(SendMessageW(box, EM_GETPASSWORDCHAR, 0, 0), 0) << "shown as typed";
}

// The cipher's results for "你好世界\r\nline" (spaces removed) under "密码, (1)", from
// pycryptodome as tests/vectors/generate_cipher_vectors.py computes them.
constexpr const char* kDesList =
    "{35,226,232,251,189,74,112,252,244,216,65,139,135,154,203,160,150,3,242,159,47,100,0,117}";
constexpr const char* kRc4List = "{228,174,197,219,106,40,183,191,141,168,55,204,19,249}";

TEST_F(Win32Window, ClickingEncryptThenDecryptRunsTheActionsOnTheBoxes) {
  const std::string input = "\xC4\xE3\xBA\xC3 \xCA\xC0\xBD\xE7\r\nline";  // "你好 世界\r\nline"
  const std::string password = "\xC3\xDC\xC2\xEB, (1)";                   // "密码, (1)"
  SetWindowTextW(Control("编辑框1"), L"你好 世界\r\nline");
  Type(Control("编辑框5"), L"密码, (1)");
  struct Case {
    int selection;
    const char* list;
    char digit;
  };
  for (const Case c : {Case{0, kDesList, '1'}, Case{1, kRc4List, '2'}}) {
    SCOPED_TRACE(c.selection);
    SendMessageW(Control("组合框1"), CB_SETCURSEL, static_cast<WPARAM>(c.selection), 0);
    Click("按钮1");
    EXPECT_EQ(Box("编辑框4"), c.list);
    EXPECT_EQ(Box("编辑框2"),
              std::string(kEncryptCodeLineHead) + c.list + "," + password + "," + c.digit + " ))");
    Click("按钮2");
    EXPECT_EQ(Box("编辑框3"), "\xC4\xE3\xBA\xC3\xCA\xC0\xBD\xE7\r\nline");
    EXPECT_EQ(Box("编辑框2").substr(0, kDecryptCodeLineHead.size()), kDecryptCodeLineHead);
  }
}

// 30000 bytes in short lines: an edit control lays out a long line in time that grows with its
// square, and Wine's takes seconds for one of 30000 characters.
std::string LongInput() {
  std::string input;
  while (input.size() < 30000) input += std::string(62, 'x') + "\r\n";
  return input;
}

TEST_F(Win32Window, DecryptClickedDuringALongEncryptionRunsNestedInIt) {
  const std::string input = LongInput();
  Write("编辑框1", input);
  // Queued now, dispatched by the encryption's first pass over pending messages.
  PostMessageW(Control("按钮2"), BM_CLICK, 0, 0);
  Click("按钮1");
  // The nested decryption wrote the text back; the outer encryption saw its buffer replaced,
  // stopped its list and wrote nothing more, so all three boxes show the decryption.
  EXPECT_EQ(Box("编辑框3"), input);
  EXPECT_EQ(Box("编辑框4"), test::IndependentByteList(input));
  EXPECT_EQ(Box("编辑框2"),
            std::string(kDecryptCodeLineHead) + test::IndependentByteList(input) + ",,1 ))");
}

TEST_F(Win32Window, ProcessEventsStopsAtTheEndRequestAndLeavesItPending) {
  PostQuitMessage(7);
  Pump();
  Pump();
  MSG quit;
  ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(quit.wParam, 7U);
}

TEST_F(Win32Window, ClosingWhileIdleEndsTheLoopAndRunsTheHookOnce) {
  PostMessageW(Control("编辑框1"), WM_KEYDOWN, VK_ESCAPE, 1);
  shell.application.RunEventLoop();  // GetMessage waits: it returns only on the end request
  EXPECT_TRUE(shell.application.EndRequested());
  EXPECT_EQ(shell.Window(), nullptr);
  EXPECT_EQ(shell.application.Shutdown(0), 0);
  EXPECT_EQ(g_hook_calls, 1);
}

TEST_F(Win32Window, InitialisingTheShellMovesIntoTheExecutablesFolder) {
  const std::filesystem::path elsewhere = std::filesystem::temp_directory_path();
  std::filesystem::current_path(elsewhere);
  LoadedShell another;
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::current_path() / TEST_EXECUTABLE_NAME))
      << std::filesystem::current_path();
}

TEST_F(Win32Window, HyperlinkFollowsThePointerHoldingTheCaptureAndNeverTakesTheFocus) {
  HWND link = Control("超级链接框1");
  EXPECT_EQ(LooksOf(link).text_colour, RGB(0, 0, 255));
  SendMessageW(link, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_TRUE(LooksOf(link).hovered);
  EXPECT_EQ(GetCapture(), link);
  EXPECT_EQ(LooksOf(link).text_colour, RGB(10, 36, 106));
  SendMessageW(link, WM_MOUSEMOVE, 0, MAKELPARAM(-3, 5));
  EXPECT_FALSE(LooksOf(link).hovered);
  EXPECT_NE(GetCapture(), link);
  EXPECT_EQ(LooksOf(link).text_colour, RGB(0, 0, 255));

  // With no target nothing opens: not visited, and the focus stays where it was.
  SendMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageW(link, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_FALSE(LooksOf(link).visited);
  EXPECT_EQ(GetFocus(), Control("编辑框1"));
}

// Dismisses the fatal-error box once it is up, after writing what it shows to stderr for the
// death test to match (line breaks as "/": GoogleTest's simple expressions know no "|").
void CALLBACK AnswerTheFatalBox(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM found) {
        if (ClassOf(window) != L"#32770" || !IsWindowVisible(window)) return TRUE;
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&box));
  if (box == nullptr) return;
  KillTimer(nullptr, timer);
  std::wstring text;
  bool error_icon = false;
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (ClassOf(child) != L"Static") continue;
    const auto icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
    if (icon != nullptr) error_icon = icon == LoadIconW(nullptr, IDI_HAND);
    if (TextOf(child).size() > text.size()) text = TextOf(child);
  }
  std::wstring shown;
  for (const wchar_t c : text) {
    if (c != L'\r') shown += c == L'\n' ? L'/' : c;
  }
  const auto utf8 = [](const std::wstring& wide) {
    std::string out(wide.size() * 4, '\0');
    out.resize(static_cast<std::size_t>(
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(),
                            static_cast<int>(out.size()), nullptr, nullptr)));
    return out;
  };
  std::fprintf(stderr, "caption=%s icon=%s owner=%s text=%s\n", utf8(TextOf(box)).c_str(),
               error_icon ? "error" : "other",
               GetWindow(box, GW_OWNER) == nullptr ? "none" : "some", utf8(shown).c_str());
  std::fflush(stderr);
  PostMessageW(box, WM_COMMAND, IDOK, 0);
}

TEST_F(Win32Window, ClosingDuringALongEncryptionIsFatal) {
  EXPECT_EXIT(
      {
        Write("编辑框1", LongInput());
        PostMessageW(shell.Window(), WM_CLOSE, 0, 0);
        SetTimer(nullptr, 0, 20, AnswerTheFatalBox);
        Click("按钮1");  // the encryption's first pass over pending messages closes the window
        std::exit(0);    // not reached
      },
      testing::ExitedWithCode(-1),
      "caption=错误 icon=error owner=none text=运行时出错!//错误信息：指定窗口尚未载入/");
}

void* FailAt2047(std::size_t bytes) { return bytes == 2047 ? nullptr : SystemAllocate(bytes); }

TEST_F(Win32Window, RunningOutOfMemoryIsFatalWithTheByteCount) {
  EXPECT_EXIT(
      {
        shell.application.TakeOutOfMemoryReports();
        // The read of the input box's 1023 characters sets aside two bytes for each, with a
        // terminating zero: 2047.
        Write("编辑框1", std::string(1023, 'a'));
        SetRawAllocator(FailAt2047);
        SetTimer(nullptr, 0, 20, AnswerTheFatalBox);
        Click("按钮1");
        std::exit(0);  // not reached
      },
      testing::ExitedWithCode(-1), "text=运行时出错!//错误信息：分配 2047 字节内存失败!/");
}

}  // namespace
}  // namespace strcrypt::app::win32
