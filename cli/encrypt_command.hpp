#pragma once

#include "cli/command_context.hpp"

namespace CLI {
class App;
}

namespace strcrypt::cli {

// `strcrypt encrypt [TEXT]`: its options, and the run. The run gives the exit status or
// throws a Failure.
CLI::App& AddEncryptCommand(CLI::App& app, Options& options);
int RunEncrypt(const CommandContext& context);

}  // namespace strcrypt::cli
