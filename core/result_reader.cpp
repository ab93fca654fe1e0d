#include "core/result_reader.hpp"

#include <algorithm>
#include <charconv>
#include <utility>

#include "core/quoted_input.hpp"

namespace strcrypt {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// An entry's value is only compared with 255: any larger value may stand for all of them.
constexpr unsigned kAbove = 256;

bool StartsAListOrCodeLine(char c) {
  return c == '{' || c == kEncryptCodeLineHead.front() || c == kDecryptCodeLineHead.front();
}

// Where, in the rest of a code line, a second list or code line starts on a line of its own
// after the first line's end: a password holds no line break that the window could type, but
// one given to strcrypt -p may, so only a break after a whole line counts.
std::size_t SecondLineIn(std::string_view rest) {
  for (std::size_t brk = rest.find_first_of("\r\n"); brk != std::string_view::npos;
       brk = rest.find_first_of("\r\n", brk + 1)) {
    std::string_view before = rest.substr(0, brk);
    while (!before.empty() && IsBlank(before.back())) before.remove_suffix(1);
    std::size_t next = brk;
    while (next < rest.size() && IsBlank(rest[next])) ++next;
    const std::string_view after = rest.substr(next);
    if (before.ends_with(kCodeLineTail) &&
        (after.starts_with('{') || after.starts_with(kEncryptCodeLineHead) ||
         after.starts_with(kDecryptCodeLineHead))) {
      return next;
    }
  }
  return std::string_view::npos;
}

}  // namespace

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
      continue;
    }
    if (pending_blank_count_ > 0 || !pending_blanks_.empty()) {
      for (const char blank : pending_blanks_) Step(blank);
      pending_blanks_.clear();
      for (; pending_blank_count_ > 0; --pending_blank_count_) Step(' ');
      if (state_ == State::kFailed) return false;
    }
    Step(c);
  }
  return state_ != State::kFailed;
}

