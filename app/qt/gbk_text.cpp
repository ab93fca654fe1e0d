#include "app/qt/gbk_text.hpp"

#include <algorithm>

#include "codec/gbk_codec.hpp"

namespace strcrypt::app::qt {

Text ToGbkText(const QString& text) {
  // The input box holds megabytes of ASCII more often than not: written straight into the
  // Text, without the UTF-8 round trip. A Text ends at a zero byte.
  const qsizetype zero = text.indexOf(QChar(u'\0'));
  const QStringView kept = zero < 0 ? QStringView(text) : QStringView(text).first(zero);
  if (std::all_of(kept.begin(), kept.end(), [](QChar c) { return c.unicode() < 0x80; })) {
    TextBuilder builder;
    char* const start = builder.Extend(static_cast<std::size_t>(kept.size() + kept.count(u'\n')));
    char* out = start;
    for (qsizetype i = 0; i < kept.size(); ++i) {
      if (kept[i] == u'\n' && (i == 0 || kept[i - 1] != u'\r')) *out++ = '\r';
      *out++ = static_cast<char>(kept[i].unicode());
    }
    builder.Truncate(static_cast<std::size_t>(out - start));
    return std::move(builder).Build();
  }
  QString with_crlf = text;
  with_crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  with_crlf.replace(QChar(u'\n'), QStringLiteral("\r\n"));
  const QByteArray utf8 = with_crlf.toUtf8();
  // Qt hands out well-formed UTF-16, so the only failure left is a character outside GBK.
  const GbkEncoding gbk =
      EncodeToGbk(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())),
                  "UTF-8", OnUnencodable::kQuestionMark);
  return Text::FromBytes(gbk.bytes);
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
