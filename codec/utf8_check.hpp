#pragma once

#include <cstddef>
#include <string_view>

namespace strcrypt {

// Whether a text that comes in pieces is valid UTF-8, decided as the pieces pass: a reader that
// must choose between UTF-8 and another encoding for a whole file never holds the file to
// decide. A character cut between two pieces is carried over. ASCII, the bulk of most source
// files, is stepped over eight bytes at a time.
class Utf8Check {
 public:
  // False from the first byte that no valid UTF-8 text can hold on.
  bool Feed(std::string_view bytes);
  // The end of the text: false when a character is left unfinished.
  bool Finish();

  bool Valid() const { return valid_; }

 private:
  bool valid_ = true;
  unsigned char lead_ = 0;      // the lead byte of the unfinished character
  std::size_t expected_ = 0;    // the bytes it still needs
  std::size_t seen_after_ = 0;  // its bytes after the lead seen so far
};

}  // namespace strcrypt
