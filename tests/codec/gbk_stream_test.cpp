#include "codec/gbk_stream.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/hex.hpp"

namespace strcrypt {
namespace {

// The ways a text can arrive: whole, cut in two at every place, and a byte at a time.
std::vector<std::vector<std::string_view>> Splits(std::string_view text) {
  std::vector<std::vector<std::string_view>> splits;
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    splits.push_back({text.substr(0, cut), text.substr(cut)});
  }
  std::vector<std::string_view> bytes;
  for (std::size_t at = 0; at < text.size(); ++at) bytes.push_back(text.substr(at, 1));
  splits.push_back(bytes);
  return splits;
}

GbkEncoding EncodeInPieces(const std::vector<std::string_view>& pieces, std::string_view encoding,
                           OnUnencodable policy) {
  GbkEncoder encoder(encoding, policy);
  GbkEncoding result;
  bool going = true;
  for (const std::string_view piece : pieces) going = going && encoder.Feed(piece, result.bytes);
  if (going) encoder.Finish();
  result.error = encoder.Error();
  return result;
}

std::string DecodeInPieces(const std::vector<std::string_view>& pieces, std::string_view encoding) {
  GbkDecoder decoder(encoding);
  std::string text;
  for (const std::string_view piece : pieces) decoder.Feed(piece, text);
  decoder.Finish(text);
  return text;
}

struct Encoded {
  std::string bytes;
  GbkEncodeError::Kind kind;  // kUnknownEncoding stands for no error here
  std::size_t position;
};

constexpr auto kNoError = GbkEncodeError::Kind::kUnknownEncoding;

void ExpectEncodedInPieces(std::string_view text, std::string_view encoding, OnUnencodable policy,
                           const Encoded& expected) {
  for (const auto& pieces : Splits(text)) {
    const GbkEncoding encoded = EncodeInPieces(pieces, encoding, policy);
    const std::string where = test::ToHex(pieces.front()) + " | " + test::ToHex(text);
    EXPECT_EQ(encoded.bytes, expected.bytes) << where;
    EXPECT_EQ(encoded.error ? encoded.error->kind : kNoError, expected.kind) << where;
    if (encoded.error) {
      EXPECT_EQ(encoded.error->position, expected.position) << where;
    }
  }
}

TEST(GbkStream, EncodingInPiecesGivesTheBytesAndTheErrorOfTheWholeText) {
  using Kind = GbkEncodeError::Kind;
  const struct {
    const char* text;
    OnUnencodable policy;
    Encoded expected;
  } cases[] = {
      {"你好€ a\r\n", OnUnencodable::kFail, {"\xC4\xE3\xBA\xC3\x80 a\r\n", kNoError, 0}},
      {"aé😀b", OnUnencodable::kQuestionMark, {"a\xA8\xA6?b", kNoError, 0}},
      {"ab😀c", OnUnencodable::kFail, {"ab", Kind::kNotInGbk, 3}},
      {"你\xE4\xBDz", OnUnencodable::kQuestionMark, {"\xC4\xE3", Kind::kInvalidInput, 2}},
      {"你\xE4\xBD", OnUnencodable::kQuestionMark, {"\xC4\xE3", Kind::kInvalidInput, 2}},
      {"a\xF0\x9F\x98", OnUnencodable::kQuestionMark, {"a", Kind::kInvalidInput, 2}},
      {"a\xED\xA0\x80", OnUnencodable::kQuestionMark, {"a", Kind::kInvalidInput, 2}},
      {"a\xF4\x90\x80\x80", OnUnencodable::kQuestionMark, {"a", Kind::kInvalidInput, 2}},
  };
  for (const auto& c : cases) ExpectEncodedInPieces(c.text, "UTF-8", c.policy, c.expected);
}

// The system's converter carries a character cut between pieces just as the table's path
// carries a UTF-8 one: two-byte characters in Big5 (on every system), four-byte ones in GB18030
// (where the system has it: Wine has no code page 54936).
#ifdef _WIN32
constexpr bool kMayLackGb18030 = true;
#else
constexpr bool kMayLackGb18030 = false;
#endif

TEST(GbkStream, AnOutsideEncodingCarriesACutCharacterAcrossPieces) {
  using Kind = GbkEncodeError::Kind;
  const struct {
    const char* encoding;
    const char* text;
    Encoded expected;
  } cases[] = {
      {"BIG5", "a\xA4\xA4\xA7\x41z", {"a\xD6\xD0\xC4\xE3z", kNoError, 0}},  // 中你
      {"BIG5", "ab\xA4", {"ab", Kind::kInvalidInput, 3}},                   // cut short
      {"GB18030", "a\xA2\xE3\xC4\xE3", {"a\x80\xC4\xE3", kNoError, 0}},     // €你
      {"GB18030", "a\x81\x30\x84\x36z", {"a", Kind::kNotInGbk, 2}},         // ¥, four bytes
      {"GB18030", "ab\x81\x30\x84", {"ab", Kind::kInvalidInput, 3}},        // cut short
      {"GB18030", "\xC4\xE3\xFF\xC4\xE3", {"\xC4\xE3", Kind::kInvalidInput, 2}},
  };
  for (const auto& c : cases) {
    if (!IsKnownEncoding(c.encoding)) {
      EXPECT_TRUE(kMayLackGb18030 && std::string_view(c.encoding) == "GB18030") << c.encoding;
      continue;
    }
    ExpectEncodedInPieces(c.text, c.encoding, OnUnencodable::kFail, c.expected);
  }
}

TEST(GbkStream, DecodingInPiecesGivesTheTextOfTheWholeBytes) {
  const std::string kBad = "\xEF\xBF\xBD";
  const std::pair<std::string, std::string> cases[] = {
      {"a\xC4\xE3\x80 b", "a你€ b"},
      {"\xC4\xE3\xC4", "你" + kBad},             // a lead byte at the very end
      {"\xC4\x7F\xC4\xE3", kBad + "\x7F你"},     // a lead byte whose next byte starts afresh
      {"\xFF\xC4\xC4\xE3", kBad + "哪" + kBad},  // C4 C4 is a character, E3 ends alone
      {"\xA3\x5A", "\xEE\x96\xA0"},              // user-defined: U+E5A0
  };
  for (const auto& [gbk, utf8] : cases) {
    for (const auto& pieces : Splits(gbk)) {
      EXPECT_EQ(DecodeInPieces(pieces, "UTF-8"), utf8)
          << test::ToHex(pieces.front()) << " | " << test::ToHex(gbk);
      EXPECT_EQ(DecodeInPieces(pieces, "gbk"), gbk);
    }
  }
}

TEST(GbkStream, DecodingToAnOutsideEncodingInPiecesMarksWhatItCannotHold) {
  const std::string gbk = "caf\xA8\xA6\xC4\xE3\xFF\xC4";  // café你, then two bad bytes
  for (const auto& pieces : Splits(gbk)) {
    EXPECT_EQ(DecodeInPieces(pieces, "latin1"), "caf\xE9???") << test::ToHex(pieces.front());
  }
}

// The whole-string conversions work in blocks of 64 KiB; characters that straddle a block
// boundary, at an odd offset, must come through whole.
TEST(GbkStream, LongTextsKeepTheCharactersAtBlockBoundaries) {
  std::string utf8 = "a";
  std::string gbk = "a";
  for (int i = 0; i < 50000; ++i) {
    utf8 += "你";
    gbk += "\xC4\xE3";
  }
  const GbkEncoding encoded = EncodeToGbk(utf8, "UTF-8", OnUnencodable::kFail);
  EXPECT_FALSE(encoded.error);
  EXPECT_TRUE(encoded.bytes == gbk);
  EXPECT_TRUE(DecodeFromGbk(gbk, "UTF-8") == utf8);
  std::string big5 = "a";
  for (int i = 0; i < 50000; ++i) big5 += "\xA7\x41";
  EXPECT_TRUE(DecodeFromGbk(gbk, "BIG5") == big5);
}

}  // namespace
}  // namespace strcrypt
