#include <CLI/CLI.hpp>

#include "cli/command_input.hpp"
#include "cli/commands.hpp"
#include "cli/password_source.hpp"
#include "cli/result_printer.hpp"
#include "core/data_cipher.hpp"
#include "core/result_formats.hpp"

namespace strcrypt::cli {
namespace {

// Each line feed that no carriage return precedes becomes CR LF, the line break the window's
// edit boxes store, so that a file's text encrypts as the same text typed in the window does.
void LoneLineFeedsToCrLf(Bytes& text) {
  std::size_t lone = 0;
  for (std::size_t place = 0; place < text.size(); ++place) {
    if (text[place] == '\n' && (place == 0 || text[place - 1] != '\r')) ++lone;
  }
  if (lone == 0) return;
  Bytes converted;
  converted.reserve(text.size() + lone + kLargestGrowth);
  for (std::size_t place = 0; place < text.size(); ++place) {
    if (text[place] == '\n' && (place == 0 || text[place - 1] != '\r')) converted.push_back('\r');
    converted.push_back(text[place]);
  }
  text = std::move(converted);
}

}  // namespace

CLI::App& AddEncryptCommand(CLI::App& app, Options& options) {
  CLI::App& encrypt = *app.add_subcommand("encrypt", "Encrypt TEXT (or standard input)");
  encrypt.add_option("text", options.operand, "the text; '-' or none reads standard input");
  encrypt.add_flag("--keep-spaces", options.keep_spaces,
                   "keep ASCII and full-width spaces (the window removes them)");
  encrypt.add_flag("--crlf", options.crlf,
                   "make each line feed without a carriage return CR LF first, as the window "
                   "stores line breaks");
  AddCommonOptions(encrypt, options);
  return encrypt;
}

int RunEncrypt(const CommandContext& context) {
  const Options& options = context.options;
  const CipherKind kind = ChosenKind(options);
  const std::size_t largest = LargestData(kind);
  // Asked before the text is read: standard input may be the same terminal.
  const Text password = ChoosePassword(context, std::nullopt);
  // Spaces are removed and line feeds turned into CR LF once the text is whole: until then its
  // count is not final.
  const bool final_size = options.keep_spaces && !options.crlf;
  Bytes text = ReadGbkInput(context, "the text", final_size ? largest : kLargestByteString);
  if (options.crlf) LoneLineFeedsToCrLf(text);
  if (!options.keep_spaces) RemoveAllSpacesInPlace(text);
  if (text.size() > largest) throw TooLarge("the text", largest);
  const bool had_text = !text.empty();
  const ByteString result = EncryptDataInPlace(std::move(text), password, kind);
  // Encryption gives nothing for a text only when it cannot encrypt it; that is no success.
  if (had_text && result.IsEmpty()) throw Failure{kUsageError, "the text cannot be encrypted"};
  PrintResult(context, result, kind, kEncryptCodeLineHead, password);
  return kSuccess;
}

}  // namespace strcrypt::cli
