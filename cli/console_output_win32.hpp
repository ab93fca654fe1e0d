#pragma once

#include <streambuf>
#include <string>
#include <string_view>

namespace strcrypt::cli {

// Text for a Windows console, written as UTF-16: the console's own code page would show UTF-8
// bytes as mojibake. A character whose bytes arrive in two writes waits for the rest. A write
// the console refuses or cuts short throws std::system_error with the system's reason, as
// FdOutputBuffer does, so that the command reports it rather than passing it for success.
class ConsoleBuffer : public std::streambuf {
 public:
  explicit ConsoleBuffer(void* console) : console_(console) {}  // a console's HANDLE
  ConsoleBuffer(const ConsoleBuffer&) = delete;
  ConsoleBuffer& operator=(const ConsoleBuffer&) = delete;
  // Writes what is left; a failure then has nobody to tell, as the command flushes and checks
  // before it reports success.
  ~ConsoleBuffer() override;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* bytes, std::streamsize count) override;
  int sync() override;

 private:
  void WriteWholeCharacters();

  void* console_;
  std::string pending_;
};

}  // namespace strcrypt::cli
