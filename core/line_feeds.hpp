#pragma once

#include <string>

#include "core/value_memory.hpp"

namespace strcrypt {

// The window's edit boxes store a line break as CR LF, and a code line pasted elsewhere gives
// back exactly the bytes encrypted: so every program turns each line feed that no carriage
// return precedes into CR LF before it encrypts, and keeps a lone carriage return as it is.
// The pieces of one text go through one widening: a CR that ends a piece precedes the LF that
// may begin the next.
class LineFeedWidening {
 public:
  void Widen(Bytes& text);

 private:
  bool after_cr_ = false;
};

// `text`, a whole text, with each lone line feed made CR LF.
void WidenLineFeeds(Bytes& text);
void WidenLineFeeds(std::string& text);
// The same, in the room beyond the text where it has enough (growing it only where not): no
// second copy of megabytes, for a caller that needs no room kept after it.
void WidenLineFeedsInPlace(std::string& text);

}  // namespace strcrypt
