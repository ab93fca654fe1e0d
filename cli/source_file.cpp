#include "cli/source_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "cli/fd_streams.hpp"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace strcrypt::cli {
namespace {

std::string SystemError(int number) { return std::generic_category().message(number); }

// The file's descriptor, closed when it goes.
class OpenFile {
 public:
  explicit OpenFile(const std::filesystem::path& path, FileOrigin origin) {
#ifdef _WIN32
    static_cast<void>(origin);
    fd_ = _wopen(path.c_str(), _O_RDONLY | _O_BINARY);
#else
    // A walked entry that became a pipe since it was listed must not hang the run.
    const int wait = origin == FileOrigin::kWalked ? O_NONBLOCK : 0;
    do {
      fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | wait);
    } while (fd_ < 0 && errno == EINTR);
#endif
    error_ = fd_ < 0 ? errno : 0;
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
#ifdef _WIN32
    if (fd_ >= 0) _close(fd_);
#else
    if (fd_ >= 0) close(fd_);
#endif
  }

  int fd() const { return fd_; }
  int error() const { return error_; }

  // The size of a regular file; none for anything else.
  std::optional<long long> RegularSize() const {
#ifdef _WIN32
    struct _stat64 status {};
    if (_fstat64(fd_, &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) return {};
#else
    struct stat status {};
    if (fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) return {};
#endif
    return static_cast<long long>(status.st_size);
  }

  // Reads of a pipe block from here on, as a regular file's do anyway.
  void Block() const {
#ifndef _WIN32
    const int flags = fcntl(fd_, F_GETFL);
    if (flags >= 0) fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
#endif
  }

 private:
  int fd_ = -1;
  int error_ = 0;
};

}  // namespace

std::optional<std::string> ReadSourceFile(const std::filesystem::path& path, FileOrigin origin,
                                          std::string& piece,
                                          const std::function<bool(std::string_view)>& take) {
  const OpenFile file(path, origin);
  if (file.fd() < 0) return SystemError(file.error());
  const std::optional<long long> size = file.RegularSize();
  if (!size) {
    if (origin == FileOrigin::kWalked) return std::nullopt;
    file.Block();
  }
  long long read = 0;
  for (;;) {
    // One read a piece: a pipe's short reads are pieces too.
    const long long got = ReadFromFd(file.fd(), piece.data(), piece.size());
    if (got < 0) return SystemError(errno);
    if (got == 0) break;
    read += got;
    if (!take(std::string_view(piece).substr(0, static_cast<std::size_t>(got)))) return {};
  }
  if (size && read < *size) {
    return "the file was cut short while it was read (" + std::to_string(*size) +
           " bytes when opened, " + std::to_string(read) + " read)";
  }
  return std::nullopt;
}

}  // namespace strcrypt::cli
