#pragma once

#include <cstddef>
#include <string_view>

#include "core/values.hpp"

namespace strcrypt::app {

// The GBK of a box's text as the window's actions read it, from the UTF-16 both toolkits keep:
// characters GBK cannot hold become "?", as the desktop's own ANSI conversion does, each line
// feed that no carriage return precedes becomes CR LF, and a zero character ends the text.
// The text comes in pieces of whole characters, such as a box's paragraphs, and its bytes go
// straight into room set aside once, so that reading megabytes writes no memory but the
// result's. A carriage return that ends one piece and a line feed that begins the next are one
// line break; whatever follows a zero character is left out.
class GbkTextBuilder {
 public:
  // `units`: the text's length in UTF-16 units, or near it: a guess only sets the room aside.
  explicit GbkTextBuilder(std::size_t units);
  void Append(std::u16string_view piece);
  void AppendLineBreak() { Append(u"\n"); }
  Text Build() &&;

 private:
  void Convert(std::u16string_view run);

  TextBuilder bytes_;
  bool after_cr_ = false;
  bool ended_ = false;
};

// A whole text at once.
Text GbkTextOf(std::u16string_view text);

}  // namespace strcrypt::app
