#include "cli/strcrypt_command.hpp"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <system_error>

#include "cli/input_bytes.hpp"
#include "cli/line_output.hpp"
#include "codec/gbk_codec.hpp"
#include "core/data_cipher.hpp"
#include "core/result_formats.hpp"

namespace strcrypt::cli {
namespace {

constexpr const char* kVersion = "strcrypt 1.0.0";

// The one description of the exit statuses; the README and the man page say the same.
constexpr const char* kExitStatuses =
    "Exit status: 0 success; 1 DES decryption refused its input; 2 bad usage or bad input, or "
    "input or output that cannot be read or written; 3 out of memory.";

constexpr const char* kPasswordPrompt = "Password: ";

struct Options {
  bool encrypt = true;
  std::string operand;
  std::string algorithm;
  std::string password;
  std::string password_file;
  std::string format = "all";
  std::string encoding;
  std::string input_form = "auto";
  bool keep_spaces = false;
  bool force = false;
  bool password_given = false;
  bool password_file_given = false;
  bool operand_given = false;
};

// A failure that ends the run with a message and a status.
struct Failure {
  ExitStatus status;
  std::string message;
};

std::string HexCodePoint(char32_t code_point) {
  std::ostringstream text;
  text << "U+" << std::uppercase << std::hex;
  text.width(4);
  text.fill('0');
  text << static_cast<std::uint32_t>(code_point);
  return text.str();
}

// Everything `in` holds; a failed read ends the run, naming `what`.
Bytes ReadAllOf(std::streambuf& in, const std::string& what, std::size_t spare) {
  try {
    return ReadAll(in, spare);
  } catch (const std::system_error& error) {
    throw Failure{kUsageError, "cannot read " + what + ": " + error.code().message()};
  }
}

// Standard output, whose every failure ends the run: a result cut short must never pass for
// success.
class Output {
 public:
  explicit Output(std::streambuf& buffer) : buffer_(buffer) {}

  void Write(std::string_view bytes) {
    try {
      const auto count = static_cast<std::streamsize>(bytes.size());
      if (buffer_.sputn(bytes.data(), count) != count) throw Failure{kUsageError, kShortWrite};
    } catch (const std::system_error& error) {
      throw WriteError(error);
    }
  }

  void Flush() {
    try {
      if (buffer_.pubsync() != 0) throw Failure{kUsageError, kShortWrite};
    } catch (const std::system_error& error) {
      throw WriteError(error);
    }
  }

 private:
  static constexpr const char* kShortWrite = "write error: the output took only part of the bytes";

  static Failure WriteError(const std::system_error& error) {
    return Failure{kUsageError, "write error: " + error.code().message()};
  }

  std::streambuf& buffer_;
};

class Run {
 public:
  Run(const Options& options, std::istream& in, Output& output, const Environment& environment)
      : options_(options),
        in_(in),
        output_(output),
        environment_(environment),
        encoding_(options.encoding.empty() ? environment.terminal_encoding : options.encoding) {}

  int Execute() {
    if (!IsKnownEncoding(encoding_)) throw Failure{kUsageError, "unknown encoding: " + encoding_};
    if (options_.format == "raw" && environment_.output_is_terminal && !options_.force) {
      throw Failure{kUsageError,
                    "raw bytes are not written to a terminal: redirect the output to a file or "
                    "a pipe, or add --force"};
    }
    return options_.encrypt ? Encrypt() : Decrypt();
  }

 private:
  int Encrypt() {
    const CipherKind kind = options_.algorithm == "rc4" ? kRc4Kind : kDesKind;
    const std::size_t largest = LargestData(kind);
    // Asked before the text is read: standard input may be the same terminal.
    const Text password = PasswordOr(std::nullopt);
    // Bytes taken as they are keep their count: too many of them are refused unread.
    const bool final_size = IsGbkName(encoding_) && options_.keep_spaces;
    Bytes text = ToGbk(Input("the text", final_size ? largest : kNoEarlyLimit), "the text");
    if (!options_.keep_spaces) RemoveAllSpacesInPlace(text);
    if (text.size() > largest) throw TooLarge("the text", largest);
    const bool had_text = !text.empty();
    const ByteString result = EncryptDataInPlace(std::move(text), password, kind);
    // Encryption gives nothing for a text only when it cannot encrypt it; that is no success.
    if (had_text && result.IsEmpty()) throw Failure{kUsageError, "the text cannot be encrypted"};
    Print(result, kind, kEncryptCodeLineHead, password);
    return kSuccess;
  }

