#pragma once

#include <cstddef>
#include <streambuf>

#include "core/value_memory.hpp"

namespace strcrypt::cli {

// Everything `in` holds, in value memory, with room for `spare` more bytes behind it (so that
// DES can frame the input where it is). When the buffer knows how much is coming (a regular
// file), the storage is taken once at that size. A failed read throws std::system_error.
Bytes ReadAll(std::streambuf& in, std::size_t spare);

// Drops ASCII spaces and GBK full-width spaces (A1 A1) where they are, reading the bytes as
// GBK characters exactly as RemoveAllSpaces does: a lead byte 0x81-0xFE opens a two-byte
// character, and a lead byte at the very end is kept. For input too large to copy.
void RemoveSpacesInPlace(Bytes& bytes);

}  // namespace strcrypt::cli
