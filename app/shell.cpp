#include "app/shell.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>

#include "app/executable_folder.hpp"
#include "codec/gbk_codec.hpp"
#include "core/control_names.hpp"
#include "core/fatal_error.hpp"
#include "core/result_formats.hpp"
#include "core/value_memory.hpp"

#if !defined(_WIN32)
#include <langinfo.h>
#include <locale.h>
#endif

namespace strcrypt::app {
namespace {

// "错误"
constexpr std::string_view kFatalCaption = "\xB4\xED\xCE\xF3";

constexpr int kFatalStatus = -1;

// Any thread of the process may run out of memory: the toolkit has threads of its own (Qt
// reads its X connection on one).
std::atomic<Application*> g_memory_reports_to{nullptr};
std::atomic<std::thread::id> g_window_thread{};

// The encoding in which standard error shows text: the locale's on Linux (the bare C locale's
// ASCII taken as UTF-8, as strcrypt takes it); on Windows the desktop's code page, GBK.
std::string StandardErrorEncoding() {
#if defined(_WIN32)
  return "GBK";
#else
  const locale_t locale = newlocale(LC_CTYPE_MASK, "", nullptr);
  if (locale == nullptr) return "UTF-8";
  const std::string codeset = nl_langinfo_l(CODESET, locale);
  freelocale(locale);
  return codeset == "ANSI_X3.4-1968" || !IsKnownEncoding(codeset) ? "UTF-8" : codeset;
#endif
}

// Memory set aside for the fatal-error box: a window toolkit needs some to show one.
constexpr std::size_t kMemoryForTheFatalBox = 8 << 20;

[[noreturn]] void ReportOutOfMemoryFatally(std::int64_t requested_bytes) {
  // First a line on standard error, which needs no memory: the box may not come up (no memory
  // left for it, no display), and a failure of the box itself or of another thread meanwhile
  // ends the process at once. The message must reach the user whatever happens next.
  WriteOutOfMemoryLine(requested_bytes);
  // The window and its toolkit belong to the thread that runs them: another thread can neither
  // show a box nor stop the window from painting. The process ends as after the fatal box.
  if (std::this_thread::get_id() != g_window_thread.load()) {
    std::fflush(nullptr);
    std::_Exit(kFatalStatus);
  }
  Application* application = g_memory_reports_to.exchange(nullptr);
  // After Shutdown there is no window left to report in.
  if (application == nullptr) std::_Exit(kFatalStatus);
  application->ReportOutOfMemory(requested_bytes);
}

}  // namespace

void Application::TakeOutOfMemoryReports() {
  // Converted now, while there is memory: the line is written when there is none.
  const std::string encoding = StandardErrorEncoding();
  SetOutOfMemoryLine(DecodeFromGbk(kOutOfMemoryBeforeCount, encoding).value_or(""),
                     DecodeFromGbk(kOutOfMemoryAfterCount, encoding).value_or(""));
  g_window_thread = std::this_thread::get_id();
  g_memory_reports_to = this;
  SetOutOfMemoryHandler(ReportOutOfMemoryFatally, kFatalStatus);
  ReserveMemoryForReports(kMemoryForTheFatalBox);
}

void Application::InitialiseShell() {
  // Whatever folder the program was started from (a desktop entry, a shortcut, a shell
  // elsewhere), it runs in its own, as the programs of the environment it serves do: it holds
  // no other folder open (Windows cannot remove or eject a folder that is a process's current
  // one), and what it starts, the browser behind the hyperlink, starts there too. Where that
  // fails it runs on where it was started: it reads no file of its own.
  std::error_code ignored;
  std::filesystem::current_path(ExecutableFolder(), ignored);

  if (!DefinitionsFitTogether()) ReportFatalError(kDefinitionsUnreadable);
  for (const WindowDefinition& definition : program_.windows) {
    WindowEntry entry{&definition, {}, false};
    for (const BindingEntry& binding : program_.bindings) {
      if (binding.window != definition.number) continue;
      const ControlDefinition* control = definition.Find(binding.control);
      entry.bindings[control->number][binding.binding.event] = binding.binding.action;
    }
    window_registry_.emplace(definition.number, std::move(entry));
  }
}

bool Application::DefinitionsFitTogether() const {
  const auto window_of = [this](std::uint32_t number) -> const WindowDefinition* {
    for (const WindowDefinition& window : program_.windows) {
      if (window.number == number) return &window;
    }
    return nullptr;
  };
  for (const WindowDefinition& window : program_.windows) {
    if (FindDefinitionFault(window)) return false;
  }
  for (const BindingEntry& binding : program_.bindings) {
    const WindowDefinition* window = window_of(binding.window);
    if (window == nullptr || window->Find(binding.control) == nullptr) return false;
  }
  for (const RequiredControl& required : program_.required_controls) {
    const WindowDefinition* window = window_of(required.window);
    const ControlDefinition* control = window == nullptr ? nullptr : window->Find(required.name);
    if (control == nullptr) return false;
    if (std::find(required.kinds.begin(), required.kinds.end(), control->kind) ==
        required.kinds.end()) {
      return false;
    }
  }
  return true;
}

void Application::LoadStartWindow(std::uint32_t window_number) {
  const auto found = window_registry_.find(window_number);
  if (found == window_registry_.end()) ReportFatalError(kStartWindowFailed);
  WindowEntry& entry = found->second;

  ProcessEvents();
  ++event_gate_;
  if (!toolkit_.BuildWindow(*entry.definition, EventsOf(window_number))) {
    ReportFatalError(kStartWindowFailed);
  }
  entry.loaded = true;
  last_dispatch_ = {};  // what the creation raised is dispatched by the very next pass
  ProcessEvents();      // whatever the creation raised reaches no action: the gate is up
  --event_gate_;
  toolkit_.ShowWindow();
}

void Application::RunEventLoop() {
  loop_started_ = true;
  bool any_loaded = false;
  for (const auto& [number, entry] : window_registry_) any_loaded = any_loaded || entry.loaded;
  if (!any_loaded) return;
  toolkit_.RunLoop();
}

void Application::ProcessEvents() {
  // The end request stays pending for RunEventLoop: nothing more is dispatched here.
  if (end_requested_) return;
  // Called once per byte of a result. A pass over pending events costs a call into the window
  // system even when nothing is pending (about 2 us on Qt, 12 us on Win32 under Wine, which
  // would double the time of a 1 MB encryption), so a pass runs when a millisecond has gone by
  // since the last one: whatever arrives is dispatched within about a millisecond, a click
  // still runs nested inside the running action, and the calls in between cost one cheap
  // reading of the clock (dispatch_clock.hpp).
  constexpr std::chrono::milliseconds kDispatchInterval(1);
  if (clock_() - last_dispatch_ < kDispatchInterval) return;
  toolkit_.DispatchPending();
  last_dispatch_ = clock_();
}

void Application::AnswerWindow() {
  if (end_requested_) return;
  toolkit_.DispatchWithoutInput();
}

void Application::RaiseEvent(std::uint32_t window, std::uint32_t control, std::int32_t event) {
  if (event_gate_ > 0) return;
  const auto found = window_registry_.find(window);
  if (found == window_registry_.end()) return;
  const auto& bindings = found->second.bindings;
  const auto control_bindings = bindings.find(control);
  if (control_bindings == bindings.end()) return;
  const auto binding = control_bindings->second.find(event);
  if (binding == control_bindings->second.end()) return;
  binding->second(Host());
}

WindowEvents Application::EventsOf(std::uint32_t window) {
  WindowEvents events;
  events.control = [this, window](std::uint32_t control, std::int32_t event) {
    RaiseEvent(window, control, event);
  };
  events.key = [this](WindowKey key, bool modifier_held) { return KeyPressed(key, modifier_held); };
  events.destroyed = [this, window] { WindowDestroyed(window); };
  return events;
}

bool Application::KeyPressed(WindowKey key, bool modifier_held) {
  switch (key) {
    case WindowKey::kEscape:
      // Esc alone is the close box's request, from any control; with Shift, Ctrl or Alt held
      // it is left to the control.
      if (modifier_held) return false;
      toolkit_.CloseWindow();
      return true;
    case WindowKey::kHelp:
      return true;  // there is no help, with or without a modifier
  }
  return false;
}

void Application::WindowDestroyed(std::uint32_t window) {
  const auto found = window_registry_.find(window);
  if (found == window_registry_.end() || !found->second.loaded) return;
  found->second.loaded = false;
  for (const auto& [number, entry] : window_registry_) {
    if (entry.loaded) return;
  }
  if (loop_started_) {
    end_requested_ = true;
    toolkit_.EndLoop();
  }
}

void Application::ReportOutOfMemory(std::int64_t requested_bytes) {
  toolkit_.HoldWindow();
  ReportFatalError(OutOfMemoryMessage(requested_bytes));
}

void Application::ReportFatalError(std::string_view message) {
  ++event_gate_;  // never lowered again
  toolkit_.ShowFatalBox(kFatalCaption, FatalErrorText(message));
  exit_hook_ = nullptr;
  Shutdown(kFatalStatus);
  toolkit_.EndProcess(kFatalStatus);
  std::abort();  // a toolkit that failed to end the process leaves nothing sound to return to
}

int Application::Shutdown(int status) {
  ++event_gate_;
  Application* reporting_here = this;
  g_memory_reports_to.compare_exchange_strong(reporting_here, nullptr);
  window_registry_.clear();
  if (exit_hook_ != nullptr) {
    const ExitHook hook = exit_hook_;
    exit_hook_ = nullptr;
    hook();
  }
  return status;
}

void Application::RequireLoaded(std::uint32_t window) {
  const auto found = window_registry_.find(window);
  if (found == window_registry_.end() || !found->second.loaded) {
    ReportFatalError(kWindowNotLoaded);
  }
}

void Application::RequireWindow() { RequireLoaded(kMainWindowNumber); }

Text Application::ReadText(std::string_view box) {
  RequireLoaded(kMainWindowNumber);
  return toolkit_.ReadText(box);
}

std::int32_t Application::ReadSelection(std::string_view list) {
  RequireLoaded(kMainWindowNumber);
  return toolkit_.ReadSelection(list);
}

void Application::WriteText(std::string_view box, Text text) {
  RequireLoaded(kMainWindowNumber);
  if (!code_line_parts_ || box != control::kByteList) {
    toolkit_.WriteText(box, std::move(text));
    return;
  }
  const CodeLineParts parts = std::move(*code_line_parts_);
  code_line_parts_.reset();
  const std::size_t list_size = text.View().size();
  const auto line =
      std::make_shared<const Text>(FormatCodeLineAround(parts.head, std::move(text), parts.end));
  toolkit_.WriteText(parts.box, SharedText(line, line->View()));
  toolkit_.WriteText(box, SharedText(line, line->View().substr(parts.head.size(), list_size)));
}

void Application::WriteCodeLineParts(std::string_view box, std::string_view head,
                                     const Text& /*list*/, const Text& end) {
  // The list is written next; the line is shown with it.
  code_line_parts_ = CodeLineParts{std::string(box), std::string(head), end};
}

}  // namespace strcrypt::app
