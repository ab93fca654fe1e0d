#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <vector>

namespace strcrypt::app::qt {

// A read-only box for results, which can be megabytes on one line (a byte list). Qt lays out
// a paragraph as a whole, in time that grows faster than its length; this box cuts a long
// line into blocks of whole display rows, cut where wrapping at the right edge breaks the
// row anyway, and still reads and copies exactly the text it was given.
//
// Putting megabytes into the document at once keeps the window from answering for seconds,
// so a long text goes in by steps of kCharactersPerStep: the first at once, each further one
// once the window has handled what is pending. Reading gives the whole text at once.
class ResultBox : public QPlainTextEdit {
  Q_OBJECT

 public:
  // Display rows in one block of a long line.
  static constexpr int kRowsPerBlock = 64;
  // Characters put into the document per step: some 20 ms of work.
  static constexpr qsizetype kCharactersPerStep = qsizetype{1} << 17;

  explicit ResultBox(QWidget* parent);

  void SetText(const QString& text);
  const QString& Text() const { return text_; }
  // Whether part of the text is still to go into the document.
  bool Filling() const { return shown_up_to_ < text_.size(); }

 protected:
  QMimeData* createMimeDataFromSelection() const override;

 private:
  // Appends the next step of the text to the document and plans the one after.
  void ShowNextStep();
  // The text from `from` to `to` as the document holds it, rows carried on from the last call.
  QString Displayed(qsizetype from, qsizetype to);
  qsizetype TextPosition(int displayed_position) const;

  QString text_;
  qsizetype shown_up_to_ = 0;  // the text before this position is in the document
  int generation_ = 0;         // a step planned for an earlier text does nothing
  bool cut_ = false;           // whether long lines are cut into blocks
  qreal width_ = 0;
  qreal row_ = 0;
  int rows_ = 0;
  std::vector<int> inserted_breaks_;  // displayed positions of the breaks this box added
};

}  // namespace strcrypt::app::qt
