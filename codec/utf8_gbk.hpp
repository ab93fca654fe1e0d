#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "codec/gbk_codec.hpp"

namespace strcrypt {

// The direct conversions between UTF-8 and GBK over the one table (codec/gbk_table.hpp), fed
// in pieces of any size: ASCII is copied as it stands, every other character looked up.

// UTF-8 to GBK. A character cut by the end of a piece waits for the next one.
class Utf8ToGbk {
 public:
  explicit Utf8ToGbk(OnUnencodable policy) : policy_(policy) {}

  // Appends the GBK form of `utf8` to `gbk`. False from the first error on: the bytes of
  // every character before it are appended, nothing after.
  bool Feed(std::string_view utf8, std::string& gbk);
  // The end of the text: a character left incomplete is invalid input.
  bool Finish();

  const std::optional<GbkEncodeError>& Error() const { return error_; }
  // Whole characters read so far.
  std::size_t Characters() const { return characters_; }

 private:
  void FeedBlock(std::string_view utf8, std::string& gbk);
  bool CompletePending(std::string_view& utf8, char*& target);
  // Writes the GBK form of the character above ASCII; false when it ends the conversion.
  bool Put(char32_t character, char*& target);
  bool Fail(GbkEncodeError::Kind kind, char32_t code_point);

  OnUnencodable policy_;
  std::optional<GbkEncodeError> error_;
  std::size_t characters_ = 0;
  char pending_[4] = {};  // the start of a character cut by the end of the last piece
  std::size_t pending_size_ = 0;
};

// GBK to UTF-8. A byte that starts no valid character becomes U+FFFD, and the next byte starts
// afresh; a lead byte at the end of a piece waits for the next one.
class GbkToUtf8 {
 public:
  // The room a piece needs beyond its output at the end of the string it appends to: without
  // it, a string reserved for the exact output grows to twice its size at the last block.
  static const std::size_t kHeadroom;

  void Feed(std::string_view gbk, std::string& utf8);
  // The end of the bytes: a lead byte left waiting starts no character.
  void Finish(std::string& utf8);

 private:
  void FeedBlock(std::string_view gbk, std::string& utf8);

  std::optional<unsigned char> lead_;  // the last byte of the last piece, a lead byte
};

}  // namespace strcrypt
