/*
 * Reads GBK text that should be a byte list such as {12,0,255} or a code line printed by
 * encryption: head, list, comma, password, comma, algorithm digit, " ))". ResultReader is a state
 * machine fed in pieces through Feed. Feed holds blanks back so that trailing ones can be dropped,
 * Step advances the state one byte at a time, and Count tracks the character position for
 * messages. Finish judges the state left at the end. FinishCodeLine separates password from digit
 * only then, since the password may itself hold commas. Every error passes through Described,
 * which writes its English message; the Parse functions read a whole text at once.
 */
#include "core/result_reader.hpp"

#include <algorithm>
#include <charconv>
#include <utility>

#include "codec/gbk_table.hpp"
#include "core/quoted_input.hpp"

namespace strcrypt {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Only the first byte is compared, so after a finished list any text that merely begins like
// either head counts as a second result.
bool StartsAListOrCodeLine(char c) {
  return c == '{' || c == kEncryptCodeLineHead.front() || c == kDecryptCodeLineHead.front();
}

// Where, in the rest of a code line, a second list or code line starts: after the end of a
// whole line (" ))"), blanks and line breaks or none between. Joined on one line, two code lines
// read as one whose password swallowed the second; a password that itself holds a line's end
// followed by a list or a head cannot be told from such a join, and is refused with it.
std::size_t SecondResultIn(std::string_view rest) {
  // Every occurrence of the tail is tried, because the password may hold " ))" itself. For rest
  // "pw,1 )) {1}", the tail at 4 is followed by a blank and then '{' at 8, so 8 is returned.
  for (std::size_t tail = rest.find(kCodeLineTail); tail != std::string_view::npos;
       tail = rest.find(kCodeLineTail, tail + 1)) {
    std::size_t next = tail + kCodeLineTail.size();
    while (next < rest.size() && IsBlank(rest[next])) ++next;
    const std::string_view after = rest.substr(next);
    if (after.starts_with('{') || after.starts_with(kEncryptCodeLineHead) ||
        after.starts_with(kDecryptCodeLineHead)) {
      return next;
    }
  }
  return std::string_view::npos;
}

// How many characters `gbk` holds, as the reader counts them: a lead byte and a trail byte
// make one.
std::size_t CharactersIn(std::string_view gbk) {
  // Turns byte offsets in rest_ into character counts by the same pairing rule Count uses, so
  // positions in messages agree.
  std::size_t characters = 0;
  for (std::size_t at = 0; at < gbk.size(); ++characters) {
    const bool pair = IsGbkLead(static_cast<unsigned char>(gbk[at])) && at + 1 < gbk.size() &&
                      IsGbkTrail(static_cast<unsigned char>(gbk[at + 1]));
    at += pair ? 2 : 1;
  }
  return characters;
}

// An entry's value is only compared with 255: any larger value may stand for all of them.
constexpr unsigned kAbove = 256;

// Only these faults carry the entry number, which the message names.
bool IsAboutAnEntry(ParseFault fault) {
  return fault == ParseFault::kEntryNotNumber || fault == ParseFault::kEntryAbove255 ||
         fault == ParseFault::kAfterEntry;
}

std::string FaultIn(const ParseError& error) {
  const std::string entry = std::to_string(error.entry);
  switch (error.fault) {
    case ParseFault::kListStart:
      return "a byte list must start with '{'";
    case ParseFault::kEntryNotNumber:
      return "entry " + entry + " is not a number";
    case ParseFault::kEntryAbove255:
      return "entry " + entry + " (" + error.text + ") is above 255";
    case ParseFault::kAfterEntry:
      return "expected ',' or '}' after entry " + entry;
    case ParseFault::kAfterList:
      return "unexpected text after the byte list";
    case ParseFault::kAfterLineList:
      return "expected ',' after the byte list";
    case ParseFault::kDecryptionLine:
      return "this code line was printed by decryption: it encrypts its list, there is nothing "
             "to decrypt in it";
    case ParseFault::kNotACodeLine:
      return "not a code line printed by encryption";
    case ParseFault::kNeither:
      return "the input is neither a byte list like {12,0,255} nor a code line printed by "
             "encryption";
    case ParseFault::kNoTail:
      return "the code line does not end with \"" + std::string(kCodeLineTail) + "\"";
    case ParseFault::kNoAlgorithm:
      return "no algorithm number in the code line";
    case ParseFault::kAlgorithmNotNumber:
      return "the algorithm number \"" + error.text + "\" is not a number";
    case ParseFault::kPasswordZeroByte:
      return "the password in the code line contains a zero byte";
    case ParseFault::kSecondResult:
      return "the input holds more than one list or code line: another starts";
  }
  return {};
}

// error.character is already 1-based when it arrives here.
std::string EnglishPlace(const ParseError& error) {
  switch (error.place) {
    case FaultPlace::kCharacter:
      return " at character " + std::to_string(error.character);
    case FaultPlace::kEnd:
      return " at the end of the input";
    case FaultPlace::kNone:
      break;
  }
  return {};
}

// Every ParseError the reader returns passes through here, so its message and flags always match
// its fault.
ParseError Described(ParseError error) {
  error.message = FaultIn(error) + EnglishPlace(error);
  error.unrecognised = error.fault == ParseFault::kNeither;
  error.several = error.fault == ParseFault::kSecondResult;
  return error;
}

// This carries no place, for faults that concern the input as a whole.
ParseError Fault(ParseFault fault, std::string text = {}) {
  ParseError error;
  error.fault = fault;
  error.text = std::move(text);
  return Described(std::move(error));
}

}  // namespace

