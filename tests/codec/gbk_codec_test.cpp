#include "codec/gbk_codec.hpp"

#include <gtest/gtest.h>

#include "tests/support/hex.hpp"

namespace strcrypt {
namespace {

TEST(GbkCodec, EncodesUtf8ToCodePage936) {
  const GbkEncoding encoded = EncodeToGbk("你好€ a\r\n", "UTF-8", OnUnencodable::kFail);
  ASSERT_FALSE(encoded.error);
  EXPECT_EQ(encoded.bytes, "\xC4\xE3\xBA\xC3\x80 a\r\n");  // the euro sign is 0x80
  EXPECT_EQ(DecodeFromGbk(encoded.bytes, "UTF-8"), "你好€ a\r\n");
}

TEST(GbkCodec, CharactersOutsideGbkFailWithTheirPlaceOrBecomeQuestionMarks) {
  const GbkEncoding failed = EncodeToGbk("ab😀c", "UTF-8", OnUnencodable::kFail);
  ASSERT_TRUE(failed.error);
  EXPECT_EQ(failed.error->kind, GbkEncodeError::Kind::kNotInGbk);
  EXPECT_EQ(failed.error->position, 3U);
  EXPECT_EQ(failed.error->code_point, U'\U0001F600');

  const GbkEncoding replaced = EncodeToGbk("ab😀c你", "UTF-8", OnUnencodable::kQuestionMark);
  EXPECT_FALSE(replaced.error);
  EXPECT_EQ(replaced.bytes, "ab?c\xC4\xE3");
}

TEST(GbkCodec, InvalidInputIsAnErrorNotADroppedByte) {
  const GbkEncoding encoded = EncodeToGbk("ab\xFF", "UTF-8", OnUnencodable::kQuestionMark);
  ASSERT_TRUE(encoded.error);
  EXPECT_EQ(encoded.error->kind, GbkEncodeError::Kind::kInvalidInput);
  EXPECT_EQ(encoded.error->position, 3U);
}

TEST(GbkCodec, InvalidUtf8IsReportedAtItsCharacter) {
  const struct {
    const char* text;
    std::size_t position;
  } cases[] = {
      {"\xE4\xBD\xA0\x80", 2},                      // a stray continuation byte after 你
      {"a\xE4\xBD", 2},                             // cut short at the end
      {"a\xE4\xBDz", 2},                            // cut short before the next character
      {"\xC0\x80", 1},                              // an overlong zero
      {"\xED\xA0\x80", 1},                          // a surrogate, which UTF-8 may not carry
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xFF", 3},  // characters, not UTF-16 units
  };
  for (const auto& c : cases) {
    const GbkEncoding encoded = EncodeToGbk(c.text, "UTF-8", OnUnencodable::kQuestionMark);
    ASSERT_TRUE(encoded.error) << c.text;
    EXPECT_EQ(encoded.error->kind, GbkEncodeError::Kind::kInvalidInput) << c.text;
    EXPECT_EQ(encoded.error->position, c.position) << c.text;
  }
}

// Every byte that starts no valid character gives one replacement character, and the next
// byte starts afresh: a lead byte with a bad second byte does not swallow that byte.
TEST(GbkCodec, InvalidGbkBytesDecodeToOneReplacementCharacterEach) {
  const std::string kBad = "\xEF\xBF\xBD";
  const std::pair<std::string, std::string> cases[] = {
      {"a\xFF"
       "b\xC4",
       "a" + kBad + "b" + kBad},
      {"\x81 x", kBad + " x"},
      {"\x81\x7F", kBad + "\x7F"},
      {"\xFF\xFF\xC4\xE3", kBad + kBad + "你"},
      {"\xC4\xE3\xFE\xFF\xC4\xE3", "你" + kBad + kBad + "你"},
      {std::string("\x80\0\xC4", 3), "€" + std::string(1, '\0') + kBad},
  };
  for (const auto& [gbk, utf8] : cases) {
    EXPECT_EQ(DecodeFromGbk(gbk, "UTF-8"), utf8) << test::ToHex(gbk);
  }
}

// The two-byte characters decode to one character each and encode back to the same bytes.
// Outside the Private Use Area, where the user-defined codes go, the table agrees with
// CPython's gbk codec (an independent table of 21791 two-byte characters).
TEST(GbkCodec, EveryTwoByteCharacterRoundTrips) {
  std::size_t outside_private_use = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const std::string gbk{static_cast<char>(lead), static_cast<char>(trail)};
      const std::optional<std::string> utf8 = DecodeFromGbk(gbk, "UTF-8");
      ASSERT_TRUE(utf8);
      if (utf8->starts_with("\xEF\xBF\xBD")) continue;
      ASSERT_TRUE(utf8->size() == 2 || utf8->size() == 3) << test::ToHex(gbk);
      const GbkEncoding back = EncodeToGbk(*utf8, "UTF-8", OnUnencodable::kFail);
      ASSERT_FALSE(back.error) << test::ToHex(gbk);
      ASSERT_EQ(back.bytes, gbk);
      // U+E000..U+F8FF take three bytes from EE 80 80 to EF A3 BF.
      const bool private_use = *utf8 >= "\xEE\x80\x80" && *utf8 <= "\xEF\xA3\xBF";
      if (!private_use) ++outside_private_use;
    }
  }
  EXPECT_EQ(outside_private_use, 21791U);
}

