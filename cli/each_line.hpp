#pragma once

#include "cli/command_context.hpp"

namespace strcrypt::cli {

// --each-line: every line of the input (LF or CR LF, the line end not part of it) is a text of
// its own and gives one result line, so that a file of strings is done in one run. The input
// streams through: only the line being worked on is held.

// Both refuse the formats that do not give one line per result: all (three lines) and raw
// (bytes with no line end of their own).

// Encrypts each line, spaces removed unless --keep-spaces; an empty line is the empty text.
int EncryptEachLine(const CommandContext& context);

// Decrypts each line, a byte list or a code line as --input says; a line without a password of
// its own takes the one the command chooses, asked for once.
int DecryptEachLine(const CommandContext& context);

}  // namespace strcrypt::cli
