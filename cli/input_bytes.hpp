#pragma once

#include <cstddef>
#include <streambuf>

#include "core/value_memory.hpp"

namespace strcrypt::cli {

// Everything `in` holds, in value memory, with room for `spare` more bytes behind it (so that
// DES can frame the input where it is). When the buffer knows how much is coming (a regular
// file), the storage is taken once at that size. Reading stops once more than `limit` bytes
// are in, so that an endless input (/dev/zero) ends in a refusal rather than out of memory:
// a result longer than `limit` is cut there. A failed read throws std::system_error.
Bytes ReadAll(std::streambuf& in, std::size_t spare, std::size_t limit);

}  // namespace strcrypt::cli
