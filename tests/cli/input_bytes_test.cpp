#include "cli/input_bytes.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>

#include "core/values.hpp"

namespace strcrypt::cli {
namespace {

// The core's copying form is the reference: the command must remove what the window removes.
std::string Reference(std::string_view bytes) {
  return std::string(RemoveAllSpaces(ByteString::FromBytes(bytes)).View());
}

std::string InPlace(std::string_view bytes) {
  Bytes work(bytes);
  RemoveSpacesInPlace(work);
  return std::string(work);
}

TEST(RemoveSpacesInPlace, RemovesWhatTheWindowRemoves) {
  const std::string_view cases[] = {
      "",
      "a b  c ",
      "\xA1\xA1x\xA1\xA1",           // full-width spaces
      "\xB0\xA1\xA1\xB0",            // A1 as a second byte, then as a lead: no space here
      "\x81 ",                       // the blank is a second byte
      "a \xA1",                      // a lead byte at the very end stays
      std::string_view("\0 \0", 3),  // zero bytes are data
      "\x80 \xFF ",                  // single-byte characters
  };
  for (const std::string_view bytes : cases) {
    EXPECT_EQ(InPlace(bytes), Reference(bytes)) << testing::PrintToString(std::string(bytes));
  }
}

TEST(RemoveSpacesInPlace, AgreesWithTheCopyingFormOnRandomGbkLikeBytes) {
  const char* fixed = std::getenv("STRCRYPT_TEST_SEED");
  const unsigned seed =
      fixed ? static_cast<unsigned>(std::strtoul(fixed, nullptr, 10)) : std::random_device{}();
  std::cout << "[ seed     ] " << seed << " (STRCRYPT_TEST_SEED=" << seed << " repeats it)\n";
  std::mt19937 random(seed);
  // The bytes that matter to the scan: spaces and A1 (a full-width space's byte), lead bytes
  // and their edges. Spaces are dense in some rounds and rare in others, so that long runs
  // without any (taken eight bytes at a time) lie between them.
  const char spaces[] = {' ', '\xA1'};
  const char others[] = {'\x81', '\xFE', '\x80', '\xFF', 'a', '\0', '\x40', '\xB0'};
  for (int round = 0; round < 4000; ++round) {
    const unsigned space_odds = round % 2 == 0 ? 3 : 40;
    std::string bytes(random() % 100, '\0');
    for (char& c : bytes) {
      c = random() % space_odds == 0 ? spaces[random() % 2] : others[random() % sizeof others];
    }
    ASSERT_EQ(InPlace(bytes), Reference(bytes)) << testing::PrintToString(bytes);
  }
}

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
