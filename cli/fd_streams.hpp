#pragma once

#include <array>
#include <cstddef>
#include <streambuf>

namespace strcrypt::cli {

// Stream buffers over the process's standard descriptors. A failed read or write throws
// std::system_error carrying the system's error number, so that the command can say why it
// failed; the standard library's file buffers only set a flag and lose the reason (or throw
// from a read without a way to tell it from a bug).

// One read of up to `room` bytes from `fd` into `into`, again when a signal interrupts it: what
// the system's read gives, -1 with errno set on failure.
long long ReadFromFd(int fd, char* into, std::size_t room);

class FdInputBuffer : public std::streambuf {
 public:
  // -1 stands for a descriptor the caller had closed: reading fails as it does on one.
  explicit FdInputBuffer(int fd) : fd_(fd) {}

 protected:
  int_type underflow() override;
  // Large reads go straight into the caller's storage.
  std::streamsize xsgetn(char* into, std::streamsize count) override;
  // The bytes left when the descriptor is a regular file, so that the reader can take the
  // whole input into storage of the right size at once; 0 for a pipe or a terminal.
  std::streamsize showmanyc() override;

 private:
  std::size_t ReadSome(char* into, std::size_t room);

  int fd_;
  // Once a read has found the end, it is the end: a terminal gives one end of input per
  // Ctrl+D and would otherwise wait for another.
  bool ended_ = false;
  std::array<char, 1 << 16> buffer_{};
};

class FdOutputBuffer : public std::streambuf {
 public:
  explicit FdOutputBuffer(int fd);
  FdOutputBuffer(const FdOutputBuffer&) = delete;
  FdOutputBuffer& operator=(const FdOutputBuffer&) = delete;
  // Writes what is left; a failure then has nobody to tell, as the command flushes and checks
  // before it reports success.
  ~FdOutputBuffer() override;

 protected:
  int_type overflow(int_type c) override;
  // Large writes go straight from the caller's storage.
  std::streamsize xsputn(const char* bytes, std::streamsize count) override;
  int sync() override;

 private:
  void WriteAll(const char* bytes, std::size_t count);
  void Drain();

  int fd_;
  std::array<char, 1 << 16> buffer_{};
};

}  // namespace strcrypt::cli
