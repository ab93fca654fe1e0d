#include "app/qt/result_box.hpp"

#include <QElapsedTimer>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <string_view>

#include "app/long_lines.hpp"
#include "app/qt/gbk_text.hpp"
#include "codec/gbk_table.hpp"

namespace strcrypt::app::qt {
namespace {

// How long the box fills at one turn of the event loop. Three boxes may fill at once, and
// the window answers between turns.
constexpr qint64 kTurnMs = 15;

// Whether a line of `gbk` is too long to leave to Qt's own layout, counted in characters, as
// the document will hold them: a carriage return of its own ends a line there too.
bool HasLongLine(std::string_view gbk) {
  const auto* const bytes = reinterpret_cast<const unsigned char*>(gbk.data());
  const std::size_t size = gbk.size();
  const auto character_at = [bytes, size](std::size_t at) {
    const bool pair = IsGbkLead(bytes[at]) && at + 1 < size && IsGbkTrail(bytes[at + 1]);
    return CharacterShape{pair ? 2U : 1U, bytes[at] == '\n' || bytes[at] == '\r'};
  };
  return LongestLine(size, character_at, kLongestUncutLine) > kLongestUncutLine;
}

}  // namespace

ResultBox::ResultBox(QWidget* parent) : QPlainTextEdit(parent) {
  // The box's own child, so that whatever holds the box's events (a window held once memory has
  // run out, while the fatal-error box is up) holds its filling too.
  filling_.setParent(this);
  filling_.setInterval(0);
  connect(&filling_, &QTimer::timeout, this, [this] { FillForAWhile(); });
}

void ResultBox::SetText(strcrypt::Text text) {
  filling_.stop();
  text_ = std::move(text);
  shown_ = 0;
  cuts_.Clear();
  rows_in_paragraph_ = 0;
  rows_.reset();
  if (HasLongLine(text_.View())) rows_.emplace(*this);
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
  const std::size_t end = GbkPieceEnd(gbk, shown_, kPiece);
  QString text = FromGbk(gbk.substr(shown_, end - shown_));
  // A carriage return of its own is a paragraph break on screen, as it is in the text, one
  // position: standing before a line break, it would join it into one.
  text.replace(u'\r', QChar::ParagraphSeparator);
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  if (rows_) {
    const auto base = static_cast<std::size_t>(cursor.position());
    std::vector<std::size_t> cuts;
    QString piece;
    piece.reserve(text.size() + text.size() / 512 + 1);
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar c = text[i];
      if (BreaksLine(c)) rows_in_paragraph_ = 0;
      if (rows_->BeginsRow(text, i) && ++rows_in_paragraph_ % kRowsPerParagraph == 0) {
        cuts.push_back(base + static_cast<std::size_t>(piece.size()));
        piece += u'\n';
      }
      piece += c;
    }
    cursor.insertText(piece);
    cuts_.Add(cuts);
  } else {
    cursor.insertText(text);
  }
  shown_ = end;
}

QMimeData* ResultBox::createMimeDataFromSelection() const {
  const QTextCursor cursor = textCursor();
  const QString text = FromGbk(text_.View());
  const auto from =
      static_cast<qsizetype>(cuts_.Stored(static_cast<std::size_t>(cursor.selectionStart())));
  auto to = static_cast<qsizetype>(cuts_.Stored(static_cast<std::size_t>(cursor.selectionEnd())));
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
