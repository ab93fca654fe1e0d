#include "app/qt/input_box.hpp"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextOption>
#include <algorithm>
#include <vector>

#include "app/gbk_text_builder.hpp"
#include "app/long_lines.hpp"
#include "app/qt/display_rows.hpp"
#include "app/qt/gbk_text.hpp"

namespace strcrypt::app::qt {
namespace {

// Marks a paragraph that continues the line of the one before it.
constexpr int kContinuesLineProperty = QTextFormat::UserProperty + 1;

qsizetype LongestLine(QStringView text) {
  return static_cast<qsizetype>(
      app::LongestLine(static_cast<std::size_t>(text.size()), [text](std::size_t at) {
        return CharacterShape{1, BreaksLine(text[static_cast<qsizetype>(at)])};
      }));
}

// A line longer than this is cut; a box that holds one wraps anywhere.
constexpr auto kLongestUncut = static_cast<qsizetype>(kLongestUncutLine);

bool ContinuesLine(const QTextBlock& block) {
  return block.blockFormat().boolProperty(kContinuesLineProperty);
}

// The same question for every paragraph of a document, asked of each one's format index, and
// not at all where no format marks a cut: looking up the format of each of a few hundred
// thousand short lines held a 16 MB read for a tenth of a second.
class ContinuationFormats {
 public:
  explicit ContinuationFormats(const QTextDocument& document) {
    const QList<QTextFormat> formats = document.allFormats();
    for (qsizetype i = 0; i < formats.size(); ++i) {
      if (formats[i].boolProperty(kContinuesLineProperty)) indices_.push_back(static_cast<int>(i));
    }
  }
  bool Any() const { return !indices_.empty(); }
  bool Marks(const QTextBlock& block) const {
    return std::find(indices_.begin(), indices_.end(), block.blockFormatIndex()) != indices_.end();
  }

