/*
 * Puts together the program that the shell runs: window definitions, one click binding per button,
 * and the controls the actions expect, each with the kinds it may be. RunProgram makes an
 * Application on a toolkit and takes the out-of-memory reports; ProgramStart then prepares the
 * shell, empties WorkBuffer, makes its release the exit hook, loads the main window and runs the
 * event loop, in that order. Shutdown gets ProgramStart's status.
 */
#include "app/program.hpp"

#include <array>

#include "core/actions.hpp"
#include "core/control_names.hpp"
#include "core/work_buffer.hpp"

namespace strcrypt::app {
namespace {

// The program's only bindings: each button's click runs its action.
constexpr std::array<BindingEntry, 2> kBindings = {{
    {kMainWindowNumber, control::kEncryptButton, {kClickedEvent, EncryptAction}},
    {kMainWindowNumber, control::kDecryptButton, {kClickedEvent, DecryptAction}},
}};

constexpr std::array<ControlKind, 2> kTextBoxKinds = {ControlKind::kMultiLineEdit,
                                                      ControlKind::kSingleLineEdit};
constexpr std::array<ControlKind, 1> kListKinds = {ControlKind::kDropDownList};

// Built at compile time: every text box of the main window first, then every list, filling the
// array exactly.
constexpr std::array<RequiredControl, control::kTextBoxes.size() + control::kLists.size()>
MakeRequiredControls() {
  std::array<RequiredControl, control::kTextBoxes.size() + control::kLists.size()> required{};
  std::size_t place = 0;
  for (const std::string_view box : control::kTextBoxes) {
    required[place++] = {kMainWindowNumber, box, kTextBoxKinds};
  }
  for (const std::string_view list : control::kLists) {
    required[place++] = {kMainWindowNumber, list, kListKinds};
  }
  return required;
}

constexpr auto kRequiredControls = MakeRequiredControls();

}  // namespace

const Program& StringEncryptionProgram() {
  // Built once, on the first call, and shared by every later one.
  static const Program program{WindowDefinitions(), kBindings, kRequiredControls};
  return program;
}

int ProgramStart(Application& application) {
  application.InitialiseShell();
  // Released before the window loads, so the actions start from an empty buffer.
  ReleaseWorkBuffer();  // WorkBuffer starts empty
  application.SetExitHook(ReleaseWorkBuffer);
  application.LoadStartWindow(kMainWindowNumber);
  application.RunEventLoop();
  return 0;
}

int RunProgram(Toolkit& toolkit) {
  Application application(toolkit, StringEncryptionProgram());
  application.TakeOutOfMemoryReports();
  return application.Shutdown(ProgramStart(application));
}

std::string_view MakerAddress() { return STRCRYPT_MAKER_URL; }

}  // namespace strcrypt::app
