#pragma once

#include <string_view>

#include "app/shell.hpp"
#include "app/toolkit.hpp"

namespace strcrypt::app {

// This program as the shell runs it: the main window, its two button bindings and the
// controls the actions use.
const Program& StringEncryptionProgram();

// The program's start routine: prepares the shell, starts WorkBuffer empty, registers its
// release as the exit hook, loads the main window and runs the loop. Returns 0 when the loop
// has ended.
int ProgramStart(Application& application);

// The whole life of the window program on `toolkit`, once the toolkit's own system is up: the
// shell, the out-of-memory reports, ProgramStart and Shutdown. Returns the exit status.
int RunProgram(Toolkit& toolkit);

// The maker's web address behind the window's hyperlink, as the build was configured.
std::string_view MakerAddress();

}  // namespace strcrypt::app