 private:
  std::vector<int> indices_;
};

}  // namespace

InputBox::InputBox(QWidget* parent) : QPlainTextEdit(parent) {
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  // Typing that makes a line long, or deleting a long one, switches the wrap once the edit
  // is done; what a paste or a write brings in is decided before the layout.
  connect(document(), &QTextDocument::contentsChanged, this, [this] { WrapForWholeText(); });
}

void InputBox::SetText(const QString& text) {
  // A write replaces the text and its history, as setPlainText does.
  const bool undo = isUndoRedoEnabled();
  setUndoRedoEnabled(false);
  setPlainText(QString());
  QTextCursor cursor = textCursor();
  Insert(cursor, text);
  moveCursor(QTextCursor::Start);
  setUndoRedoEnabled(undo);
}

void InputBox::insertFromMimeData(const QMimeData* source) {
  if (source == nullptr || !source->hasText()) return;
  QTextCursor cursor = textCursor();
  Insert(cursor, source->text());
  setTextCursor(cursor);
  ensureCursorVisible();
}

void InputBox::dropEvent(QDropEvent* event) {
  const QMimeData* source = event->mimeData();
  if (source == nullptr || !source->hasText()) {
    QPlainTextEdit::dropEvent(event);
    return;
  }
  // Qt's own drop inserts inside an edit block of its own, before the document has laid out
  // the paragraphs a long line was just cut into, and then places the caret in them: a crash.
  // Here the caret is placed once the whole move is done.
  QDragLeaveEvent leave;
  QPlainTextEdit::dragLeaveEvent(&leave);  // takes the drop marker away
  QTextCursor target = cursorForPosition(event->position().toPoint());
  QTextCursor cursor = textCursor();
  cursor.beginEditBlock();
  // A drag inside the box moves the text; `target` follows the removal.
  if (event->dropAction() == Qt::MoveAction && event->source() == viewport()) {
    cursor.removeSelectedText();
  }
  cursor.setPosition(target.position());
  Insert(cursor, source->text());
  cursor.endEditBlock();
  setTextCursor(cursor);
  ensureCursorVisible();
  event->acceptProposedAction();
}

bool InputBox::AtCut(const QTextCursor& cursor) {
  return cursor.atBlockStart() && ContinuesLine(cursor.block());
}

void InputBox::PastCut(QTextCursor& cursor) {
  if (!cursor.hasSelection() && cursor.atBlockEnd() && ContinuesLine(cursor.block().next())) {
    cursor.movePosition(QTextCursor::NextBlock);
  }
}

void InputBox::Insert(QTextCursor& cursor, const QString& incoming) {
  // A document keeps no U+2029, U+FDD0 or U+FDD1 of its own: it makes them its paragraph
  // breaks and frame marks, which come out as line breaks. None has a GBK form, so each
  // becomes "?" in every program: here it is kept as the replacement character, which reads
  // the same.
  QString text = incoming;
  for (const QChar kept_as_break :
       {QChar(QChar::ParagraphSeparator), QChar(0xFDD0), QChar(0xFDD1)}) {
    text.replace(kept_as_break, QChar::ReplacementCharacter);
  }
  cursor.beginEditBlock();
  cursor.removeSelectedText();
  PastCut(cursor);
  // The inserted text joins the line the caret is in, whose paragraph begins a row.
  const QString before = cursor.block().text().left(cursor.positionInBlock());
  const bool cut = LongestLine(text) + cursor.block().length() > kLongestUncut;
  if (cut) setWordWrapMode(QTextOption::WrapAnywhere);
  DisplayRows rows(*this);
  int rows_in_paragraph = 0;
  for (qsizetype i = 0; cut && i < before.size(); ++i) {
    rows_in_paragraph += rows.BeginsRow(before, i) ? 1 : 0;
  }

  QTextBlockFormat line_start = cursor.blockFormat();
  line_start.clearProperty(kContinuesLineProperty);
  QTextBlockFormat continuation = line_start;
  continuation.setProperty(kContinuesLineProperty, true);
  // insertText breaks lines itself, into paragraphs formatted as the caret's: those breaks
  // are only left to it while the caret's paragraph begins a line.
  bool in_continuation = ContinuesLine(cursor.block());
  qsizetype piece = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (BreaksLine(c)) {
      rows_in_paragraph = 0;
      if (cut) rows.BeginsRow(text, i);
      if (in_continuation) {
        cursor.insertText(text.sliced(piece, i - piece));
        cursor.insertBlock(line_start);
        in_continuation = false;
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        piece = i + 1;
      }
    } else if (cut && rows.BeginsRow(text, i) && ++rows_in_paragraph % kRowsPerParagraph == 0) {
      cursor.insertText(text.sliced(piece, i - piece));
      cursor.insertBlock(continuation);
      in_continuation = true;
      piece = i;
    }
  }
  cursor.insertText(text.sliced(piece));
  cursor.endEditBlock();
}

template <typename Piece, typename LineBreak>
void InputBox::ForEachPiece(int from, int to, Piece&& piece, LineBreak&& line_break) const {
  // The raw text, where every paragraph break is U+2029: toPlainText() would also turn a
  // no-break space into a space and a line separator into a line feed, so that the window
  // would encrypt other bytes than the other programs for the same text.
  const QString raw = document()->toRawText();
  const ContinuationFormats continuation(*document());
  std::vector<int> cuts;
  for (QTextBlock block = document()->findBlock(from).next();
       continuation.Any() && block.isValid() && block.position() <= to; block = block.next()) {
    if (continuation.Marks(block)) cuts.push_back(block.position() - 1);
  }
  auto cut = cuts.begin();
  for (qsizetype at = from; at < to;) {
    qsizetype paragraph_break = raw.indexOf(QChar::ParagraphSeparator, at);
    if (paragraph_break < 0 || paragraph_break > to) paragraph_break = to;
    piece(QStringView(raw).sliced(at, paragraph_break - at));
    if (paragraph_break < to) {
      if (cut != cuts.end() && *cut == paragraph_break) {
        ++cut;
      } else {
        line_break();
      }
    }
    at = paragraph_break + 1;
  }
}

QString InputBox::TextBetween(int from, int to) const {
  QString text;
  text.reserve(to - from);
  ForEachPiece(
      from, to, [&text](QStringView piece) { text += piece; }, [&text] { text += u'\n'; });
  return text;
}

