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

// The same input kept, in GBK only, with room for what DES adds: of a regular file the storage
// is taken once. More than `largest` GBK bytes end the run.
Bytes ReadGbkInput(const CommandContext& context, const std::string& what, std::size_t largest);

}  // namespace strcrypt::cli
