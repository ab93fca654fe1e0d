#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/exit_status.hpp"

namespace strcrypt::cli {

// What the command takes from its process, injected so that it runs inside a test.
struct Environment {
  std::function<const char*(const char*)> variable;  // getenv
  std::string terminal_encoding;                     // the locale's character set
  // Asks for the password on the terminal without echo (see AskPasswordOnTerminal); none when
  // there is no terminal. Unset: there is none.
  std::function<std::optional<std::string>(const std::string& prompt)> ask_password;
  // Whether standard output is a terminal, which raw bytes would garble.
  bool output_is_terminal = false;
};

// Runs `strcrypt` with `arguments` (the program name first) and returns its exit status.
// Read and write failures of `in` and `out` are reported when their stream buffers throw
// std::system_error (as FdInputBuffer and FdOutputBuffer do) or take fewer bytes than given.
int RunStrcrypt(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
                std::ostream& err, const Environment& environment);

// Writes `failure` as the command's one line on `err` and gives its exit status: the one form
// of every failure, also for what the program's entry finds before the command runs.
int ReportFailure(const Failure& failure, std::ostream& err);

}  // namespace strcrypt::cli
