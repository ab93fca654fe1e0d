#include "core/values.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <random>
#include <string>

#include "tests/support/hex.hpp"

namespace strcrypt {
namespace {

Text T(std::string_view bytes) { return Text::FromBytes(bytes); }

TEST(RemoveAllSpaces, DropsAsciiAndFullWidthSpacesReadingGbkCharacters) {
  const std::pair<const char*, const char*> cases[] = {
      {"61206209630d0a", "616209630d0a"},  // only the ASCII space goes
      {"a1a161a1a1", "61"},                // full-width spaces
      {"a1b0", "a1b0"},                    // A1 as a lead byte of another character
      {"61b0", "61b0"},                    // a lead byte with nothing after it is kept
      // 0x80, the euro sign, and 0xFF are characters of one byte, not lead bytes.
      {"bcdbb8f131303080",
       "bcdbb8f1313030"
       "80"},                    // "价格100€" keeps its euro sign
      {"808080", "808080"},      // "€€€"
      {"80a1a1c4e3", "80c4e3"},  // "€" before a full-width space
      {"8020ff20a1a1", "80ff"},  // blanks after 0x80 and 0xFF go
      {"b020", "b020"},          // 0x20 as a trail byte is part of the character
      {"b0a1a1b0", "b0a1a1b0"},  // A1 A1 across two characters is no space
      {"20a1a120", ""},          // nothing but spaces
      {"", ""},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(test::ToHex(RemoveAllSpaces(T(test::FromHex(in))).View()), out) << in;
  }
}

// The rule read plainly, one character at a time, as a reference for the word-at-a-time scan.
std::string SpacesRemovedPlainly(std::string_view bytes) {
  std::string kept;
  for (std::size_t place = 0; place < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[place]);
    if (byte >= 0x81 && byte <= 0xFE && place + 1 < bytes.size()) {
      if (bytes.substr(place, 2) != "\xA1\xA1") kept += bytes.substr(place, 2);
      place += 2;
    } else {
      if (byte != ' ') kept += bytes[place];
      place += 1;
    }
  }
  return kept;
}

// A generator seeded from STRCRYPT_TEST_SEED, or at random with the seed printed.
std::mt19937 SeededRandom() {
  const char* fixed = std::getenv("STRCRYPT_TEST_SEED");
  const unsigned seed =
      fixed ? static_cast<unsigned>(std::strtoul(fixed, nullptr, 10)) : std::random_device{}();
  std::cout << "[ seed     ] " << seed << " (STRCRYPT_TEST_SEED=" << seed << " repeats it)\n";
  return std::mt19937(seed);
}

// Up to `longest` bytes that matter to the scan: spaces and A1 (a full-width space's byte),
// lead bytes and their edges. Spaces are dense in even rounds and rare in odd ones, so that
// long runs without any (taken eight bytes at a time) lie between them.
std::string GbkLikeBytes(std::mt19937& random, int round, unsigned longest) {
  const char spaces[] = {' ', '\xA1'};
  const char others[] = {'\x81', '\xFE', '\x80', '\xFF', 'a', '\0', '\x40', '\xB0'};
  const unsigned space_odds = round % 2 == 0 ? 3 : 40;
  std::string bytes(random() % longest, '\0');
  for (char& c : bytes) {
    c = random() % space_odds == 0 ? spaces[random() % 2] : others[random() % sizeof others];
  }
  return bytes;
}

std::string SpacesRemovedInPlace(std::string_view bytes) {
  Bytes in_place(bytes);
  RemoveAllSpacesInPlace(in_place);
  return std::string(in_place);
}

TEST(RemoveAllSpaces, InPlaceAgreesWithThePlainRuleOnRandomGbkLikeBytes) {
  std::mt19937 random = SeededRandom();
  for (int round = 0; round < 4000; ++round) {
    const std::string bytes = GbkLikeBytes(random, round, 100);
    ASSERT_EQ(SpacesRemovedInPlace(bytes), SpacesRemovedPlainly(bytes))
        << testing::PrintToString(bytes);
  }
}

// A text cut into three pieces at any two places (between the bytes of a full-width space,
// after a lead byte, inside a run taken eight bytes at a time) keeps what the whole keeps.
TEST(SpaceRemovalStream, PiecesCutAnywhereKeepWhatTheWholeKeeps) {
  std::mt19937 random = SeededRandom();
  for (int round = 0; round < 200; ++round) {
    const std::string bytes = GbkLikeBytes(random, round, 30);
    const std::string whole = SpacesRemovedInPlace(bytes);
    for (std::size_t first = 0; first <= bytes.size(); ++first) {
      for (std::size_t second = first; second <= bytes.size(); ++second) {
        SpaceRemovalStream stream;
        std::string kept;
        for (const std::string_view cut : {std::string_view(bytes).substr(0, first),
                                           std::string_view(bytes).substr(first, second - first),
                                           std::string_view(bytes).substr(second)}) {
          Bytes piece(cut);
          stream.Remove(piece);
          kept += piece;
        }
        kept += stream.Finish();
        ASSERT_EQ(kept, whole) << testing::PrintToString(bytes) << " cut at " << first << " and "
                               << second;
      }
    }
  }
}

TEST(RemoveAllSpaces, ByteStringFormKeepsZeroBytes) {
  const ByteString bytes = ByteString::FromBytes(std::string_view("a\0 b", 4));
  EXPECT_EQ(RemoveAllSpaces(bytes).View(), std::string_view("a\0b", 3));
}

TEST(BytesToText, StopsBeforeTheFirstZeroByte) {
  EXPECT_EQ(BytesToText(ByteString::FromBytes(std::string_view("A\0B", 3))), T("A"));
  EXPECT_EQ(BytesToText(ByteString::FromBytes(std::string_view("\0A", 2))), Text());
  EXPECT_EQ(BytesToText(ByteString()), Text());
}

TEST(TextToBytes, KeepsEveryByteWithoutTerminator) {
  EXPECT_TRUE(TextToBytes(Text()).IsEmpty());
  EXPECT_EQ(TextToBytes(T("\xC4\xE3 a")).View(), "\xC4\xE3 a");
}

TEST(IntToText, WritesPlainDecimal) {
  const std::pair<std::int32_t, const char*> cases[] = {
      {0, "0"}, {7, "7"}, {255, "255"}, {-5, "-5"}, {-2147483647 - 1, "-2147483648"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(IntToText(value).View(), text);
}

TEST(ConcatTexts, JoinsInOrderAndLeavesArgumentsUnchanged) {
  const Text a = T("ab");
  const Text b = T("cd");
  EXPECT_EQ(ConcatTexts(Text(), Text(), Text()), Text());
  EXPECT_EQ(ConcatTexts(a, Text(), b).View(), "abcd");
  EXPECT_EQ(ConcatTexts(a, ",", b, ",", a, ",", b).View(), "ab,cd,ab,cd");
  EXPECT_EQ(a.View(), "ab");
  EXPECT_EQ(b.View(), "cd");
}

TEST(Text, NeverHoldsAZeroByte) {
  EXPECT_EQ(T(std::string_view("ab\0cd", 5)).View(), "ab");
  EXPECT_EQ(ConcatTexts(T("x"), std::string_view("y\0z", 3)).View(), "xy");
}

}  // namespace
}  // namespace strcrypt
