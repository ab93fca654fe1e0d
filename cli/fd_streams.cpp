/*
 * Stream buffers that read and write the process's descriptors directly and turn any failed system
 * call into std::system_error carrying errno. FdInputBuffer refills its 64 KiB buffer through
 * ReadSome, which remembers the first end of input. FdOutputBuffer gathers bytes in its own 64 KiB
 * buffer and hands them to WriteAll when the buffer is full, on sync, and in its destructor. Each
 * system call is capped at kLargestCall bytes and may move fewer, so callers loop until they are
 * done; the POSIX calls also retry on EINTR.
 */
#include "cli/fd_streams.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace strcrypt::cli {
namespace {

// At most this much per call: the Windows calls take an unsigned int.
constexpr std::size_t kLargestCall = std::size_t{1} << 30;

[[noreturn]] void ThrowErrno() { throw std::system_error(errno, std::generic_category()); }

#ifdef _WIN32
// The count is capped at 1 GiB so that the cast to unsigned keeps it whole; a shorter write is
// finished by WriteAll's loop.
long long WriteFd(int fd, const char* bytes, std::size_t count) {
  return _write(fd, bytes, static_cast<unsigned>(std::min(count, kLargestCall)));
}
// Gives 0 for anything but a regular file, or when the position cannot be read; otherwise the size
// minus the position, clamped at 0 for a position past the end. For a 100-byte file read up to
// byte 40, it gives 60.
long long BytesLeftInFile(int fd) {
  struct _stat64 status {};
  if (_fstat64(fd, &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) return 0;
  const long long place = _lseeki64(fd, 0, SEEK_CUR);
  return place < 0 ? 0 : std::max(status.st_size - place, 0LL);
}
#else
long long WriteFd(int fd, const char* bytes, std::size_t count) {
  ssize_t put = 0;
  // Only EINTR is retried; any other failure returns -1 with errno left for ThrowErrno.
  do {
    put = write(fd, bytes, std::min(count, kLargestCall));
  } while (put < 0 && errno == EINTR);
  return put;
}
long long BytesLeftInFile(int fd) {
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return 0;
  const off_t place = lseek(fd, 0, SEEK_CUR);
  return place < 0 ? 0 : std::max<long long>(status.st_size - place, 0);
}
#endif

}  // namespace

#ifdef _WIN32
long long ReadFromFd(int fd, char* into, std::size_t room) {
  return _read(fd, into, static_cast<unsigned>(std::min(room, kLargestCall)));
}
#else
long long ReadFromFd(int fd, char* into, std::size_t room) {
  ssize_t got = 0;
  do {
    got = read(fd, into, std::min(room, kLargestCall));
  } while (got < 0 && errno == EINTR);
  return got;
}
#endif

std::size_t FdInputBuffer::ReadSome(char* into, std::size_t room) {
  if (ended_) return 0;
  const long long got = ReadFromFd(fd_, into, room);
  // ThrowErrno reads errno at once, before any other call can change it.
  if (got < 0) ThrowErrno();
  // A short read is not the end; only a read of 0 bytes is.
  ended_ = got == 0;
  return static_cast<std::size_t>(got);
}

FdInputBuffer::int_type FdInputBuffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  const std::size_t got = ReadSome(buffer_.data(), buffer_.size());
  setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
  return got == 0 ? traits_type::eof() : traits_type::to_int_type(*gptr());
}

std::streamsize FdInputBuffer::xsgetn(char* into, std::streamsize count) {
  auto wanted = static_cast<std::size_t>(count);
  // Bytes already buffered go first, then the rest is read straight into the caller's storage.
  // With 10 bytes buffered and 100000 wanted, it copies 10 and reads 99990 directly, stopping
  // short only at the end of input.
  const auto buffered = std::min(wanted, static_cast<std::size_t>(egptr() - gptr()));
  std::copy_n(gptr(), buffered, into);
  gbump(static_cast<int>(buffered));
  std::size_t done = buffered;
  while (done < wanted) {
    const std::size_t got = ReadSome(into + done, wanted - done);
    if (got == 0) break;
    done += got;
  }
  return static_cast<std::streamsize>(done);
}

std::streamsize FdInputBuffer::showmanyc() {
  return static_cast<std::streamsize>(BytesLeftInFile(fd_));
}

FdOutputBuffer::FdOutputBuffer(int fd) : fd_(fd) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

FdOutputBuffer::~FdOutputBuffer() {
  try {
    Drain();
  } catch (const std::system_error&) {
    // Reported by the command's own flush, where it mattered.
  }
}

void FdOutputBuffer::WriteAll(const char* bytes, std::size_t count) {
  while (count > 0) {
    // A partial write advances past what went and tries again with the rest.
    const long long put = WriteFd(fd_, bytes, count);
    if (put < 0) ThrowErrno();
    bytes += put;
    count -= static_cast<std::size_t>(put);
  }
}

void FdOutputBuffer::Drain() {
  const auto pending = static_cast<std::size_t>(pptr() - pbase());
  // Emptied first: bytes that failed to go are not tried again by the destructor.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  WriteAll(buffer_.data(), pending);
}

FdOutputBuffer::int_type FdOutputBuffer::overflow(int_type c) {
  Drain();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  // An eof argument only asks for a flush, so it is reported as success rather than as eof.
  return traits_type::not_eof(c);
}

std::streamsize FdOutputBuffer::xsputn(const char* bytes, std::streamsize count) {
  const auto size = static_cast<std::size_t>(count);
  if (size <= static_cast<std::size_t>(epptr() - pptr())) {
    std::copy_n(bytes, size, pptr());
    pbump(static_cast<int>(size));
    return count;
  }
  Drain();
  // After draining, a block smaller than the buffer is buffered; a larger one is written directly.
  // Draining first keeps the order: with 65536 bytes of room, 70000 bytes go out after the bytes
  // already pending.
  if (size < buffer_.size()) {
    std::copy_n(bytes, size, pptr());
    pbump(static_cast<int>(size));
  } else {
    WriteAll(bytes, size);
  }
  return count;
}

int FdOutputBuffer::sync() {
  // A failure throws from Drain, so sync never needs to return -1.
  Drain();
  return 0;
}

}  // namespace strcrypt::cli
