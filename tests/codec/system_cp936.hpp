#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace strcrypt::test {

// Code page 936 as this system's own converter sees it, the reference for the program's
// table: MultiByteToWideChar and WideCharToMultiByte on Windows; on Linux glibc's CP936, with
// the user-defined codes placed in the Private Use Area as Windows places them.

// The one character `bytes` (one or two bytes) stand for; empty when they are not exactly one
// valid character.
std::optional<char16_t> SystemCharacter(std::string_view bytes);

// The bytes of `character` in code page 936; empty when it has none.
std::optional<std::string> SystemBytes(char16_t character);

}  // namespace strcrypt::test
