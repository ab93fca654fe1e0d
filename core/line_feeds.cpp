#include "core/line_feeds.hpp"

#include <cstddef>

namespace strcrypt {
namespace {

// Each lone line feed of `text` made CR LF where it is, working back from the end into the
// `lone` bytes added there: a byte moves once, and none is overwritten before it has moved,
// as the bytes still to move all lie before the place written.
template <typename String>
void WidenWhereItIs(String& text, std::size_t lone, bool after_cr_before) {
  std::size_t from = text.size();
  text.resize(from + lone);
  std::size_t to = text.size();
  while (lone > 0) {
    const char byte = text[--from];
    text[--to] = byte;
    const bool after_cr = from > 0 ? text[from - 1] == '\r' : after_cr_before;
    if (byte == '\n' && !after_cr) {
      text[--to] = '\r';
      --lone;
    }
  }
}

template <typename String>
void Widen(String& text, bool& after_cr_before, bool keep_room = true) {
  // Counted first, so that text without a lone line feed, the usual case, is not copied.
  std::size_t lone = 0;
  bool after_cr = after_cr_before;
  for (const char byte : text) {
    if (byte == '\n' && !after_cr) ++lone;
    after_cr = byte == '\r';
  }
  if (lone > 0 && !keep_room) {
    WidenWhereItIs(text, lone, after_cr_before);
  } else if (lone > 0) {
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

void WidenLineFeedsInPlace(std::string& text) {
  bool after_cr = false;
  Widen(text, after_cr, false);
}

}  // namespace strcrypt
