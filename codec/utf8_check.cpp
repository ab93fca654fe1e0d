/*
 * Checks UTF-8 that comes in pieces. Feed skips ASCII runs and checks each whole character in
 * place. A character cut by the end of a piece is carried in lead_, expected_ and seen_after_ and
 * finished byte by byte. Finish must follow the last Feed.
 */
#include "codec/utf8_check.hpp"

#include "codec/utf8.hpp"

namespace strcrypt {

bool Utf8Check::Feed(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t at = 0;
  while (valid_ && at < size) {
    if (expected_ == 0) {
      at += AsciiRun(text.data() + at, text.data() + size);
      if (at == size) break;
      const std::size_t length = Utf8SequenceLength(bytes[at]);
      if (length == 0) {
        valid_ = false;
        break;
      }
      if (at + length <= size) {
        // A whole character in this piece, the common case, checked at once.
        if (!IsValidUtf8Start(bytes + at, length, length)) {
          valid_ = false;
          break;
        }
        at += length;
        continue;
      }
      // Too few bytes are left here, so only the lead is consumed. Its remaining bytes go through
      // the branch below, in this piece or the next.
      lead_ = bytes[at++];
      expected_ = length - 1;
      seen_after_ = 0;
      continue;
    }
    const unsigned char byte = bytes[at++];
    // Only the second byte has the narrowed ranges for its lead. The later bytes need only be
    // continuation bytes.
    const bool fits = seen_after_ == 0 ? IsValidUtf8Second(lead_, byte) : IsUtf8Continuation(byte);
    if (!fits) {
      valid_ = false;
      break;
    }
    ++seen_after_;
    --expected_;
  }
  return valid_;
}

bool Utf8Check::Finish() {
  if (expected_ != 0) valid_ = false;
  return valid_;
}

}  // namespace strcrypt