TEST(GbkCodec, GbkNamesPassBytesUnchanged) {
  const std::string bytes("\xFF\x00\x80", 3);
  for (const char* name : {"gbk", "GBK", "cp936"}) {
    EXPECT_EQ(EncodeToGbk(bytes, name, OnUnencodable::kFail).bytes, bytes);
    EXPECT_EQ(DecodeFromGbk(bytes, name), bytes);
  }
}

// The same names on every system, each opened by the system's own converter (a code page on
// Windows; GB18030, which Wine lacks, is tested with the pieces where the system has it).
// Encodings that are not ASCII-compatible would mix encodings in the output.
TEST(GbkCodec, EveryListedEncodingConvertsAndNoOther) {
  for (const char* name : {"utf8", "UTF-8", "gbk", "CP936", "latin1", "ISO-8859-1", "iso8859-15",
                           "gb2312", "BIG5", "EUC-JP", "Shift_JIS", "EUC-KR", "KOI8-R",
                           "windows-1251", "CP1252", "ascii", "ANSI_X3.4-1968", "TIS-620"}) {
    EXPECT_TRUE(IsKnownEncoding(name)) << name;
    const GbkEncoding encoded = EncodeToGbk("a-z 0", name, OnUnencodable::kFail);
    EXPECT_FALSE(encoded.error) << name;
    EXPECT_EQ(encoded.bytes, "a-z 0") << name;
    EXPECT_EQ(DecodeFromGbk("a-z 0", name), "a-z 0") << name;
  }
  for (const char* name : {"UTF-16LE", "UTF-32", "ISO-2022-CN", "UTF-7", ""}) {
    EXPECT_FALSE(IsKnownEncoding(name)) << name;
  }
}

TEST(GbkCodec, OutsideEncodingsConvertThroughUnicode) {
  const GbkEncoding encoded = EncodeToGbk("caf\xE9", "latin1", OnUnencodable::kFail);
  EXPECT_FALSE(encoded.error);
  EXPECT_EQ(encoded.bytes, "caf\xA8\xA6");
  EXPECT_EQ(DecodeFromGbk("caf\xA8\xA6", "latin1"), "caf\xE9");

  const GbkEncoding euro = EncodeToGbk("\x80", "windows-1252", OnUnencodable::kFail);
  EXPECT_EQ(euro.bytes, "\x80");
  EXPECT_EQ(EncodeToGbk("ab\xA4", "ISO-8859-15", OnUnencodable::kFail).bytes, "ab\x80");

  const GbkEncoding refused = EncodeToGbk("ab\xAE", "latin1", OnUnencodable::kFail);  // ®
  ASSERT_TRUE(refused.error);
  EXPECT_EQ(refused.error->kind, GbkEncodeError::Kind::kNotInGbk);
  EXPECT_EQ(refused.error->position, 3U);
  EXPECT_EQ(refused.error->code_point, U'\u00AE');
}

TEST(GbkCodec, AnUnknownEncodingIsAnErrorValueNotAnException) {
  EXPECT_FALSE(IsKnownEncoding("no-such-encoding"));
  EXPECT_TRUE(IsKnownEncoding("UTF-8"));
  EXPECT_TRUE(IsKnownEncoding("gbk"));
  const GbkEncoding encoded = EncodeToGbk("abc", "no-such-encoding", OnUnencodable::kFail);
  ASSERT_TRUE(encoded.error);
  EXPECT_EQ(encoded.error->kind, GbkEncodeError::Kind::kUnknownEncoding);
  EXPECT_EQ(DecodeFromGbk("abc", "no-such-encoding"), std::nullopt);
}

}  // namespace
}  // namespace strcrypt
