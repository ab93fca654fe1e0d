/*
 * Turns every way the wrapped stream buffer can fail into a Failure with the usage-error status.
 */
#include "cli/command_output.hpp"

#include <system_error>

#include "cli/exit_status.hpp"

namespace strcrypt::cli {
namespace {

constexpr const char* kShortWrite = "write error: the output took only part of the bytes";

// The system's reason for the failed write, taken from the error code.
Failure WriteError(const std::system_error& error) {
  return Failure{kUsageError, "write error: " + error.code().message()};
}

}  // namespace

void CommandOutput::Write(std::string_view bytes) {
  try {
    const auto count = static_cast<std::streamsize>(bytes.size());
    // Fewer bytes taken than given is a short write; this Failure is no system_error, so it passes
    // the catch below unchanged.
    if (buffer_.sputn(bytes.data(), count) != count) throw Failure{kUsageError, kShortWrite};
  } catch (const std::system_error& error) {
    throw WriteError(error);
  }
}

void CommandOutput::Flush() {
  try {
    // A sync that fails gives -1, so any nonzero return counts as a failed write.
    if (buffer_.pubsync() != 0) throw Failure{kUsageError, kShortWrite};
  } catch (const std::system_error& error) {
    throw WriteError(error);
  }
}

}  // namespace strcrypt::cli
