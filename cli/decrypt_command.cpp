#include <CLI/CLI.hpp>
#include <variant>

#include "cli/command_input.hpp"
#include "cli/commands.hpp"
#include "cli/each_line.hpp"
#include "cli/password_source.hpp"
#include "cli/result_printer.hpp"
#include "core/actions.hpp"
#include "core/data_cipher.hpp"
#include "core/decryptor_calls.hpp"
#include "core/result_formats.hpp"
#include "core/result_reader.hpp"

namespace strcrypt::cli {
namespace {

// The list or code line, read as --input says, as it comes: only the bytes it stands for are
// kept, never the list itself.
ParsedResult ParseInput(const CommandContext& context) {
  ResultReader reader(InputForm(context.options));
  // Reading stops at the first fault, in the encoding or in the list, so that an endless wrong
  // input (such as /dev/zero) ends at once; an endless right-looking one ends at the most a list
  // can be.
  std::size_t read = 0;
  ReadGbkInputPieces(context, "the input", kLargestListInput, [&](std::string_view gbk) {
    read += gbk.size();
    if (read > kLargestListInput) throw TooLarge("the input", kLargestListInput);
    return reader.Feed(gbk);
  });
  ParseOutcome parsed = reader.Finish();
  if (auto* error = std::get_if<ParseError>(&parsed)) {
    // The message quotes the input in GBK: shown as the terminal shows characters.
    const std::string message = context.boundary.ShownOnOneLine(error->message);
    if (error->unrecognised)
      throw Failure{kUsageError, message + " (use --input raw for raw bytes)"};
    if (error->several) {
      throw Failure{kUsageError,
                    message + " (decrypt one at a time, or use --each-line for one result a line)"};
    }
    throw Failure{kUsageError, message};
  }
  return std::get<ParsedResult>(std::move(parsed));
}

int Finish(const CommandContext& context, const ByteString& result, bool had_data, CipherKind kind,
           const Text& password) {
  if (!SelectsRc4(kind) && had_data && result.IsEmpty()) {
    throw Failure{kRejected, kDecryptionRefused};
  }
  PrintResult(context, result, kind, kDecryptCodeLineHead, password);
  return kSuccess;
}

}  // namespace

CLI::App& AddDecryptCommand(CLI::App& app, Options& options) {
  CLI::App& decrypt = *app.add_subcommand(
      "decrypt", "Decrypt a byte list {12,0,255} or a code line printed by encrypt");
  decrypt.add_option("input", options.operand,
                     "the list or code line; '-' or none reads standard input");
  decrypt
      .add_option("--input", options.input_form,
                  "auto (default): a byte list or a code line; list; line; raw: result bytes")
      ->check(CLI::IsMember({"auto", "list", "line", "raw"}));
  AddCommonOptions(decrypt, options);
  return decrypt;
}

int RunDecrypt(const CommandContext& context) {
  const Options& options = context.options;
  if (DecryptorLanguageNamed(options.format)) {
    throw Failure{kUsageError, "-f " + options.format +
                                   " calls a decryptor, which takes what encrypt gives: use it "
                                   "with encrypt"};
  }
  if (options.each_line) return DecryptEachLine(context);
  if (options.input_form == "raw") {
    const CipherKind chosen_kind = ChosenKind(options);
    Bytes data = ReadCommandInput(options, context.in, "the input", kLargestByteString);
    if (data.size() > kLargestByteString) throw TooLarge("the input", kLargestByteString);
    const Text password = ChoosePassword(context, std::nullopt);
    const bool had_data = !data.empty();
    return Finish(context, DecryptDataInPlace(std::move(data), password, chosen_kind), had_data,
                  chosen_kind, password);
  }
  ParsedResult parsed = ParseInput(context);
  const CipherKind kind = PastedKind(parsed, KindChosenOutright(options), kDesKind);
  const Text password = ChoosePassword(context, parsed.password);
  // In place as well: the bytes read from the list are the only copy held.
  const bool had_data = !parsed.data.IsEmpty();
  return Finish(context, DecryptDataInPlace(std::move(parsed.data).Release(), password, kind),
                had_data, kind, password);
}

}  // namespace strcrypt::cli