  int Decrypt() {
    const CipherKind chosen_kind = options_.algorithm == "rc4" ? kRc4Kind : kDesKind;
    if (options_.input_form == "raw") {
      Bytes data = Input("the input", kLargestByteString);
      if (data.size() > kLargestByteString) throw TooLarge("the input", kLargestByteString);
      const Text password = PasswordOr(std::nullopt);
      const bool had_data = !data.empty();
      return Finish(DecryptDataInPlace(std::move(data), password, chosen_kind), had_data,
                    chosen_kind, password);
    }
    const ParsedResult parsed =
        ParseDecryptInput(ToGbk(Input("the input", kNoEarlyLimit), "the input"));
    const CipherKind kind =
        options_.algorithm.empty() ? parsed.kind.value_or(kDesKind) : chosen_kind;
    const Text password = PasswordOr(parsed.password);
    // In place as well: a working copy that cannot be had must end as running out of memory,
    // not as "wrong password".
    const bool had_data = !parsed.data.IsEmpty();
    return Finish(DecryptDataInPlace(Bytes(parsed.data.View()), password, kind), had_data, kind,
                  password);
  }

  int Finish(const ByteString& result, bool had_data, CipherKind kind, const Text& password) {
    if (!SelectsRc4(kind) && had_data && result.IsEmpty()) {
      throw Failure{kRejected,
                    "decryption failed: wrong password, wrong algorithm, or not a DES ciphertext"};
    }
    Print(result, kind, kDecryptCodeLineHead, password);
    return kSuccess;
  }

  static constexpr std::size_t kNoEarlyLimit = std::numeric_limits<std::size_t>::max();

  static Failure TooLarge(const std::string& what, std::size_t largest) {
    return Failure{
        kUsageError,
        what + " is larger than " + std::to_string(largest) + " bytes, the most " +
            (largest == LargestData(kDesKind) ? "DES encryption takes" : "a value can hold")};
  }

  // The operand, or standard input. An input that already has more than `largest` bytes
  // waiting is refused before it is read.
  Bytes Input(const std::string& what, std::size_t largest) {
    if (options_.operand_given && options_.operand != "-") return Bytes(options_.operand);
    const std::streamsize waiting = in_.rdbuf()->in_avail();
    if (waiting > 0 && static_cast<std::size_t>(waiting) > largest) throw TooLarge(what, largest);
    return ReadAllOf(*in_.rdbuf(), "standard input", kLargestGrowth);
  }

  // GBK bytes keep their storage; other encodings are converted.
  Bytes ToGbk(Bytes input, const std::string& what) const {
    if (!IsGbkName(encoding_)) {
      GbkEncoding encoded = EncodeToGbk(input, encoding_, OnUnencodable::kFail);
      input = Bytes();
      if (encoded.error) {
        const GbkEncodeError& error = *encoded.error;
        if (error.kind == GbkEncodeError::Kind::kInvalidInput) {
          throw Failure{kUsageError, what + " is not valid " + encoding_ + " at character " +
                                         std::to_string(error.position)};
        }
        throw Failure{kUsageError, "character " + std::to_string(error.position) + " of " + what +
                                       ", " + HexCodePoint(error.code_point) + ", has no GBK form"};
      }
      input.reserve(encoded.bytes.size() + kLargestGrowth);
      input.assign(encoded.bytes);
    }
    if (input.size() > kLargestByteString) throw TooLarge(what, kLargestByteString);
    return input;
  }

  Text ToGbkText(std::string_view text, const std::string& what) const {
    const Bytes gbk = ToGbk(Bytes(text), what);
    if (gbk.find('\0') != Bytes::npos) {
      throw Failure{kUsageError, what + " contains a zero byte"};
    }
    return Text::FromBytes(gbk);
  }

