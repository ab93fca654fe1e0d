/*
 * Tests the application shell against a fake toolkit that records every request and lets a test
 * run code at chosen moments: inside window creation, inside the event loop, inside a dispatch
 * pass and while the fatal box is up. EndProcess throws instead of ending, so most fatal paths can
 * be caught in the same process. A test clock moves forward a set step at each reading, which
 * controls how often ProcessEvents dispatches. The out-of-memory cases run as death tests, because
 * the real report ends the process. They are matched by exit code and by what appears on standard
 * error.
 */
#include "app/shell.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/executable_folder.hpp"
#include "app/program.hpp"
#include "core/actions.hpp"
#include "core/fatal_error.hpp"
#include "core/result_formats.hpp"
#include "core/value_memory.hpp"
#include "core/work_buffer.hpp"

namespace strcrypt::app {
namespace {

// These are the identifiers passed to RaiseEvent. The first test shows that only clicks on the two
// buttons are bound to actions.
constexpr std::uint32_t kButton1 = 0x16010009;
constexpr std::uint32_t kButton2 = 0x1601000a;
constexpr std::uint32_t kInputBox = 0x16010002;

// This is thrown by the fake EndProcess. Throwing keeps it [[noreturn]], and the catching test can
// still read the status.
struct ProcessEnded {
  int status;
};

// A toolkit that records what the shell asks of it; its events are raised by the tests.
class FakeToolkit : public Toolkit {
 public:
  // The events are kept so a test can call the key handler. on_create runs before creation
  // returns, so a test can raise events at that point.
  bool BuildWindow(const WindowDefinition& /*definition*/, WindowEvents window_events) override {
    events = std::move(window_events);
    if (on_create) on_create();
    return create_succeeds;
  }
  void ShowWindow() override { shown = true; }
  void CloseWindow() override { ++close_requests; }
  // RunLoop never blocks: it runs during_loop once and returns as though the loop had ended.
  void RunLoop() override {
    ++loops;
    if (during_loop) during_loop();
  }
  void EndLoop() override { ++end_requests; }
  void DispatchWithoutInput() override { ++dispatches_without_input; }
  // The callback is moved out and cleared before it runs, so it fires only once, even if it causes
  // a nested dispatch.
  void DispatchPending() override {
    ++dispatches;
    if (during_dispatch) {
      auto run = std::move(during_dispatch);
      during_dispatch = nullptr;
      run();
    }
  }
  void ShowFatalBox(std::string_view caption, std::string_view text) override {
    box_caption = caption;
    box_text = text;
    if (during_box) during_box();
  }
  [[noreturn]] void EndProcess(int status) override { throw ProcessEnded{status}; }
  // Only 编辑框1 holds input; every other control reads as empty.
  Text ReadText(std::string_view control) override {
    return Text::FromBytes(control == "编辑框1" ? input : "");
  }
  std::int32_t ReadSelection(std::string_view /*control*/) override { return 0; }
  // The SharedText itself is kept, so a test can compare where the bytes of two boxes live.
  void WriteText(std::string_view control, SharedText text) override {
    writes.emplace_back(control);
    last_write = std::string(text.View());
    texts[std::string(control)] = std::move(text);
  }

