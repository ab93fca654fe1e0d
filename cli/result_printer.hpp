#pragma once

#include <string_view>

#include "cli/command_context.hpp"
#include "core/data_cipher.hpp"
#include "core/values.hpp"

namespace strcrypt::cli {

// Refuses -f raw to a terminal, where raw bytes would show as garbage or act as control
// sequences, unless --force.
void CheckOutputFitsFormat(const CommandContext& context);

// The result the window's three boxes would show, in the format -f chose: `head` starts the
// code line, which carries `password` and `kind`.
void PrintResult(const CommandContext& context, const ByteString& result, CipherKind kind,
                 std::string_view head, const Text& password);

}  // namespace strcrypt::cli
