#include "cli/command_input.hpp"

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

Bytes ReadCommandInput(const Options& options, std::istream& in, const std::string& what,
                       std::size_t largest) {
  if (options.operand_given && options.operand != "-") return Bytes(options.operand);
  const std::streamsize waiting = in.rdbuf()->in_avail();
  if (waiting > 0 && static_cast<std::size_t>(waiting) > largest) throw TooLarge(what, largest);
  // Room for what DES adds, so that it can frame the input where it is.
  return ReadAllOf(*in.rdbuf(), "standard input", kLargestGrowth, largest);
}

}  // namespace strcrypt::cli
