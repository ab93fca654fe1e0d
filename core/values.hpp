#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "core/value_memory.hpp"

namespace strcrypt {

// A sequence of GBK bytes without a zero byte; stored with a terminating zero.
class Text {
 public:
  Text() = default;
  // The bytes of `bytes` before its first zero byte, if it has one.
  static Text FromBytes(std::string_view bytes);

  std::string_view View() const { return {bytes_.data(), bytes_.size()}; }
  bool IsEmpty() const { return bytes_.empty(); }
  // The storage itself, for a caller that works on it in place instead of copying it.
  Bytes Release() && { return std::move(bytes_); }

  friend bool operator==(const Text&, const Text&) = default;

 private:
  friend class TextBuilder;
  friend Text IntToText(std::int32_t value);
  explicit Text(Bytes bytes) : bytes_(std::move(bytes)) {}  // bytes known to hold no zero
  Bytes bytes_;
};

// The most bytes a ByteString holds: its length is a signed 32-bit count.
inline constexpr std::size_t kLargestByteString = std::numeric_limits<std::int32_t>::max();

// Bytes of any value, zero included; at most kLargestByteString of them.
class ByteString {
 public:
  ByteString() = default;
  // A value larger than the count can say cannot be had, like memory that cannot be had.
  explicit ByteString(Bytes bytes);
  static ByteString FromBytes(std::string_view bytes) { return ByteString(Bytes(bytes)); }

  std::string_view View() const { return {bytes_.data(), bytes_.size()}; }
  bool IsEmpty() const { return bytes_.empty(); }
  // The storage itself, for a caller that works on it in place instead of copying it.
  Bytes Release() && { return std::move(bytes_); }

  friend bool operator==(const ByteString&, const ByteString&) = default;

 private:
  Bytes bytes_;
};

// Builds a Text by appending in place; bytes after a zero byte of an appended piece are
// left out, as a Text cannot hold them.
class TextBuilder {
 public:
  TextBuilder() = default;
  explicit TextBuilder(Text start) : bytes_(std::move(start.bytes_)) {}
  TextBuilder& Append(std::string_view bytes);
  TextBuilder& Append(char byte) {
    if (byte != '\0') bytes_.push_back(byte);
    return *this;
  }
  TextBuilder& Append(const Text& text) {
    bytes_.append(text.bytes_);  // a Text has no zero byte to cut at
    return *this;
  }
  // Room for `bytes` more at the end, for a caller that writes them itself; it must fill them
  // with non-zero bytes or cut them off again with Truncate before Build.
  char* Extend(std::size_t bytes) {
    const std::size_t old_size = bytes_.size();
    bytes_.resize(old_size + bytes);
    return bytes_.data() + old_size;
  }
  void Truncate(std::size_t size) { bytes_.resize(size); }
  // Puts `bytes` (up to a zero byte) before the text, moving it up where it is when the room set
  // aside holds both.
  TextBuilder& Prepend(std::string_view bytes);
  std::size_t Size() const { return bytes_.size(); }
  // Bytes the text can reach without moving.
  std::size_t Capacity() const { return bytes_.capacity(); }
  // Room for `bytes` in all, so that a text whose size is known is built without regrowing:
  // within it, Extend leaves the bytes already there where they are.
  void Reserve(std::size_t bytes) { bytes_.reserve(bytes); }
  Text Build() &&;

 private:
  Bytes bytes_;
};

// Drops ASCII spaces and GBK full-width spaces (A1 A1), reading the bytes as GBK characters:
// a lead byte 0x81-0xFE opens a two-byte character, whatever follows it, and a lead byte at
// the very end is kept. 0x80 and 0xFF stand alone: in code page 936 0x80 is the euro sign, a
// character of one byte, and 0xFF begins none; read as lead bytes they would swallow the byte
// after them, so that a space right after a euro sign would stay in the text.
Text RemoveAllSpaces(const Text& text);
// The same scan over bytes that may include zeros, for input that never was a Text.
ByteString RemoveAllSpaces(const ByteString& bytes);
// The one scan behind both, done where the bytes are: for input too large to copy.
void RemoveAllSpacesInPlace(Bytes& bytes);

// The same scan over a text that comes in pieces, each done in place: the pieces together
// keep exactly the bytes RemoveAllSpacesInPlace keeps of the whole. A lead byte that ends a
// piece waits for the next, which may complete a full-width space.
class SpaceRemovalStream {
 public:
  // `piece` without its spaces, the byte held back from the previous piece in front.
  void Remove(Bytes& piece);
  // The end of the text: the byte still held back, if any, which stands alone.
  Bytes Finish();

 private:
  Bytes held_;
};

ByteString TextToBytes(const Text& text);
Text BytesToText(const ByteString& bytes);
Text IntToText(std::int32_t value);

// A fresh Text of all operands in order. Passing the first operand as an rvalue lets the
// result reuse its storage, which is what keeps a growing list linear.
template <typename... Rest>
Text ConcatTexts(Text first, const Rest&... rest) {
  TextBuilder builder(std::move(first));
  (builder.Append(rest), ...);
  return std::move(builder).Build();
}

}  // namespace strcrypt
