#include "cli/password_source.hpp"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "cli/command_input.hpp"

namespace strcrypt::cli {
namespace {

constexpr const char* kPasswordPrompt = "Password: ";

// The name is taken as UTF-8: Windows then opens it by its Unicode name rather than through
// the ANSI code page; elsewhere the bytes pass unchanged.
std::filesystem::path PasswordFilePath(const std::string& name) {
  try {
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
  } catch (const std::exception&) {
    throw Failure{kUsageError, "cannot read the password file " + name};
  }
}

// The file's content without one trailing line break.
std::string PasswordFileContent(const std::string& name) {
  const std::string what = "the password file " + name;
  errno = 0;
  std::ifstream file(PasswordFilePath(name), std::ios::binary);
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
    return boundary.ToGbkText(PasswordFileContent(options.password_file), "the password file");
  }
  if (from_code_line) return *from_code_line;
  if (const char* value = context.environment.variable("STRCRYPT_PASSWORD")) {
    return boundary.ToGbkText(value, "STRCRYPT_PASSWORD");
  }
  if (!context.environment.ask_password) return Text();
  std::optional<std::string> typed;
  try {
    typed = context.environment.ask_password(kPasswordPrompt);
  } catch (const std::system_error& error) {
    throw Failure{kUsageError,
                  "cannot read the password from the terminal: " + error.code().message()};
  }
  return typed ? boundary.ToGbkText(*typed, "the password") : Text();
}

}  // namespace strcrypt::cli
