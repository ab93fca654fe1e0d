#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/dispatch_clock.hpp"
#include "app/toolkit.hpp"
#include "app/window_definition.hpp"
#include "app/window_events.hpp"
#include "core/action_host.hpp"

namespace strcrypt::app {

// Fatal messages (GBK).
// "载入窗口模板数据段出错!"
inline constexpr std::string_view kDefinitionsUnreadable =
    "\xD4\xD8\xC8\xEB\xB4\xB0\xBF\xDA\xC4\xA3\xB0\xE5\xCA\xFD\xBE\xDD\xB6\xCE\xB3\xF6\xB4\xED!";
// "载入启动窗口失败"
inline constexpr std::string_view kStartWindowFailed =
    "\xD4\xD8\xC8\xEB\xC6\xF4\xB6\xAF\xB4\xB0\xBF\xDA\xCA\xA7\xB0\xDC";
// "指定窗口尚未载入"
inline constexpr std::string_view kWindowNotLoaded =
    "\xD6\xB8\xB6\xA8\xB4\xB0\xBF\xDA\xC9\xD0\xCE\xB4\xD4\xD8\xC8\xEB";

using Action = void (*)(ActionHost& host);
using ExitHook = void (*)();
// Where the shell reads the time; tests put a clock of their own here.
using Clock = std::chrono::steady_clock::time_point (*)();

// An event of a control bound to an action.
struct EventBinding {
  std::int32_t event;
  Action action;
};

// A binding as a program states it: by window number and control name.
struct BindingEntry {
  std::uint32_t window;
  std::string_view control;
  EventBinding binding;
};

// A control that a program's actions read or write, and what it must be for that.
struct RequiredControl {
  std::uint32_t window;
  std::string_view name;
  std::span<const ControlKind> kinds;  // any of these will do
};

// What the shell runs: the window definitions, the bindings, and the controls the bound
// actions need. Start-up refuses definitions that do not fit together.
struct Program {
  std::span<const WindowDefinition> windows;
  std::span<const BindingEntry> bindings;
  std::span<const RequiredControl> required_controls;
};

// The application shell: start-up, event delivery, the fatal-error path and shutdown, on one
// thread, against any Toolkit.
class Application final : private ActionHost {
 public:
  Application(Toolkit& toolkit, const Program& program) : toolkit_(toolkit), program_(program) {}

  void InitialiseShell();
  void SetExitHook(ExitHook hook) { exit_hook_ = hook; }
  void SetClock(Clock clock) { clock_ = clock; }
  void LoadStartWindow(std::uint32_t window_number);
  void RunEventLoop();
  // The orderly end: runs the exit hook once and gives back the status to end with.
  int Shutdown(int status);
  [[noreturn]] void ReportFatalError(std::string_view message);
  // The fatal error for memory that could not be had; the window stops asking for more.
  [[noreturn]] void ReportOutOfMemory(std::int64_t requested_bytes);
  // Makes running out of memory anywhere this shell's fatal error, until Shutdown.
  void TakeOutOfMemoryReports();

  // From the toolkit: an event of a control, by its number, and the window's end.
  void RaiseEvent(std::uint32_t window, std::uint32_t control, std::int32_t event);
  void WindowDestroyed(std::uint32_t window);
  // A key that every control shares, pressed in the window; true when the shell took it.
  bool KeyPressed(WindowKey key, bool modifier_held);

  // What the actions see of the window.
  ActionHost& Host() { return *this; }
  void ProcessEvents() override;
  void AnswerWindow() override;

  std::int32_t EventGate() const { return event_gate_; }
  bool EndRequested() const { return end_requested_; }

 private:
  struct WindowEntry {
    const WindowDefinition* definition;
    std::map<std::uint32_t, std::map<std::int32_t, Action>> bindings;  // by control number
    bool loaded = false;
  };

  // The events of one window, for the toolkit to hand to the window it builds.
  WindowEvents EventsOf(std::uint32_t window);

  Text ReadText(std::string_view box) override;
  std::int32_t ReadSelection(std::string_view list) override;
  void WriteText(std::string_view box, Text text) override;
  void WriteCodeLineParts(std::string_view box, std::string_view head, const Text& list,
                          const Text& end) override;
  void RequireWindow() override;
  void RequireLoaded(std::uint32_t window);

  bool DefinitionsFitTogether() const;

  Toolkit& toolkit_;
  Program program_;
  ExitHook exit_hook_ = nullptr;
  Clock clock_ = DispatchClock;
  std::chrono::steady_clock::time_point last_dispatch_{};
  std::int32_t event_gate_ = 0;
  bool loop_started_ = false;
  bool end_requested_ = false;
  std::map<std::uint32_t, WindowEntry> window_registry_;
  // A code line told in parts, shown when its list is written: made around the list's own
  // bytes, whose part of it the list box shows, so that the window holds the list once.
  struct CodeLineParts {
    std::string box;
    std::string head;
    Text end;
  };
  std::optional<CodeLineParts> code_line_parts_;
};

}  // namespace strcrypt::app
