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

struct ParseError {
  // Says what is wrong and at which byte, in GBK: a piece of the input it quotes (shortened by
  // QuotedInput) keeps its bytes, for the program to show in its own encoding.
  std::string message;
  bool unrecognised = false;  // the text is neither format at all, perhaps not meant as one
  bool several = false;       // the text holds a second list or code line after the first
};

using ParseOutcome = std::variant<ParsedResult, ParseError>;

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
  explicit ResultReader(ResultForm form) : form_(form) {}

  // False once the text is known to be wrong; later pieces are then ignored.
  bool Feed(std::string_view gbk);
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
  void Fail(ParseError error);
  // Where `place` (counted from the start of the input) is, as the messages say it: from the
  // first byte of a byte list's input, or of the code line without its leading blanks.
  std::string At(std::size_t place) const;
  ParseError ErrorHere(const std::string& what) const;
  ParseError ErrorAtEnd(const std::string& what) const;
  ParseError NotACodeLine() const;
  ParseError AnotherStartsAt(std::size_t place) const;
  ParseOutcome FinishCodeLine();

  ResultForm form_;
  State state_ = State::kLeading;
  bool code_line_ = false;
  std::size_t place_ = 0;       // input bytes stepped through
  std::size_t line_start_ = 0;  // where the code line starts, after its leading blanks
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
