/*
 * Adds the options the commands share to a CLI11 subcommand, each bound to a field of Options, and
 * turns those strings into the cipher kind and input form once parsing is done. NoteGivenOptions
 * reads option counts, so it works only after the command line is parsed and after
 * AddCommonOptions has added the options it names.
 */
#include "cli/command_options.hpp"

#include <CLI/CLI.hpp>

namespace strcrypt::cli {

void AddCommonOptions(CLI::App& command, Options& options) {
  // The check admits only the two names, so after parsing the field is "des", "rc4" or, when -a is
  // absent, still empty.
  command.add_option("-a,--algorithm", options.algorithm, "des (default) or rc4")
      ->check(CLI::IsMember({"des", "rc4"}));
  command.add_option("-p,--password", options.password,
                     "the password (visible to other users in the process list; prefer "
                     "--password-file, STRCRYPT_PASSWORD or the prompt)");
  command.add_option("--password-file", options.password_file,
                     "read the password from FILE, without one line break at its end (LF, CR LF or "
                     "a lone CR)");
  command
      .add_option("-f,--format", options.format,
                  "all (default): text, list and code line, one per line, control bytes "
                  "escaped; text; list; code; raw bytes; c, python or javascript: a line that "
                  "calls that language's decryptor (strcrypt decryptor LANGUAGE), for encrypt; "
                  "in C a result over 4095 bytes declares an array of its bytes first")
      ->check(CLI::IsMember({"all", "text", "list", "code", "raw", "c", "python", "javascript"}));
  command.add_option("--encoding", options.encoding,
                     "encoding of input and output (default: the locale's); gbk passes bytes "
                     "unchanged");
  command.add_flag("--force", options.force, "write -f raw even to a terminal");
  command.add_flag("--each-line", options.each_line,
                   "one result line for each input line, in any -f but all and raw; a line ends "
                   "at LF, a CR right before it is part of the end, any other CR is text; stops "
                   "at the first line that fails, the results of the lines before it written");
}

// Any value but "rc4", the empty one of an absent -a included, gives DES.
CipherKind ChosenKind(const Options& options) {
  return options.algorithm == "rc4" ? kRc4Kind : kDesKind;
}

std::optional<CipherKind> KindChosenOutright(const Options& options) {
  // Empty means -a was not given, which tells "not chosen" apart from an explicit "des".
  if (options.algorithm.empty()) return std::nullopt;
  return ChosenKind(options);
}

// Anything but "list" or "line" gives kEither: "auto", and also "raw", which the caller handles
// before a reader is made.
ResultForm InputForm(const Options& options) {
  if (options.input_form == "list") return ResultForm::kByteList;
  if (options.input_form == "line") return ResultForm::kCodeLine;
  return ResultForm::kEither;
}

void NoteGivenOptions(const CLI::App& command, const std::string& operand, Options& options) {
  options.command = command.get_name();
  // Each name must be an option already added to `command`; a count above zero means it appeared
  // at least once.
  options.operand_given = command.get_option(operand)->count() > 0;
  options.password_given = command.get_option("--password")->count() > 0;
  options.password_file_given = command.get_option("--password-file")->count() > 0;
  options.encoding_given = command.get_option("--encoding")->count() > 0;
}

}  // namespace strcrypt::cli
