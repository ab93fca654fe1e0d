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
    "(a closed pipe) ends it by SIGPIPE, as it ends cat. strcrypt scan answers as grep does "
    "(strcrypt scan --help).";

// `strcrypt scan` answers as grep does, so that a script can tell the three apart.
enum ScanStatus : int {
  kScanFound = 0,    // hidden strings found, and every one decrypted
  kScanNothing = 1,  // none found
  kScanTrouble = 2,  // a file could not be read, or a find could not be decrypted
};
inline constexpr const char* kScanExitStatuses =
    "Exit status, as grep's: 0 hidden strings were found and all decrypted; 1 none were found; "
    "2 a file could not be read or a find could not be decrypted (each is reported on standard "
    "error, or with --json as a line with an error, and the rest is listed all the same), or "
    "bad usage; 3 out of memory.";

// Why DES decryption refused its input (kRejected): it gave nothing for data it was given.
inline constexpr const char* kDecryptionRefused =
    "decryption failed: wrong password, wrong algorithm, or not a DES ciphertext";

// A failure that ends the run with one line on standard error and a status.
struct Failure {
  ExitStatus status;
  std::string message;
};

}  // namespace strcrypt::cli