  // The password from the options, else the one a code line carried, else the environment's,
  // else one typed on the terminal; with no terminal either, the empty one.
  Text PasswordOr(const std::optional<Text>& from_code_line) const {
    if (options_.password_given) return ToGbkText(options_.password, "the password");
    if (options_.password_file_given) return ToGbkText(PasswordFileContent(), "the password file");
    if (from_code_line) return *from_code_line;
    if (const char* value = environment_.variable("STRCRYPT_PASSWORD")) {
      return ToGbkText(value, "STRCRYPT_PASSWORD");
    }
    if (!environment_.ask_password) return Text();
    std::optional<std::string> typed;
    try {
      typed = environment_.ask_password(kPasswordPrompt);
    } catch (const std::system_error& error) {
      throw Failure{kUsageError,
                    "cannot read the password from the terminal: " + error.code().message()};
    }
    return typed ? ToGbkText(*typed, "the password") : Text();
  }

  std::string PasswordFileContent() const {
    const std::string what = "the password file " + options_.password_file;
    errno = 0;
    std::ifstream file(PasswordFilePath(), std::ios::binary);
    if (!file) {
      const int reason = errno;
      throw Failure{kUsageError, "cannot read " + what +
                                     (reason != 0 ? ": " + std::generic_category().message(reason)
                                                  : std::string())};
    }
    const Bytes bytes = ReadAllOf(*file.rdbuf(), what, 0);
    std::string content(bytes);
    if (content.ends_with('\n')) content.pop_back();
    if (content.ends_with('\r')) content.pop_back();
    return content;
  }

  // The name is taken as UTF-8: Windows then opens it by its Unicode name rather than through
  // the ANSI code page; elsewhere the bytes pass unchanged.
  std::filesystem::path PasswordFilePath() const {
    const std::string& name = options_.password_file;
    try {
      return std::filesystem::path(std::u8string(name.begin(), name.end()));
    } catch (const std::exception&) {
      throw Failure{kUsageError, "cannot read the password file " + name};
    }
  }

  ParsedResult ParseDecryptInput(const Bytes& gbk) const {
    ParseOutcome parsed = options_.input_form == "list"   ? ParseByteList(gbk)
                          : options_.input_form == "line" ? ParseCodeLine(gbk)
                                                          : ParseListOrCodeLine(gbk);
    if (auto* error = std::get_if<ParseError>(&parsed)) {
      throw Failure{kUsageError, error->unrecognised
                                     ? error->message + " (use --input raw for raw bytes)"
                                     : error->message};
    }
    return std::get<ParsedResult>(std::move(parsed));
  }

  // The encoding is known by now: Execute checked it first.
  std::string Shown(std::string_view gbk) const {
    return DecodeFromGbk(gbk, encoding_).value_or(std::string());
  }

  std::string ShownOnOneLine(std::string_view gbk, Backslashes backslashes) const {
    return OnOneLine(gbk, backslashes, [this](std::string_view piece) { return Shown(piece); });
  }

  // The result the window's three boxes would show, in the chosen format.
  void Print(const ByteString& result, CipherKind kind, std::string_view head,
             const Text& password) {
    const std::string& format = options_.format;
    if (format == "raw") {
      output_.Write(result.View());
      return;
    }
    if (format == "text") {
      output_.Write(Shown(BytesToText(result).View()) + '\n');
      return;
    }
    if (format == "list") {
      WriteByteList(result.View(), [this](std::string_view piece) { output_.Write(piece); });
      output_.Write("\n");
      return;
    }
    const Text list = FormatByteList(result.View());
    const Text code_line = FormatCodeLine(head, list, password, kind);
    if (format == "code") {
      output_.Write(Shown(code_line.View()) + '\n');
      return;
    }
    // Read line by line: no value may break its line or send control bytes to the terminal.
    // The code line keeps its backslashes, so that it can still be pasted.
    output_.Write("text: " + ShownOnOneLine(BytesToText(result).View(), Backslashes::kEscaped) +
                  "\nlist: ");
    output_.Write(list.View());
    output_.Write("\ncode: " + ShownOnOneLine(code_line.View(), Backslashes::kKept) + '\n');
  }

