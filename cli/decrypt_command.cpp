#include <CLI/CLI.hpp>
#include <variant>

#include "cli/command_input.hpp"
#include "cli/commands.hpp"
#include "cli/password_source.hpp"
#include "cli/result_printer.hpp"
#include "core/data_cipher.hpp"
#include "core/result_formats.hpp"

namespace strcrypt::cli {
namespace {

// The list or code line, read as --input says.
ParsedResult ParseInput(const std::string& form, const Bytes& gbk) {
  ParseOutcome parsed = form == "list"   ? ParseByteList(gbk)
                        : form == "line" ? ParseCodeLine(gbk)
                                         : ParseListOrCodeLine(gbk);
  if (auto* error = std::get_if<ParseError>(&parsed)) {
    throw Failure{kUsageError, error->unrecognised
                                   ? error->message + " (use --input raw for raw bytes)"
                                   : error->message};
  }
  return std::get<ParsedResult>(std::move(parsed));
}

int Finish(const CommandContext& context, const ByteString& result, bool had_data, CipherKind kind,
           const Text& password) {
  if (!SelectsRc4(kind) && had_data && result.IsEmpty()) {
    throw Failure{kRejected,
                  "decryption failed: wrong password, wrong algorithm, or not a DES ciphertext"};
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
  const CipherKind chosen_kind = ChosenKind(options);
  if (options.input_form == "raw") {
    Bytes data = ReadCommandInput(options, context.in, "the input", kLargestByteString);
    if (data.size() > kLargestByteString) throw TooLarge("the input", kLargestByteString);
    const Text password = ChoosePassword(context, std::nullopt);
    const bool had_data = !data.empty();
    return Finish(context, DecryptDataInPlace(std::move(data), password, chosen_kind), had_data,
                  chosen_kind, password);
  }
  const ParsedResult parsed = ParseInput(
      options.input_form,
      context.boundary.InputToGbk(
          ReadCommandInput(options, context.in, "the input", kLargestListInput), "the input"));
  const CipherKind kind = options.algorithm.empty() ? parsed.kind.value_or(kDesKind) : chosen_kind;
  const Text password = ChoosePassword(context, parsed.password);
  // In place as well: a working copy that cannot be had must end as running out of memory,
  // not as "wrong password".
  const bool had_data = !parsed.data.IsEmpty();
  return Finish(context, DecryptDataInPlace(Bytes(parsed.data.View()), password, kind), had_data,
                kind, password);
}

}  // namespace strcrypt::cli
