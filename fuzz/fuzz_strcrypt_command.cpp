// The whole command in-process on arbitrary arguments and input: no crash, no escaping
// exception, and the exit status is always one of the documented ones.
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "cli/strcrypt_command.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Arguments are the zero-separated pieces before the first two zero bytes; the rest is
  // standard input.
  const std::string all(reinterpret_cast<const char*>(data), size);
  const std::size_t end_of_arguments = all.find(std::string(2, '\0'));
  const std::string arguments_part = all.substr(0, end_of_arguments);
  const std::string stdin_part =
      end_of_arguments == std::string::npos ? std::string() : all.substr(end_of_arguments + 2);

  std::vector<std::string> arguments = {"strcrypt"};
  std::istringstream pieces(arguments_part);
  for (std::string piece; std::getline(pieces, piece, '\0');) {
    // No file names: --password-file on a device such as /dev/zero would read forever.
    if (piece.find('/') != std::string::npos) return -1;
    arguments.push_back(piece);
  }

  std::istringstream in(stdin_part);
  std::ostringstream out;
  std::ostringstream err;
  strcrypt::cli::Environment environment;
  environment.variable = [](const char*) -> const char* { return nullptr; };
  environment.terminal_encoding = "UTF-8";
  const int status = strcrypt::cli::RunStrcrypt(arguments, in, out, err, environment);
  if (status < 0 || status > 3) std::abort();
  return 0;
}
