#pragma once

#include "app/shell.hpp"

namespace strcrypt::app {

// This program as the shell runs it: the main window, its two button bindings and the
// controls the actions use.
const Program& StringEncryptionProgram();

// The program's start routine: prepares the shell, starts WorkBuffer empty, registers its
// release as the exit hook, loads the main window and runs the loop. Returns 0 when the loop
// has ended.
int ProgramStart(Application& application);

}  // namespace strcrypt::app
