#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codec/utf8_check.hpp"
#include "core/find_reader.hpp"
#include "core/password_literals.hpp"

namespace strcrypt {

// A hidden string found in a source file, at the place it starts.
struct SourceFind {
  HiddenForm form = HiddenForm::kByteList;
  std::uint64_t line = 0;    // from 1
  std::uint64_t column = 0;  // from 1, in characters of the file's encoding
  Bytes data;
  std::optional<Text> password;    // GBK; none for a bare list, and when it could not be read
  std::optional<CipherKind> kind;  // none for a bare list
  std::string fault;               // why it cannot be decrypted as found; empty when it can
};

// Finds the hidden strings of one file as its bytes come, in pieces of any size: each byte is
// looked at about once, only an unfinished find is carried from one piece to the next, and
// never a line, so that a line of a hundred megabytes costs no more memory than a short one.
//
// A file is read as UTF-8 when it is valid UTF-8 to its end and as GBK otherwise, unless
// the encoding is given. As that is known only at the end of a UTF-8 file, its finds are told
// then; a file's first byte that is not UTF-8 decides for GBK at once. A file with a zero
// byte in its first 8 KiB is binary: none of its finds are told. A C call that names the array
// of a long result is told with the bytes of that array's declaration before it in the file;
// the declaration alone, with no password, is no find.
class SourceScanner {
 public:
  struct Settings {
    std::optional<SourceEncoding> encoding;  // none: each file's own
    bool lists = false;                      // bare byte lists are finds too
  };
  using Found = std::function<void(SourceFind find)>;

  SourceScanner(Settings settings, Found found);

  // False once the file is known to be binary: the rest need not be read.
  bool Feed(std::string_view bytes);
  // The end of the file: the finds still held are told.
  void Finish();

  // The encoding the file is read in; for a file read to its end, final.
  SourceEncoding Encoding() const;

 private:
  // A find as read, before the file's encoding is known.
  struct ReadFind {
    FindStart start;
    FindContent content;
    std::uint64_t line;
    std::uint64_t utf8_column;
    std::uint64_t gbk_column;
    bool gbk_boundary;  // it starts a character when the file is GBK
  };
  struct Anchor {
    std::uint64_t at;
    FindStart start;
  };
  enum class Look { kFound, kNone, kMoreBytes };

  void Scan(bool at_end);
  Look NextAnchor(bool at_end, Anchor& anchor);
  std::optional<std::uint64_t> CArrayStart(std::uint64_t name_at) const;
  bool FeedReader();
  void TrackTo(std::uint64_t to);
  void Release();
  void Tell(ReadFind& find);
  std::string_view Buffered(std::uint64_t from, std::uint64_t to) const;
  std::uint64_t BufferEnd() const { return buffer_start_ + buffer_.size(); }
  // Where `at` (a place in the file, within what is held) is in buffer_: the file's places
  // count 64 bits wherever size_t has 32 (the web page's WebAssembly).
  std::size_t Offset(std::uint64_t at) const {
    return static_cast<std::size_t>(at - buffer_start_);
  }

  Settings settings_;
  Found found_;
  std::optional<SourceEncoding> decided_;
  Utf8Check utf8_;
  bool binary_ = false;
  bool ended_ = false;
  std::uint64_t total_ = 0;  // bytes fed

  std::string buffer_;  // the file's bytes from buffer_start_ on that may still be needed
  std::uint64_t buffer_start_ = 0;
  std::uint64_t search_from_ = 0;
  std::uint64_t last_end_ = 0;           // where the last find, or what looked like one, ended
  std::array<std::uint64_t, 4> next_{};  // each anchor's next place, when known for this piece
  std::array<bool, 4> next_known_{};

  std::optional<FindReader> reader_;
  std::uint64_t reader_at_ = 0;  // where it goes on reading
  std::uint64_t reading_start_ = 0;
  ReadFind reading_{};  // the find it reads, its place

  // The place of byte tracked_: its line, and its column in either encoding.
  std::uint64_t tracked_ = 0;
  std::uint64_t line_ = 1;
  std::uint64_t utf8_column_ = 1;
  std::uint64_t gbk_column_ = 1;
  bool gbk_trail_due_ = false;  // the byte before tracked_ may start a two-byte character

  std::vector<ReadFind> held_;
  std::map<std::string, Bytes> arrays_;  // the C arrays of long results declared so far
};

}  // namespace strcrypt