// Blanks are held until a non-blank byte arrives, then replayed, so blanks that end the text never
// reach Step and Finish discards them. In the head and the password, blanks keep their bytes.
// Elsewhere only their number is kept and they are replayed as ' ', since there only being blank
// matters. used_ counts the held blanks but not the byte that failed. Once the reader has failed,
// every later call returns false.
bool ResultReader::Feed(std::string_view gbk) {
  for (const char c : gbk) {
    if (state_ == State::kFailed) return false;
    // Blanks at the end of the text are no part of it: they are stepped through only once
    // something follows them.
    if (IsBlank(c) && state_ != State::kLeading) {
      // Only the head and the password keep their blanks; elsewhere they are only counted,
      // so that no run of them is held.
      if (state_ == State::kHead || state_ == State::kRest) {
        pending_blanks_.push_back(c);
      } else {
        ++pending_blank_count_;
      }
      ++used_;
      continue;
    }
    if (pending_blank_count_ > 0 || !pending_blanks_.empty()) {
      for (const char blank : pending_blanks_) Step(blank);
      pending_blanks_.clear();
      for (; pending_blank_count_ > 0; --pending_blank_count_) Step(' ');
      // Replaying can fail on its own: a blank between a code line's '}' and its ',' is refused.
      if (state_ == State::kFailed) return false;
    }
    Step(c);
    if (state_ != State::kFailed) ++used_;
  }
  return state_ != State::kFailed;
}

// here is the 0-based character index of c, taken before Count. The leading and head states count
// for themselves, and StartText re-enters Step with c in the state it chose.
void ResultReader::Step(char c) {
  const std::size_t here = place_;
  switch (state_) {
    case State::kLeading:
      if (IsBlank(c)) {
        Count(c);
        return;
      }
      StartText(c);
      return;
    case State::kHead:
      StepHead(c);
      return;
    default:
      break;
  }
  Count(c);
  switch (state_) {
    case State::kListOpen:
      if (IsBlank(c)) return;
      if (c != '{') return Fail(ErrorHere(ParseFault::kListStart));
      entry_ = 1;
      state_ = State::kFirstEntry;
      return;
    case State::kFirstEntry:
    case State::kEntryStart:
      if (IsBlank(c)) return;
      // An empty list "{}" is accepted straight after '{'. After a comma, '}' closes the list only
      // when last_comma_ is kTaken.
      if (c == '}' && (state_ == State::kFirstEntry || last_comma_ == LastComma::kTaken)) {
        state_ = code_line_ ? State::kAfterLineList : State::kAfterList;
        return;
      }
      if (!IsDigit(c)) {
        return Fail(ErrorHere(ParseFault::kEntryNotNumber));
      }
      // This is kept so that a value above 255 is reported at the number's first digit, not at the
      // byte that ended it.
      entry_start_ = here;
      digits_.assign(1, c);
      digit_count_ = 1;
      value_ = static_cast<unsigned>(c - '0');
      state_ = State::kNumber;
      return;
    case State::kNumber:
      if (IsDigit(c)) {
        // Only what a message quotes is kept: the number may be megabytes long.
        if (++digit_count_ <= kQuotedCharacters + 1) digits_.push_back(c);
        value_ = std::min(value_ * 10 + static_cast<unsigned>(c - '0'), kAbove);
        return;
      }
      // The byte that ended the number is then handled as the byte after an entry.
      EndEntry();
      if (state_ == State::kFailed) return;
      [[fallthrough]];
    case State::kAfterEntry:
      state_ = State::kAfterEntry;
      if (IsBlank(c)) return;
      if (c == '}') {
        state_ = code_line_ ? State::kAfterLineList : State::kAfterList;
        return;
      }
      if (c != ',') {
        return Fail(ErrorHere(ParseFault::kAfterEntry));
      }
      ++entry_;
      state_ = State::kEntryStart;
      return;
    case State::kAfterList:
      if (StartsAListOrCodeLine(c)) return Fail(ErrorHere(ParseFault::kSecondResult));
      if (!IsBlank(c)) Fail(ErrorHere(ParseFault::kAfterList));
      return;
    case State::kAfterLineList:
      // The comma must follow '}' directly; a blank here fails, since held blanks are replayed.
      if (c != ',') return Fail(ErrorHere(ParseFault::kAfterLineList));
      state_ = State::kRest;
      // place_ already counts the comma, so it equals the 0-based index of the first password
      // character.
      rest_start_ = place_;
      return;
    case State::kRest:
      // The password, the digit and the tail are kept raw and separated only by FinishCodeLine.
      rest_.push_back(c);
      return;
    default:
      return;
  }
}

