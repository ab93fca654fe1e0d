#pragma once

#include <cstdint>

namespace strcrypt::cli {

// The command line's end when memory runs out: "strcrypt: out of memory (N bytes)" on
// standard error and exit status 3. It needs no memory of its own.
[[noreturn]] void ExitOnOutOfMemory(std::int64_t requested_bytes);

}  // namespace strcrypt::cli
