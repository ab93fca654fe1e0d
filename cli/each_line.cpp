#include "cli/each_line.hpp"

#include <optional>
#include <string>
#include <variant>

#include "cli/command_input.hpp"
#include "cli/password_source.hpp"
#include "cli/rc4_as_it_comes.hpp"
#include "cli/result_printer.hpp"
#include "core/actions.hpp"
#include "core/data_cipher.hpp"
#include "core/result_formats.hpp"
#include "core/result_reader.hpp"

namespace strcrypt::cli {
namespace {

// What a command does with each line's GBK form.
class LineWork {
 public:
  virtual ~LineWork() = default;
  // A piece of a line too long to be read at once: more of it follows.
  virtual void Add(std::string_view gbk, std::size_t number) = 0;
  // The line's last piece, or all of a line read at once: its result is written.
  virtual void End(std::string_view last, std::size_t number) = 0;
};

std::string LineNumbered(std::size_t number, const std::string& message) {
  return "line " + std::to_string(number) + ": " + message;
}

std::string LineName(std::size_t number) { return "line " + std::to_string(number); }

// Hands each line of the input to `work`, numbered from 1. Each line is converted to GBK on its
// own, so that a fault in it is told with its line and its place in that line. A piece is
// converted, and a line that ends in it finished, before `work` sees any of it: a line read
// whole writes its result whole or not at all, and a run stopped at a bad line has written the
// results of every line before it.
void ForEachLine(const CommandContext& context, LineWork& work) {
  static const std::string kWhat = "the line";
  std::size_t number = 1;
  std::optional<GbkBoundary::Conversion> conversion;
  // The piece's GBK form, seen where the conversion keeps it: a line as long as a single run's
  // text is held no more often than there.
  std::string_view gbk;
  const auto keep = [&gbk](std::string_view converted) {
    gbk = converted;
    return true;
  };
  ForEachInputLine(context, [&](std::string_view piece, bool ends) {
    if (!conversion) {
      conversion.emplace(context.boundary, kWhat,
                         number == 1 ? GbkBoundary::Conversion::Mark::kSkipped
                                     : GbkBoundary::Conversion::Mark::kKept);
    }
    gbk = {};
    try {
      conversion->Feed(piece, keep);
      if (ends) conversion->Finish(keep);
    } catch (const Failure& failure) {
      throw Failure{failure.status, LineNumbered(number, failure.message)};
    }
    if (!ends) {
      work.Add(gbk, number);
      return;
    }
    work.End(gbk, number++);
    conversion.reset();
  });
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

// Each line encrypted as a single run encrypts its text, in no more memory: RC4 in a format
// written as it comes streams the line through, the rest hold it once and encrypt it there.
class EncryptLines final : public LineWork {
 public:
  EncryptLines(const CommandContext& context, const Text& password, CipherKind kind)
      : context_(context),
        password_(password),
        kind_(kind),
        streams_(SelectsRc4(kind) && WritesAsResultComes(context)) {}

  void Add(std::string_view gbk, std::size_t number) override {
    if (streams_) {
      Streamed(number, gbk);
      return;
    }
    if (!held_) {
      held_.emplace(LineName(number), kLargestByteString);
      // The line may be all the rest of the input: as for a single run's text, its storage is
      // taken once for what a file still holds (beyond what has been read), not grown by copies.
      held_->Expect(gbk.size() + kReadPiece + WaitingInput(context_));
    }
    held_->Add(gbk);
  }

  void End(std::string_view last, std::size_t number) override {
    if (streams_) {
      Streamed(number, last).Finish();
      rc4_.reset();
      return;
    }
    if (!held_) {
      held_.emplace(LineName(number), kLargestByteString);
      held_->Expect(last.size());
    }
    held_->Add(last);
    Bytes text = std::move(*held_).Release();
    held_.reset();
    if (!context_.options.keep_spaces) RemoveAllSpacesInPlace(text);
    const std::size_t largest = LargestData(kind_);
    if (text.size() > largest) throw TooLarge(LineName(number), largest);
    const bool had_text = !text.empty();
    const ByteString result = EncryptDataInPlace(std::move(text), password_, kind_);
    if (had_text && result.IsEmpty()) {
      throw Failure{kUsageError, LineNumbered(number, "the text cannot be encrypted")};
    }
    PrintResultLine(context_, result, kind_, kEncryptCodeLineHead, password_);
  }

 private:
  // The next piece of a streamed line, encrypted and written; the RC4 state starts afresh at
  // each line.
  Rc4EncryptionAsItComes& Streamed(std::size_t number, std::string_view gbk) {
    if (!rc4_) rc4_.emplace(context_, password_, LineName(number));
    piece_.assign(gbk);
    rc4_->Add(piece_);
    return *rc4_;
  }

  const CommandContext& context_;
  const Text& password_;
  CipherKind kind_;
  bool streams_;
  std::optional<Rc4EncryptionAsItComes> rc4_;
  Bytes piece_;  // a piece of a streamed line, cleaned and encrypted where it is
  std::optional<HeldGbk> held_;
};

// Each line read as a list or code line as it comes, as a single run reads its input: only the
// bytes it stands for are kept, and reading stops at its first fault.
class DecryptLines final : public LineWork {
 public:
  explicit DecryptLines(const CommandContext& context) : context_(context) {}

  void Add(std::string_view gbk, std::size_t number) override {
    if (!reader_) reader_.emplace(InputForm(context_.options));
    if (gbk.size() > kLargestListInput - read_) {
      throw TooLarge(LineName(number), kLargestListInput);
    }
    read_ += gbk.size();
    if (!reader_->Feed(gbk)) Refuse(reader_->Finish(), number);
  }

  void End(std::string_view last, std::size_t number) override {
    Add(last, number);
    ParseOutcome parsed = reader_->Finish();
    reader_.reset();
    read_ = 0;
    Refuse(parsed, number);
    ParsedResult& result = std::get<ParsedResult>(parsed);
    const CipherKind kind = PastedKind(result, KindChosenOutright(context_.options), kDesKind);
    const Text& password =
        result.password && !CommandPasswordFirst() ? *result.password : CommandPassword();
    const bool had_data = !result.data.IsEmpty();
    const ByteString plain = DecryptDataInPlace(std::move(result.data).Release(), password, kind);
    if (!SelectsRc4(kind) && had_data && plain.IsEmpty()) {
      throw Failure{kRejected, LineNumbered(number, kDecryptionRefused)};
    }
    PrintResultLine(context_, plain, kind, kDecryptCodeLineHead, password);
  }

 private:
  // The message quotes the line in GBK: shown as the terminal shows characters.
  void Refuse(const ParseOutcome& parsed, std::size_t number) const {
    if (const auto* error = std::get_if<ParseError>(&parsed)) {
      throw Failure{kUsageError,
                    LineNumbered(number, context_.boundary.ShownOnOneLine(error->message))};
    }
  }

  // The command's own password goes before the lines', as for one line.
  bool CommandPasswordFirst() const {
    return context_.options.password_given || context_.options.password_file_given;
  }
  // Chosen (and perhaps asked for) once, when the first line needs it.
  const Text& CommandPassword() {
    if (!chosen_) chosen_ = ChoosePassword(context_, std::nullopt);
    return *chosen_;
  }

  const CommandContext& context_;
  std::optional<ResultReader> reader_;
  std::size_t read_ = 0;
  std::optional<Text> chosen_;
};

}  // namespace

int EncryptEachLine(const CommandContext& context) {
  CheckEachLineFormat(context);
  const CipherKind kind = ChosenKind(context.options);
  // Asked before the lines are read: standard input may be the same terminal.
  const Text password = ChoosePassword(context, std::nullopt);
  EncryptLines lines(context, password, kind);
  ForEachLine(context, lines);
  return kSuccess;
}

int DecryptEachLine(const CommandContext& context) {
  CheckEachLineFormat(context);
  DecryptLines lines(context);
  ForEachLine(context, lines);
  return kSuccess;
}

}  // namespace strcrypt::cli
