#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <limits>
#include <streambuf>
#include <string>

#include "cli/command_context.hpp"
#include "cli/command_options.hpp"
#include "cli/exit_status.hpp"
#include "core/value_memory.hpp"
#include "core/values.hpp"

namespace strcrypt::cli {

// The most a list or code line to decrypt can be: the list of the largest value (4 bytes an
// entry at most, "255,"), with room for a code line's head, password and blanks.
inline constexpr std::size_t kLargestListInput = 4 * kLargestByteString + (std::size_t{1} << 20);

// Far more than any password; enough to stop at once on a wrong file such as /dev/zero.
inline constexpr std::size_t kLargestPasswordFile = std::size_t{1} << 20;

// The one message for an input larger than a value or the algorithm can take.
Failure TooLarge(const std::string& what, std::size_t largest);

// Everything `in` holds, with room for `spare` more bytes; a failed read ends the run,
// naming `what`, and so does an input of more than `largest` bytes, which is not read further.
Bytes ReadAllOf(std::streambuf& in, const std::string& what, std::size_t spare,
                std::size_t largest);

// The command's operand, or standard input when there is none or it is "-". Standard input
// that already has more than `largest` bytes waiting is refused before it is read, and reading
// stops once more than that has come.
Bytes ReadCommandInput(const Options& options, std::istream& in, const std::string& what,
                       std::size_t largest);

// The command's operand or standard input, converted to GBK as it is read: each piece's GBK
// form is handed to `take` and the input itself is never held whole. Reading stops early when
// `take` returns false. Standard input in GBK that
// already has more than `largest` bytes waiting is refused before it is read.
void ReadGbkInputPieces(const CommandContext& context, const std::string& what, std::size_t largest,
                        const std::function<bool(std::string_view gbk)>& take);

// Up to `room` bytes of standard input into `into`, fewer only at its end; a failed read ends
// the run.
std::size_t ReadInputPiece(std::streambuf& in, char* into, std::size_t room);

// How much of the input is known to be still unread: the rest of a regular file on standard
// input, else 0.
std::size_t WaitingInput(const CommandContext& context);

// A GBK text held whole as its pieces come, with room behind it for what DES adds, so that it is
// encrypted where it is; when the size still to come is known, its storage is taken once. More
// than `largest` bytes end the run, naming `what`.
class HeldGbk {
 public:
  HeldGbk(std::string what, std::size_t largest) : what_(std::move(what)), largest_(largest) {}

  // About `coming` more bytes are on their way.
  void Expect(std::size_t coming);
  void Add(std::string_view piece);
  std::size_t Size() const { return bytes_.size(); }
  Bytes Release() &&;

 private:
  std::string what_;
  std::size_t largest_;
  Bytes bytes_;
};

// The same input kept, in GBK only, with room for what DES adds: of a regular file the storage
// is taken once. More than `largest` GBK bytes end the run.
Bytes ReadGbkInput(const CommandContext& context, const std::string& what, std::size_t largest);

// The lines of the command's operand or standard input, in its own encoding, each handed to
// `take` as it comes: `ends` is true for the last piece of a line. A line ends at LF; a CR right
// before the LF belongs to the line end, any other CR (one that ends the input too) is text.
// An ASCII-compatible encoding, the only kind taken, never uses either byte inside a character,
// so the input can be cut at them before it is converted. A line that fits in a read piece is
// handed whole, a longer one in pieces as they are read. No empty line follows a final LF.
void ForEachInputLine(const CommandContext& context,
                      const std::function<void(std::string_view piece, bool ends)>& take);

}  // namespace strcrypt::cli
