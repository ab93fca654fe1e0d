#include "cli/out_of_memory.hpp"

#include <cstdio>
#include <cstdlib>

#include "cli/strcrypt_command.hpp"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace strcrypt::cli {

void ExitOnOutOfMemory(std::int64_t requested_bytes) {
  // Formatted on the stack and written with one unbuffered call: there may be no memory left
  // for a stream's buffer. The text is ASCII, so a console and a pipe take the same bytes.
  char message[80];
  const int length =
      std::snprintf(message, sizeof message, "strcrypt: out of memory (%lld bytes)\n",
                    static_cast<long long>(requested_bytes));
#if defined(_WIN32)
  if (length > 0) _write(2, message, static_cast<unsigned>(length));
#else
  if (length > 0) {
    [[maybe_unused]] const ssize_t written =
        write(STDERR_FILENO, message, static_cast<std::size_t>(length));
  }
#endif
  std::_Exit(kOutOfMemory);
}

}  // namespace strcrypt::cli
