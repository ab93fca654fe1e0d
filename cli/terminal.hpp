#pragma once

#include <optional>
#include <string>
#include <system_error>

namespace strcrypt::cli {

// Asks for a password on the process's terminal (the controlling terminal on Linux, the
// console on Windows), whatever standard input and output are: they may carry the text and
// the result. Nothing typed is echoed. Returns what was typed, without the line break; none
// when the process has no terminal. Throws std::system_error when the terminal cannot be read,
// and with EndOfInputAtThePrompt() when its input ends before the line does (Ctrl+D on Linux,
// Ctrl+Z on Windows): that is no answer, and must not pass for the empty password.
// On Linux the keys edit the line as the terminal's own line editing would, a character of
// its `encoding` (the locale's) at a time; the Windows console edits the line itself.
std::optional<std::string> AskPasswordOnTerminal(const std::string& prompt,
                                                 const std::string& encoding);

// The error of a prompt whose input ended before its line did.
inline std::error_code EndOfInputAtThePrompt() {
  class PromptCategory : public std::error_category {
   public:
    const char* name() const noexcept override { return "prompt"; }
    std::string message(int /*condition*/) const override { return "end of input at the prompt"; }
  };
  static const PromptCategory category;
  return {1, category};
}

// Whether the descriptor is a terminal (a console on Windows), where raw bytes would be shown
// as garbage or taken as control sequences.
bool IsTerminal(int fd);

}  // namespace strcrypt::cli