// kCodeLine always expects a head. kByteList always expects '{', so a head fails as kListStart.
// kEither chooses by the first non-blank byte.
void ResultReader::StartText(char c) {
  code_line_ = !(form_ == ResultForm::kByteList || (form_ == ResultForm::kEither && c == '{'));
  state_ = code_line_ ? State::kHead : State::kListOpen;
  Step(c);
}

// Reading goes on while head_ is a prefix of either head, and fails as soon as it is a prefix of
// neither. A whole decryption head is refused because there is nothing to decrypt in it.
void ResultReader::StepHead(char c) {
  Count(c);
  head_.push_back(c);
  if (head_ == kDecryptCodeLineHead) {
    return Fail(Fault(ParseFault::kDecryptionLine));
  }
  if (head_ == kEncryptCodeLineHead) {
    state_ = State::kListOpen;
    return;
  }
  if (!kEncryptCodeLineHead.starts_with(head_) && !kDecryptCodeLineHead.starts_with(head_)) {
    Fail(NotACodeLine());
  }
}

void ResultReader::EndEntry() {
  if (value_ >= kAbove) {
    return Fail(ErrorAt(ParseFault::kEntryAbove255, entry_start_));
  }
  bytes_.push_back(static_cast<char>(value_));
}

// A trail byte right after a lead byte is not counted: the bytes 0xB5, 0xBD, 'a' take place_ from
// 0 to 1, 1 and 2. trail_due_ carries over between pieces.
void ResultReader::Count(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (trail_due_ && IsGbkTrail(byte)) {
    trail_due_ = false;
    return;
  }
  trail_due_ = IsGbkLead(byte);
  ++place_;
}

// The stored error is what Feed's false and Finish report afterwards.
void ResultReader::Fail(ParseError error) {
  error_ = std::move(error);
  state_ = State::kFailed;
}

ParseError ResultReader::ErrorAbout(ParseFault fault) const {
  ParseError error;
  error.fault = fault;
  if (IsAboutAnEntry(fault)) error.entry = entry_;
  if (fault == ParseFault::kEntryAbove255) error.text = QuotedInput(digits_);
  return error;
}

// place is 0-based and the message is 1-based.
ParseError ResultReader::ErrorAt(ParseFault fault, std::size_t place) const {
  ParseError error = ErrorAbout(fault);
  error.place = FaultPlace::kCharacter;
  error.character = place + 1;
  return Described(std::move(error));
}

// place_ - 1 because Count has already counted the byte at fault.
ParseError ResultReader::ErrorHere(ParseFault fault) const { return ErrorAt(fault, place_ - 1); }

ParseError ResultReader::ErrorAtEnd(ParseFault fault) const {
  ParseError error = ErrorAbout(fault);
  error.place = FaultPlace::kEnd;
  return Described(std::move(error));
}

