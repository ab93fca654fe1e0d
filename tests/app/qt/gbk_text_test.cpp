#include "app/qt/gbk_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace strcrypt::app::qt {
namespace {

// Plain ASCII crosses the boundary on a short path of its own, anything else through the
// codec; a trailing "你" (C4 E3) sends the same case down the general path. Both must agree
// on line breaks and on the end of a Text at a zero character.
TEST(GbkText, BothPathsAgreeOnLineBreaksAndTheEnd) {
  struct Case {
    QString window;
    std::string gbk;
  };
  const Case cases[] = {
      {QStringLiteral("a\nb"), "a\r\nb"},
      {QStringLiteral("a\r\nb"), "a\r\nb"},
      {QStringLiteral("a\rb"), "a\rb"},
      {QStringLiteral("\n\n"), "\r\n\r\n"},
      {QString(), ""},
  };
  const QString ni = QStringLiteral("你");
  for (const Case& c : cases) {
    EXPECT_EQ(ToGbkText(c.window).View(), c.gbk) << c.gbk;
    EXPECT_EQ(ToGbkText(c.window + ni).View(), c.gbk + "\xC4\xE3") << c.gbk;
  }
  const QString zero(1, QChar(u'\0'));
  EXPECT_EQ(ToGbkText(QStringLiteral("a") + zero + ni).View(), "a");
  EXPECT_EQ(ToGbkText(ni + zero + QStringLiteral("b")).View(), "\xC4\xE3");
}

// A box's text comes in pieces, its paragraphs: split between any two characters, with or without
// line breaks of the box's own between them, the pieces give the bytes of the whole.
TEST(GbkText, PiecesGiveTheBytesOfTheWholeText) {
  const QString whole = QStringLiteral("a\r\nb\r\u4F60\nc\n\n") + QChar(0xD83D) + QChar(0xDE00) +
                        QStringLiteral("\u00A0d") + QChar(u'\0') + QStringLiteral("e\nf");
  const Text expected = ToGbkText(whole);
  ASSERT_EQ(expected.View(), "a\r\nb\r\xC4\xE3\r\nc\r\n\r\n??d");  // no GBK form: no-break space
  for (qsizetype cut = 0; cut <= whole.size(); ++cut) {
    if (cut > 0 && whole[cut - 1].isHighSurrogate()) continue;  // pieces hold whole characters
    GbkTextBuilder pieces(3);  // too little room set aside: it grows
    pieces.Append(QStringView(whole).first(cut));
    pieces.Append(QStringView(whole).sliced(cut));
    EXPECT_EQ(std::move(pieces).Build().View(), expected.View()) << cut;
  }
  // A line break of the box's own: after a carriage return it completes it.
  for (const auto& [first, gbk] :
       {std::pair{u"a", "a\r\nb"}, std::pair{u"a\r", "a\r\nb"}, std::pair{u"a\n", "a\r\n\r\nb"}}) {
    GbkTextBuilder paragraphs(8);
    paragraphs.Append(QStringView(first));
    paragraphs.AppendLineBreak();
    paragraphs.Append(u"b");
    EXPECT_EQ(std::move(paragraphs).Build().View(), gbk);
  }
}

TEST(GbkText, CrLfComesOutAsOneLineBreakAndALoneCrAsItself) {
  for (const std::string tail : {"", "\xC4\xE3"}) {
    const QString expected_tail = tail.empty() ? QString() : QStringLiteral("你");
    EXPECT_EQ(FromGbk("a\r\nb\rc\nd" + tail), QStringLiteral("a\nb\rc\nd") + expected_tail);
  }
}

}  // namespace
}  // namespace strcrypt::app::qt
