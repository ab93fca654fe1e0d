#pragma once

#include <string>
#include <string_view>

#include "cli/exit_status.hpp"
#include "cli/line_output.hpp"
#include "codec/gbk_codec.hpp"
#include "core/values.hpp"

namespace strcrypt::cli {

// The command's side of the GBK boundary: what it reads and prints is in `encoding` (the
// locale's or --encoding's), while every value it works on is GBK. Failures end the run.
class GbkBoundary {
 public:
  // Refuses an encoding this system cannot convert, and one that is not ASCII-compatible.
  explicit GbkBoundary(std::string encoding);

  // GBK bytes keep their storage; other encodings are converted. A character GBK cannot hold,
  // bytes that are not valid in the encoding and a result too large for a value end the run,
  // naming `what`.
  Bytes ToGbk(Bytes input, const std::string& what) const;
  // The same for the text, list or code line a command reads: one leading byte-order mark of
  // UTF-8 input is skipped, as editors on Windows save one.
  Bytes InputToGbk(Bytes input, const std::string& what) const;
  // The same for a text, which must not hold a zero byte.
  Text ToGbkText(std::string_view text, const std::string& what) const;

  std::string Shown(std::string_view gbk) const;
  // Shown on one line: see OnOneLine.
  std::string ShownOnOneLine(std::string_view gbk) const;

  // Whether GBK bytes cross unchanged, so that an input's size is its final size.
  bool PassesBytes() const;

 private:
  std::string encoding_;
};

// The failure for a text of `what` that did not convert from `encoding` to GBK.
Failure ConversionFailure(const GbkEncodeError& error, const std::string& what,
                          const std::string& encoding);

}  // namespace strcrypt::cli
