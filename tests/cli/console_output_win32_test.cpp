/*
 * Checks that when the console refuses a write, strcrypt reports a write error instead of success.
 * A plain temporary file stands in as the console handle, so every WriteConsoleW on it fails.
 */
#include "cli/console_output_win32.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <sstream>

#include "cli/strcrypt_command.hpp"

namespace strcrypt::cli {
namespace {

// A handle that is no console (a plain file), so that every WriteConsoleW fails as a console
// that has gone away does.
class NotAConsole {
 public:
  NotAConsole() {
    // With no sharing and FILE_FLAG_DELETE_ON_CLOSE, the file is removed once the destructor
    // closes the handle.
    handle_ = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  }
  NotAConsole(const NotAConsole&) = delete;
  NotAConsole& operator=(const NotAConsole&) = delete;
  ~NotAConsole() { CloseHandle(handle_); }
  HANDLE get() const { return handle_; }

 private:
  std::filesystem::path path_ =
      std::filesystem::temp_directory_path() / L"strcrypt-not-a-console.txt";
  HANDLE handle_;
};

TEST(ConsoleBuffer, AConsoleThatRefusesTheResultIsAWriteErrorNotASuccess) {
  const NotAConsole target;
  ASSERT_NE(target.get(), INVALID_HANDLE_VALUE);
  // Both output formats must report the failure.
  for (const char* format : {"list", "all"}) {
    ConsoleBuffer console(target.get());
    std::istringstream in;
    std::ostream out(&console);
    std::ostringstream err;
    Environment environment;
    // Every environment variable reads as unset.
    environment.variable = [](const char*) -> const char* { return nullptr; };
    environment.terminal_encoding = "UTF-8";
    const int status = RunStrcrypt({"strcrypt", "encrypt", "-p", "k", "-f", format, "hello"}, in,
                                   out, err, environment);
    EXPECT_EQ(status, kUsageError) << format;
    // rfind from position 0 is a prefix check on the error text.
    EXPECT_EQ(err.str().rfind("strcrypt: write error: ", 0), 0U) << err.str();
  }
}

}  // namespace
}  // namespace strcrypt::cli
