/*
 * Runs the scan command: files and folders are walked, each file's bytes are fed a piece at a time
 * to a SourceScanner, and each hidden string it finds is decrypted and written as one line, as
 * text or JSON. A Scan holds what the whole run shares: one reused read buffer, the bare-list
 * password and algorithm (chosen once, only with --lists), and whether anything was found or
 * failed, which gives the exit status. Read failures and finds that cannot be decrypted go to
 * standard error, after the output is flushed.
 */
#include <CLI/CLI.hpp>
#include <system_error>

#include "cli/commands.hpp"
#include "cli/password_source.hpp"
#include "cli/scan_report.hpp"
#include "cli/source_tree.hpp"
#include "codec/encoding_names.hpp"
#include "core/data_cipher.hpp"

namespace strcrypt::cli {
namespace {

// How much of a file is read at a time: large enough that a tree of small files costs one read
// each, small enough to stay in the cache while it is looked through.
constexpr std::size_t kScanPiece = std::size_t{1} << 18;

// Without --encoding the scanner chooses per file; any name other than a UTF-8 or GBK one is a
// usage error.
std::optional<SourceEncoding> FilesEncoding(const CommandContext& context) {
  const Options& options = context.options;
  if (!options.encoding_given) return std::nullopt;
  if (IsUtf8Name(options.encoding)) return SourceEncoding::kUtf8;
  if (IsGbkName(options.encoding)) return SourceEncoding::kGbk;
  throw Failure{kUsageError, "scan reads source files in UTF-8 or GBK: --encoding " +
                                 context.boundary.Quoted(options.encoding) +
                                 " is neither (use utf-8 or gbk)"};
}

// A bare list carries neither password nor algorithm: they are given for it, and only for it.
void CheckListOptions(const Options& options) {
  if (options.lists) return;
  if (options.password_given || options.password_file_given || !options.algorithm.empty()) {
    throw Failure{kUsageError,
                  "-a, -p and --password-file are for bare lists, with --lists: code lines and "
                  "expressions carry their own password and algorithm"};
  }
}

class Scan {
 public:
  Scan(const CommandContext& context, std::ostream& err)
      : context_(context),
        err_(err),
        settings_{FilesEncoding(context), context.options.lists},
        piece_(kScanPiece, '\0') {
    // The options are checked before a password is asked for, so a misuse ends the run without a
    // prompt.
    CheckListOptions(context.options);
    if (settings_.lists) {
      // No code line here, so the password comes from -p, the file, STRCRYPT_PASSWORD or the
      // terminal, asked once for every list in the run.
      list_password_ = ChoosePassword(context, std::nullopt);
      list_kind_ = ChosenKind(context.options);
    }
  }

  void File(const TreeFile& file) {
    // The scanner calls back with each find while it is fed, so finds are reported as the file is
    // read.
    SourceScanner scanner(settings_, [&](SourceFind find) { Report(file.shown, std::move(find)); });
    const auto feed = [&scanner](std::string_view bytes) { return scanner.Feed(bytes); };
    const std::optional<std::string> failure =
        file.origin == FileOrigin::kStandardInput
            ? ReadStandardInput(feed)
            : ReadSourceFile(file.path, file.origin, piece_, feed);
    // What was read of a file that failed is reported all the same.
    scanner.Finish();
    // After Finish, so the finds of a file come out before its read error.
    if (failure) Failure(file.shown, *failure);
  }

  void Failure(const std::string& shown, const std::string& why) {
    failed_ = true;
    // Flushed first, so that lines already found appear before the message.
    context_.output.Flush();
    err_ << "strcrypt: " << OneLineMessage(shown) << ": " << OneLineMessage(why) << '\n';
  }

  // The command's standard input, a piece at a time, as a file is read.
  std::optional<std::string> ReadStandardInput(const std::function<bool(std::string_view)>& take) {
    try {
      for (;;) {
        const std::streamsize got =
            context_.in.rdbuf()->sgetn(piece_.data(), static_cast<std::streamsize>(piece_.size()));
        // got <= 0 is the end of input; the view is cut to got bytes because the reused buffer may
        // still hold an earlier piece beyond them. A false from take stops reading early.
        if (got <= 0 || !take(std::string_view(piece_).substr(0, static_cast<std::size_t>(got)))) {
          return std::nullopt;
        }
      }
    } catch (const std::system_error& error) {
      return error.code().message();
    }
  }

