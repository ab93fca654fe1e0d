#pragma once

#include <cstddef>
#include <streambuf>

#include "core/value_memory.hpp"

namespace strcrypt::cli {

// Everything `in` holds, in value memory, with room for `spare` more bytes behind it (so that
// DES can frame the input where it is). When the buffer knows how much is coming (a regular
// file), the storage is taken once at that size. A failed read throws std::system_error.
Bytes ReadAll(std::streambuf& in, std::size_t spare);

}  // namespace strcrypt::cli
