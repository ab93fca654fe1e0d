#include "core/find_reader.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "core/password_literals.hpp"
#include "core/result_formats.hpp"

namespace strcrypt {

enum class FindOp {
  kExact,    // `text` byte for byte: a code line's head
  kWords,    // `text`, where a blank stands for any blanks and line breaks (at least one
             // between two word characters); blanks may come before it too
  kCommit,   // from here on what does not fit is a damaged find, no longer something else
  kList,     // a list of byte values between the two brackets of `text`
  kHexData,  // the rest of a bytes literal after its quote; `text` "c" joins adjacent literals
  kLength,   // digits that count the bytes read
  kQuoted,   // a password literal, quotes and all
  kKind,     // the algorithm number
  kName,     // the name of the C array that holds the bytes
  kSameName,
  kCodeLineRest,  // ",PASSWORD,N ))"
  kBranch,        // the grammar that goes on, chosen by the next byte that is not blank
};

struct FindBranch {
  char first;
  HiddenForm form;
  std::span<const FindStep> grammar;
};

struct FindStep {
  FindOp op;
  std::string_view text = {};
  PasswordSyntax syntax = PasswordSyntax::kCodeLine;  // kQuoted; kGbkBytes makes a list the
                                                      // password
  std::span<const FindBranch> branches = {};
};

namespace {

using enum FindOp;

// The grammars of the forms `strcrypt encrypt -f code|c|python|javascript` prints
// (core/decryptor_calls.cpp, core/result_formats.cpp).

constexpr std::array kCodeLineUtf8Grammar = {FindStep{kExact, kUtf8CodeLineHead}, FindStep{kCommit},
                                             FindStep{kList, "{}"}, FindStep{kCodeLineRest}};
constexpr std::array kCodeLineGbkGrammar = {FindStep{kExact, kEncryptCodeLineHead},
                                            FindStep{kCommit}, FindStep{kList, "{}"},
                                            FindStep{kCodeLineRest}};

constexpr std::array kCallEnd = {FindStep{kWords, ","}, FindStep{kKind}, FindStep{kWords, ")"}};

template <std::size_t N>
constexpr auto WithCallEnd(const std::array<FindStep, N>& start) {
  std::array<FindStep, N + kCallEnd.size()> steps{};
  std::copy(start.begin(), start.end(), steps.begin());
  std::copy(kCallEnd.begin(), kCallEnd.end(), steps.begin() + N);
  return steps;
}

// strcrypt_decrypt((const unsigned char *)"\x3a\xbe", 2, "123", 1); clang-format may split the
// long string into adjacent literals, as C joins them.
constexpr auto kCStringGrammar =
    WithCallEnd(std::array{FindStep{kWords, "( const unsigned char * ) \""}, FindStep{kCommit},
                           FindStep{kHexData, "c"}, FindStep{kWords, ","}, FindStep{kLength},
                           FindStep{kWords, ","}, FindStep{kQuoted, {}, PasswordSyntax::kC}});

constexpr auto kPythonTextPassword =
    WithCallEnd(std::array{FindStep{kQuoted, {}, PasswordSyntax::kPythonText}});
constexpr auto kPythonBytesPassword =
    WithCallEnd(std::array{FindStep{kQuoted, {}, PasswordSyntax::kPythonBytes}});
constexpr std::array kPythonPasswords = {
    FindBranch{'"', HiddenForm::kPython, kPythonTextPassword},
    FindBranch{'\'', HiddenForm::kPython, kPythonTextPassword},
    FindBranch{'b', HiddenForm::kPython, kPythonBytesPassword}};
// strcrypt_decrypt(b"\x3a\xbe", "123", 1) or, for a password that is not GBK text, b"\x.."
constexpr std::array kPythonGrammar = {FindStep{kWords, "b\""}, FindStep{kCommit},
                                       FindStep{kHexData, "python"}, FindStep{kWords, ","},
                                       FindStep{kBranch, {}, {}, kPythonPasswords}};

// A result too long for a C string literal is an array declared before the call, which names
// it: static const unsigned char strcrypt_bytes_<16 hex>[] = {58,190,...}; and
// strcrypt_decrypt(strcrypt_bytes_<16 hex>, sizeof strcrypt_bytes_<16 hex>, "pw", 1). encrypt
// prints the two on one line; the declaration is pasted where declarations go, the call where
// the text is used, so that other code may stand between them.
constexpr std::array kCArrayGrammar = {FindStep{kWords, "static const unsigned char "},
                                       FindStep{kName},
                                       FindStep{kCommit},
                                       FindStep{kWords, "[ ] ="},
                                       FindStep{kList, "{}"},
                                       FindStep{kWords, ";"}};
constexpr auto kCArrayCallGrammar = WithCallEnd(std::array{
    FindStep{kName}, FindStep{kCommit}, FindStep{kWords, ", sizeof "}, FindStep{kSameName},
    FindStep{kWords, ","}, FindStep{kQuoted, {}, PasswordSyntax::kC}});

constexpr std::array kDecryptCallForms = {FindBranch{'(', HiddenForm::kC, kCStringGrammar},
                                          FindBranch{'b', HiddenForm::kPython, kPythonGrammar},
                                          FindBranch{'s', HiddenForm::kC, kCArrayCallGrammar}};
constexpr std::array kDecryptCallGrammar = {FindStep{kWords, "strcrypt_decrypt ("},
                                            FindStep{kBranch, {}, {}, kDecryptCallForms}};

// strcryptDecrypt(new Uint8Array([58,190]), "123", 1), the password as a string of ASCII or as
// new Uint8Array([...]) of its GBK bytes.
constexpr auto kJavaScriptTextPassword =
    WithCallEnd(std::array{FindStep{kQuoted, {}, PasswordSyntax::kJavaScriptText}});
constexpr auto kJavaScriptBytesPassword = WithCallEnd(
    std::array{FindStep{kWords, "new Uint8Array ("},
               FindStep{kList, "[]", PasswordSyntax::kGbkBytes}, FindStep{kWords, ")"}});
constexpr std::array kJavaScriptPasswords = {
    FindBranch{'"', HiddenForm::kJavaScript, kJavaScriptTextPassword},
    FindBranch{'\'', HiddenForm::kJavaScript, kJavaScriptTextPassword},
    FindBranch{'n', HiddenForm::kJavaScript, kJavaScriptBytesPassword}};
constexpr std::array kJavaScriptGrammar = {FindStep{kWords, "strcryptDecrypt ( new Uint8Array ("},
                                           FindStep{kCommit}, FindStep{kList, "[]"},
                                           FindStep{kWords, ") ,"},
                                           FindStep{kBranch, {}, {}, kJavaScriptPasswords}};

constexpr std::array kByteListGrammar = {FindStep{kList, "{}"}};

constexpr std::string_view kArrayNameStart = "strcrypt_bytes_";
constexpr std::size_t kLongestName = 256;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordCharacter(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
// Appends `c` to a password or a code line's rest unless that holds the most a find may.
bool AppendBounded(std::string& to, char c) {
  if (to.size() >= kLargestFoundPassword) return false;
  to.push_back(c);
  return true;
}

// A byte a fault is about: a message holds no byte of the file that may not be a character.
std::string Shown(char c) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const auto byte = static_cast<unsigned char>(c);
  if (byte > 0x20 && byte < 0x7F) return {'\'', c, '\''};
  return {'0', 'x', kDigits[byte >> 4], kDigits[byte & 15]};
}

std::span<const FindStep> GrammarOf(FindStart start) {
  switch (start) {
    case FindStart::kCodeLineUtf8:
      return kCodeLineUtf8Grammar;
    case FindStart::kCodeLineGbk:
      return kCodeLineGbkGrammar;
    case FindStart::kDecryptCall:
      return kDecryptCallGrammar;
    case FindStart::kJavaScriptCall:
      return kJavaScriptGrammar;
    case FindStart::kCArray:
      return kCArrayGrammar;
    case FindStart::kByteList:
      break;
  }
  return kByteListGrammar;
}

HiddenForm FormOf(FindStart start) {
  switch (start) {
    case FindStart::kCodeLineUtf8:
    case FindStart::kCodeLineGbk:
      return HiddenForm::kCodeLine;
    case FindStart::kDecryptCall:
    case FindStart::kCArray:
      return HiddenForm::kC;
    case FindStart::kJavaScriptCall:
      return HiddenForm::kJavaScript;
    case FindStart::kByteList:
      break;
  }
  return HiddenForm::kByteList;
}

// The states of a hexadecimal string's reading (FindReader::escape_).
enum Escape : int { kPlain, kBackslash, kHexDigits, kOctalDigits, kClosed };

}  // namespace

std::string_view FormName(HiddenForm form) {
  switch (form) {
    case HiddenForm::kCodeLine:
      return "code line";
    case HiddenForm::kC:
      return "C expression";
    case HiddenForm::kPython:
      return "Python expression";
    case HiddenForm::kJavaScript:
      return "JavaScript expression";
    case HiddenForm::kByteList:
      break;
  }
  return "byte list";
}

FindReader::FindReader(FindStart start) : grammar_(GrammarOf(start)) {
  content_.form = FormOf(start);
  content_.declares = start == FindStart::kCArray;
}
FindReader::~FindReader() = default;
FindReader::FindReader(FindReader&&) noexcept = default;
FindReader& FindReader::operator=(FindReader&&) noexcept = default;

std::size_t FindReader::Feed(std::string_view bytes) {
  std::size_t taken = 0;
  while (status_ == Status::kReading && taken < bytes.size()) {
    Took took = Took::kTaken;
    if (grammar_[step_].op == kList) {
      // A list is taken a run at a time: it may be megabytes long.
      std::string_view rest = bytes.substr(taken);
      took = StepList(rest);
      taken = bytes.size() - rest.size();
    } else {
      took = Step(bytes[taken]);
      if (took == Took::kTaken || took == Took::kDone) ++taken;
    }
    if (took == Took::kDone || took == Took::kNext) NextStep();
  }
  return taken;
}

void FindReader::Finish() {
  if (status_ != Status::kReading) return;
  Fail("the file ends inside it");
}

void FindReader::NextStep() {
  matched_ = 0;
  blanks_seen_ = false;
  last_ = 0;
  list_.reset();
  list_used_ = 0;
  text_.clear();
  quote_ = 0;
  escape_ = kPlain;
  value_ = 0;
  digits_ = 0;
  number_ = 0;
  for (++step_; step_ < grammar_.size() && grammar_[step_].op == kCommit; ++step_) {
    committed_ = true;
  }
  if (step_ == grammar_.size()) End(Status::kFound);
}

void FindReader::End(Status status) {
  content_.array_name = name_;
  // A bare list that lists nothing hides nothing; `{}` is everywhere in code.
  if (status == Status::kFound && content_.form == HiddenForm::kByteList && content_.data.empty()) {
    status = Status::kNotAFind;
  }
  status_ = status;
}

FindReader::Took FindReader::Fail(std::string fault) {
  if (committed_) {
    content_.fault = std::move(fault);
    End(Status::kFound);
  } else {
    End(Status::kNotAFind);
  }
  return Took::kFailed;
}

FindReader::Took FindReader::Step(char c) {
  const FindStep& step = grammar_[step_];
  switch (step.op) {
    case kExact:
      if (c != step.text[matched_]) return Fail("not the head of a code line");
      return ++matched_ == step.text.size() ? Took::kDone : Took::kTaken;
    case kWords:
      return StepWords(c);
    case kHexData:
      return StepHexString(c);
    case kLength:
    case kKind:
      return StepNumber(c);
    case kQuoted:
      return StepQuoted(c);
    case kName:
    case kSameName:
      return StepName(c);
    case kCodeLineRest:
      return StepCodeLineRest(c);
    case kBranch:
      if (IsBlank(c)) return Took::kTaken;
      for (const FindBranch& branch : step.branches) {
        if (branch.first != c) continue;
        grammar_ = branch.grammar;
        content_.form = branch.form;
        step_ = std::numeric_limits<std::size_t>::max();  // NextStep starts the branch
        return Took::kNext;
      }
      return Fail("unexpected " + Shown(c));
    case kList:
    case kCommit:
      break;
  }
  return Took::kTaken;
}

FindReader::Took FindReader::StepWords(char c) {
  const std::string_view words = grammar_[step_].text;
  if (IsBlank(c) && (matched_ == 0 || words[matched_] == ' ')) {
    blanks_seen_ = true;
    return Took::kTaken;
  }
  if (words[matched_] == ' ') {
    const bool last = matched_ + 1 == words.size();
    // Two words need a blank between them; punctuation needs none.
    if (!blanks_seen_ && IsWordCharacter(last_) &&
        IsWordCharacter(last ? c : words[matched_ + 1])) {
      return Fail("expected a blank after '" + std::string(1, last_) + "'");
    }
    if (last) return Took::kNext;
    ++matched_;
  }
  if (c != words[matched_]) {
    std::size_t end = words.find(' ', matched_);
    if (end == std::string_view::npos) end = words.size();
    return Fail("expected '" + std::string(words.substr(matched_, end - matched_)) + "'");
  }
  blanks_seen_ = false;
  last_ = c;
  return ++matched_ == words.size() ? Took::kDone : Took::kTaken;
}

FindReader::Took FindReader::StepList(std::string_view& bytes) {
  const FindStep& step = grammar_[step_];
  const char open = step.text[0];
  const char close = step.text[1];
  if (!list_) {
    // Blanks before the opening bracket, then the bracket.
    while (!bytes.empty() && IsBlank(bytes.front())) bytes.remove_prefix(1);
    if (bytes.empty()) return Took::kTaken;
    if (bytes.front() != open) return Fail(std::string("expected '") + open + "'");
    bytes.remove_prefix(1);
    // A code line's list is the window's format; in C and JavaScript a comma may end a list.
    list_ = std::make_unique<ResultReader>(ResultForm::kByteList,
                                           content_.form == HiddenForm::kCodeLine
                                               ? ResultReader::LastComma::kRefused
                                               : ResultReader::LastComma::kTaken);
    // The house's list reader reads braces: a JavaScript array's entries are the same.
    list_->Feed("{");
  }
  const std::size_t end = bytes.find(close);
  const std::string_view entries = bytes.substr(0, end);
  if (!list_->Feed(entries)) {
    const std::size_t taken = list_->Used() - 1 - list_used_;
    bytes.remove_prefix(taken);
    return EndList(list_->Finish());
  }
  list_used_ += entries.size();
  bytes.remove_prefix(entries.size());
  if (end == std::string_view::npos) return Took::kTaken;
  bytes.remove_prefix(1);  // the closing bracket
  list_->Feed("}");
  return EndList(list_->Finish());
}

FindReader::Took FindReader::EndList(ParseOutcome outcome) {
  if (const auto* error = std::get_if<ParseError>(&outcome)) return Fail(FaultWords(*error));
  Bytes bytes = std::get<ParsedResult>(std::move(outcome)).data.Release();
  if (grammar_[step_].syntax == PasswordSyntax::kGbkBytes) {
    content_.password = PasswordLiteral{PasswordSyntax::kGbkBytes, std::string(bytes)};
  } else {
    content_.data = std::move(bytes);
  }
  return Took::kNext;
}

// The bytes of a literal written as escapes, as C and Python read them: \xHH (in C as many hex
// digits as follow), up to three octal digits, the one-letter escapes, and any other byte as
// itself.
FindReader::Took FindReader::StepHexString(char c) {
  const bool c_language = grammar_[step_].text == "c";
  switch (escape_) {
    case kPlain:
      if (c == '"') {
        escape_ = kClosed;
        return c_language ? Took::kTaken : Took::kDone;
      }
      if (c == '\\') {
        escape_ = kBackslash;
      } else if (c == '\n') {
        return Fail("the string is not closed on its line");
      } else {
        content_.data.push_back(c);
      }
      return Took::kTaken;
    case kBackslash:
      value_ = 0;
      digits_ = 0;
      if (c == 'x') {
        escape_ = kHexDigits;
      } else if (c >= '0' && c <= '7') {
        escape_ = kOctalDigits;
        return StepHexString(c);
      } else if (const int byte = LetterEscape(
                     c, c_language ? PasswordSyntax::kC : PasswordSyntax::kPythonBytes);
                 byte >= 0) {
        content_.data.push_back(static_cast<char>(byte));
        escape_ = kPlain;
      } else {
        return Fail("a backslash before " + Shown(c) + " is no escape in the string");
      }
      return Took::kTaken;
    case kHexDigits: {
      // Python's escape ends after two digits, so that the byte that ends it is its last.
      bool last_digit = false;
      if (const int digit = HexDigitValue(c); digit >= 0 && (c_language || digits_ < 2)) {
        value_ = std::min(value_ * 16 + static_cast<unsigned>(digit), 256U);
        ++digits_;
        if (c_language || digits_ < 2) return Took::kTaken;
        last_digit = true;
      }
      if (digits_ == 0 || (!c_language && digits_ < 2) || value_ > 255) {
        return Fail("a \\x escape in the string is not a byte");
      }
      content_.data.push_back(static_cast<char>(value_));
      escape_ = kPlain;
      return last_digit ? Took::kTaken : StepHexString(c);
    }
    case kOctalDigits: {
      bool last_digit = false;
      if (c >= '0' && c <= '7' && digits_ < 3) {
        value_ = value_ * 8 + static_cast<unsigned>(c - '0');
        if (++digits_ < 3) return Took::kTaken;
        last_digit = true;
      }
      if (value_ > 255) return Fail("an octal escape in the string is not a byte");
      content_.data.push_back(static_cast<char>(value_));
      escape_ = kPlain;
      return last_digit ? Took::kTaken : StepHexString(c);
    }
    default:  // kClosed, in C: another literal may continue it
      if (IsBlank(c)) return Took::kTaken;
      if (c == '"') {
        escape_ = kPlain;
        return Took::kTaken;
      }
      return Took::kNext;
  }
}

FindReader::Took FindReader::StepNumber(char c) {
  if (IsBlank(c) && digits_ == 0) return Took::kTaken;
  if (IsDigit(c)) {
    number_ = std::min<std::uint64_t>(number_ * 10 + static_cast<unsigned>(c - '0'),
                                      std::uint64_t{1} << 40);
    ++digits_;
    return Took::kTaken;
  }
  const bool length = grammar_[step_].op == kLength;
  if (digits_ == 0) return Fail(length ? "no length after the string" : "no algorithm number");
  if (length) {
    if (number_ != content_.data.size()) {
      return Fail("the length " + std::to_string(number_) + " is not the " +
                  std::to_string(content_.data.size()) + " bytes of the string");
    }
  } else {
    content_.kind = static_cast<CipherKind>(
        std::min<std::uint64_t>(number_, std::numeric_limits<CipherKind>::max()));
  }
  return Took::kNext;
}

// A password literal, kept as written: its escapes are read once the file's encoding is known.
FindReader::Took FindReader::StepQuoted(char c) {
  const PasswordSyntax syntax = grammar_[step_].syntax;
  if (quote_ == 0) {
    if (IsBlank(c) && matched_ == 0) return Took::kTaken;
    if (syntax == PasswordSyntax::kPythonBytes && matched_ == 0) {
      if (c != 'b') return Fail("expected a bytes literal");
      matched_ = 1;
      return Took::kTaken;
    }
    if (c != '"' && (syntax == PasswordSyntax::kC || c != '\'')) {
      return Fail("expected the password's string");
    }
    quote_ = c;
    return Took::kTaken;
  }
  if (escape_ == kClosed) {  // C: another literal may continue it
    if (IsBlank(c)) return Took::kTaken;
    if (c != '"') {
      content_.password = PasswordLiteral{syntax, std::move(text_)};
      return Took::kNext;
    }
    escape_ = kPlain;
    return Took::kTaken;
  }
  if (c == '\n') return Fail("the password's string is not closed on its line");
  if (escape_ == kPlain && c == quote_) {
    if (syntax == PasswordSyntax::kC) {
      escape_ = kClosed;
      return Took::kTaken;
    }
    content_.password = PasswordLiteral{syntax, std::move(text_)};
    return Took::kDone;
  }
  escape_ = escape_ == kPlain && c == '\\' ? kBackslash : kPlain;
  if (!AppendBounded(text_, c)) return Fail("the password is longer than 1 MiB");
  return Took::kTaken;
}

FindReader::Took FindReader::StepName(char c) {
  const bool first = grammar_[step_].op == kName;
  std::string& name = first ? name_ : text_;
  if (IsBlank(c) && name.empty()) return Took::kTaken;
  if (IsWordCharacter(c) && name.size() < kLongestName) {
    name.push_back(c);
    if (first && name.size() <= kArrayNameStart.size() && !kArrayNameStart.starts_with(name)) {
      return Fail("not an array of strcrypt");
    }
    return Took::kTaken;
  }
  if (first) {
    if (name.size() <= kArrayNameStart.size()) return Fail("not an array of strcrypt");
  } else if (name != name_) {
    return Fail("its sizeof does not name the array it passes");
  }
  return Took::kNext;
}

// The rest of a code line after its list: a comma, the password byte for byte, a comma, the
// algorithm number and " ))". The password may hold commas and blanks itself: the line ends at
// the first " ))" after a comma and digits, on the same line.
FindReader::Took FindReader::StepCodeLineRest(char c) {
  if (matched_ == 0) {
    if (c != ',') return Fail("expected ',' after the byte list");
    matched_ = 1;
    return Took::kTaken;
  }
  if (c == '\n') {
    return Fail("the code line does not end with \"" + std::string(kCodeLineTail) +
                "\" on its line");
  }
  if (!AppendBounded(text_, c)) return Fail("the password is longer than 1 MiB");
  const std::string_view head = grammar_.front().text;
  if (std::string_view(text_).ends_with(head)) {
    // Two code lines joined: the second is read on its own.
    given_back_ = head.size() - 1;
    text_.pop_back();
    return Fail("another code line starts before this one ends");
  }
  std::string_view rest = text_;
  if (c != ')' || !rest.ends_with(kCodeLineTail)) return Took::kTaken;
  rest.remove_suffix(kCodeLineTail.size());
  const std::size_t comma = rest.rfind(',');
  const std::string_view digits = rest.substr(comma == std::string_view::npos ? 0 : comma + 1);
  if (comma == std::string_view::npos || digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), IsDigit)) {
    return Took::kTaken;
  }
  std::uint64_t kind = 0;
  for (const char digit : digits) {
    kind = std::min<std::uint64_t>(kind * 10 + static_cast<unsigned>(digit - '0'),
                                   std::numeric_limits<CipherKind>::max());
  }
  content_.kind = static_cast<CipherKind>(kind);
  content_.password =
      PasswordLiteral{PasswordSyntax::kCodeLine, std::string(rest.substr(0, comma))};
  return Took::kDone;
}

}  // namespace strcrypt
