#include "app/qt/gbk_text.hpp"

#include <algorithm>

#include "app/gbk_text_builder.hpp"
#include "codec/gbk_codec.hpp"

namespace strcrypt::app::qt {

Text ToGbkText(QStringView text) { return GbkTextOf(Utf16Of(text)); }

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
