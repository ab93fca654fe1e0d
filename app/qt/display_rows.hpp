#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QStringView>
#include <array>
#include <vector>

class QPlainTextEdit;

namespace strcrypt::app::qt {

// Follows a text as a box that wraps anywhere at its right edge lays it out, character by
// character, to tell where each display row begins. Qt lays a paragraph out as a whole, in
// time that grows faster than its length; the boxes cut megabyte lines into paragraphs of
// whole rows, at places where the wrap breaks the row anyway, so that the cuts never show.
// Measuring as the layout does: each character's advance as shaped beside the one after it
// (kerning moves letters closer by fractions of a pixel), two letters that the font joins
// into one glyph (fl, fi) as one, never split by a row's end, and a tab to the next tab stop.
class DisplayRows {
 public:
  // The width `box` wraps at: its viewport less the document's margins.
  explicit DisplayRows(const QPlainTextEdit& box);

  // Whether text[at] begins a new row. Call for every character in order; a line break
  // ends the row and begins no new one.
  bool BeginsRow(QStringView text, qsizetype at);

 private:
  // The advance of the character at text[at] alone, a surrogate pair as one; for ASCII, also
  // notes how far its glyph reaches past it.
  qreal Advance(QStringView text, qsizetype at);
  // Two printable ASCII characters side by side, as the font shapes them.
  struct Pair {
    qreal kerning;  // how much closer they stand than each alone
    bool joined;    // one glyph for both
  };
  const Pair& Shaped(char16_t first, char16_t second);

  QFontMetricsF metrics_;
  const QFont font_;
  qreal width_;
  qreal tab_stop_;
  qreal row_ = 0;
  qsizetype joined_after_ = 0;  // characters still to come of the last one's glyph
  std::array<qreal, 128> ascii_advance_{};
  std::array<qreal, 128> ascii_overhang_{};
  std::vector<Pair> ascii_pairs_;  // 128 x 128, kerning NaN until shaped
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
