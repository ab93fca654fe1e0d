#include "cli/result_printer.hpp"

#include "cli/line_output.hpp"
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

void PrintResult(const CommandContext& context, const ByteString& result, CipherKind kind,
                 std::string_view head, const Text& password) {
  const std::string& format = context.options.format;
  const GbkBoundary& boundary = context.boundary;
  CommandOutput& output = context.output;
  if (format == "raw") {
    output.Write(result.View());
    return;
  }
  if (format == "text") {
    output.Write(boundary.Shown(BytesToText(result).View()) + '\n');
    return;
  }
  if (format == "list") {
    WriteByteList(result.View(), [&output](std::string_view piece) { output.Write(piece); });
    output.Write("\n");
    return;
  }
  const Text list = FormatByteList(result.View());
  const Text code_line = FormatCodeLine(head, list, password, kind);
  if (format == "code") {
    output.Write(boundary.Shown(code_line.View()) + '\n');
    return;
  }
  // Read line by line: no value may break its line or send control bytes to the terminal, and
  // each line reads back as exactly one byte string, so the password's backslashes are escaped
  // too (-f code gives the line as it is, to paste).
  output.Write("text: " + boundary.ShownOnOneLine(BytesToText(result).View()) + "\nlist: ");
  output.Write(list.View());
  output.Write("\ncode: " + boundary.ShownOnOneLine(code_line.View()) + '\n');
}

}  // namespace strcrypt::cli
