#pragma once

#include <istream>

#include "cli/command_options.hpp"
#include "cli/command_output.hpp"
#include "cli/gbk_boundary.hpp"
#include "cli/strcrypt_command.hpp"

namespace strcrypt::cli {

// What a command runs with, once the command line is parsed.
struct CommandContext {
  const Options& options;
  std::istream& in;
  CommandOutput& output;
  const Environment& environment;
  const GbkBoundary& boundary;
};

}  // namespace strcrypt::cli
