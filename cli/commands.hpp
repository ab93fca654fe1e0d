#pragma once

#include "cli/command_context.hpp"

namespace CLI {
class App;
}

namespace strcrypt::cli {

// The commands, each in a file of its own: `strcrypt encrypt [TEXT]`,
// `strcrypt decrypt [INPUT]`, `strcrypt decryptor LANGUAGE` and `strcrypt scan [PATH...]`. Add*
// defines a command's options; Run* gives the exit status or throws a Failure.
CLI::App& AddEncryptCommand(CLI::App& app, Options& options);
int RunEncrypt(const CommandContext& context);

CLI::App& AddDecryptCommand(CLI::App& app, Options& options);
int RunDecrypt(const CommandContext& context);

CLI::App& AddDecryptorCommand(CLI::App& app, Options& options);
int RunDecryptor(const Options& options, CommandOutput& output);

// `strcrypt scan [PATH...]`: what it cannot read or decrypt is reported on `err` as it comes.
CLI::App& AddScanCommand(CLI::App& app, Options& options);
int RunScan(const CommandContext& context, std::ostream& err);

}  // namespace strcrypt::cli
