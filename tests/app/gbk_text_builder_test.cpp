#include "app/gbk_text_builder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace strcrypt::app {
namespace {

// A box's text comes in pieces, its paragraphs: split between any two characters, with or
// without line breaks of the box's own between them, the pieces give the bytes of the whole.
TEST(GbkTextBuilder, PiecesGiveTheBytesOfTheWholeText) {
  const std::u16string whole =
      std::u16string(u"a\r\nb\r\u4F60\nc\n\n\U0001F600\u00A0d") + u'\0' + u"e\nf";
  const Text expected = GbkTextOf(whole);
  // No GBK form: the pair, and the no-break space.
  ASSERT_EQ(expected.View(), "a\r\nb\r\xC4\xE3\r\nc\r\n\r\n??d");
  for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
    if (cut > 0 && whole[cut - 1] == 0xD83D) continue;  // pieces hold whole characters
    GbkTextBuilder pieces(3);                           // too little room set aside: it grows
    pieces.Append(std::u16string_view(whole).substr(0, cut));
    pieces.Append(std::u16string_view(whole).substr(cut));
    EXPECT_EQ(std::move(pieces).Build().View(), expected.View()) << cut;
  }
  // A line break of the box's own: after a carriage return it completes it.
  for (const auto& [first, gbk] :
       {std::pair{u"a", "a\r\nb"}, std::pair{u"a\r", "a\r\nb"}, std::pair{u"a\n", "a\r\n\r\nb"}}) {
    GbkTextBuilder paragraphs(8);
    paragraphs.Append(first);
    paragraphs.AppendLineBreak();
    paragraphs.Append(u"b");
    EXPECT_EQ(std::move(paragraphs).Build().View(), gbk);
  }
}

}  // namespace
}  // namespace strcrypt::app
