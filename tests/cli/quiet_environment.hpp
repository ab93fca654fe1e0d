#pragma once

#include <string>

#include "cli/strcrypt_command.hpp"

namespace strcrypt::cli {

// What an in-process run of strcrypt gives.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// What strcrypt sees in-process when nothing is set: a UTF-8 locale, no environment variables,
// no terminal to ask for a password on.
inline Environment QuietEnvironment() {
  Environment environment;
  environment.variable = [](const char*) -> const char* { return nullptr; };
  environment.terminal_encoding = "UTF-8";
  return environment;
}

}  // namespace strcrypt::cli
