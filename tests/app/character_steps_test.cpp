/*
 * Checks CharacterBefore and CharacterAfter on UTF-16 text: each gives the neighbouring character
 * boundary, stepping over a CR LF or a surrogate pair whole and over a lone CR, LF or surrogate
 * half as one unit, while a step past either end of the text stays put.
 */
#include "app/character_steps.hpp"

#include <gtest/gtest.h>

#include <string>

namespace strcrypt::app {
namespace {

// U+1F600 is the pair D83D DE00.
TEST(CharacterSteps, StepOverLineBreaksAndSurrogatePairsWholeAndOverLoneHalvesAlone) {
  struct Case {
    const char* name;
    std::u16string text;
    std::size_t position;
    std::size_t before;
    std::size_t after;
  };
  // From inside a pair or a line break each way moves one unit only, back to a boundary: in
  // "a\r\nb" from 2, before is 1 and after is 3.
  const Case cases[] = {
      {"empty text", u"", 0, 0, 0},
      {"plain units", u"abc", 1, 0, 2},
      {"the ends stay", u"abc", 3, 2, 3},
      {"before and after a line break", u"a\r\nb", 1, 0, 3},
      {"after a line break", u"a\r\nb", 3, 1, 4},
      {"inside a line break: one unit each way", u"a\r\nb", 2, 1, 3},
      {"a pair after the position", u"a\U0001F600b", 1, 0, 3},
      {"a pair before the position", u"a\U0001F600b", 3, 1, 4},
      {"inside a pair: one unit each way", u"a\U0001F600b", 2, 1, 3},
      {"a low half alone after the position is one unit", u"ab\xDE00", 1, 0, 2},
      {"a low half alone before the position", u"a\xDE00z", 2, 1, 3},
      {"a high half alone", u"\xD83Dz", 0, 0, 1},
      {"lone CR and LF are one unit each", u"\n\r", 1, 0, 2},
      {"a pair at the end", u"\U0001F600", 0, 0, 2},
      {"a line break at the end", u"x\r\n", 3, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CharacterBefore(c.text, c.position), c.before);
    EXPECT_EQ(CharacterAfter(c.text, c.position), c.after);
  }
}

}  // namespace
}  // namespace strcrypt::app
