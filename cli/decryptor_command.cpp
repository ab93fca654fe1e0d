/*
 * Defines the decryptor subcommand and prints the built-in decryptor source for the language named
 * by its required operand. --module picks the ES module form and is refused for any other
 * language.
 */
#include <CLI/CLI.hpp>

#include "cli/commands.hpp"
#include "cli/decryptor_sources.hpp"
#include "cli/exit_status.hpp"
#include "core/decryptor_calls.hpp"

namespace strcrypt::cli {

CLI::App& AddDecryptorCommand(CLI::App& app, Options& options) {
  CLI::App& decryptor = *app.add_subcommand(
      "decryptor",
      "Print the decryptor for LANGUAGE, which the expressions of encrypt -f LANGUAGE call");
  decryptor.add_option("language", options.operand, "c, python or javascript")
      ->required()
      ->check(CLI::IsMember({"c", "python", "javascript"}));
  decryptor.add_flag("--module", options.module,
                     "javascript only: the ES module (strcrypt_decrypt.mjs, which exports "
                     "strcryptDecrypt for import) instead of the script and CommonJS module");
  return decryptor;
}

int RunDecryptor(const Options& options, CommandOutput& output) {
  // The dereference relies on the parser having admitted only c, python or javascript, each of
  // which must have a DecryptorLanguage.
  const DecryptorLanguage language = *DecryptorLanguageNamed(options.operand);
  // Refused before anything is written, so a wrong flag leaves the output empty.
  if (options.module && language != DecryptorLanguage::kJavaScript) {
    throw Failure{kUsageError, "--module is for javascript: only its decryptor has two forms"};
  }
  switch (language) {
    case DecryptorLanguage::kC:
      output.Write(kCDecryptorSource);
      break;
    case DecryptorLanguage::kPython:
      output.Write(kPythonDecryptorSource);
      break;
    case DecryptorLanguage::kJavaScript:
      // The flag chooses between the two JavaScript sources.
      output.Write(options.module ? kJavaScriptModuleDecryptorSource : kJavaScriptDecryptorSource);
      break;
  }
  // A failed write has already thrown from Write, so success is returned only once the whole
  // source was taken.
  return kSuccess;
}

}  // namespace strcrypt::cli
