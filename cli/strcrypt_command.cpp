/*
 * Runs the strcrypt command line. The parser fills one shared Options through four subcommands,
 * and exactly one of them must be given. Help and version are written through the command's output
 * and return success. Parse errors become one line on err with the usage status. After parsing,
 * control goes to decryptor, scan, or encrypt/decrypt, and each gets a GbkBoundary between the
 * files' encoding and the terminal's. Any Failure thrown past parsing is reported by ReportFailure
 * with its own status.
 */
#include "cli/strcrypt_command.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <sstream>

#include "cli/command_context.hpp"
#include "cli/commands.hpp"
#include "cli/line_output.hpp"
#include "cli/result_printer.hpp"
#include "cli/usage_errors.hpp"

namespace strcrypt::cli {
namespace {

constexpr const char* kVersion = "strcrypt 1.0.0";

// A message of the option parser as one line of ours. The parser quotes the words it is about
// whole and as they came: each is quoted again by the rule every message follows.
std::string ParserMessage(std::string message, const std::vector<std::string>& arguments,
                          std::string_view encoding) {
  // The program name is skipped; only the user's words can appear in a message.
  std::vector<std::string> words(arguments.begin() + 1, arguments.end());
  // The longest first: a word may hold a shorter one.
  std::sort(words.begin(), words.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& word : words) {
    const std::string quoted = QuotedForMessage(word, encoding);
    // An empty word would match everywhere, and a word that quoting leaves unchanged needs no
    // replacing.
    if (word.empty() || quoted == word) continue;
    for (std::size_t at = message.find(word); at != std::string::npos;
         at = message.find(word, at + quoted.size())) {
      message.replace(at, word.size(), quoted);
    }
  }
  for (char& c : message) {
    if (c == '\n') c = ' ';
  }
  // The lowercase start makes the message read on after the "strcrypt: " prefix.
  if (!message.empty() && message[0] >= 'A' && message[0] <= 'Z') {
    message[0] = static_cast<char>(message[0] - 'A' + 'a');
  }
  return OneLineMessage(message);
}

}  // namespace

int RunStrcrypt(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
                std::ostream& err, const Environment& environment) {
  CLI::App app(
      "Hide a string constant from a casual look at source code: DES or RC4 under a "
      "password, printed as text, as a byte list and as a ready-to-paste code line.",
      "strcrypt");
  app.set_version_flag("--version", kVersion);
  // A line with no subcommand, or with more than one, is a parse error.
  app.require_subcommand(1);
  app.footer(
      std::string("The password comes from -p, --password-file or the environment variable "
                  "STRCRYPT_PASSWORD, in this order; a code line being decrypted carries its "
                  "own. With none of these it is asked for on the terminal, without echo, and "
                  "asked again after Enter alone; with no terminal either, the command stops "
                  "(status 2). The empty password is used only when given: -p '', "
                  "STRCRYPT_PASSWORD= or an empty --password-file.\n") +
      kExitStatuses);

  // Every subcommand writes into the same Options, so what parse leaves in it is read after
  // dispatch.
  Options options;
  CLI::App& encrypt = AddEncryptCommand(app, options);
  CLI::App& decrypt = AddDecryptCommand(app, options);
  const CLI::App& decryptor = AddDecryptorCommand(app, options);
  const CLI::App& scan = AddScanCommand(app, options);

  CommandOutput output(*out.rdbuf());
  // Help wins over whatever else is wrong with the line: it is what the user asked for.
  const std::vector<std::string> words =
      AsksForHelp(arguments) ? HelpArguments(app, arguments) : arguments;
  std::vector<const char*> argv;
  // The pointers point into `words`, which must outlive the parse.
  for (const std::string& word : words) argv.push_back(word.c_str());
  try {
    try {
      app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::Success& success) {  // --help or --version
      std::ostringstream text;
      // The help or version text is collected here first so that it reaches `out` through
      // `output`, like every other result.
      app.exit(success, text, err);
      output.Write(text.str());
      output.Flush();
      return kSuccess;
    } catch (const CLI::ParseError& error) {
      const std::string& encoding = environment.terminal_encoding;
      // The original arguments are used here, not the help-rewritten words, because the message is
      // about what the user typed.
      const std::optional<std::string> unknown = UnknownWordMessage(app, arguments, encoding);
      err << "strcrypt: "
          << (unknown ? OneLineMessage(*unknown) : ParserMessage(error.what(), arguments, encoding))
          << " (see strcrypt --help)\n";
      return kUsageError;
    }

    if (decryptor.parsed()) {
      const int status = RunDecryptor(options, output);
      output.Flush();
      return status;
    }
    if (scan.parsed()) {
      NoteGivenOptions(scan, "path", options);
      // The files' encoding is scan's --encoding: what it prints is in the terminal's.
      const GbkBoundary boundary(environment.terminal_encoding, environment.terminal_encoding);
      const CommandContext context{options, in, output, environment, boundary};
      return RunScan(context, err);
    }
    const bool encrypting = encrypt.parsed();
    // The name passed is the subcommand's positional operand: "text" for encrypt and "input" for
    // decrypt.
    NoteGivenOptions(encrypting ? encrypt : decrypt, encrypting ? "text" : "input", options);
    const GbkBoundary boundary(
        options.encoding_given ? options.encoding : environment.terminal_encoding,
        environment.terminal_encoding);
    const CommandContext context{options, in, output, environment, boundary};
    // This check runs before either command, so a mismatch stops the command before it does any
    // work.
    CheckOutputFitsFormat(context);
    const int status = encrypting ? RunEncrypt(context) : RunDecrypt(context);
    output.Flush();
    return status;
  } catch (const Failure& failure) {
    // Failures thrown while a subcommand runs end here. Parser errors were already handled above
    // with the usage status.
    return ReportFailure(failure, err);
  }
}

int ReportFailure(const Failure& failure, std::ostream& err) {
  err << "strcrypt: " << OneLineMessage(failure.message) << '\n';
  return failure.status;
}

}  // namespace strcrypt::cli
