#include "cli/command_input.hpp"

#include <algorithm>
#include <system_error>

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

Bytes ReadGbkInput(const CommandContext& context, const std::string& what, std::size_t largest) {
  Bytes gbk;
  // The GBK form of UTF-8 is never longer than the UTF-8: a file's size is room enough.
  const std::size_t coming =
      ReadsStandardInput(context.options) ? Waiting(context.in) : context.options.operand.size();
  if (coming > 0) gbk.reserve(std::min({coming, largest, kLargestByteString}) + kLargestGrowth);
  ReadGbkInputPieces(context, what, largest, [&](std::string_view piece) {
    if (piece.size() > largest - gbk.size()) throw TooLarge(what, largest);
    gbk.append(piece);
    return true;
  });
  if (gbk.capacity() < gbk.size() + kLargestGrowth) gbk.reserve(gbk.size() + kLargestGrowth);
  return gbk;
}

}  // namespace strcrypt::cli
