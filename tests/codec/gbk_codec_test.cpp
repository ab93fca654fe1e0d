#include "codec/gbk_codec.hpp"

#include <gtest/gtest.h>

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

TEST(GbkCodec, InvalidGbkBytesDecodeToReplacementCharacters) {
  EXPECT_EQ(DecodeFromGbk("a\xFF"
                          "b\xC4",
                          "UTF-8"),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
}

TEST(GbkCodec, GbkNamesPassBytesUnchanged) {
  const std::string bytes("\xFF\x00\x80", 3);
  for (const char* name : {"gbk", "GBK", "cp936"}) {
    EXPECT_EQ(EncodeToGbk(bytes, name, OnUnencodable::kFail).bytes, bytes);
    EXPECT_EQ(DecodeFromGbk(bytes, name), bytes);
  }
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
