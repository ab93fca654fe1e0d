#include "cli/input_bytes.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace strcrypt::cli {
namespace {

TEST(ReadAll, TakesEverythingWithRoomToSpare) {
  for (const std::size_t size : {std::size_t{0}, std::size_t{5}, std::size_t{200000}}) {
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>(i % 253);
    std::istringstream in(data);
    const Bytes all = ReadAll(*in.rdbuf(), 11);
    EXPECT_EQ(std::string_view(all), data);
    EXPECT_GE(all.capacity(), size + 11);
  }
}

}  // namespace
}  // namespace strcrypt::cli
