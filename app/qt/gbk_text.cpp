#include "app/qt/gbk_text.hpp"

#include <algorithm>

#include "codec/gbk_codec.hpp"
#include "codec/utf16.hpp"

namespace strcrypt::app::qt {

Text ToGbkText(QStringView text) {
  GbkTextBuilder gbk(text.size());
  gbk.Append(text);
  return std::move(gbk).Build();
}

GbkTextBuilder::GbkTextBuilder(qsizetype units) {
  // Two bytes a unit at most: a character of the basic plane, or a line feed made CR LF.
  bytes_.Reserve(2 * static_cast<std::size_t>(units));
}

void GbkTextBuilder::Append(QStringView piece) {
  while (!ended_ && !piece.empty()) {
    qsizetype run = 0;
    while (run < piece.size() && piece[run] != u'\n' && piece[run] != u'\0') ++run;
    Convert(piece.first(run));
    if (run == piece.size()) return;
    if (piece[run] == u'\0') {
      ended_ = true;  // a Text ends at a zero byte
      return;
    }
    if (!after_cr_) bytes_.Append('\r');
    bytes_.Append('\n');
    size_ += after_cr_ ? 1 : 2;
    after_cr_ = false;
    piece = piece.sliced(run + 1);
  }
}

void GbkTextBuilder::Convert(QStringView run) {
  if (run.empty()) return;
  char* const at = bytes_.Extend(2 * static_cast<std::size_t>(run.size()));
  const Utf16ToGbk written =
      WriteUtf16AsGbk(std::u16string_view(run.utf16(), static_cast<std::size_t>(run.size())), at,
                      OnUnencodable::kQuestionMark);
  size_ += static_cast<std::size_t>(written.end - at);
  bytes_.Truncate(size_);
  after_cr_ = run.back() == u'\r';
}

Text GbkTextBuilder::Build() && { return std::move(bytes_).Build(); }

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