  bool create_succeeds = true;
  bool shown = false;
  int loops = 0;
  int end_requests = 0;
  int dispatches = 0;
  int dispatches_without_input = 0;
  int close_requests = 0;
  WindowEvents events;
  // The expected decryption is the list of these bytes, {97,98,99}.
  std::string input = "abc";
  std::function<void()> on_create, during_loop, during_dispatch, during_box;
  std::string box_caption, box_text, last_write;
  std::vector<std::string> writes;
  std::map<std::string, SharedText> texts;
};

int g_hook_calls = 0;
void CountingHook() { ++g_hook_calls; }

// The shell's clock in these tests: `g_clock_step` later at every reading.
std::chrono::steady_clock::time_point g_now;
std::chrono::steady_clock::duration g_clock_step;
// The clock advances before it is read, so each call is one step later; with a step of zero, time
// stands still.
std::chrono::steady_clock::time_point TestClock() { return g_now += g_clock_step; }

class Shell : public testing::Test {
 protected:
  void SetUp() override {
    g_hook_calls = 0;
    ReleaseWorkBuffer();
    // Every call of ProcessEvents dispatches, unless a test stops the clock.
    g_now = {};
    g_clock_step = std::chrono::milliseconds(1);
    application.SetClock(TestClock);
  }
  // The hook is set before the window loads, so a later Shutdown runs it.
  void Load() {
    application.InitialiseShell();
    application.SetExitHook(CountingHook);
    application.LoadStartWindow(kMainWindowNumber);
  }
  FakeToolkit toolkit;
  Application application{toolkit, StringEncryptionProgram()};
};

TEST_F(Shell, ClicksOnTheTwoButtonsRunTheirActionsAndNothingElseIsBound) {
  Load();
  // One encryption writes three boxes, in the order 3, 2, 4; the byte list comes last.
  application.RaiseEvent(kMainWindowNumber, kButton1, kClickedEvent);
  EXPECT_EQ(toolkit.writes, (std::vector<std::string>{"编辑框3", "编辑框2", "编辑框4"}));
  EXPECT_TRUE(toolkit.last_write.starts_with("{"));
  toolkit.writes.clear();
  // None of these three is bound: a click on the input box, button 1 with event code 1, and an
  // unknown window number.
  application.RaiseEvent(kMainWindowNumber, kInputBox, kClickedEvent);
  application.RaiseEvent(kMainWindowNumber, kButton1, 1);
  application.RaiseEvent(0x12345678, kButton1, kClickedEvent);
  EXPECT_TRUE(toolkit.writes.empty());
  application.RaiseEvent(kMainWindowNumber, kButton2, kClickedEvent);
  EXPECT_EQ(toolkit.last_write, "{97,98,99}");  // the decryption of the encryption
}

TEST_F(Shell, TheListBoxShowsItsPartOfTheCodeLineNotACopy) {
  Load();
  toolkit.input = std::string(100000, 'a');
  application.RaiseEvent(kMainWindowNumber, kButton1, kClickedEvent);
  const std::string_view line = toolkit.texts["编辑框2"].View();
  const std::string_view list = toolkit.texts["编辑框4"].View();
  ASSERT_TRUE(list.starts_with("{"));
  EXPECT_EQ(line, std::string(kEncryptCodeLineHead) + std::string(list) +
                      std::string(CodeLineEnd(Text(), kDesKind).View()));
  // The list's bytes lie strictly inside the code line's, so the list box shares the line's
  // storage.
  EXPECT_TRUE(list.data() > line.data() && list.data() + list.size() < line.data() + line.size());
}

TEST_F(Shell, EventsDuringWindowCreationReachNoAction) {
  application.InitialiseShell();
  // The click raised during creation is held back by the event gate, which is 1 here and 0 once
  // loading ends.
  toolkit.on_create = [this] {
    application.RaiseEvent(kMainWindowNumber, kButton1, kClickedEvent);
    EXPECT_EQ(application.EventGate(), 1);
  };
  // This empty callback is used up by the dispatch pass before creation.
  toolkit.during_dispatch = [this] {};  // the pass before creation
  application.LoadStartWindow(kMainWindowNumber);
  EXPECT_TRUE(toolkit.writes.empty());
  EXPECT_EQ(application.EventGate(), 0);
  EXPECT_TRUE(toolkit.shown);
  EXPECT_EQ(toolkit.dispatches, 2);  // once before and once after creation
}

TEST_F(Shell, ClosingTheWindowEndsTheLoopAndTheHookRunsOnce) {
  Load();
  // Destroying the window inside the loop asks for the end exactly once; a second Shutdown does
  // not run the hook again.
  toolkit.during_loop = [this] { application.WindowDestroyed(kMainWindowNumber); };
  application.RunEventLoop();
  EXPECT_EQ(toolkit.end_requests, 1);
  EXPECT_EQ(application.Shutdown(0), 0);
  EXPECT_EQ(g_hook_calls, 1);
  EXPECT_EQ(application.Shutdown(0), 0);
  EXPECT_EQ(g_hook_calls, 1);
}

TEST_F(Shell, ProcessEventsAndAnswerWindowLeaveTheEndRequestPending) {
  Load();
  // Without a loop running, no end request is made, and with the window gone RunEventLoop never
  // calls RunLoop.
  application.WindowDestroyed(kMainWindowNumber);  // before the loop: no end request yet
  EXPECT_FALSE(application.EndRequested());
  application.RunEventLoop();
  EXPECT_EQ(toolkit.loops, 0);  // no window loaded: returns at once

  // A second application, so the check can run inside a loop that is actually running.
  FakeToolkit second;
  Application other(second, StringEncryptionProgram());
  other.InitialiseShell();
  other.LoadStartWindow(kMainWindowNumber);
  second.during_loop = [&] {
    other.WindowDestroyed(kMainWindowNumber);
    const int before = second.dispatches;
    other.ProcessEvents();
    other.AnswerWindow();
    EXPECT_EQ(second.dispatches, before);  // nothing dispatched past the end request
    EXPECT_EQ(second.dispatches_without_input, 0);
    EXPECT_TRUE(other.EndRequested());
  };
  other.RunEventLoop();
}

TEST_F(Shell, ProcessEventsDispatchesAtMostOnceAMillisecond) {
  Load();
  // With the clock frozen, the jump of one second lets the first call dispatch. 999 µs later is
  // still inside the millisecond, and 1 µs more reaches it.
  g_clock_step = {};
  g_now += std::chrono::seconds(1);
  const int before = toolkit.dispatches;
  application.ProcessEvents();
  EXPECT_EQ(toolkit.dispatches, before + 1);
  g_now += std::chrono::microseconds(999);
  application.ProcessEvents();
  application.ProcessEvents();
  EXPECT_EQ(toolkit.dispatches, before + 1);
  g_now += std::chrono::microseconds(1);
  application.ProcessEvents();
  EXPECT_EQ(toolkit.dispatches, before + 2);
}

TEST_F(Shell, CreatingTheWindowLetsTheNextPassDispatchAtOnce) {
  g_clock_step = {};
  g_now += std::chrono::seconds(1);
  // At creation only the first pass has dispatched; the second dispatches at once even though no
  // time has passed.
  toolkit.on_create = [this] { EXPECT_EQ(toolkit.dispatches, 1); };
  Load();  // the clock stands still: both passes dispatch all the same
  EXPECT_EQ(toolkit.dispatches, 2);
}

struct KeyCase {
  WindowKey key;
  bool modifier_held;
  bool taken;
  int close_requests;
};

TEST_F(Shell, EscAloneClosesTheWindowAndF1IsAlwaysTaken) {
  Load();
  // Escape alone is taken and asks to close once; with a modifier it is passed on. F1 is taken
  // either way and closes nothing.
  const KeyCase cases[] = {{WindowKey::kEscape, false, true, 1},
                           {WindowKey::kEscape, true, false, 0},
                           {WindowKey::kHelp, false, true, 0},
                           {WindowKey::kHelp, true, true, 0}};
  for (const KeyCase& c : cases) {
    toolkit.close_requests = 0;
    EXPECT_EQ(toolkit.events.key(c.key, c.modifier_held), c.taken);
    EXPECT_EQ(toolkit.close_requests, c.close_requests);
  }
  EXPECT_TRUE(toolkit.writes.empty());
}

TEST_F(Shell, ControlAccessAfterTheWindowIsGoneIsFatalWithoutTheHook) {
  Load();
  toolkit.input = std::string(10, 'x');
  // The user closes the window while the byte list is being built.
  toolkit.during_dispatch = [this] { application.WindowDestroyed(kMainWindowNumber); };
  // The window is destroyed during the action's dispatch, so the action's next control access ends
  // the process with status -1. The exit hook is not run.
  try {
    application.RaiseEvent(kMainWindowNumber, kButton1, kClickedEvent);
    FAIL() << "the action returned";
  } catch (const ProcessEnded& ended) {
    EXPECT_EQ(ended.status, -1);
  }
  EXPECT_EQ(toolkit.box_caption, "\xB4\xED\xCE\xF3");  // "错误"
  EXPECT_EQ(toolkit.box_text, FatalErrorText(kWindowNotLoaded));
  EXPECT_EQ(g_hook_calls, 0);
}

TEST_F(Shell, NoClickReachesAnActionWhileTheFatalBoxIsUp) {
  Load();
  // A click raised while the box is up writes to no box.
  toolkit.during_box = [this] {
    application.RaiseEvent(kMainWindowNumber, kButton1, kClickedEvent);
  };
  EXPECT_THROW(application.ReportFatalError("x"), ProcessEnded);
  EXPECT_TRUE(toolkit.writes.empty());
}

TEST_F(Shell, WindowThatCannotBeCreatedIsFatal) {
  // When creation fails, the process ends with kStartWindowFailed and the window is never shown.
  toolkit.create_succeeds = false;
  application.InitialiseShell();
  EXPECT_THROW(application.LoadStartWindow(kMainWindowNumber), ProcessEnded);
  EXPECT_EQ(toolkit.box_text, FatalErrorText(kStartWindowFailed));
  EXPECT_FALSE(toolkit.shown);
}

// The main window's definition with one control renamed or changed in kind.
struct AlteredDefinition {
  const char* case_name;
  std::string_view name;
  std::string_view new_name;
  ControlKind new_kind;
};

class DefinitionThatDoesNotFit : public Shell,
                                 public testing::WithParamInterface<AlteredDefinition> {};

TEST_P(DefinitionThatDoesNotFit, IsRefusedAtStart) {
  // The main window's controls are copied and the named one is altered. The program is rebuilt
  // with the real bindings and required controls, and initialisation must refuse it.
  const WindowDefinition& main_window = WindowDefinitions().front();
  std::vector<ControlDefinition> controls(main_window.controls.begin(), main_window.controls.end());
  for (ControlDefinition& control : controls) {
    if (control.name != GetParam().name) continue;
    control.name = GetParam().new_name;
    control.kind = GetParam().new_kind;
    if (control.kind != ControlKind::kDropDownList) control.list = {};
  }
  WindowDefinition altered = main_window;
  altered.controls = controls;
  const WindowDefinition windows[] = {altered};
  const Program& real = StringEncryptionProgram();
  const Program program{windows, real.bindings, real.required_controls};
  Application refusing(toolkit, program);
  EXPECT_THROW(refusing.InitialiseShell(), ProcessEnded);
  EXPECT_EQ(toolkit.box_text, FatalErrorText(kDefinitionsUnreadable));
}

INSTANTIATE_TEST_SUITE_P(
    MissingOrWrongControls, DefinitionThatDoesNotFit,
    testing::Values(
        AlteredDefinition{"PasswordBoxMissing", "编辑框5", "编辑框9", ControlKind::kSingleLineEdit},
        AlteredDefinition{"CodeLineBoxIsALabel", "编辑框2", "编辑框2", ControlKind::kLabel},
        AlteredDefinition{"AlgorithmListIsABox", "组合框1", "组合框1", ControlKind::kMultiLineEdit},
        AlteredDefinition{"BoundButtonMissing", "按钮2", "按钮3", ControlKind::kPushButton}),
    [](const testing::TestParamInfo<AlteredDefinition>& param) { return param.param.case_name; });

// The fatal status -1 as the system reports it.
#if defined(_WIN32)
constexpr int kFatalExitCode = -1;
#else
// On POSIX the status -1 is reported as its low eight bits, 255.
constexpr int kFatalExitCode = 255;
#endif
// What the fake toolkit's fatal box ends the process with, to tell it from the fatal status.
constexpr int kBoxShownExitCode = 42;

struct MemoryFailureCase {
  const char* case_name;
  bool on_another_thread;
  // The reporting thread joins before the parent process checks anything.
  bool again_in_the_box;  // a second failure while the box is up
  int exit_code;
  const char* output;
};

class OutOfMemory : public testing::TestWithParam<MemoryFailureCase> {};

// The line on standard error is in the locale's encoding; Windows writes the desktop's code
// page, GBK, whatever the locale.
void UseAUtf8Locale() {
#if !defined(_WIN32)
  // The child writes its stderr line in UTF-8, to match the UTF-8 patterns below.
  setenv("LC_ALL", "C.UTF-8", 1);
#endif
}

// The message reaches the user whatever thread runs out and whether or not the box can be
// shown: a line on standard error, in the locale's encoding, comes first, since a failure of
// the box itself or of another thread meanwhile ends the process at once.
TEST_P(OutOfMemory, ReachesStandardErrorAndTheFatalBoxOnTheWindowsThread) {
  EXPECT_EXIT(
      {
        UseAUtf8Locale();
        FakeToolkit toolkit;
        toolkit.during_box = [] {
          // A second failure while the box is up ends the process with the fatal code before
          // "fatal box" is printed.
          if (GetParam().again_in_the_box) ReportOutOfMemory(2048);
          std::fputs("fatal box\n", stderr);
          std::_Exit(kBoxShownExitCode);
        };
        Application application(toolkit, StringEncryptionProgram());
        application.TakeOutOfMemoryReports();
        if (GetParam().on_another_thread) {
          // A report from another thread shows no box and ends with the fatal code.
          std::thread([] { ReportOutOfMemory(1024); }).join();
        } else {
          ReportOutOfMemory(1024);
        }
      },
      testing::ExitedWithCode(GetParam().exit_code), GetParam().output);
}

// One line (CR LF on Windows); the locale's encoding is UTF-8 on Linux, and the desktop's
// code page, GBK, on Windows.
#if defined(_WIN32)
#define OUT_OF_MEMORY_1024 \
  "\xB7\xD6\xC5\xE4 1024 \xD7\xD6\xBD\xDA\xC4\xDA\xB4\xE6\xCA\xA7\xB0\xDC!\r?\n"
#else
// The patterns are anchored with ^ and $, so nothing else may appear on standard error.
#define OUT_OF_MEMORY_1024 "分配 1024 字节内存失败!\n"
#endif

INSTANTIATE_TEST_SUITE_P(
    Threads, OutOfMemory,
    testing::Values(MemoryFailureCase{"WindowThread", false, false, kBoxShownExitCode,
                                      "^" OUT_OF_MEMORY_1024 "fatal box\r?\n$"},
                    MemoryFailureCase{"AnotherThread", true, false, kFatalExitCode,
                                      "^" OUT_OF_MEMORY_1024 "$"},
                    // The box could not be shown: the line is all the user gets.
                    MemoryFailureCase{"AgainInTheBox", false, true, kFatalExitCode,
                                      "^" OUT_OF_MEMORY_1024 "$"}),
    [](const testing::TestParamInfo<MemoryFailureCase>& param) { return param.param.case_name; });

TEST_F(Shell, StartSetsTheCurrentDirectoryToTheExecutablesFolder) {
  // The working directory is first set to "/", so the change is visible; the last check makes sure
  // the folder is not "/" itself.
  std::filesystem::current_path("/");
  application.InitialiseShell();
  EXPECT_EQ(std::filesystem::current_path(), ExecutableFolder());
  EXPECT_NE(ExecutableFolder(), std::filesystem::path("/"));
}

}  // namespace
}  // namespace strcrypt::app
