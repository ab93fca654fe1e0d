#include "cli/command_input.hpp"

#include <algorithm>
#include <system_error>

#include "cli/gbk_boundary.hpp"
#include "cli/input_bytes.hpp"
#include "core/data_cipher.hpp"

namespace strcrypt::cli {

Failure TooLarge(const std::string& what, std::size_t largest) {
  const char* limit = largest == LargestData(kDesKind)  ? "DES encryption takes"
                      : largest == kLargestListInput    ? "a byte list or code line can be"
                      : largest == kLargestPasswordFile ? "a password file may be"
                                                        : "a value can hold";
  return Failure{kUsageError,
                 what + " is larger than " + std::to_string(largest) + " bytes, the most " + limit};
}

Bytes ReadAllOf(std::streambuf& in, const std::string& what, std::size_t spare,
                std::size_t largest) {
  Bytes all;
  try {
    all = ReadAll(in, spare, largest);
  } catch (const std::system_error& error) {
    throw Failure{kUsageError, "cannot read " + what + ": " + error.code().message()};
  }
  if (all.size() > largest) throw TooLarge(what, largest);
  return all;
}

namespace {

bool ReadsStandardInput(const Options& options) {
  return !options.operand_given || options.operand == "-";
}

// What standard input is known to hold before it is read: a regular file's size, else 0.
std::size_t Waiting(std::istream& in) {
  const std::streamsize waiting = in.rdbuf()->in_avail();
  return waiting > 0 ? static_cast<std::size_t>(waiting) : 0;
}

void RefuseUnread(std::istream& in, const std::string& what, std::size_t largest) {
  if (Waiting(in) > largest) throw TooLarge(what, largest);
}

}  // namespace

Bytes ReadCommandInput(const Options& options, std::istream& in, const std::string& what,
                       std::size_t largest) {
  if (!ReadsStandardInput(options)) return Bytes(options.operand);
  RefuseUnread(in, what, largest);
  // Room for what DES adds, so that it can frame the input where it is.
  return ReadAllOf(*in.rdbuf(), "standard input", kLargestGrowth, largest);
}

void ReadGbkInputPieces(const CommandContext& context, const std::string& what, std::size_t largest,
                        const std::function<bool(std::string_view gbk)>& take) {
  const GbkBoundary& boundary = context.boundary;
  if (!ReadsStandardInput(context.options)) {
    boundary.ConvertToGbk(context.options.operand, what, take);
    return;
  }
  // Only GBK bytes keep their count on the way in.
  if (boundary.PassesBytes()) RefuseUnread(context.in, what, largest);
  boundary.ReadToGbk(*context.in.rdbuf(), what, take);
}

std::size_t ReadInputPiece(std::streambuf& in, char* into, std::size_t room) {
  std::streamsize got = 0;
  try {
    got = in.sgetn(into, static_cast<std::streamsize>(room));
  } catch (const std::system_error& error) {
    throw Failure{kUsageError, "cannot read standard input: " + error.code().message()};
  }
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

std::size_t WaitingInput(const CommandContext& context) {
  return ReadsStandardInput(context.options) ? Waiting(context.in) : 0;
}

void HeldGbk::Expect(std::size_t coming) {
  const std::size_t total = coming > largest_ - bytes_.size() ? largest_ : bytes_.size() + coming;
  bytes_.reserve(std::min(total, kLargestByteString) + kLargestGrowth);
}

void HeldGbk::Add(std::string_view piece) {
  if (piece.size() > largest_ - bytes_.size()) throw TooLarge(what_, largest_);
  bytes_.append(piece);
}

Bytes HeldGbk::Release() && {
  if (bytes_.capacity() < bytes_.size() + kLargestGrowth) {
    bytes_.reserve(bytes_.size() + kLargestGrowth);
  }
  return std::move(bytes_);
}

Bytes ReadGbkInput(const CommandContext& context, const std::string& what, std::size_t largest) {
  HeldGbk gbk(what, largest);
  // The GBK form of UTF-8 is never longer than the UTF-8: a file's size is room enough.
  const std::size_t coming =
      ReadsStandardInput(context.options) ? Waiting(context.in) : context.options.operand.size();
  if (coming > 0) gbk.Expect(coming);
  ReadGbkInputPieces(context, what, largest, [&](std::string_view piece) {
    gbk.Add(piece);
    return true;
  });
  return std::move(gbk).Release();
}

namespace {

// Hands on the pieces of the lines of an input read in parts, holding back what may yet
// change: the start of a line until its end is read, and a CR until what follows it is.
class LineCutter {
 public:
  explicit LineCutter(const std::function<void(std::string_view piece, bool ends)>& take)
      : take_(take) {}

  // Hands on every line that ends in `bytes`; what is left is a line not ended yet.
  std::string_view CutEnded(std::string_view bytes) {
    for (std::size_t end; (end = bytes.find('\n')) != std::string_view::npos;) {
      std::string_view line = bytes.substr(0, end);
      if (line.ends_with('\r')) line.remove_suffix(1);
      take_(line, true);
      open_ = false;
      bytes.remove_prefix(end + 1);
    }
    return bytes;
  }
  // Hands on the start of a line too long to wait for its end, but a CR that ends it; returns
  // what is held back.
  std::string_view CutLong(std::string_view start) {
    const std::size_t kept = start.ends_with('\r') ? 1 : 0;
    take_(start.substr(0, start.size() - kept), false);
    open_ = true;
    return start.substr(start.size() - kept);
  }
  // The end of the input ends its last line, if one was begun.
  void End(std::string_view rest) {
    if (open_ || !rest.empty()) take_(rest, true);
  }

 private:
  const std::function<void(std::string_view piece, bool ends)>& take_;
  bool open_ = false;  // part of the line was handed on already
};

}  // namespace

void ForEachInputLine(const CommandContext& context,
                      const std::function<void(std::string_view piece, bool ends)>& take) {
  LineCutter cutter(take);
  if (!ReadsStandardInput(context.options)) {
    cutter.End(cutter.CutEnded(context.options.operand));
    return;
  }
  std::string buffer(kReadPiece, '\0');
  std::size_t held = 0;  // the bytes at the buffer's start that wait for more
  for (;;) {
    const std::size_t got =
        ReadInputPiece(*context.in.rdbuf(), buffer.data() + held, buffer.size() - held);
    std::string_view rest = cutter.CutEnded(std::string_view(buffer).substr(0, held + got));
    if (got == 0) {
      cutter.End(rest);
      return;
    }
    if (rest.size() == buffer.size()) rest = cutter.CutLong(rest);
    // The line not ended yet moves to the front, so that the next read can complete it.
    std::copy(rest.begin(), rest.end(), buffer.begin());
    held = rest.size();
  }
}

}  // namespace strcrypt::cli