// kNeither when a byte list would also have been accepted.
ParseError ResultReader::NotACodeLine() const {
  return Fault(form_ == ResultForm::kCodeLine ? ParseFault::kNotACodeLine : ParseFault::kNeither);
}

// Each unfinished state names what was missing. A number that the end of the input cuts off is
// still checked against 255 first, and only then reported as lacking its '}'. A plain list returns
// no password and no algorithm.
ParseOutcome ResultReader::Finish() {
  // The blanks still held end the text.
  pending_blanks_.clear();
  pending_blank_count_ = 0;
  switch (state_) {
    case State::kFailed:
      return error_;
    case State::kLeading:
      if (form_ == ResultForm::kByteList) return ErrorAtEnd(ParseFault::kListStart);
      return NotACodeLine();
    case State::kHead:
      return NotACodeLine();
    case State::kListOpen:
      return ErrorAtEnd(ParseFault::kListStart);
    case State::kFirstEntry:
    case State::kEntryStart:
      return ErrorAtEnd(ParseFault::kEntryNotNumber);
    case State::kNumber:
      EndEntry();
      if (state_ == State::kFailed) return error_;
      [[fallthrough]];
    case State::kAfterEntry:
      return ErrorAtEnd(ParseFault::kAfterEntry);
    case State::kAfterList:
      return ParsedResult{ByteString(std::move(bytes_)), std::nullopt, std::nullopt};
    case State::kAfterLineList:
      return ErrorAtEnd(ParseFault::kAfterLineList);
    case State::kRest:
      return FinishCodeLine();
  }
  // This is reached only for a state the switch does not list.
  return error_;
}

// The check for a second result runs first, so a joined pair of lines is reported as a join rather
// than as a bad algorithm number. "my,pw,3 ))" loses its tail, splits at the last comma, which is
// at 5, and gives password "my,pw" and digits "3".
ParseOutcome ResultReader::FinishCodeLine() {
  std::string_view rest = rest_;
  if (const std::size_t second = SecondResultIn(rest); second != std::string_view::npos) {
    return ErrorAt(ParseFault::kSecondResult, rest_start_ + CharactersIn(rest.substr(0, second)));
  }
  // The password may hold commas and blanks itself: the digit is after the last comma.
  if (!rest.ends_with(kCodeLineTail)) {
    return Fault(ParseFault::kNoTail);
  }
  rest.remove_suffix(kCodeLineTail.size());
  const std::size_t comma = rest.rfind(',');
  if (comma == std::string_view::npos) return Fault(ParseFault::kNoAlgorithm);
  const std::string_view digits = rest.substr(comma + 1);
  CipherKind kind = 0;
  // This rejects empty digits and any text left after them.
  const auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), kind);
  if (failure != std::errc() || end != digits.data() + digits.size()) {
    ParseError error = ErrorAbout(ParseFault::kAlgorithmNotNumber);
    error.text = QuotedInput(digits);
    error.place = FaultPlace::kCharacter;
    // Characters up to and including the comma, plus one, give the 1-based position of the first
    // digit.
    error.character = rest_start_ + CharactersIn(rest.substr(0, comma + 1)) + 1;
    return Described(std::move(error));
  }
  const std::string_view password = rest.substr(0, comma);
  // A Text ends at a zero byte: the password would be cut short without a word, while -p and
  // --password-file refuse such a password outright.
  if (password.find('\0') != std::string_view::npos) {
    return Fault(ParseFault::kPasswordZeroByte);
  }
  return ParsedResult{ByteString(std::move(bytes_)), Text::FromBytes(password), kind};
}

namespace {

// Feed's result is not needed: after a failure, Finish returns the stored error.
ParseOutcome ReadWhole(ResultForm form, std::string_view gbk) {
  ResultReader reader(form);
  reader.Feed(gbk);
  return reader.Finish();
}

}  // namespace

// This returns the message without the place that Described appends.
std::string FaultWords(const ParseError& error) { return FaultIn(error); }

ParseOutcome ParseByteList(std::string_view gbk) { return ReadWhole(ResultForm::kByteList, gbk); }

ParseOutcome ParseCodeLine(std::string_view gbk) { return ReadWhole(ResultForm::kCodeLine, gbk); }

ParseOutcome ParseListOrCodeLine(std::string_view gbk) {
  return ReadWhole(ResultForm::kEither, gbk);
}

}  // namespace strcrypt
