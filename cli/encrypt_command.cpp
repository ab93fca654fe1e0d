#include <CLI/CLI.hpp>

#include "cli/command_input.hpp"
#include "cli/commands.hpp"
#include "cli/each_line.hpp"
#include "cli/password_source.hpp"
#include "cli/rc4_as_it_comes.hpp"
#include "cli/result_printer.hpp"
#include "core/data_cipher.hpp"
#include "core/line_feeds.hpp"
#include "core/result_formats.hpp"

namespace strcrypt::cli {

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
  if (options.each_line) return EncryptEachLine(context);
  const CipherKind kind = ChosenKind(options);
  const std::size_t largest = LargestData(kind);
  // Asked before the text is read: standard input may be the same terminal.
  const Text password = ChoosePassword(context, std::nullopt);
  if (SelectsRc4(kind) && WritesAsResultComes(context)) {
    Rc4EncryptionAsItComes rc4(context, password, "the text");
    Bytes piece;
    ReadGbkInputPieces(context, "the text", kLargestByteString, [&](std::string_view gbk) {
      piece.assign(gbk);
      rc4.Add(piece);
      return true;
    });
    rc4.Finish();
    return kSuccess;
  }
  // Spaces are removed and line feeds turned into CR LF once the text is whole: until then its
  // count is not final.
  const bool final_size = options.keep_spaces && !options.crlf;
  Bytes text = ReadGbkInput(context, "the text", final_size ? largest : kLargestByteString);
  if (options.crlf) WidenLineFeeds(text);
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
