#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "codec/encoding_names.hpp"

namespace strcrypt {

// Text in an outside encoding other than UTF-8 and GBK, converted to or from UTF-8 by the
// system's own converter (glibc's iconv, the code page calls of Windows), in pieces. Callers
// hand it pieces of at most kOutsidePiece bytes.
inline constexpr std::size_t kOutsidePiece = std::size_t{1} << 16;

class OutsideText {
 public:
  enum class Direction { kToUtf8, kFromUtf8 };

  // Not open when this system cannot convert `encoding`.
  OutsideText(const OutsideEncoding& encoding, Direction direction);
  ~OutsideText();
  OutsideText(const OutsideText&) = delete;
  OutsideText& operator=(const OutsideText&) = delete;

  bool IsOpen() const { return system_ != nullptr; }

  // kToUtf8: appends the UTF-8 form of `text` to `utf8`, after the character the last piece
  // cut, and keeps a character this piece cuts for the next. False at the first invalid
  // character, with the characters before it appended.
  bool ToUtf8(std::string_view text, std::string& utf8);
  // kToUtf8: whether no cut character is left waiting.
  bool IsComplete() const;

  // kFromUtf8: appends the valid UTF-8 `utf8`, whole characters, in this encoding; a
  // character it cannot hold becomes a question mark.
  void FromUtf8(std::string_view utf8, std::string& out);

 private:
  struct System;
  std::unique_ptr<System> system_;
};

}  // namespace strcrypt
