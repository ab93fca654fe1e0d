#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "cli/fd_streams.hpp"
#include "cli/out_of_memory.hpp"
#include "cli/strcrypt_command.hpp"
#include "cli/terminal.hpp"
#include "codec/gbk_codec.hpp"
#include "core/value_memory.hpp"

namespace {

std::string LocaleEncoding() {
  std::setlocale(LC_CTYPE, "");
  const std::string codeset = nl_langinfo(CODESET);
  // The bare C locale says ASCII, which cannot carry a single Chinese character; treat it as
  // UTF-8, as most current tools do.
  return codeset == "ANSI_X3.4-1968" ? "UTF-8" : codeset;
}

// Standard descriptor `fd` as the caller left it: -1 when it was closed. Its number is then
// given to /dev/null, so that no file this program opens (the terminal, for the password) can
// take it and be read as standard input or receive the result. Called for 0, 1, 2 in order:
// open() takes the lowest free number.
int StandardDescriptor(int fd) {
  if (fcntl(fd, F_GETFD) != -1) return fd;
  open("/dev/null", O_RDWR);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  strcrypt::SetOutOfMemoryHandler(strcrypt::cli::ExitOnOutOfMemory, strcrypt::cli::kOutOfMemory);
  const int in_fd = StandardDescriptor(STDIN_FILENO);
  const int out_fd = StandardDescriptor(STDOUT_FILENO);
  StandardDescriptor(STDERR_FILENO);

  const std::vector<std::string> arguments(argv, argv + argc);
  const std::string encoding = LocaleEncoding();
  const strcrypt::cli::Environment environment{
      [](const char* name) { return std::getenv(name); }, encoding,
      [&encoding](const std::string& prompt) {
        return strcrypt::cli::AskPasswordOnTerminal(prompt, encoding);
      },
      strcrypt::cli::IsTerminal(out_fd)};
  strcrypt::cli::FdInputBuffer in_buffer(in_fd);
  strcrypt::cli::FdOutputBuffer out_buffer(out_fd);
  std::istream in(&in_buffer);
  std::ostream out(&out_buffer);
  return strcrypt::cli::RunStrcrypt(arguments, in, out, std::cerr, environment);
}
