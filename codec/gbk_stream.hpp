#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "codec/gbk_codec.hpp"
#include "codec/utf8_gbk.hpp"

namespace strcrypt {

class OutsideText;

// The conversions of codec/gbk_codec.hpp for a text that comes or goes in pieces: feed the
// pieces in order, of any size (a character cut between two pieces is carried over), then
// finish. Memory stays bounded by the piece, whatever the length of the whole text.

// From the outside encoding to GBK.
class GbkEncoder {
 public:
  // An unknown `encoding` is an error from the start.
  GbkEncoder(std::string_view encoding, OnUnencodable policy);
  ~GbkEncoder();
  GbkEncoder(const GbkEncoder&) = delete;
  GbkEncoder& operator=(const GbkEncoder&) = delete;

  // Appends the GBK form of `text` to `gbk`. False from the first error on: the GBK of every
  // character before it is appended, nothing after, and later pieces are ignored.
  bool Feed(std::string_view text, std::string& gbk);
  // The end of the text: false when it ends inside a character (or an error came before).
  bool Finish();

  std::optional<GbkEncodeError> Error() const;

 private:
  bool FeedOutside(std::string_view text, std::string& gbk);
  bool FailAtNextCharacter();

  bool pass_through_;
  Utf8ToGbk utf8_;
  std::unique_ptr<OutsideText> outside_;  // encodings other than UTF-8 and GBK
  std::string utf8_piece_;                // the outside text of one piece, in UTF-8
  std::optional<GbkEncodeError> error_;   // what the UTF-8 step does not see
};

// From GBK to the outside encoding. Bytes that are not valid GBK become U+FFFD (or a question
// mark where the encoding has none), one for every byte that does not start a valid character.
class GbkDecoder {
 public:
  explicit GbkDecoder(std::string_view encoding);
  ~GbkDecoder();
  GbkDecoder(const GbkDecoder&) = delete;
  GbkDecoder& operator=(const GbkDecoder&) = delete;

  // False when `encoding` is unknown; nothing is then ever appended.
  bool IsOpen() const { return open_; }

  void Feed(std::string_view gbk, std::string& text);
  void Finish(std::string& text);

 private:
  void Deliver(std::string& text);

  bool open_ = false;
  bool pass_through_;
  GbkToUtf8 utf8_;
  std::unique_ptr<OutsideText> outside_;
  std::string utf8_piece_;
};

}  // namespace strcrypt
