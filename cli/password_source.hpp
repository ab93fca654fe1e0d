#pragma once

#include <optional>

#include "cli/command_context.hpp"
#include "core/values.hpp"

namespace strcrypt::cli {

// The password from -p, else from --password-file, else the one a code line carried, else
// STRCRYPT_PASSWORD's, else one typed on the terminal at a prompt that names the command; an
// empty answer is asked about again, up to three prompts. With no terminal, or no answer, the
// run ends: the empty password is used only when one of the first three gives it.
// Asked for only when the command needs it, since the terminal may also be standard input.
Text ChoosePassword(const CommandContext& context, const std::optional<Text>& from_code_line);

}  // namespace strcrypt::cli
