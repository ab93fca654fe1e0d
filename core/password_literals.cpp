/*
 * Turns the contents of a password literal into the GBK bytes the cipher takes, or into a message
 * saying why it cannot. ReadPassword passes a GBK byte literal through after a zero-byte check and
 * gives every other syntax to LiteralReading. LiteralReading walks the contents with one cursor:
 * text between backslashes goes to AppendAsWritten, and each escape goes to ReadEscape, whose
 * value passes through Digits and AppendValue. The syntax decides whether an escape's value is a
 * byte or a character. The first fault stored in fault_ stops every later step, and Read reports
 * only that fault.
 */
#include "core/password_literals.hpp"

#include <algorithm>
#include <cstdio>

#include "codec/gbk_codec.hpp"
#include "codec/gbk_table.hpp"

namespace strcrypt {
namespace {

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// At least four uppercase hexadecimal digits, more when needed: 0x20AC gives "U+20AC", 0x1F600
// gives "U+1F600"; sixteen bytes hold the longest a char32_t can make.
std::string CodePointName(char32_t code_point) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code_point));
  return name;
}

// The literal's contents, read into GBK bytes.
class LiteralReading {
 public:
  // text_ is a view into literal.content, so the literal must outlive the reading.
  LiteralReading(const PasswordLiteral& literal, SourceEncoding encoding)
      : syntax_(literal.syntax), encoding_(encoding), text_(literal.content) {}

  // run marks where the unescaped text resumes. For "ab\x41c", "ab" is flushed at the backslash,
  // the escape appends 0x41, run moves past the escape, and "c" is flushed after the loop. A code
  // line skips the loop and is appended whole.
  FoundPassword Read() {
    // A code line carries its password byte for byte: it has no escapes.
    const bool escapes = syntax_ != PasswordSyntax::kCodeLine;
    std::size_t run = 0;  // where the bytes written as themselves start
    for (at_ = 0; escapes && at_ < text_.size() && fault_.empty();) {
      if (text_[at_] != '\\') {
        ++at_;
        continue;
      }
      AppendAsWritten(text_.substr(run, at_ - run));
      ++at_;
      ReadEscape();
      run = at_;
    }
    // This is the text after the last escape, or all of it when there was none.
    if (fault_.empty()) AppendAsWritten(text_.substr(run));
    // Escapes such as \0 or \x00 can produce a zero byte, so the check runs on the finished bytes
    // rather than on the source.
    if (fault_.empty() && gbk_.find('\0') != std::string::npos) {
      fault_ = "the password contains a zero byte";
    }
    if (!fault_.empty()) return {std::nullopt, fault_};
    return {Text::FromBytes(gbk_), {}};
  }

