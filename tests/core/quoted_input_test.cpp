#include "core/quoted_input.hpp"

#include <gtest/gtest.h>

#include <string>

namespace strcrypt {
namespace {

const std::string kEllipsis = "\xA1\xAD";  // … in GBK
const std::string kZhong = "\xD6\xD0";     // 中 in GBK

TEST(QuotedInput, KeepsFortyCharactersAndNeverCutsOne) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"12", "12"},
      {std::string(40, '9'), std::string(40, '9')},
      {std::string(41, '9'), std::string(40, '9') + kEllipsis},
      {std::string(10 << 20, '9'), std::string(40, '9') + kEllipsis},
      // Two-byte characters count once and stay whole at the edge.
      {std::string(39, 'a') + kZhong + kZhong, std::string(39, 'a') + kZhong + kEllipsis},
      {std::string(39, 'a') + kZhong, std::string(39, 'a') + kZhong},
      // A lead byte without its trail byte is one character of its own.
      {std::string(39, 'a') + "\xD6" + " c", std::string(39, 'a') + "\xD6" + kEllipsis},
  };
  for (const auto& [input, quoted] : cases) {
    EXPECT_EQ(QuotedInput(input), quoted) << input.substr(0, 60);
  }
}

}  // namespace
}  // namespace strcrypt
