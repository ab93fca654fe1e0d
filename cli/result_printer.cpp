#include "cli/result_printer.hpp"

#include "cli/line_output.hpp"
#include "core/decryptor_calls.hpp"
#include "core/result_formats.hpp"

namespace strcrypt::cli {

void CheckOutputFitsFormat(const CommandContext& context) {
  if (context.options.format == "raw" && context.environment.output_is_terminal &&
      !context.options.force) {
    throw Failure{kUsageError,
                  "raw bytes are not written to a terminal: redirect the output to a file or a "
                  "pipe, or add --force"};
  }
}

bool WritesAsResultComes(const CommandContext& context) {
  const std::string& format = context.options.format;
  return format == "raw" || format == "list" || format == "code";
}

// The code line is written as its parts come, the list in pieces: it is four times the
// result's size and need never be held. Its parts meet at ASCII bytes ("(", "{", "}" and
// ","), so that each converts alone to the same bytes as the line as a whole.
ResultWriter::ResultWriter(const CommandContext& context, CipherKind kind, std::string_view head,
                           const Text& password)
    : context_(context),
      kind_(kind),
      head_(head),
      password_(password),
      list_([&output = context.output](std::string_view bytes) { output.Write(bytes); }) {}

void ResultWriter::WriteHeadOnce() {
  if (head_written_) return;
  head_written_ = true;
  if (context_.options.format == "code") context_.output.Write(context_.boundary.Shown(head_));
}

void ResultWriter::Add(std::string_view result) {
  if (result.empty()) return;
  WriteHeadOnce();
  if (context_.options.format == "raw") {
    context_.output.Write(result);
  } else {
    list_.Add(result);
  }
}

void ResultWriter::Finish() {
  WriteHeadOnce();
  if (context_.options.format == "raw") return;
  list_.Finish();
  if (context_.options.format == "code") {
    context_.output.Write(context_.boundary.Shown(CodeLineEnd(password_, kind_).View()));
  }
  context_.output.Write("\n");
}

void PrintResult(const CommandContext& context, const ByteString& result, CipherKind kind,
                 std::string_view head, const Text& password) {
  const std::string& format = context.options.format;
  const GbkBoundary& boundary = context.boundary;
  CommandOutput& output = context.output;
  const auto write = [&output](std::string_view bytes) { output.Write(bytes); };
  if (WritesAsResultComes(context)) {
    ResultWriter writer(context, kind, head, password);
    writer.Add(result.View());
    writer.Finish();
    return;
  }
  if (const auto language = DecryptorLanguageNamed(format)) {
    output.Write(
        boundary.Shown(FormatDecryptorCall(*language, result.View(), password, kind).View()));
    output.Write("\n");
    return;
  }
  if (format == "text") {
    boundary.WriteShown(BytesToText(result).View(), write);
    output.Write("\n");
    return;
  }
  const Text line_end = CodeLineEnd(password, kind);
  // Read line by line: no value may break its line or send control bytes to the terminal, and
  // each line reads back as exactly one byte string, so the password's backslashes are escaped
  // too (-f code gives the line as it is, to paste).
  output.Write("text: " + boundary.ShownOnOneLine(BytesToText(result).View()) + "\nlist: ");
  WriteByteList(result.View(), write);
  output.Write("\ncode: " + boundary.ShownOnOneLine(head));
  WriteByteList(result.View(), write);
  output.Write(boundary.ShownOnOneLine(line_end.View()) + '\n');
}

}  // namespace strcrypt::cli
