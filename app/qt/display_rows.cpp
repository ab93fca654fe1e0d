#include "app/qt/display_rows.hpp"

#include <QGlyphRun>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextLayout>
#include <cmath>
#include <limits>

namespace strcrypt::app::qt {

DisplayRows::DisplayRows(const QPlainTextEdit& box)
    : metrics_(box.font()),
      font_(box.font()),
      width_(box.viewport()->width() - 2 * box.document()->documentMargin()),
      tab_stop_(box.document()->defaultTextOption().tabStopDistance()),
      ascii_pairs_(128 * 128, Pair{std::numeric_limits<qreal>::quiet_NaN(), false}) {}

qreal DisplayRows::Advance(QStringView text, qsizetype at) {
  const QChar c = text[at];
  if (c.unicode() < ascii_advance_.size()) {
    qreal& known = ascii_advance_[c.unicode()];
    if (known == 0) {
      known = metrics_.horizontalAdvance(c);
      ascii_overhang_[c.unicode()] = std::max<qreal>(0, -metrics_.rightBearing(c));
    }
    return known;
  }
  const qsizetype length = c.isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
  const char32_t code = length == 2 ? QChar::surrogateToUcs4(c, text[at + 1]) : c.unicode();
  const auto known = other_advance_.constFind(code);
  if (known != other_advance_.cend()) return *known;
  return *other_advance_.insert(code,
                                metrics_.horizontalAdvance(text.sliced(at, length).toString()));
}

const DisplayRows::Pair& DisplayRows::Shaped(char16_t first, char16_t second) {
  Pair& known = ascii_pairs_[first * 128u + second];
  if (std::isnan(known.kerning)) {
    const QChar characters[] = {QChar(first), QChar(second)};
    const QString pair(characters, 2);
    QTextLayout layout(pair, font_);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    known.joined = runs.size() == 1 && runs.front().glyphIndexes().size() == 1;
    known.kerning = metrics_.horizontalAdvance(pair) - metrics_.horizontalAdvance(characters[0]) -
                    metrics_.horizontalAdvance(characters[1]);
  }
  return known;
}

bool DisplayRows::BeginsRow(QStringView text, qsizetype at) {
  const QChar c = text[at];
  if (BreaksLine(c)) {
    row_ = 0;
    return false;
  }
  // Measured with the character before it: the low half of a pair, or the second of two
  // letters the font joins.
  if (c.isLowSurrogate()) return false;
  if (joined_after_ > 0) {
    --joined_after_;
    return false;
  }
  if (c == u'\t' && tab_stop_ > 0) {
    // A tab moves to the next tab stop, up to the right edge at most; only a full row sends
    // it to the next.
    const bool begins = row_ >= width_;
    if (begins) row_ = 0;
    row_ = std::min((std::floor(row_ / tab_stop_) + 1) * tab_stop_, width_);
    return begins;
  }
  const auto printable = [&](qsizetype place) {
    return place < text.size() && text[place] >= u' ' && text[place].unicode() < 0x7F;
  };
  // Letters the font joins into one glyph (fl, fi, ffi) go as one cluster; shaping puts the
  // kerning of the pair after it on its advance.
  qsizetype last = at;
  qreal kerning = 0;
  while (printable(last) && printable(last + 1)) {
    const Pair& pair = Shaped(text[last].unicode(), text[last + 1].unicode());
    if (!pair.joined) {
      kerning = pair.kerning;
      break;
    }
    ++last;
  }
  // Measuring the cluster's last character also notes how far its glyph reaches past it.
  const qreal last_advance = Advance(text, last);
  qreal advance = last == at
                      ? last_advance
                      : metrics_.horizontalAdvance(text.sliced(at, last + 1 - at).toString());
  advance += kerning;
  joined_after_ = last - at;
  // A glyph that reaches past its advance (a negative right bearing) must fit whole.
  const qreal overhang = printable(last) ? ascii_overhang_[text[last].unicode()] : 0;
  const bool begins = row_ > 0 && row_ + advance + overhang > width_;
  if (begins) row_ = 0;
  row_ += advance;
  return begins;
}

}  // namespace strcrypt::app::qt
