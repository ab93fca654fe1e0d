#pragma once

#include <streambuf>
#include <string_view>

namespace strcrypt::cli {

// Standard output, whose every failure ends the run with a Failure: a result cut short must
// never pass for success. A stream buffer fails by throwing std::system_error (as
// FdOutputBuffer does), by taking fewer bytes than given, or by a sync that does not return 0.
class CommandOutput {
 public:
  explicit CommandOutput(std::streambuf& buffer) : buffer_(buffer) {}

  void Write(std::string_view bytes);
  void Flush();

 private:
  std::streambuf& buffer_;
};

}  // namespace strcrypt::cli
