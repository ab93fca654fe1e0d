/*
 * Cleans and RC4-encrypts a text a piece at a time: each piece is counted against the largest byte
 * string, has its line feeds widened with --crlf and its spaces removed unless kept, then passes
 * through one RC4 stream into the result writer.
 */
#include "cli/rc4_as_it_comes.hpp"

#include <utility>

#include "cli/command_input.hpp"
#include "core/result_formats.hpp"

namespace strcrypt::cli {

Rc4EncryptionAsItComes::Rc4EncryptionAsItComes(const CommandContext& context, const Text& password,
                                               std::string what)
    : context_(context),
      what_(std::move(what)),
      writer_(context, kRc4Kind, kEncryptCodeLineHead, password),
      rc4_(password) {}

void Rc4EncryptionAsItComes::Add(Bytes& gbk) {
  // As a whole text is refused when its GBK form alone is too large.
  if (gbk.size() > kLargestByteString - read_) throw TooLarge(what_, kLargestByteString);
  read_ += gbk.size();
  if (context_.options.crlf) widening_.Widen(gbk);
  if (!context_.options.keep_spaces) spaces_.Remove(gbk);
  Encrypt(gbk);
}

void Rc4EncryptionAsItComes::Finish() {
  // Bytes the space removal still holds at the end are encrypted before the writer closes the
  // result.
  Bytes rest = spaces_.Finish();
  Encrypt(rest);
  writer_.Finish();
}

void Rc4EncryptionAsItComes::Encrypt(Bytes& bytes) {
  // kept_ counts bytes after cleaning, which may differ from those read; comparing with the limit
  // minus the count cannot overflow.
  if (bytes.size() > kLargestByteString - kept_) throw TooLarge(what_, kLargestByteString);
  kept_ += bytes.size();
  rc4_.Apply(bytes);
  writer_.Add(bytes);
}

}  // namespace strcrypt::cli
