#include <gtest/gtest.h>

#include "codec/gbk_codec.hpp"
#include "tests/codec/system_cp936.hpp"
#include "tests/support/hex.hpp"

namespace strcrypt {
namespace {

const std::string kBad = "\xEF\xBF\xBD";

std::string Utf8(char16_t character) {
  const auto c = static_cast<unsigned>(character);
  std::string utf8;
  if (c < 0x80) {
    utf8.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    utf8 = {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
  } else {
    utf8 = {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
            static_cast<char>(0x80 | (c & 0x3F))};
  }
  return utf8;
}

// What a byte on its own decodes to: its character, or U+FFFD.
std::string ExpectedAlone(unsigned char byte) {
  const std::optional<char16_t> character =
      test::SystemCharacter(std::string(1, static_cast<char>(byte)));
  return character ? Utf8(*character) : kBad;
}

TEST(GbkTable, EverySingleByteDecodesAsTheSystemDecodesIt) {
  for (unsigned byte = 0; byte <= 0xFF; ++byte) {
    const std::string gbk(1, static_cast<char>(byte));
    EXPECT_EQ(DecodeFromGbk(gbk, "UTF-8"), ExpectedAlone(static_cast<unsigned char>(byte)))
        << test::ToHex(gbk);
  }
}

// Every lead byte with every second byte: one character where the system sees one; else
// U+FFFD for the lead byte, and the second byte decoded on its own.
TEST(GbkTable, EveryTwoByteSequenceDecodesAsTheSystemDecodesIt) {
  std::size_t characters = 0;
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned second = 0; second <= 0xFF; ++second) {
      const std::string gbk{static_cast<char>(lead), static_cast<char>(second)};
      const std::optional<char16_t> character = test::SystemCharacter(gbk);
      const std::string expected =
          character ? Utf8(*character) : kBad + ExpectedAlone(static_cast<unsigned char>(second));
      ASSERT_EQ(DecodeFromGbk(gbk, "UTF-8"), expected) << test::ToHex(gbk);
      if (character) ++characters;
    }
  }
  // Every lead byte with every trail byte 40-7E and 80-FE is a character on the desktop.
  EXPECT_EQ(characters, 126U * 190U);
}

// Every character of the Basic Multilingual Plane encodes to the bytes the system gives it, and
// one the system has no bytes for is not in GBK. A one-way mapping of the system (Windows
// gives U+F8F5 the byte FF, which it does not decode back) is not taken: those bytes would
// come back as another text.
TEST(GbkTable, EveryCharacterEncodesAsTheSystemEncodesIt) {
  for (char32_t code_point = 0x80; code_point <= 0xFFFF; ++code_point) {
    if (code_point >= 0xD800 && code_point <= 0xDFFF) continue;
    const auto character = static_cast<char16_t>(code_point);
    std::optional<std::string> expected = test::SystemBytes(character);
    if (expected && test::SystemCharacter(*expected) != character) expected.reset();
    const GbkEncoding encoded = EncodeToGbk(Utf8(character), "UTF-8", OnUnencodable::kFail);
    if (expected) {
      ASSERT_FALSE(encoded.error) << std::hex << static_cast<unsigned>(code_point);
      ASSERT_EQ(encoded.bytes, *expected) << std::hex << static_cast<unsigned>(code_point);
    } else {
      ASSERT_TRUE(encoded.error) << std::hex << static_cast<unsigned>(code_point);
      EXPECT_EQ(encoded.error->kind, GbkEncodeError::Kind::kNotInGbk);
      EXPECT_EQ(encoded.error->code_point, code_point);
    }
  }
}

// Known answers of MultiByteToWideChar(936), read under Wine: the ends of the three groups of
// user-defined codes, which the desktop places in the Private Use Area one after another.
TEST(GbkTable, UserDefinedCodesDecodeToThePrivateUseAreaAsOnTheDesktop) {
  const std::pair<const char*, char16_t> cases[] = {
      {"\xAA\xA1", u'\uE000'}, {"\xAF\xFE", u'\uE233'}, {"\xF8\xA1", u'\uE234'},
      {"\xFE\xFE", u'\uE4C5'}, {"\xA1\x40", u'\uE4C6'}, {"\xA3\x5A", u'\uE5A0'},
      {"\xA7\xA0", u'\uE765'}, {"\xA2\xAB", u'\uE766'}, {"\xD7\xFA", u'\uE810'},
      {"\xFE\xA0", u'\uE864'},
  };
  for (const auto& [gbk, character] : cases) {
    EXPECT_EQ(DecodeFromGbk(gbk, "UTF-8"), Utf8(character)) << test::ToHex(gbk);
    EXPECT_EQ(EncodeToGbk(Utf8(character), "UTF-8", OnUnencodable::kFail).bytes, gbk);
  }
}

}  // namespace
}  // namespace strcrypt
