#include "app/qt/display_rows.hpp"

#include <QPlainTextEdit>
#include <QTextDocument>

namespace strcrypt::app::qt {

DisplayRows::DisplayRows(const QPlainTextEdit& box)
    : metrics_(box.font()),
      width_(box.viewport()->width() - 2 * box.document()->documentMargin()) {}

bool DisplayRows::BeginsRow(QStringView text, qsizetype at) {
  const QChar c = text[at];
  if (BreaksLine(c)) {
    row_ = 0;
    return false;
  }
  if (c.isLowSurrogate()) return false;  // measured with its high half
  qreal advance = 0;
  if (c.unicode() < ascii_advance_.size()) {
    qreal& known = ascii_advance_[c.unicode()];
    if (known == 0) known = metrics_.horizontalAdvance(c);
    advance = known;
  } else {
    const qsizetype length = c.isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
    const QStringView character = text.sliced(at, length);
    const char32_t code = length == 2 ? QChar::surrogateToUcs4(c, text[at + 1]) : c.unicode();
    const auto known = other_advance_.constFind(code);
    advance = known != other_advance_.cend()
                  ? *known
                  : *other_advance_.insert(code, metrics_.horizontalAdvance(character.toString()));
  }
  const bool begins = row_ > 0 && row_ + advance > width_;
  if (begins) row_ = 0;
  row_ += advance;
  return begins;
}

}  // namespace strcrypt::app::qt
