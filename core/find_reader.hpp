#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cipher/cipher_kind.hpp"
#include "core/result_reader.hpp"
#include "core/values.hpp"

namespace strcrypt {

// The forms in which a hidden string stands in source code: the code line the window and
// `strcrypt encrypt -f code` write, the calls of the decryptors that -f c, python and
// javascript write, and a bare byte list, which carries no password of its own.
enum class HiddenForm { kCodeLine, kC, kPython, kJavaScript, kByteList };

// How a password is written in a find. It is read into GBK bytes only once the file's
// encoding is known (core/password_literals.hpp): a file is known to be UTF-8 only at its end.
enum class PasswordSyntax {
  kCodeLine,        // the bytes themselves, in the file's encoding
  kC,               // a C string literal's contents: escapes are the bytes
  kPythonText,      // a Python str literal's contents: characters, encoded in GBK
  kPythonBytes,     // a Python bytes literal's contents
  kJavaScriptText,  // a JavaScript string literal's contents: ASCII only, as its decryptor takes
  kGbkBytes,        // bytes already read from a list (JavaScript's Uint8Array)
};

struct PasswordLiteral {
  PasswordSyntax syntax = PasswordSyntax::kCodeLine;
  std::string content;  // between the quotes; for kGbkBytes the bytes
};

// What a find holds, read from its source.
struct FindContent {
  HiddenForm form = HiddenForm::kByteList;
  Bytes data;
  std::optional<PasswordLiteral> password;  // none for a bare list
  std::optional<CipherKind> kind;           // none for a bare list
  std::string fault;                        // why it cannot be read; empty when it was read whole
  // A C array of a long result: the name a declaration gives its bytes (declares) or the name
  // a call takes them by, from the declaration before it in the file.
  std::string array_name;
  bool declares = false;
};

// The places a find may start at, each of which starts one grammar.
enum class FindStart {
  kCodeLineUtf8,  // the code line's head in UTF-8
  kCodeLineGbk,   // the code line's head in GBK
  kDecryptCall,   // "strcrypt_decrypt(": C's or Python's call
  kJavaScriptCall,
  kCArray,  // "static const unsigned char strcrypt_bytes_...[] = {...};", a long result's bytes
  kByteList,
};

// "到文本 (解密数据 (", the head of the code line encryption prints, as a UTF-8 file holds it;
// its GBK form is kEncryptCodeLineHead.
inline constexpr std::string_view kUtf8CodeLineHead =
    "\xE5\x88\xB0\xE6\x96\x87\xE6\x9C\xAC (\xE8\xA7\xA3\xE5\xAF\x86\xE6\x95\xB0\xE6\x8D\xAE (";

// The longest password a find may carry: far more than any password, and a bound on what an
// unfinished find holds of a line that never ends it.
inline constexpr std::size_t kLargestFoundPassword = std::size_t{1} << 20;

// One step of a grammar (find_reader.cpp).
struct FindStep;

// Reads one find from the place it starts at, in pieces as the file comes: only what it stands
// for is kept (the data, the password's literal, the algorithm), never the text around it, so
// that a list of a hundred megabytes costs the bytes it lists. The forms are those the tool
// prints, with blanks and line breaks allowed between their parts, as formatters leave them.
class FindReader {
 public:
  explicit FindReader(FindStart start);
  ~FindReader();
  FindReader(FindReader&&) noexcept;
  FindReader& operator=(FindReader&&) noexcept;

  enum class Status {
    kReading,   // it needs more
    kFound,     // a find, read whole or damaged (FindContent::fault)
    kNotAFind,  // what followed the start is no find: nothing to report
  };

  // Reads from the start of `bytes` and says how many it took: all of them while it is still
  // reading; once it has ended, the bytes after its end are not taken.
  std::size_t Feed(std::string_view bytes);
  // The end of the file: a find still being read is cut short.
  void Finish();

  Status status() const { return status_; }
  // After the end: how many of the bytes it took belong to what comes after it. A code line
  // that is not closed before the next starts gives that one's head back, so that it is read.
  std::size_t GivenBack() const { return given_back_; }
  FindContent Take() { return std::move(content_); }

 private:
  enum class Took { kTaken, kNext, kDone, kFailed };

  Took Step(char c);
  Took StepWords(char c);
  Took StepList(std::string_view& bytes);
  Took StepHexString(char c);
  Took StepQuoted(char c);
  Took StepNumber(char c);
  Took StepName(char c);
  Took StepCodeLineRest(char c);
  void NextStep();
  Took Fail(std::string fault);
  void End(Status status);
  Took EndList(ParseOutcome outcome);

  std::span<const FindStep> grammar_;
  std::size_t step_ = 0;
  Status status_ = Status::kReading;
  bool committed_ = false;  // past the point where it is clearly a find
  std::size_t given_back_ = 0;
  FindContent content_;

  // The state of the step being read.
  std::size_t matched_ = 0;  // characters of a step's text matched so far
  bool blanks_seen_ = false;
  char last_ = 0;  // the last byte a step took
  std::unique_ptr<ResultReader> list_;
  std::size_t list_used_ = 0;  // bytes fed to it
  std::string text_;           // a literal's contents, a name, the code line's rest
  std::string name_;           // the C array's name
  char quote_ = 0;
  int escape_ = 0;  // inside an escape of a hexadecimal string: the state of its reading
  unsigned value_ = 0;
  std::size_t digits_ = 0;
  std::uint64_t number_ = 0;
};

// What a fault is about, in words: the form's name ("code line", "C expression", ...).
std::string_view FormName(HiddenForm form);

}  // namespace strcrypt
