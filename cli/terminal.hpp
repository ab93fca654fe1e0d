#pragma once

#include <optional>
#include <string>

namespace strcrypt::cli {

// Asks for a password on the process's terminal (the controlling terminal on Linux, the
// console on Windows), whatever standard input and output are: they may carry the text and
// the result. Nothing typed is echoed. Returns what was typed, without the line break; none
// when the process has no terminal. Throws std::system_error when the terminal cannot be read,
// and on Linux when its input ends before the line does (Ctrl+D): that is no answer, and must
// not pass for the empty password.
std::optional<std::string> AskPasswordOnTerminal(const std::string& prompt);

// Whether the descriptor is a terminal (a console on Windows), where raw bytes would be shown
// as garbage or taken as control sequences.
bool IsTerminal(int fd);

}  // namespace strcrypt::cli
