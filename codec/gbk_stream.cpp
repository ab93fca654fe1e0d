/*
 * Converts streamed text between a named outside encoding and GBK. Each class picks its route in
 * the constructor: GBK names copy bytes unchanged, UTF-8 goes straight through the Utf8ToGbk or
 * GbkToUtf8 step, and any other listed encoding adds an OutsideText converter between the outside
 * bytes and that UTF-8 step. Pieces go to Feed in order, then Finish is called once. The encoder
 * keeps its first error and ignores later pieces.
 */
#include "codec/gbk_stream.hpp"

#include "codec/encoding_names.hpp"
#include "codec/outside_text.hpp"

namespace strcrypt {
namespace {

// The outside encoding `encoding` names, open in `direction`; nullptr when there is none.
std::unique_ptr<OutsideText> OpenOutside(std::string_view encoding,
                                         OutsideText::Direction direction) {
  const OutsideEncoding* outside = FindOutsideEncoding(encoding);
  if (outside == nullptr) return nullptr;
  auto text = std::make_unique<OutsideText>(*outside, direction);
  // A converter this system cannot open is treated the same as a name not on the list.
  return text->IsOpen() ? std::move(text) : nullptr;
}

}  // namespace

GbkEncoder::GbkEncoder(std::string_view encoding, OnUnencodable policy)
    : pass_through_(IsGbkName(encoding)), utf8_(policy) {
  if (pass_through_ || IsUtf8Name(encoding)) return;
  outside_ = OpenOutside(encoding, OutsideText::Direction::kToUtf8);
  if (!outside_) error_ = GbkEncodeError{GbkEncodeError::Kind::kUnknownEncoding, 0, 0};
}

GbkEncoder::~GbkEncoder() = default;

bool GbkEncoder::Feed(std::string_view text, std::string& gbk) {
  if (error_) return false;
  if (pass_through_) {
    gbk.append(text);
    return true;
  }
  if (!outside_) return utf8_.Feed(text, gbk);
  while (!text.empty()) {
    // OutsideText takes at most kOutsidePiece bytes a call; a character cut between pieces is
    // carried inside OutsideText.
    const std::string_view piece = text.substr(0, kOutsidePiece);
    if (!FeedOutside(piece, gbk)) return false;
    text.remove_prefix(piece.size());
  }
  return true;
}

bool GbkEncoder::FeedOutside(std::string_view text, std::string& gbk) {
  utf8_piece_.clear();
  const bool valid = outside_->ToUtf8(text, utf8_piece_);
  // The characters before an invalid one still count, and one of them may fail first.
  if (!utf8_.Feed(utf8_piece_, gbk)) return false;
  // An invalid outside character is placed one past the characters already encoded: with 5
  // counted, the error is at 6.
  return valid || FailAtNextCharacter();
}

bool GbkEncoder::Finish() {
  if (Error()) return false;
  if (outside_ && !outside_->IsComplete()) return FailAtNextCharacter();
  return utf8_.Finish();
}

bool GbkEncoder::FailAtNextCharacter() {
  error_ = GbkEncodeError{GbkEncodeError::Kind::kInvalidInput, utf8_.Characters() + 1, 0};
  return false;
}

// An error found outside the UTF-8 step wins over one that step reports.
std::optional<GbkEncodeError> GbkEncoder::Error() const { return error_ ? error_ : utf8_.Error(); }

GbkDecoder::GbkDecoder(std::string_view encoding) : pass_through_(IsGbkName(encoding)) {
  if (pass_through_ || IsUtf8Name(encoding)) {
    open_ = true;
    return;
  }
  outside_ = OpenOutside(encoding, OutsideText::Direction::kFromUtf8);
  open_ = outside_ != nullptr;
}

GbkDecoder::~GbkDecoder() = default;

void GbkDecoder::Feed(std::string_view gbk, std::string& text) {
  if (!open_) return;
  if (pass_through_) {
    text.append(gbk);
  } else if (!outside_) {
    utf8_.Feed(gbk, text);
  } else {
    while (!gbk.empty()) {
      // A quarter of kOutsidePiece, since the UTF-8 form is longer than the GBK and OutsideText
      // takes at most kOutsidePiece.
      const std::string_view piece = gbk.substr(0, kOutsidePiece / 4);
      utf8_.Feed(piece, utf8_piece_);
      Deliver(text);
      gbk.remove_prefix(piece.size());
    }
  }
}

void GbkDecoder::Finish(std::string& text) {
  // Pass-through holds nothing back, so there is nothing to flush.
  if (!open_ || pass_through_) return;
  if (!outside_) {
    utf8_.Finish(text);
  } else {
    utf8_.Finish(utf8_piece_);
    Deliver(text);
  }
}

void GbkDecoder::Deliver(std::string& text) {
  outside_->FromUtf8(utf8_piece_, text);
  utf8_piece_.clear();
}

}  // namespace strcrypt
