#include "core/line_feeds.hpp"

#include <cstddef>

namespace strcrypt {
namespace {

template <typename String>
void Widen(String& text, bool& after_cr_before) {
  // Counted first, so that text without a lone line feed, the usual case, is not copied.
  std::size_t lone = 0;
  bool after_cr = after_cr_before;
  for (const char byte : text) {
    if (byte == '\n' && !after_cr) ++lone;
    after_cr = byte == '\r';
  }
  if (lone > 0) {
    // The room the caller kept beyond the text stays, for its own in-place work after this.
    String converted;
    converted.reserve(text.capacity() + lone);
    bool converted_after_cr = after_cr_before;
    for (const char byte : text) {
      if (byte == '\n' && !converted_after_cr) converted.push_back('\r');
      converted.push_back(byte);
      converted_after_cr = byte == '\r';
    }
    text = std::move(converted);
  }
  after_cr_before = after_cr;
}

}  // namespace

void LineFeedWidening::Widen(Bytes& text) { strcrypt::Widen(text, after_cr_); }

void WidenLineFeeds(Bytes& text) {
  bool after_cr = false;
  Widen(text, after_cr);
}

void WidenLineFeeds(std::string& text) {
  bool after_cr = false;
  Widen(text, after_cr);
}

}  // namespace strcrypt
