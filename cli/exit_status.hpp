#pragma once

#include <string>

namespace strcrypt::cli {

enum ExitStatus : int {
  kSuccess = 0,
  kRejected = 1,    // DES decryption refused its input
  kUsageError = 2,  // bad options or bad input, or input or output that cannot be read or written
  kOutOfMemory = 3,
};

// The one description of the exit statuses; the README and the man page say the same.
inline constexpr const char* kExitStatuses =
    "Exit status: 0 success; 1 DES decryption refused its input; 2 bad usage or bad input, or "
    "input or output that cannot be read or written; 3 out of memory. A reader that went away "
    "(a closed pipe) ends it by SIGPIPE, as it ends cat.";

// Why DES decryption refused its input (kRejected): it gave nothing for data it was given.
inline constexpr const char* kDecryptionRefused =
    "decryption failed: wrong password, wrong algorithm, or not a DES ciphertext";

// A failure that ends the run with one line on standard error and a status.
struct Failure {
  ExitStatus status;
  std::string message;
};

}  // namespace strcrypt::cli
