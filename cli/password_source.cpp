#include "cli/password_source.hpp"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "cli/command_input.hpp"

namespace strcrypt::cli {
namespace {

// As sudo and ssh do: a slip of the Enter key is asked about again, not taken as the answer.
constexpr int kPromptsForAPassword = 3;

// The failure for a run left without a password, naming the ways to give one.
Failure NoPassword(const std::string& why) {
  return Failure{kUsageError, why +
                                  ": give one with -p, --password-file or STRCRYPT_PASSWORD "
                                  "(-p '' for the empty password)"};
}

// The name is taken as UTF-8: Windows then opens it by its Unicode name rather than through
// the ANSI code page; elsewhere the bytes pass unchanged.
std::filesystem::path PasswordFilePath(const std::string& name, const std::string& what) {
  try {
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
  } catch (const std::exception&) {
    throw Failure{kUsageError, "cannot read " + what};
  }
}

// The file's content without one trailing line break: LF, CR LF or a lone CR, as an editor on
// any system ends its last line; a second one before it is part of the password.
std::string PasswordFileContent(const std::string& name, const GbkBoundary& boundary) {
  const std::string what = "the password file " + boundary.Quoted(name);
  errno = 0;
  std::ifstream file(PasswordFilePath(name, what), std::ios::binary);
  if (!file) {
    const int reason = errno;
    throw Failure{kUsageError, "cannot read " + what +
                                   (reason != 0 ? ": " + std::generic_category().message(reason)
                                                : std::string())};
  }
  std::string content(ReadAllOf(*file.rdbuf(), what, 0, kLargestPasswordFile));
  if (content.ends_with('\n')) content.pop_back();
  if (content.ends_with('\r')) content.pop_back();
  return content;
}

}  // namespace

Text ChoosePassword(const CommandContext& context, const std::optional<Text>& from_code_line) {
  const Options& options = context.options;
  const GbkBoundary& boundary = context.boundary;
  if (options.password_given) return boundary.ToGbkText(options.password, "the password");
  if (options.password_file_given) {
    return boundary.ToGbkText(PasswordFileContent(options.password_file, boundary),
                              "the password file");
  }
  if (from_code_line) return *from_code_line;
  if (const char* value = context.environment.variable("STRCRYPT_PASSWORD")) {
    return boundary.ToGbkText(value, "STRCRYPT_PASSWORD");
  }
  // The empty password barely changes an RC4 text: it is used only when chosen, never because
  // no one was there to type one (a cron job, a CI runner) or Enter was pressed alone.
  if (!context.environment.ask_password)
    throw NoPassword("no password given and no terminal to ask for one");
  // Each prompt names its command: two in one pipeline ask in turn, and the user must tell
  // which one an answer goes to.
  const std::string asker = "strcrypt " + options.command + ": ";
  std::string prompt = asker + "password: ";
  for (int asked = 0; asked < kPromptsForAPassword; ++asked) {
    std::optional<std::string> typed;
    try {
      typed = context.environment.ask_password(prompt);
    } catch (const std::system_error& error) {
      throw Failure{kUsageError,
                    "cannot read the password from the terminal: " + error.code().message()};
    }
    if (!typed) throw NoPassword("no password given and no terminal to ask for one");
    if (!typed->empty()) return boundary.ToGbkText(*typed, "the password");
    prompt = asker + "the password is empty; type one\n" + asker + "password: ";
  }
  throw NoPassword("no password typed at " + std::to_string(kPromptsForAPassword) + " prompts");
}

}  // namespace strcrypt::cli
