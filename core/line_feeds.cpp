#include "core/line_feeds.hpp"

namespace strcrypt {

void LineFeedWidening::Widen(Bytes& text) {
  // Counted first, so that text without a lone line feed, the usual case, is not copied.
  std::size_t lone = 0;
  bool after_cr = after_cr_;
  for (const char byte : text) {
    if (byte == '\n' && !after_cr) ++lone;
    after_cr = byte == '\r';
  }
  if (lone > 0) {
    // The room the caller kept beyond the text stays, for its own in-place work after this.
    Bytes converted;
    converted.reserve(text.capacity() + lone);
    for (const char byte : text) {
      if (byte == '\n' && !after_cr_) converted.push_back('\r');
      converted.push_back(byte);
      after_cr_ = byte == '\r';
    }
    text = std::move(converted);
  }
  after_cr_ = after_cr;
}

}  // namespace strcrypt
