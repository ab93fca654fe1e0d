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

namespace strcrypt::cli {

// No limit known before the input is read and converted.
inline constexpr std::size_t kNoEarlyLimit = std::numeric_limits<std::size_t>::max();

// The one message for an input larger than a value or the algorithm can take.
Failure TooLarge(const std::string& what, std::size_t largest);

// Everything `in` holds, with room for `spare` more bytes; a failed read ends the run,
// naming `what`.
Bytes ReadAllOf(std::streambuf& in, const std::string& what, std::size_t spare);

// The command's operand, or standard input when there is none or it is "-". Standard input
// that already has more than `largest` bytes waiting is refused before it is read.
Bytes ReadCommandInput(const Options& options, std::istream& in, const std::string& what,
                       std::size_t largest);

// The command's operand or standard input, converted to GBK as it is read: each piece's GBK
// form is handed to `take` and the input itself is never held whole. Standard input in GBK that
// already has more than `largest` bytes waiting is refused before it is read.
void ReadGbkInputPieces(const CommandContext& context, const std::string& what, std::size_t largest,
                        const std::function<void(std::string_view gbk)>& take);

// The same input kept, in GBK only, with room for what DES adds: of a regular file the storage
// is taken once. More than `largest` GBK bytes end the run.
Bytes ReadGbkInput(const CommandContext& context, const std::string& what, std::size_t largest);

}  // namespace strcrypt::cli
