/*
 * Checks FdInputBuffer and FdOutputBuffer, stream buffers over a file descriptor. Pieces are
 * written through one to a temporary file and read back through the other. A bad descriptor must
 * surface as std::system_error carrying errno. The output buffer must be synced before the file is
 * rewound and read.
 */
#include "cli/fd_streams.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <vector>

namespace strcrypt::cli {
namespace {

// A file that the system removes once it is closed.
class ScratchFile {
 public:
  ScratchFile() : file_(std::tmpfile()) {}
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  ~ScratchFile() { std::fclose(file_); }
  int fd() const { return fileno(file_); }
  void Rewind() const { std::rewind(file_); }

 private:
  std::FILE* file_;
};

// Small and large pieces in turn: the buffered ones and those written or read past the
// buffer must keep their order.
const std::vector<std::size_t> kPieces = {1, 70000, 3, 65536, 10, 65535, 2, 200000};

// The bytes depend on both the piece's index and the position within it, so a piece out of order
// or shifted changes the content. Piece 1 starts at byte value 31.
std::string Piece(std::size_t index, std::size_t size) {
  std::string piece(size, '\0');
  for (std::size_t i = 0; i < size; ++i) piece[i] = static_cast<char>((index * 31 + i) % 256);
  return piece;
}

TEST(FdStreams, BytesComeBackInTheirOrderWhateverThePieceSizes) {
  const ScratchFile file;
  std::string expected;
  {
    FdOutputBuffer out(file.fd());
    for (std::size_t i = 0; i < kPieces.size(); ++i) {
      const std::string piece = Piece(i, kPieces[i]);
      // Single-byte pieces go through sputc, so the one-character path is mixed with sputn.
      if (piece.size() == 1) {
        out.sputc(piece[0]);
      } else {
        ASSERT_EQ(out.sputn(piece.data(), static_cast<std::streamsize>(piece.size())),
                  static_cast<std::streamsize>(piece.size()));
      }
      expected += piece;
    }
    ASSERT_EQ(out.pubsync(), 0);
  }
  file.Rewind();
  FdInputBuffer in(file.fd());
  // Before any read, in_avail must give the whole file size.
  EXPECT_EQ(in.in_avail(), static_cast<std::streamsize>(expected.size()));
  std::string read;
  for (std::size_t i = 0; i < kPieces.size(); ++i) {
    std::string piece(kPieces[i] + 1, '\0');  // asks for more than there is at the end
    // Even-indexed pieces first take one byte with sbumpc, so each later sgetn starts one byte
    // further on. The reads still run in order, and only the last ones come up short at the end of
    // the file.
    if (i % 2 == 0) {
      const auto c = in.sbumpc();
      ASSERT_NE(c, std::char_traits<char>::eof());
      read.push_back(static_cast<char>(c));
    }
    const auto got = in.sgetn(piece.data(), static_cast<std::streamsize>(kPieces[i]));
    read.append(piece.data(), static_cast<std::size_t>(got));
  }
  std::string rest(16, '\0');
  // A read at the end must give a count of zero, which appends nothing.
  read.append(rest.data(), static_cast<std::size_t>(in.sgetn(rest.data(), 16)));
  EXPECT_EQ(read, expected);
}

TEST(FdStreams, AClosedDescriptorFailsWithItsReason) {
  // Descriptor -1 makes the read fail with EBADF.
  FdInputBuffer in(-1);
  char byte = 0;
  try {
    in.sgetn(&byte, 1);
    ADD_FAILURE() << "the read did not fail";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code().value(), EBADF);
  }
  FdOutputBuffer out(-1);
  out.sputn("x", 1);  // buffered: nothing fails yet
  try {
    out.pubsync();
    ADD_FAILURE() << "the write did not fail";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code().value(), EBADF);
  }
}

}  // namespace
}  // namespace strcrypt::cli
