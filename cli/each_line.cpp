#include "cli/each_line.hpp"

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <variant>

#include "cli/command_input.hpp"
#include "cli/password_source.hpp"
#include "cli/result_printer.hpp"
#include "core/actions.hpp"
#include "core/data_cipher.hpp"
#include "core/result_formats.hpp"
#include "core/result_reader.hpp"

namespace strcrypt::cli {
namespace {

using LineTaker = std::function<void(std::string_view line, std::size_t number)>;

// Hands each line of the input's GBK form to `take`, numbered from 1, without its LF or CR LF;
// a last line without a line end too, but no empty line after a final one. LF and CR are never
// the second byte of a GBK character, so the GBK bytes can be cut at them. A line of more than
// `largest` bytes ends the run before it is held whole.
void ForEachLine(const CommandContext& context, std::size_t largest, const LineTaker& take) {
  std::string held;  // the start of a line that continues in the next piece
  std::size_t number = 1;
  const auto complete = [&](std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    take(line, number++);
  };
  const auto refuse_longer = [&](std::size_t size) {
    if (size > largest) throw TooLarge("line " + std::to_string(number), largest);
  };
  ReadGbkInputPieces(context, "the input", std::numeric_limits<std::size_t>::max(),
                     [&](std::string_view gbk) {
                       for (std::size_t end; (end = gbk.find('\n')) != std::string_view::npos;) {
                         refuse_longer(held.size() + end);
                         if (held.empty()) {
                           complete(gbk.substr(0, end));
                         } else {
                           held.append(gbk.substr(0, end));
                           complete(held);
                           held.clear();
                         }
                         gbk.remove_prefix(end + 1);
                       }
                       refuse_longer(held.size() + gbk.size());
                       held.append(gbk);
                       return true;
                     });
  if (!held.empty()) complete(held);
}

std::string LineNumbered(std::size_t number, const std::string& message) {
  return "line " + std::to_string(number) + ": " + message;
}

// One result as one line: -f text escapes its line breaks and control bytes as -f all does;
// the other formats are one line already.
void PrintResultLine(const CommandContext& context, const ByteString& result, CipherKind kind,
                     std::string_view head, const Text& password) {
  if (context.options.format == "text") {
    context.output.Write(context.boundary.ShownOnOneLine(BytesToText(result).View()) + '\n');
  } else {
    PrintResult(context, result, kind, head, password);
  }
}

ParseOutcome ParseLine(const std::string& form, std::string_view line) {
  if (form == "list") return ParseByteList(line);
  if (form == "line") return ParseCodeLine(line);
  return ParseListOrCodeLine(line);
}

void CheckEachLineFormat(const CommandContext& context) {
  const std::string& format = context.options.format;
  if (format == "all" || format == "raw") {
    throw Failure{kUsageError, "--each-line writes one line per input line, which -f " + format +
                                   " cannot: choose -f text, list, code, c, python or javascript"};
  }
  if (context.options.input_form == "raw") {
    throw Failure{kUsageError, "--each-line reads byte lists or code lines, not --input raw"};
  }
}

}  // namespace

int EncryptEachLine(const CommandContext& context) {
  CheckEachLineFormat(context);
  const CipherKind kind = ChosenKind(context.options);
  // Asked before the lines are read: standard input may be the same terminal.
  const Text password = ChoosePassword(context, std::nullopt);
  const std::size_t largest = LargestData(kind);
  ForEachLine(context, kLargestByteString, [&](std::string_view line, std::size_t number) {
    Bytes text(line);
    if (!context.options.keep_spaces) RemoveAllSpacesInPlace(text);
    if (text.size() > largest) throw TooLarge("line " + std::to_string(number), largest);
    const bool had_text = !text.empty();
    const ByteString result = EncryptDataInPlace(std::move(text), password, kind);
    if (had_text && result.IsEmpty()) {
      throw Failure{kUsageError, LineNumbered(number, "the text cannot be encrypted")};
    }
    PrintResultLine(context, result, kind, kEncryptCodeLineHead, password);
  });
  return kSuccess;
}

int DecryptEachLine(const CommandContext& context) {
  CheckEachLineFormat(context);
  const Options& options = context.options;
  // The command's own password goes before the lines', as for one line; it is chosen (and
  // perhaps asked for) once, when the first line needs it.
  std::optional<Text> chosen;
  const auto command_password = [&]() -> const Text& {
    if (!chosen) chosen = ChoosePassword(context, std::nullopt);
    return *chosen;
  };
  const bool command_first = options.password_given || options.password_file_given;
  ForEachLine(context, kLargestListInput, [&](std::string_view line, std::size_t number) {
    ParseOutcome parsed = ParseLine(options.input_form, line);
    if (const auto* error = std::get_if<ParseError>(&parsed)) {
      throw Failure{kUsageError, LineNumbered(number, error->message)};
    }
    ParsedResult& result = std::get<ParsedResult>(parsed);
    const CipherKind kind = PastedKind(result, KindChosenOutright(options), kDesKind);
    const Text& password =
        result.password && !command_first ? *result.password : command_password();
    const bool had_data = !result.data.IsEmpty();
    const ByteString plain = DecryptDataInPlace(std::move(result.data).Release(), password, kind);
    if (!SelectsRc4(kind) && had_data && plain.IsEmpty()) {
      throw Failure{kRejected, LineNumbered(number, kDecryptionRefused)};
    }
    PrintResultLine(context, plain, kind, kDecryptCodeLineHead, password);
  });
  return kSuccess;
}

}  // namespace strcrypt::cli
