#include "cli/command_input.hpp"

#include <system_error>

#include "cli/input_bytes.hpp"
#include "core/data_cipher.hpp"

namespace strcrypt::cli {

Failure TooLarge(const std::string& what, std::size_t largest) {
  return Failure{
      kUsageError,
      what + " is larger than " + std::to_string(largest) + " bytes, the most " +
          (largest == LargestData(kDesKind) ? "DES encryption takes" : "a value can hold")};
}

Bytes ReadAllOf(std::streambuf& in, const std::string& what, std::size_t spare) {
  try {
    return ReadAll(in, spare);
  } catch (const std::system_error& error) {
    throw Failure{kUsageError, "cannot read " + what + ": " + error.code().message()};
  }
}

Bytes ReadCommandInput(const Options& options, std::istream& in, const std::string& what,
                       std::size_t largest) {
  if (options.operand_given && options.operand != "-") return Bytes(options.operand);
  const std::streamsize waiting = in.rdbuf()->in_avail();
  if (waiting > 0 && static_cast<std::size_t>(waiting) > largest) throw TooLarge(what, largest);
  // Room for what DES adds, so that it can frame the input where it is.
  return ReadAllOf(*in.rdbuf(), "standard input", kLargestGrowth);
}

}  // namespace strcrypt::cli
