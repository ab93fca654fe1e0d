// The command run in-process with allocations that fail: whatever runs out (our values, the
// standard library's strings, the conversions), the run ends with status 3 and one line
// giving the size asked for, never with an exception or an abort.
#include "cli/out_of_memory.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/strcrypt_command.hpp"
#include "core/value_memory.hpp"
#include "tests/cli/quiet_environment.hpp"

namespace strcrypt::cli {
namespace {

std::size_t g_limit = 0;
void* FailAboveLimit(std::size_t bytes) {
  return bytes > g_limit ? nullptr : SystemAllocate(bytes);
}

struct Case {
  const char* name;
  std::vector<std::string> arguments;
  std::size_t input_bytes;
  std::size_t limit;
};

class CommandOutOfMemory : public testing::TestWithParam<Case> {};

TEST_P(CommandOutOfMemory, EndsWithStatusThreeAndTheSize) {
  const Case& c = GetParam();
  EXPECT_EXIT(
      {
        const std::string input(c.input_bytes, 'a');
        std::vector<std::string> arguments = {"strcrypt"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        std::istringstream in(input);
        std::ostringstream out;
        std::ostringstream err;
        const Environment environment = QuietEnvironment();
        SetOutOfMemoryHandler(ExitOnOutOfMemory, kOutOfMemory);
        g_limit = c.limit;
        SetRawAllocator(FailAboveLimit);
        RunStrcrypt(arguments, in, out, err, environment);
      },
      testing::ExitedWithCode(kOutOfMemory), "^strcrypt: out of memory \\([0-9]+ bytes\\)\n$");
}

INSTANTIATE_TEST_SUITE_P(
    Allocations, CommandOutOfMemory,
    testing::Values(
        // The input itself cannot be held, as it is or converted from UTF-8 (which holds only
        // the GBK text).
        Case{"ReadingTheInput",
             {"encrypt", "--encoding", "gbk", "-p", "k", "-f", "raw"},
             4 << 20,
             1 << 20},
        Case{"TheGbkConversion", {"encrypt", "-p", "k", "-f", "raw"}, 2 << 20, 1 << 20},
        // The input fits, the list (four bytes an entry) does not.
        Case{"TheByteList", {"encrypt", "-p", "k", "-f", "list"}, 1 << 20, 3 << 20},
        Case{"DecryptingRawBytes",
             {"decrypt", "-p", "k", "--input", "raw", "-a", "rc4"},
             2 << 20,
             1 << 20}),
    [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace strcrypt::cli