strcrypt::Text InputBox::GbkText() const {
  const int end = document()->characterCount() - 1;
  GbkTextBuilder gbk(static_cast<std::size_t>(end));
  ForEachPiece(
      0, end, [&gbk](QStringView piece) { gbk.Append(Utf16Of(piece)); },
      [&gbk] { gbk.AppendLineBreak(); });
  return std::move(gbk).Build();
}

QMimeData* InputBox::createMimeDataFromSelection() const {
  const QTextCursor cursor = textCursor();
  auto* mime = new QMimeData;
  mime->setText(TextBetween(cursor.selectionStart(), cursor.selectionEnd()));
  return mime;
}

void InputBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
      // A typed line break begins a line, even where the caret's paragraph continues one. At
      // one of the box's cuts it takes the cut's place: the line ends where the row did.
      QTextCursor cursor = textCursor();
      cursor.beginEditBlock();
      cursor.removeSelectedText();
      PastCut(cursor);
      QTextBlockFormat line_start = cursor.blockFormat();
      line_start.clearProperty(kContinuesLineProperty);
      if (AtCut(cursor)) {
        cursor.setBlockFormat(line_start);
      } else {
        cursor.insertBlock(line_start);
      }
      cursor.endEditBlock();
      setTextCursor(cursor);
      ensureCursorVisible();
      return;
    }
  }
  if (!event->text().isEmpty() && event->text().front().isPrint()) {
    QTextCursor cursor = textCursor();
    PastCut(cursor);
    setTextCursor(cursor);
  } else {
    StepOverCut(*event);
  }
  QPlainTextEdit::keyPressEvent(event);
}

void InputBox::StepOverCut(const QKeyEvent& key) {
  const bool selects =
      key.matches(QKeySequence::SelectPreviousChar) || key.matches(QKeySequence::SelectNextChar) ||
      key.matches(QKeySequence::SelectPreviousWord) || key.matches(QKeySequence::SelectNextWord);
  // Backspace as the text control itself takes it: with or without Shift.
  const bool backspace =
      key.key() == Qt::Key_Backspace && (key.modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier;
  const bool backward = backspace || key.matches(QKeySequence::MoveToPreviousChar) ||
                        key.matches(QKeySequence::SelectPreviousChar) ||
                        key.matches(QKeySequence::DeleteStartOfWord) ||
                        key.matches(QKeySequence::MoveToPreviousWord) ||
                        key.matches(QKeySequence::SelectPreviousWord);
  const bool forward =
      key.matches(QKeySequence::Delete) || key.matches(QKeySequence::MoveToNextChar) ||
      key.matches(QKeySequence::SelectNextChar) || key.matches(QKeySequence::DeleteEndOfWord) ||
      key.matches(QKeySequence::MoveToNextWord) || key.matches(QKeySequence::SelectNextWord);
  QTextCursor cursor = textCursor();
  // With a selection, deleting takes the selection and moving collapses it: nothing to step.
  if ((!backward && !forward) || (cursor.hasSelection() && !selects)) return;
  const auto mode = selects ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
  if (backward && AtCut(cursor)) {
    cursor.setPosition(cursor.position() - 1, mode);
  } else if (forward && cursor.atBlockEnd() && ContinuesLine(cursor.block().next())) {
    cursor.setPosition(cursor.position() + 1, mode);
  } else {
    return;
  }
  setTextCursor(cursor);
}

void InputBox::WrapForWholeText() {
  // A whole document shorter than the limit cannot hold a longer line; longer documents are
  // only scanned paragraph by paragraph, without touching their text.
  bool anywhere = false;
  if (document()->characterCount() > kLongestUncut) {
    const ContinuationFormats continuation(*document());
    for (QTextBlock block = document()->begin(); block.isValid() && !anywhere;
         block = block.next()) {
      anywhere = block.length() > kLongestUncut || continuation.Marks(block);
    }
  }
  const auto wanted =
      anywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
  if (wordWrapMode() != wanted) setWordWrapMode(wanted);
}

}  // namespace strcrypt::app::qt