void ResultReader::Step(char c) {
  const std::size_t here = place_;
  switch (state_) {
    case State::kLeading:
      if (IsBlank(c)) {
        ++place_;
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
  ++place_;
  switch (state_) {
    case State::kListOpen:
      if (IsBlank(c)) return;
      if (c != '{') return Fail(ErrorHere("a byte list must start with '{'"));
      entry_ = 1;
      state_ = State::kFirstEntry;
      return;
    case State::kFirstEntry:
    case State::kEntryStart:
      if (IsBlank(c)) return;
      if (c == '}' && state_ == State::kFirstEntry) {
        state_ = code_line_ ? State::kAfterLineList : State::kAfterList;
        return;
      }
      if (!IsDigit(c)) {
        return Fail(ErrorHere("entry " + std::to_string(entry_) + " is not a number"));
      }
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
        return Fail(ErrorHere("expected ',' or '}' after entry " + std::to_string(entry_)));
      }
      ++entry_;
      state_ = State::kEntryStart;
      return;
    case State::kAfterList:
      if (StartsAListOrCodeLine(c)) return Fail(AnotherStartsAt(here));
      if (!IsBlank(c)) Fail(ErrorHere("unexpected text after the byte list"));
      return;
    case State::kAfterLineList:
      if (c != ',') return Fail(ErrorHere("expected ',' after the byte list"));
      state_ = State::kRest;
      rest_start_ = place_;
      return;
    case State::kRest:
      rest_.push_back(c);
      return;
    default:
      return;
  }
}

void ResultReader::StartText(char c) {
  line_start_ = place_;
  code_line_ = !(form_ == ResultForm::kByteList || (form_ == ResultForm::kEither && c == '{'));
  state_ = code_line_ ? State::kHead : State::kListOpen;
  Step(c);
}

void ResultReader::StepHead(char c) {
  ++place_;
  head_.push_back(c);
  if (head_ == kDecryptCodeLineHead) {
    return Fail(ParseError{
        "this code line was printed by decryption: it encrypts its list, there is nothing to "
        "decrypt in it"});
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
    return Fail(ParseError{"entry " + std::to_string(entry_) + " (" + QuotedInput(digits_) +
                           ") is above 255" + At(entry_start_)});
  }
  bytes_.push_back(static_cast<char>(value_));
}

void ResultReader::Fail(ParseError error) {
  error_ = std::move(error);
  state_ = State::kFailed;
}

std::string ResultReader::At(std::size_t place) const {
  return " at byte " + std::to_string(place - (code_line_ ? line_start_ : 0) + 1);
}

ParseError ResultReader::ErrorHere(const std::string& what) const {
  return ParseError{what + At(place_ - 1)};
}

ParseError ResultReader::ErrorAtEnd(const std::string& what) const {
  return ParseError{what + " at the end of the input"};
}

ParseError ResultReader::NotACodeLine() const {
  if (form_ == ResultForm::kCodeLine) return ParseError{"not a code line printed by encryption"};
  return ParseError{
      "the input is neither a byte list like {12,0,255} nor a code line printed by encryption",
      true};
}

ParseOutcome ResultReader::Finish() {
  // The blanks still held end the text.
  pending_blanks_.clear();
  pending_blank_count_ = 0;
  switch (state_) {
    case State::kFailed:
      return error_;
    case State::kLeading:
      if (form_ == ResultForm::kByteList) return ErrorAtEnd("a byte list must start with '{'");
      return NotACodeLine();
    case State::kHead:
      return NotACodeLine();
    case State::kListOpen:
      return ErrorAtEnd("a byte list must start with '{'");
    case State::kFirstEntry:
    case State::kEntryStart:
      return ErrorAtEnd("entry " + std::to_string(entry_) + " is not a number");
    case State::kNumber:
      EndEntry();
      if (state_ == State::kFailed) return error_;
      [[fallthrough]];
    case State::kAfterEntry:
      return ErrorAtEnd("expected ',' or '}' after entry " + std::to_string(entry_));
    case State::kAfterList:
      return ParsedResult{ByteString(std::move(bytes_)), std::nullopt, std::nullopt};
    case State::kAfterLineList:
      return ErrorAtEnd("expected ',' after the byte list");
    case State::kRest:
      return FinishCodeLine();
  }
  return error_;
}

ParseError ResultReader::AnotherStartsAt(std::size_t place) const {
  ParseError error{"the input holds more than one list or code line: another starts" + At(place)};
  error.several = true;
  return error;
}

ParseOutcome ResultReader::FinishCodeLine() {
  std::string_view rest = rest_;
  if (const std::size_t second = SecondLineIn(rest); second != std::string_view::npos) {
    return AnotherStartsAt(rest_start_ + second);
  }
  // The password may hold commas and blanks itself: the digit is after the last comma.
  if (!rest.ends_with(kCodeLineTail)) {
    return ParseError{"the code line does not end with \"" + std::string(kCodeLineTail) + "\""};
  }
  rest.remove_suffix(kCodeLineTail.size());
  const std::size_t comma = rest.rfind(',');
  if (comma == std::string_view::npos) return ParseError{"no algorithm number in the code line"};
  const std::string_view digits = rest.substr(comma + 1);
  CipherKind kind = 0;
  const auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), kind);
  if (failure != std::errc() || end != digits.data() + digits.size()) {
    return ParseError{"the algorithm number \"" + QuotedInput(digits) + "\" is not a number" +
                      At(rest_start_ + comma + 1)};
  }
  const std::string_view password = rest.substr(0, comma);
  // A Text ends at a zero byte: the password would be cut short without a word, while -p and
  // --password-file refuse such a password outright.
  if (password.find('\0') != std::string_view::npos) {
    return ParseError{"the password in the code line contains a zero byte"};
  }
  return ParsedResult{ByteString(std::move(bytes_)), Text::FromBytes(password), kind};
}

namespace {

ParseOutcome ReadWhole(ResultForm form, std::string_view gbk) {
  ResultReader reader(form);
  reader.Feed(gbk);
  return reader.Finish();
}

}  // namespace

ParseOutcome ParseByteList(std::string_view gbk) { return ReadWhole(ResultForm::kByteList, gbk); }

ParseOutcome ParseCodeLine(std::string_view gbk) { return ReadWhole(ResultForm::kCodeLine, gbk); }

ParseOutcome ParseListOrCodeLine(std::string_view gbk) {
  return ReadWhole(ResultForm::kEither, gbk);
}

}  // namespace strcrypt