  const Options& options_;
  std::istream& in_;
  Output& output_;
  const Environment& environment_;
  std::string encoding_;
};

void AddCommonOptions(CLI::App& command, Options& options) {
  command.add_option("-a,--algorithm", options.algorithm, "des (default) or rc4")
      ->check(CLI::IsMember({"des", "rc4"}));
  command.add_option("-p,--password", options.password,
                     "the password (visible to other users in the process list; prefer "
                     "--password-file, STRCRYPT_PASSWORD or the prompt)");
  command.add_option("--password-file", options.password_file,
                     "read the password from FILE, without one trailing newline");
  command
      .add_option("-f,--format", options.format,
                  "all (default): text, list and code line, one per line, control bytes "
                  "escaped; text; list; code; raw bytes")
      ->check(CLI::IsMember({"all", "text", "list", "code", "raw"}));
  command.add_option("--encoding", options.encoding,
                     "encoding of input and output (default: the locale's); gbk passes bytes "
                     "unchanged");
  command.add_flag("--force", options.force, "write -f raw even to a terminal");
}

// A message of the option parser as one line of ours.
std::string ParserMessage(std::string message) {
  for (char& c : message) {
    if (c == '\n') c = ' ';
  }
  if (!message.empty() && message[0] >= 'A' && message[0] <= 'Z') {
    message[0] = static_cast<char>(message[0] - 'A' + 'a');
  }
  return message;
}

}  // namespace

int RunStrcrypt(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
                std::ostream& err, const Environment& environment) {
  CLI::App app(
      "Hide a string constant from a casual look at source code: DES or RC4 under a "
      "password, printed as text, as a byte list and as a ready-to-paste code line.",
      "strcrypt");
  app.set_version_flag("--version", kVersion);
  app.require_subcommand(1);
  app.footer(
      std::string("The password comes from -p, --password-file or the environment variable "
                  "STRCRYPT_PASSWORD, in this order; a code line being decrypted carries its "
                  "own. With none of these it is asked for on the terminal, without echo; with "
                  "no terminal either, it is empty.\n") +
      kExitStatuses);

  Options options;
  CLI::App* encrypt = app.add_subcommand("encrypt", "Encrypt TEXT (or standard input)");
  encrypt->add_option("text", options.operand, "the text; '-' or none reads standard input");
  encrypt->add_flag("--keep-spaces", options.keep_spaces,
                    "keep ASCII and full-width spaces (the window removes them)");
  AddCommonOptions(*encrypt, options);

  CLI::App* decrypt = app.add_subcommand(
      "decrypt", "Decrypt a byte list {12,0,255} or a code line printed by encrypt");
  decrypt->add_option("input", options.operand,
                      "the list or code line; '-' or none reads standard input");
  decrypt
      ->add_option("--input", options.input_form,
                   "auto (default): a byte list or a code line; list; line; raw: result bytes")
      ->check(CLI::IsMember({"auto", "list", "line", "raw"}));
  AddCommonOptions(*decrypt, options);

  Output output(*out.rdbuf());
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  try {
    try {
      app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::Success& success) {  // --help or --version
      std::ostringstream text;
      app.exit(success, text, err);
      output.Write(text.str());
      output.Flush();
      return kSuccess;
    } catch (const CLI::ParseError& error) {
      err << "strcrypt: " << ParserMessage(error.what()) << " (see strcrypt --help)\n";
      return kUsageError;
    }

    CLI::App* chosen = encrypt->parsed() ? encrypt : decrypt;
    options.encrypt = chosen == encrypt;
    options.operand_given = chosen->get_option(options.encrypt ? "text" : "input")->count() > 0;
    options.password_given = chosen->get_option("--password")->count() > 0;
    options.password_file_given = chosen->get_option("--password-file")->count() > 0;
    const int status = Run(options, in, output, environment).Execute();
    output.Flush();
    return status;
  } catch (const Failure& failure) {
    err << "strcrypt: " << failure.message << '\n';
    return failure.status;
  }
}

}  // namespace strcrypt::cli
