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

TEST(GbkText, CrLfComesOutAsOneLineBreakAndALoneCrAsItself) {
  for (const std::string tail : {"", "\xC4\xE3"}) {
    const QString expected_tail = tail.empty() ? QString() : QStringLiteral("你");
    EXPECT_EQ(FromGbk("a\r\nb\rc\nd" + tail), QStringLiteral("a\nb\rc\nd") + expected_tail);
  }
}

}  // namespace
}  // namespace strcrypt::app::qt
