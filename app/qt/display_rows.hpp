#pragma once

#include <QFontMetricsF>
#include <QHash>
#include <QStringView>
#include <array>

class QPlainTextEdit;

namespace strcrypt::app::qt {

// Follows a text as a box that wraps anywhere at its right edge lays it out, character by
// character, to tell where each display row begins. Qt lays a paragraph out as a whole, in
// time that grows faster than its length; the boxes cut megabyte lines into paragraphs of
// whole rows, at places where the wrap breaks the row anyway, so that the cuts never show.
class DisplayRows {
 public:
  // The width `box` wraps at: its viewport less the document's margins.
  explicit DisplayRows(const QPlainTextEdit& box);

  // Whether text[at] begins a new row. Call for every character in order; a line break
  // ends the row and begins no new one.
  bool BeginsRow(QStringView text, qsizetype at);

 private:
  QFontMetricsF metrics_;
  qreal width_;
  qreal row_ = 0;
  std::array<qreal, 128> ascii_advance_{};
  QHash<char32_t, qreal> other_advance_;
};

// Whether `c` ends a line in a document: the line feed, a lone carriage return (which the
// document takes as a line break of its own) and the paragraph separator.
inline bool BreaksLine(QChar c) {
  return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
}

// Display rows in one paragraph of a long line.
inline constexpr int kRowsPerParagraph = 64;

}  // namespace strcrypt::app::qt
