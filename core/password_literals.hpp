#pragma once

#include <optional>
#include <string>

#include "core/find_reader.hpp"
#include "core/values.hpp"

namespace strcrypt {

// The encoding a source file is read in: UTF-8 when it is valid UTF-8, else GBK, unless the
// user says which.
enum class SourceEncoding { kUtf8, kGbk };

// A found password as the cipher takes it, GBK bytes, or why it has none.
struct FoundPassword {
  std::optional<Text> password;
  std::string fault;
};

// Reads a password literal as its language reads it: the escapes of C, Python or JavaScript
// stand for what they stand for there (C's and Python bytes' for bytes, Python's for
// characters, encoded in GBK as its decryptor encodes them; JavaScript's string for ASCII
// alone, as its decryptor refuses any other character), and what is written as itself is
// text in the file's `encoding`.
FoundPassword ReadPassword(const PasswordLiteral& literal, SourceEncoding encoding);

// The escapes the three languages write bytes and characters with, shared by the readers of
// passwords and of data. The value of a hexadecimal digit, -1 for another character:
int HexDigitValue(char c);
// The byte a backslash and `c` stand for in a literal of `syntax` (\n, \t, \\, ...); -1 when
// they make no one-letter escape there.
int LetterEscape(char c, PasswordSyntax syntax);

}  // namespace strcrypt
