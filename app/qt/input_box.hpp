#pragma once

#include <QPlainTextEdit>
#include <QString>

#include "core/values.hpp"

class QTextBlock;
class QTextCursor;

namespace strcrypt::app::qt {

// The editable multi-line box. Qt lays out and wraps a paragraph as a whole, in time that
// grows with its length or, at word boundaries without a break opportunity (a pasted byte
// list, a long token), with its square: a 4 MB one-line paste kept the window busy for
// seconds. A line longer than kLongestUncutLine (long_lines.hpp) that comes in by a paste or a
// write is cut into paragraphs of whole display rows (DisplayRows); the paragraph after such a
// cut is marked as continuing the line, and the box reads and copies the text without the cut.
// The mark is a property of the paragraph, so that Qt's own undo and redo carry it along with
// the paragraph. A box that holds such a line wraps anywhere, which Qt does in linear time;
// ordinary text keeps wrapping at word boundaries. Wrapping stays a matter of display only.
class InputBox : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit InputBox(QWidget* parent);

  void SetText(const QString& text);
  // The text as the user typed it, without the box's own cuts, in GBK as the actions read it.
  strcrypt::Text GbkText() const;

 protected:
  void insertFromMimeData(const QMimeData* source) override;
  void dropEvent(QDropEvent* event) override;
  QMimeData* createMimeDataFromSelection() const override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Whether `cursor` stands at one of the box's cuts, at the start of the paragraph after it.
  static bool AtCut(const QTextCursor& cursor);
  // A caret at the end of a paragraph that a cut ends goes to the start of the next one, where
  // the text it stands before is shown: what is typed or pasted there then flows on from the
  // full row before the cut, as it would at a row that wrapped.
  static void PastCut(QTextCursor& cursor);
  // Puts `text` in place of `cursor`'s selection, cutting lines too long to lay out as one;
  // `cursor` ends after it. The caller places the caret once its own edit is done.
  void Insert(QTextCursor& cursor, const QString& text);
  QString TextBetween(int from, int to) const;
  // Calls `piece` with each stretch of the text between two positions that holds no line
  // break, and `line_break` for each line break between them; the box's own cuts are neither.
  template <typename Piece, typename LineBreak>
  void ForEachPiece(int from, int to, Piece&& piece, LineBreak&& line_break) const;
  // Steps over a cut next to the caret before a key that deletes, moves or selects by a
  // character or a word, which then acts on what lies beyond it, as the user sees no break.
  void StepOverCut(const QKeyEvent& key);
  void WrapForWholeText();
};

}  // namespace strcrypt::app::qt
