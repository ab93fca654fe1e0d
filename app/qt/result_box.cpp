#include "app/qt/result_box.hpp"

#include <QFontMetricsF>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>

namespace strcrypt::app::qt {
namespace {

// Lines up to this length are left to Qt's own wrapping, which also breaks at word ends.
constexpr qsizetype kLongLine = 2048;

qsizetype LongestLine(const QString& text) {
  qsizetype longest = 0;
  for (qsizetype start = 0; start < text.size();) {
    qsizetype end = text.indexOf(u'\n', start);
    if (end < 0) end = text.size();
    longest = std::max(longest, end - start);
    start = end + 1;
  }
  return longest;
}

}  // namespace

ResultBox::ResultBox(QWidget* parent) : QPlainTextEdit(parent) {}

void ResultBox::SetText(const QString& text) {
  text_ = text;
  ++generation_;
  inserted_breaks_.clear();
  shown_up_to_ = 0;
  row_ = 0;
  rows_ = 0;
  cut_ = LongestLine(text) > kLongLine;
  // The width Qt wraps at: the viewport less the document's margins. Blocks end only where a
  // row ends, so inside a block Qt's own wrapping finds the same rows.
  width_ = viewport()->width() - 2 * document()->documentMargin();
  setWordWrapMode(cut_ ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
  clear();
  ShowNextStep();
}

void ResultBox::ShowNextStep() {
  qsizetype next = std::min(text_.size(), shown_up_to_ + kCharactersPerStep);
  if (next < text_.size() && text_[next].isLowSurrogate()) ++next;  // a pair stays whole
  QTextCursor end(document());
  end.movePosition(QTextCursor::End);
  end.insertText(Displayed(shown_up_to_, next));
  shown_up_to_ = next;
  if (Filling()) {
    QTimer::singleShot(0, this, [this, generation = generation_] {
      if (generation == generation_) ShowNextStep();
    });
  }
}

QString ResultBox::Displayed(qsizetype from, qsizetype to) {
  if (!cut_) return text_.mid(from, to - from);
  const QFontMetricsF metrics(font());
  const int already = document()->characterCount() - 1;  // without the closing separator
  QString shown;
  shown.reserve((to - from) + (to - from) / 16);
  qreal advance_cache[128] = {};
  for (qsizetype i = from; i < to; ++i) {
    const QChar c = text_[i];
    if (c == u'\n') {
      shown += c;
      row_ = 0;
      continue;
    }
    qreal advance = 0;
    if (c.unicode() < 128) {
      qreal& cached = advance_cache[c.unicode()];
      if (cached == 0) cached = metrics.horizontalAdvance(c);
      advance = cached;
    } else if (!c.isLowSurrogate()) {
      const qsizetype length = c.isHighSurrogate() && i + 1 < text_.size() ? 2 : 1;
      advance = metrics.horizontalAdvance(text_.mid(i, length));
    }
    if (row_ + advance > width_ && row_ > 0 && !c.isLowSurrogate()) {
      row_ = 0;
      if (++rows_ % kRowsPerBlock == 0) {
        inserted_breaks_.push_back(already + static_cast<int>(shown.size()));
        shown += u'\n';
      }
    }
    shown += c;
    row_ += advance;
  }
  return shown;
}

qsizetype ResultBox::TextPosition(int displayed_position) const {
  const auto before =
      std::lower_bound(inserted_breaks_.begin(), inserted_breaks_.end(), displayed_position) -
      inserted_breaks_.begin();
  return displayed_position - before;
}

QMimeData* ResultBox::createMimeDataFromSelection() const {
  const QTextCursor cursor = textCursor();
  const qsizetype from = TextPosition(cursor.selectionStart());
  // A selection to the end of what is shown so far takes the rest of the text with it.
  const bool to_end = cursor.selectionEnd() >= document()->characterCount() - 1;
  const qsizetype to = to_end ? text_.size() : TextPosition(cursor.selectionEnd());
  auto* mime = new QMimeData;
  mime->setText(text_.mid(from, to - from));
  return mime;
}

}  // namespace strcrypt::app::qt
