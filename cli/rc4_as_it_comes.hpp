#pragma once

#include <cstddef>
#include <string>

#include "cli/command_context.hpp"
#include "cli/result_printer.hpp"
#include "core/data_cipher.hpp"
#include "core/line_feeds.hpp"
#include "core/values.hpp"

namespace strcrypt::cli {

// RC4 needs no frame and gives a byte for each byte, so a text is cleaned, encrypted and written
// a piece at a time, in memory bounded by the piece whatever the text's size, in a format
// written as the result comes (WritesAsResultComes). Each piece's result is written before the
// rest is read: so a fault found later (a character with no GBK form, a text past the largest
// value) ends the run after part of the result is out. Knowing first would mean holding the
// whole text, which is what this avoids; the run still ends with the failure's status and
// message, so a cut result never passes for success.
class Rc4EncryptionAsItComes {
 public:
  // `what` names the text in the message for one too large.
  Rc4EncryptionAsItComes(const CommandContext& context, const Text& password, std::string what);

  // The next piece of the text, in GBK, cleaned and encrypted where it is.
  void Add(Bytes& gbk);
  // The end of the text, and of its result.
  void Finish();

 private:
  void Encrypt(Bytes& bytes);

  const CommandContext& context_;
  std::string what_;
  ResultWriter writer_;
  Rc4DataStream rc4_;
  LineFeedWidening widening_;
  SpaceRemovalStream spaces_;
  std::size_t read_ = 0;
  std::size_t kept_ = 0;
};

}  // namespace strcrypt::cli
