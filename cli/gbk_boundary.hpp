#pragma once

#include <cstddef>
#include <functional>
#include <streambuf>
#include <string>
#include <string_view>

#include "cli/exit_status.hpp"
#include "cli/line_output.hpp"
#include "codec/gbk_codec.hpp"
#include "codec/gbk_stream.hpp"
#include "core/values.hpp"

namespace strcrypt::cli {

// How much of an input is read, and of an output converted, at a time.
inline constexpr std::size_t kReadPiece = std::size_t{1} << 16;

// The command's side of the GBK boundary: what it reads and prints is in `encoding` (the
// locale's or --encoding's), while every value it works on is GBK. Failures end the run.
class GbkBoundary {
 public:
  // Refuses an encoding this system cannot convert, and one that is not ASCII-compatible.
  // `words_encoding` is the one the user's own words (command-line words, file names) are in:
  // the locale's, whatever the input's and output's encoding.
  GbkBoundary(std::string encoding, std::string words_encoding);

  // A piece of the user's own words as a message quotes it (QuotedForMessage).
  std::string Quoted(std::string_view words) const;

  // GBK bytes keep their storage; other encodings are converted. A character GBK cannot hold,
  // bytes that are not valid in the encoding and a result too large for a value end the run,
  // naming `what`.
  Bytes ToGbk(Bytes input, const std::string& what) const;
  // The same for a text, which must not hold a zero byte.
  Text ToGbkText(std::string_view text, const std::string& what) const;

  std::string Shown(std::string_view gbk) const;
  // Shown on one line: see OnOneLine.
  std::string ShownOnOneLine(std::string_view gbk) const;

  // Whether GBK bytes cross unchanged, so that an input's size is its final size.
  bool PassesBytes() const;

  // The text, list or code line a command reads: `in` read to its end a piece at a time, each
  // piece's GBK form handed to `take` as soon as it is converted, so that the input is never
  // held in both encodings. Errors end the run as ToGbk's do, naming `what`; a character cut
  // between two reads is carried over. One leading byte-order mark of UTF-8 input is skipped,
  // as editors on Windows save one.
  // Reading stops early when `take` returns false.
  void ReadToGbk(std::streambuf& in, const std::string& what,
                 const std::function<bool(std::string_view gbk)>& take) const;
  // `text` converted in one piece, handed to `take` likewise.
  void ConvertToGbk(std::string_view text, const std::string& what,
                    const std::function<bool(std::string_view gbk)>& take) const;
  // Writes the text form of `gbk` a piece at a time, as Shown has it.
  void WriteShown(std::string_view gbk,
                  const std::function<void(std::string_view text)>& write) const;

  // One text of the encoding on its way to GBK as its pieces come, each piece's GBK form handed
  // to `take`, for a caller that reads the text itself. Errors end the run as ToGbk's do, naming
  // `what`, which must outlive the conversion; the characters before an error are not handed on.
  // Each call hands on one piece at most, in the conversion's own storage, which stays as it is
  // until the next Feed: Finish hands on only what Feed held back (a start too short to tell from
  // a byte-order mark), and only when Feed handed on nothing.
  class Conversion {
   public:
    // Whether a UTF-8 byte-order mark at the text's start is skipped: only the input's start
    // may carry one.
    enum class Mark { kSkipped, kKept };

    Conversion(const GbkBoundary& boundary, const std::string& what, Mark mark);

    // False when `take` wants no more.
    bool Feed(std::string_view text, const std::function<bool(std::string_view gbk)>& take);
    // The end of the text: one that ends inside a character is an error.
    void Finish(const std::function<bool(std::string_view gbk)>& take);

   private:
    bool Convert(std::string_view text, const std::function<bool(std::string_view gbk)>& take);
    [[noreturn]] void Fail() const;

    GbkEncoder encoder_;
    std::string gbk_;
    const std::string& encoding_;
    const std::string& what_;
    bool start_seen_;
    std::string start_;  // the first bytes, while they may be a byte-order mark
  };

 private:
  std::string encoding_;
  std::string words_encoding_;
};

// The failure for a text of `what` that did not convert from `encoding` to GBK.
Failure ConversionFailure(const GbkEncodeError& error, const std::string& what,
                          const std::string& encoding);

}  // namespace strcrypt::cli
