/*
 * Checks WriteUtf16AsGbk against the project's UTF-8 route to GBK over the whole basic plane. It
 * also checks how characters without a GBK form are reported or replaced under each OnUnencodable
 * policy.
 */
#include <gtest/gtest.h>

#include <string>

#include "codec/utf16.hpp"

namespace strcrypt {
namespace {

// Sized for two bytes per UTF-16 unit, since GBK forms are at most two bytes. The buffer is then
// cut at written.end.
GbkEncoding Encode(std::u16string_view text, OnUnencodable policy) {
  std::string bytes(2 * text.size(), '\0');
  const Utf16ToGbk written = WriteUtf16AsGbk(text, bytes.data(), policy);
  bytes.resize(static_cast<std::size_t>(written.end - bytes.data()));
  return {bytes, written.error};
}

// Handles only code points below 0x10000. For example, U+4F60 gives E4 BD A0.
void AppendUtf8(char32_t character, std::string& utf8) {
  if (character < 0x80) {
    utf8 += static_cast<char>(character);
  } else if (character < 0x800) {
    utf8 += static_cast<char>(0xC0 | (character >> 6));
    utf8 += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    utf8 += static_cast<char>(0xE0 | (character >> 12));
    utf8 += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    utf8 += static_cast<char>(0x80 | (character & 0x3F));
  }
}

TEST(Utf16ToGbk, GivesTheBytesOfTheConversionFromUtf8ForEveryCharacterOfTheBasicPlane) {
  std::u16string text;
  std::string utf8;
  for (char32_t character = 1; character <= 0xFFFF; ++character) {
    // Lone surrogates have no UTF-8 form, so both strings leave them out.
    if (IsHighSurrogate(character) || IsLowSurrogate(character)) continue;
    text += static_cast<char16_t>(character);
    AppendUtf8(character, utf8);
  }
  const GbkEncoding through_utf8 = EncodeToGbk(utf8, "UTF-8", OnUnencodable::kQuestionMark);
  ASSERT_FALSE(through_utf8.error);
  EXPECT_EQ(Encode(text, OnUnencodable::kQuestionMark).bytes, through_utf8.bytes);
}

TEST(Utf16ToGbk, CharactersWithoutAGbkFormFailAtTheirPlaceOrBecomeQuestionMarks) {
  struct Case {
    std::u16string text;
    std::size_t position;
    char32_t code_point;
    std::string with_question_marks;
  };
  const Case cases[] = {
      {u"a\uAC00b", 2, 0xAC00, "a?b"},                     // Hangul is not in GBK
      {u"\U0001F600c", 1, 0x1F600, "?c"},                  // a surrogate pair is one character
      {{u'x', char16_t{0xD800}, u'y'}, 2, 0xD800, "x?y"},  // a lone surrogate has no form at all
      {{u'x', char16_t{0xDC00}}, 2, 0xDC00, "x?"},
      {{char16_t{0xD800}}, 1, 0xD800, "?"},
      {u"\u4F60\U0001F600", 2, 0x1F600, "\xC4\xE3?"},
  };
  for (const Case& c : cases) {
    const GbkEncoding failed = Encode(c.text, OnUnencodable::kFail);
    ASSERT_TRUE(failed.error) << c.position;
    EXPECT_EQ(failed.error->kind, GbkEncodeError::Kind::kNotInGbk);
    EXPECT_EQ(failed.error->position, c.position);
    EXPECT_EQ(failed.error->code_point, c.code_point);
    // A whole surrogate pair becomes a single '?'.
    EXPECT_EQ(Encode(c.text, OnUnencodable::kQuestionMark).bytes, c.with_question_marks);
  }
}

}  // namespace
}  // namespace strcrypt
