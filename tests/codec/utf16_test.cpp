#include "codec/utf16.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace strcrypt {
namespace {

TEST(Utf16Codec, GbkGoesStraightToAndFromUtf16) {
  const GbkEncoding encoded = EncodeUtf16ToGbk(L"你好€ a\r\n", OnUnencodable::kFail);
  ASSERT_FALSE(encoded.error);
  EXPECT_EQ(encoded.bytes, "\xC4\xE3\xBA\xC3\x80 a\r\n");
  EXPECT_EQ(DecodeGbkToUtf16(encoded.bytes), L"你好€ a\r\n");
  // A byte that starts no character is one replacement character; the next starts afresh.
  EXPECT_EQ(DecodeGbkToUtf16(std::string("a\xFF") + "b\xC4"), L"a\uFFFDb\uFFFD");
}

TEST(Utf16Codec, GbkDecodesToTheSameCharactersAsThroughUtf8) {
  // Every two-byte code, each lead byte with every byte after it, and the bytes that start no
  // character in the places where a decoder goes wrong: last, before ASCII, before a lead.
  std::string bytes;
  for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
    for (unsigned trail = 0; trail <= 0xFF; ++trail) {
      bytes += static_cast<char>(lead);
      bytes += static_cast<char>(trail);
      bytes += 'x';  // starts afresh whether the pair was one character or not
    }
  }
  const std::string edges[] = {bytes, "\x81", "a\xFE", "\xFF\xC4\xE3", "\xC4\x7F", "\x80\x80"};
  for (const std::string& gbk : edges) {
    const std::optional<std::string> utf8 = DecodeFromGbk(gbk, "UTF-8");
    ASSERT_TRUE(utf8);
    EXPECT_EQ(DecodeGbkToUtf16(gbk), Utf16FromUtf8(*utf8)) << gbk.size() << " bytes";
  }
}

// The system calls count in int and the conversion goes in pieces of 16 MiB: a character
// across the cut, and a text too long for one call, must come through whole.
TEST(Utf16Codec, Utf8AndUtf16ConvertWholeAcrossPieces) {
  for (const std::size_t before : {std::size_t{(1 << 24) - 1}, std::size_t{(1 << 24) - 2}}) {
    const std::string utf8 = std::string(before, 'a') + "你😀z";
    const std::wstring wide = Utf16FromUtf8(utf8);
    EXPECT_EQ(wide.size(), before + 4) << before;
    EXPECT_EQ(wide.substr(before), L"\u4F60\U0001F600z") << before;
    EXPECT_EQ(Utf8FromUtf16(wide), utf8) << before;
  }
  EXPECT_EQ(Utf16FromUtf8(std::string("a\xFF") + "b"), L"a\uFFFDb");
  EXPECT_EQ(Utf8FromUtf16(std::wstring{L'a', wchar_t{0xD800}, L'b'}), "a\uFFFDb");
}

}  // namespace
}  // namespace strcrypt
