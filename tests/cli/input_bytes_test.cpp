/*
 * Tests ReadAll, which reads a stream buffer into Bytes given a spare room and a limit. A whole
 * input must come back with at least that room left over. A source that never ends must stop once
 * it has read more than the limit.
 */
#include "cli/input_bytes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace strcrypt::cli {
namespace {

TEST(ReadAll, TakesEverythingWithRoomToSpare) {
  for (const std::size_t size : {std::size_t{0}, std::size_t{5}, std::size_t{200000}}) {
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>(i % 253);
    std::istringstream in(data);
    const Bytes all = ReadAll(*in.rdbuf(), 11, size);
    EXPECT_EQ(std::string_view(all), data);
    EXPECT_GE(all.capacity(), size + 11);
  }
}

// An input without end, as /dev/zero is.
class Endless : public std::streambuf {
 protected:
  // It fills every request in full and never reports an end.
  std::streamsize xsgetn(char* bytes, std::streamsize count) override {
    std::fill_n(bytes, count, '\0');
    return count;
  }
};

TEST(ReadAll, StopsOnceMoreThanTheLimitIsIn) {
  for (const std::size_t limit : {std::size_t{0}, std::size_t{100}, std::size_t{1} << 20}) {
    Endless endless;
    // Reading stops only once more than the limit is in, so even a limit of 0 gives a longer
    // result, while an input of exactly the limit gives exactly that many bytes.
    EXPECT_GT(ReadAll(endless, 0, limit).size(), limit);
    std::istringstream exact(std::string(limit, 'x'));
    EXPECT_EQ(ReadAll(*exact.rdbuf(), 0, limit).size(), limit);
  }
}

}  // namespace
}  // namespace strcrypt::cli