 private:
  // Text written as itself, in the file's encoding.
  void AppendAsWritten(std::string_view text) {
    // An escape directly after another leaves an empty run.
    if (text.empty() || !fault_.empty()) return;
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii && syntax_ == PasswordSyntax::kPythonBytes) {
      fault_ = "a bytes literal holds only ASCII characters";
      return;
    }
    if (!ascii && syntax_ == PasswordSyntax::kJavaScriptText) {
      fault_ = kJavaScriptAsciiOnly;
      return;
    }
    // A GBK source is already in the cipher's encoding and is appended unchanged.
    if (encoding_ == SourceEncoding::kGbk) {
      gbk_.append(text);
      return;
    }
    // Only a character that GBK lacks gets its own message; any other conversion error is reported
    // as invalid UTF-8.
    const GbkEncoding converted = EncodeToGbk(text, "UTF-8", OnUnencodable::kFail);
    if (!converted.error) {
      gbk_.append(converted.bytes);
    } else if (converted.error->kind == GbkEncodeError::Kind::kNotInGbk) {
      fault_ = NotInGbk(converted.error->code_point);
    } else {
      fault_ = "the password is not valid UTF-8";
    }
  }

  // An escape's value, at_ just after its backslash.
  void ReadEscape() {
    // at_ equals the size when the backslash was the last byte.
    if (at_ == text_.size()) {
      fault_ = "the password's string ends in a backslash";
      return;
    }
    const char c = text_[at_++];
    const bool python =
        syntax_ == PasswordSyntax::kPythonText || syntax_ == PasswordSyntax::kPythonBytes;
    if (c == 'x') {
      // C takes as many hexadecimal digits as follow, Python and JavaScript two.
      return AppendValue(Digits(16, syntax_ == PasswordSyntax::kC ? std::string::npos : 2, 1));
    }
    // Steps back so that the digit after the backslash is the first of up to three: "\101" gives
    // 65.
    if (IsOctal(c) && syntax_ != PasswordSyntax::kJavaScriptText) {
      --at_;
      return AppendValue(Digits(8, 3, 1));
    }
    // The zero byte appended here is refused later by Read.
    if (c == '0' && syntax_ == PasswordSyntax::kJavaScriptText) return AppendValue(0);
    if (c == 'u' &&
        (syntax_ == PasswordSyntax::kPythonText || syntax_ == PasswordSyntax::kJavaScriptText)) {
      if (syntax_ == PasswordSyntax::kJavaScriptText && at_ < text_.size() && text_[at_] == '{') {
        ++at_;
        const long value = Digits(16, 6, 1);
        if (at_ == text_.size() || text_[at_] != '}') return Malformed();
        ++at_;
        return AppendValue(value);
      }
      return AppendValue(Digits(16, 4, 4));
    }
    if (c == 'U' && syntax_ == PasswordSyntax::kPythonText) return AppendValue(Digits(16, 8, 8));
    if (const int letter = LetterEscape(c, syntax_); letter >= 0) return AppendValue(letter);
    if (python) {
      // Python keeps an escape it does not know, backslash and all.
      AppendAsWritten(std::string_view(text_).substr(at_ - 2, 2));
    } else if (syntax_ == PasswordSyntax::kJavaScriptText) {
      AppendAsWritten(std::string_view(text_).substr(at_ - 1, 1));
    } else {
      fault_ = "a backslash in the password starts no escape C knows";
    }
  }

  // Between `fewest` and `most` digits in `base` from at_; -1 when there are too few.
  long Digits(int base, std::size_t most, std::size_t fewest) {
    // Stops at the first character that is not a digit of `base` and leaves at_ on it: "\x4g"
    // gives 4. The value is clamped at 0x110000, so an unlimited run of C hexadecimal digits
    // cannot overflow, and a clamped value is above both a byte and any code point.
    long value = 0;
    std::size_t count = 0;
    for (; at_ < text_.size() && count < most; ++at_, ++count) {
      const int digit = HexDigitValue(text_[at_]);
      if (digit < 0 || digit >= base) break;
      value = std::min(value * base + digit, 0x110000L);
    }
    return count < fewest ? -1 : value;
  }

  void Malformed() { fault_ = "a malformed escape in the password"; }

  // When a value reaches this point, the syntax decides how it is stored. For C and Python bytes
  // it must fit a byte. For text syntaxes, a value below 0x80 is stored as an ASCII byte and
  // JavaScript refuses anything above that. Python code points are looked up in GBK, where 0 means
  // the character is absent. A two-byte code goes in with its high byte first, so 0xB0A1 becomes
  // 0xB0, 0xA1.
  void AppendValue(long value) {
    if (value < 0) return Malformed();
    const bool bytes = syntax_ == PasswordSyntax::kC || syntax_ == PasswordSyntax::kPythonBytes;
    if (bytes) {
      if (value > 0xFF) {
        fault_ = "an escape in the password is not a byte";
        return;
      }
      gbk_.push_back(static_cast<char>(value));
      return;
    }
    if (value < 0x80) {
      gbk_.push_back(static_cast<char>(value));
      return;
    }
    if (syntax_ == PasswordSyntax::kJavaScriptText) {
      fault_ = kJavaScriptAsciiOnly;
      return;
    }
    const auto code_point = static_cast<char32_t>(value);
    const std::uint16_t code = GbkCode(code_point);
    if (code == 0) {
      fault_ = NotInGbk(code_point);
    } else if (code < 0x100) {
      gbk_.push_back(static_cast<char>(code));
    } else {
      gbk_.push_back(static_cast<char>(code >> 8));
      gbk_.push_back(static_cast<char>(code & 0xFF));
    }
  }

  static std::string NotInGbk(char32_t code_point) {
    return "the password holds " + CodePointName(code_point) + ", which GBK cannot hold";
  }

  static constexpr const char* kJavaScriptAsciiOnly =
      "a password that is not ASCII is given to JavaScript's decryptor as new Uint8Array([...]) "
      "of its GBK bytes";

  PasswordSyntax syntax_;
  SourceEncoding encoding_;
  std::string_view text_;
  std::size_t at_ = 0;
  std::string gbk_;
  std::string fault_;
};

}  // namespace

// Digits uses this for octal digits too and rejects any value at or above its base, so '8' ends an
// octal run.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// \a is absent from JavaScript and \? exists only in C. A quote or a backslash stands for itself.
// Python keeps an unknown escape as written, and JavaScript drops its backslash.
int LetterEscape(char c, PasswordSyntax syntax) {
  switch (c) {
    case 'a':
      return syntax == PasswordSyntax::kJavaScriptText ? -1 : '\a';
    case 'b':
      return '\b';
    case 'f':
      return '\f';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    case 'v':
      return '\v';
    case '?':
      return syntax == PasswordSyntax::kC ? '?' : -1;
    case '\\':
    case '\'':
    case '"':
      return c;
    default:
      return -1;
  }
}

// A GBK byte literal already holds the cipher's bytes, so only a zero byte is refused, as it is in
// Read.
FoundPassword ReadPassword(const PasswordLiteral& literal, SourceEncoding encoding) {
  if (literal.syntax == PasswordSyntax::kGbkBytes) {
    if (literal.content.find('\0') != std::string::npos) {
      return {std::nullopt, "the password contains a zero byte"};
    }
    return {Text::FromBytes(literal.content), {}};
  }
  return LiteralReading(literal, encoding).Read();
}

}  // namespace strcrypt
