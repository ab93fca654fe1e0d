#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/result_formats.hpp"

namespace strcrypt {

// What a byte list or a code line printed by encryption gives back when read: the bytes, and
// from a code line also the password and the algorithm number.
struct ParsedResult {
  ByteString data;
  std::optional<Text> password;
  std::optional<CipherKind> kind;
};

// What can be wrong with a byte list or a code line; each program says it in its own language.
enum class ParseFault {
  kListStart,           // the list does not start with '{'
  kEntryNotNumber,      // entry `entry` is not a number
  kEntryAbove255,       // entry `entry` (`text`, its digits) is above 255
  kAfterEntry,          // neither ',' nor '}' after entry `entry`
  kAfterList,           // text after a byte list
  kAfterLineList,       // no ',' after a code line's list
  kDecryptionLine,      // a code line printed by decryption: nothing in it to decrypt
  kNotACodeLine,        // only a code line was asked for
  kNeither,             // neither a byte list nor a code line
  kNoTail,              // the code line does not end with " ))"
  kNoAlgorithm,         // no algorithm number in the code line
  kAlgorithmNotNumber,  // the algorithm number (`text`) is not a number
  kPasswordZeroByte,    // the code line's password holds a zero byte
  kSecondResult,        // a second list or code line follows the first
};

// Where a fault was found.
enum class FaultPlace { kNone, kCharacter, kEnd };

struct ParseError {
  ParseFault fault = ParseFault::kNeither;
  std::size_t entry = 0;  // the entry the fault is about, counted from 1
  std::string text;       // the digits it is about, as a message quotes them (QuotedInput)
  FaultPlace place = FaultPlace::kNone;
  // With kCharacter: counted from 1 at the input's first character, blanks included, a
  // two-byte GBK character as one; so it counts the characters of the input as the user gave
  // it, in whatever encoding, and an editor's column says the same.
  std::size_t character = 0;
  std::string message;  // all of the above in English, as strcrypt prints it
  // The text is neither format at all, perhaps not meant as one.
  bool unrecognised = false;
  bool several = false;  // the text holds a second list or code line after the first
};

using ParseOutcome = std::variant<ParsedResult, ParseError>;

// What is wrong, in English, without where: for a caller that says where itself.
std::string FaultWords(const ParseError& error);

// The readers of the two formats above; `gbk` is the text already in GBK. Blanks and line
// breaks may stand around the entries of a list and around the whole text.
ParseOutcome ParseByteList(std::string_view gbk);
// Only a line printed by encryption: the one printed by decryption has nothing to decrypt.
ParseOutcome ParseCodeLine(std::string_view gbk);
// Either of the two, told apart by how the text begins.
ParseOutcome ParseListOrCodeLine(std::string_view gbk);

// Which of the printed formats a reader takes.
enum class ResultForm { kByteList, kCodeLine, kEither };

// Reads a byte list or a code line that comes in pieces (GBK, in order, cut anywhere), so that
// a list of hundreds of megabytes is never held: only the bytes it stands for are kept, and
// of a code line the part after its list (the password and the algorithm). Reading all of a
// text in one piece is what ParseByteList, ParseCodeLine and ParseListOrCodeLine do, with the
// same results and messages.
class ResultReader {
 public:
  // Whether a comma may follow a list's last entry, as C and JavaScript take a list in source.
  enum class LastComma { kRefused, kTaken };

  explicit ResultReader(ResultForm form, LastComma last_comma = LastComma::kRefused)
      : form_(form), last_comma_(last_comma) {}

  // False once the text is known to be wrong; later pieces are then ignored.
  bool Feed(std::string_view gbk);
  // The bytes of all the pieces fed that were read before the one that showed the text wrong
  // (all of them while it is not): where a reader that looks for lists inside other text goes
  // on looking, as that byte may start the next.
  std::size_t Used() const { return used_; }
  // The end of the text: what it held, or what is wrong with it.
  ParseOutcome Finish();

 private:
  enum class State {
    kLeading,        // blanks before the text
    kHead,           // the start of a code line, until it is known which head it has
    kListOpen,       // expecting the '{' of the list
    kFirstEntry,     // just after '{': an entry or '}'
    kEntryStart,     // just after ',': an entry
    kNumber,         // inside an entry's digits
    kAfterEntry,     // an entry read: ',' or '}'
    kAfterList,      // a byte list read: only blanks may follow
    kAfterLineList,  // a code line's list read: ',' must follow
    kRest,           // the rest of a code line, its password and algorithm
    kFailed,
  };

  void Step(char c);
  void StartText(char c);
  void StepHead(char c);
  void EndEntry();
  void Count(char c);
  void Fail(ParseError error);
  // A fault at `place`, in characters from the start of the input.
  ParseError ErrorAbout(ParseFault fault) const;  // the entry and digits it is about, no place
  ParseError ErrorAt(ParseFault fault, std::size_t place) const;
  ParseError ErrorHere(ParseFault fault) const;
  ParseError ErrorAtEnd(ParseFault fault) const;
  ParseError NotACodeLine() const;
  ParseOutcome FinishCodeLine();

  ResultForm form_;
  LastComma last_comma_;
  State state_ = State::kLeading;
  bool code_line_ = false;
  std::size_t place_ = 0;   // input characters stepped through
  std::size_t used_ = 0;    // input bytes taken, see Used
  bool trail_due_ = false;  // the last byte stepped may start a two-byte character
  // Blanks not stepped through yet, as they may end the text: their bytes where they matter.
  std::string pending_blanks_;
  std::size_t pending_blank_count_ = 0;
  std::string head_;             // the code line's start, while its head is being matched
  std::size_t entry_ = 0;        // the number of the entry being read
  std::size_t entry_start_ = 0;  // where its digits start
  std::string digits_;           // its first digits, for a message
  std::size_t digit_count_ = 0;  // how many it has
  unsigned value_ = 0;           // their value, held at 256 once above 255
  Bytes bytes_;
  std::string rest_;
  std::size_t rest_start_ = 0;  // where the rest starts
  ParseError error_;
};

}  // namespace strcrypt
