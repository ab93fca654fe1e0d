#include <CLI/CLI.hpp>

#include "cli/commands.hpp"
#include "cli/decryptor_sources.hpp"
#include "core/decryptor_calls.hpp"

namespace strcrypt::cli {

CLI::App& AddDecryptorCommand(CLI::App& app, Options& options) {
  CLI::App& decryptor = *app.add_subcommand(
      "decryptor",
      "Print the decryptor for LANGUAGE, which the expressions of encrypt -f LANGUAGE call");
  decryptor.add_option("language", options.operand, "c, python or javascript")
      ->required()
      ->check(CLI::IsMember({"c", "python", "javascript"}));
  return decryptor;
}

int RunDecryptor(const Options& options, CommandOutput& output) {
  switch (*DecryptorLanguageNamed(options.operand)) {
    case DecryptorLanguage::kC:
      output.Write(kCDecryptorSource);
      break;
    case DecryptorLanguage::kPython:
      output.Write(kPythonDecryptorSource);
      break;
    case DecryptorLanguage::kJavaScript:
      output.Write(kJavaScriptDecryptorSource);
      break;
  }
  return kSuccess;
}

}  // namespace strcrypt::cli
