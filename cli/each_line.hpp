#pragma once

#include "cli/command_context.hpp"

namespace strcrypt::cli {

// --each-line: every line of the input is a text of its own and gives one result line, so that
// a file of strings is done in one run. A line ends at LF, and a CR right before the LF belongs
// to the line end; any other CR, one at the very end of the input too, is text. The input
// streams through: each line's result is written as the line is done, and no more of a line is
// held than a single run on it would hold.
//
// A line that cannot be done (not valid in the encoding, a character GBK cannot hold, no list
// or code line, refused by DES) ends the run at once, with "line N: " before the reason and the
// status a single run would give; the results of the lines before it are written.

// Both refuse the formats that do not give one line per result: all (three lines) and raw
// (bytes with no line end of their own).

// Encrypts each line, spaces removed unless --keep-spaces; an empty line is the empty text.
int EncryptEachLine(const CommandContext& context);

// Decrypts each line, a byte list or a code line as --input says; a line without a password of
// its own takes the one the command chooses, asked for once.
int DecryptEachLine(const CommandContext& context);

}  // namespace strcrypt::cli