  int Status() const {
    // A failure outweighs finds: a run that found strings but also failed ends with kScanTrouble.
    if (failed_) return kScanTrouble;
    return found_ ? kScanFound : kScanNothing;
  }

 private:
  void Report(const std::string& path, SourceFind find) {
    found_ = true;
    ScanReport report{path, find, find.kind, find.password, std::nullopt, find.fault};
    // A bare byte list carries no password or algorithm, so those chosen from -p and -a at
    // construction are used.
    if (find.form == HiddenForm::kByteList) {
      report.kind = list_kind_;
      report.password = list_password_;
    }
    if (report.fault.empty()) {
      const bool had_data = !find.data.empty();
      const ByteString result =
          DecryptDataInPlace(std::move(find.data), *report.password, *report.kind);
      // RC4 gives a byte for each byte, so only a non-RC4 kind can turn non-empty data into an
      // empty result; that is reported as kDecryptionRefused.
      if (!SelectsRc4(*report.kind) && had_data && result.IsEmpty()) {
        report.fault = kDecryptionRefused;
      } else {
        report.text = BytesToText(result);
      }
    }
    // Any find left without a text, by the scanner's fault or a refusal, makes the run fail.
    if (!report.text) failed_ = true;
    // JSON lines carry either a text or an error, so with --json faults stay on standard output.
    if (context_.options.json) {
      context_.output.Write(JsonLine(report, context_.environment.terminal_encoding));
    } else if (report.text) {
      context_.output.Write(TextLine(report, context_.boundary));
    } else {
      // On standard error, so that standard output holds only finds and their texts: a
      // reason in the text's place could not be told from a text that reads like one.
      context_.output.Flush();
      err_ << "strcrypt: " << FaultMessage(report) << '\n';
    }
  }

  const CommandContext& context_;
  std::ostream& err_;
  SourceScanner::Settings settings_;
  std::string piece_;
  std::optional<Text> list_password_;
  std::optional<CipherKind> list_kind_;
  bool found_ = false;
  bool failed_ = false;
};

}  // namespace

CLI::App& AddScanCommand(CLI::App& app, Options& options) {
  CLI::App& scan = *app.add_subcommand(
      "scan",
      "List the hidden strings of a source tree, decrypted: code lines and the C, Python and "
      "JavaScript calls encrypt prints, one a line as PATH:LINE:COLUMN: TEXT");
  scan.add_option("path", options.paths,
                  "files and folders to look through, '-' for standard input (default: the "
                  "current folder); folders recursively, without .git and the like, binary files "
                  "and symbolic links");
  scan.add_option("--encoding", options.encoding,
                  "the files' encoding, utf-8 or gbk (default: UTF-8 for a file that is valid "
                  "UTF-8, else GBK); the output is in the locale's");
  scan.add_flag("--json", options.json,
                "JSON Lines: path, line, column, kind, algorithm, password, and text or error");
  scan.add_flag("--lists", options.lists,
                "bare byte lists {12,0,255} too, decrypted with the password of -p, "
                "--password-file or STRCRYPT_PASSWORD and the algorithm of -a");
  // CLI11 refuses any algorithm other than des or rc4 while the command line is parsed.
  scan.add_option("-a,--algorithm", options.algorithm, "with --lists: des (default) or rc4")
      ->check(CLI::IsMember({"des", "rc4"}));
  scan.add_option("-p,--password", options.password, "with --lists: the lists' password");
  scan.add_option("--password-file", options.password_file,
                  "with --lists: read the lists' password from FILE");
  scan.footer(kScanExitStatuses);
  return scan;
}

int RunScan(const CommandContext& context, std::ostream& err) {
  // The constructor may end the run before any file is read: a bad --encoding, list options
  // without --lists, or no password.
  Scan scan(context, err);
  WalkSourceTree(
      context.options.paths, [&scan](const TreeFile& file) { scan.File(file); },
      [&scan](const std::string& shown, const std::string& why) { scan.Failure(shown, why); });
  context.output.Flush();
  return scan.Status();
}

}  // namespace strcrypt::cli
