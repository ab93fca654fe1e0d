#pragma once

#include "cli/command_context.hpp"

namespace CLI {
class App;
}

namespace strcrypt::cli {

// `strcrypt decrypt [INPUT]`: its options, and the run. The run gives the exit status or
// throws a Failure.
CLI::App& AddDecryptCommand(CLI::App& app, Options& options);
int RunDecrypt(const CommandContext& context);

}  // namespace strcrypt::cli
