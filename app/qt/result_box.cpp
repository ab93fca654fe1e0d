#include "app/qt/result_box.hpp"

#include <QElapsedTimer>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <string_view>

#include "app/qt/gbk_text.hpp"
#include "codec/gbk_table.hpp"

namespace strcrypt::app::qt {
namespace {

// How long the box fills at one turn of the event loop. Three boxes may fill at once, and
// the window answers between turns.
constexpr qint64 kTurnMs = 15;

// Lines up to this many bytes are left to Qt's own wrapping, which also breaks at word ends.
constexpr std::size_t kLongLine = 2048;

std::size_t LongestLine(std::string_view text) {
  std::size_t longest = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    longest = std::max(longest, end - start);
    start = end + 1;
  }
  return longest;
}

// Where the piece of `gbk` that starts at `from` ends, about `wanted` bytes on: after a whole
// character, so that every piece decodes to what the whole text does, and never between the
// carriage return and the line feed of a line break.
std::size_t PieceEnd(std::string_view gbk, std::size_t from, std::size_t wanted) {
  const auto* const start = reinterpret_cast<const unsigned char*>(gbk.data());
  const auto* const end = start + gbk.size();
  const auto* const limit = start + std::min(gbk.size(), from + wanted);
  const auto* at = start + from;
  while (at < limit) at += *at < 0x80 ? 1 : ReadGbkAboveAscii(at, end).size;
  if (at > start && at < end && *at == '\n' && at[-1] == '\r') ++at;
  return static_cast<std::size_t>(at - start);
}

}  // namespace

ResultBox::ResultBox(QWidget* parent) : QPlainTextEdit(parent) {
  filling_.setInterval(0);
  connect(&filling_, &QTimer::timeout, this, [this] { FillForAWhile(); });
}

void ResultBox::SetText(const strcrypt::Text& text) {
  filling_.stop();
  text_ = text;
  shown_ = 0;
  inserted_breaks_.clear();
  rows_in_paragraph_ = 0;
  rows_.reset();
  if (LongestLine(text_.View()) > kLongLine) rows_.emplace(*this);
  setWordWrapMode(rows_ ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
  setPlainText(QString());
  // The first piece at once, so that the box shows the start of its text when the action
  // that wrote it returns; the rest while the window goes on answering.
  ShowNextPiece();
  // The caret, at the end of the empty box, went along with the piece; it belongs at the
  // start, where it stays while the rest is added behind it.
  moveCursor(QTextCursor::Start);
  if (!IsFilled()) filling_.start();
}

void ResultBox::FillForAWhile() {
  QElapsedTimer turn;
  turn.start();
  do {
    ShowNextPiece();
  } while (!IsFilled() && !turn.hasExpired(kTurnMs));
  if (IsFilled()) filling_.stop();
}

void ResultBox::ShowNextPiece() {
  const std::string_view gbk = text_.View();
  const std::size_t end = PieceEnd(gbk, shown_, kPiece);
  QString text = FromGbk(gbk.substr(shown_, end - shown_));
  // A carriage return of its own is a paragraph break on screen, as it is in the text, one
  // position: standing before a line break, it would join it into one.
  text.replace(u'\r', QChar::ParagraphSeparator);
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  if (rows_) {
    const int base = cursor.position();
    QString piece;
    piece.reserve(text.size() + text.size() / 512 + 1);
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar c = text[i];
      if (BreaksLine(c)) rows_in_paragraph_ = 0;
      if (rows_->BeginsRow(text, i) && ++rows_in_paragraph_ % kRowsPerParagraph == 0) {
        inserted_breaks_.push_back(base + static_cast<int>(piece.size()));
        piece += u'\n';
      }
      piece += c;
    }
    cursor.insertText(piece);
  } else {
    cursor.insertText(text);
  }
  shown_ = end;
}

qsizetype ResultBox::TextPosition(int displayed_position) const {
  const auto before =
      std::lower_bound(inserted_breaks_.begin(), inserted_breaks_.end(), displayed_position) -
      inserted_breaks_.begin();
  return displayed_position - before;
}

QMimeData* ResultBox::createMimeDataFromSelection() const {
  const QTextCursor cursor = textCursor();
  const QString text = FromGbk(text_.View());
  const qsizetype from = TextPosition(cursor.selectionStart());
  qsizetype to = TextPosition(cursor.selectionEnd());
  // A selection that reaches the end of a box still filling (Select All, or a drag to the
  // bottom) takes the text to its end, as the box will show it in a moment.
  if (!IsFilled() && cursor.selectionEnd() == document()->characterCount() - 1) {
    to = text.size();
  }
  auto* mime = new QMimeData;
  mime->setText(text.mid(from, to - from));
  return mime;
}

}  // namespace strcrypt::app::qt
