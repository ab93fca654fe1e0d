#include <CLI/CLI.hpp>

#include "cli/command_input.hpp"
#include "cli/commands.hpp"
#include "cli/each_line.hpp"
#include "cli/password_source.hpp"
#include "cli/result_printer.hpp"
#include "core/data_cipher.hpp"
#include "core/line_feeds.hpp"
#include "core/result_formats.hpp"

namespace strcrypt::cli {
namespace {

// RC4 needs no frame and gives a byte for each byte, so the text is read, cleaned, encrypted
// and written a piece at a time, in memory bounded by the piece whatever the input's size.
// Each piece's result is written before the rest is read: so a fault found later (a character
// with no GBK form, a text past the largest value) ends the run after part of the result is
// out. Knowing first would mean holding the whole input, which is what this path avoids; the
// run still ends with the failure's status and message, so a cut result never passes for
// success.
void EncryptRc4AsItComes(const CommandContext& context, const Text& password) {
  const Options& options = context.options;
  ResultWriter writer(context, kRc4Kind, kEncryptCodeLineHead, password);
  Rc4DataStream rc4(password);
  LineFeedWidening widening;
  SpaceRemovalStream spaces;
  std::size_t read = 0;
  std::size_t kept = 0;
  Bytes piece;
  const auto encrypt = [&](Bytes& bytes) {
    if (bytes.size() > kLargestByteString - kept) throw TooLarge("the text", kLargestByteString);
    kept += bytes.size();
    rc4.Apply(bytes);
    writer.Add(bytes);
  };
  ReadGbkInputPieces(context, "the text", kLargestByteString, [&](std::string_view gbk) {
    // As the whole text is refused when its GBK form alone is too large.
    if (gbk.size() > kLargestByteString - read) throw TooLarge("the text", kLargestByteString);
    read += gbk.size();
    piece.assign(gbk);
    if (options.crlf) widening.Widen(piece);
    if (!options.keep_spaces) spaces.Remove(piece);
    encrypt(piece);
    return true;
  });
  Bytes rest = spaces.Finish();
  encrypt(rest);
  writer.Finish();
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
  if (options.each_line) return EncryptEachLine(context);
  const CipherKind kind = ChosenKind(options);
  const std::size_t largest = LargestData(kind);
  // Asked before the text is read: standard input may be the same terminal.
  const Text password = ChoosePassword(context, std::nullopt);
  if (SelectsRc4(kind) && WritesAsResultComes(context)) {
    EncryptRc4AsItComes(context, password);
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
