#include "app/qt/gbk_text.hpp"

#include <algorithm>

#include "codec/gbk_codec.hpp"
#include "core/line_feeds.hpp"

namespace strcrypt::app::qt {

Text ToGbkText(const QString& text) {
  // A Text ends at a zero byte.
  const qsizetype zero = text.indexOf(QChar(u'\0'));
  const QStringView kept = zero < 0 ? QStringView(text) : QStringView(text).first(zero);
  std::string gbk;
  // The input box holds megabytes of ASCII more often than not: written straight into the
  // bytes, without the UTF-8 round trip.
  if (std::all_of(kept.begin(), kept.end(), [](QChar c) { return c.unicode() < 0x80; })) {
    gbk.resize(static_cast<std::size_t>(kept.size()));
    std::transform(kept.begin(), kept.end(), gbk.begin(),
                   [](QChar c) { return static_cast<char>(c.unicode()); });
  } else {
    const QByteArray utf8 = kept.toUtf8();
    // Qt hands out well-formed UTF-16, so the only failure left is a character outside GBK.
    gbk = EncodeToGbk(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())),
                      "UTF-8", OnUnencodable::kQuestionMark)
              .bytes;
  }
  WidenLineFeeds(gbk);
  return Text::FromBytes(gbk);
}

QString FromGbk(std::string_view gbk) {
  // Byte lists and code lines are ASCII, in GBK as everywhere, and megabytes long: they skip
  // the table and the UTF-8 round trip.
  if (std::all_of(gbk.begin(), gbk.end(), [](char byte) { return (byte & 0x80) == 0; })) {
    QString text = QString::fromLatin1(gbk.data(), static_cast<qsizetype>(gbk.size()));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
  }
  const std::string utf8 = DecodeFromGbk(gbk, "UTF-8").value_or(std::string());
  QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

}  // namespace strcrypt::app::qt
