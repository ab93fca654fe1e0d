#pragma once

#include <QPlainTextEdit>
#include <QString>

namespace strcrypt::app::qt {

// The editable multi-line box. Qt wraps a paragraph at word boundaries in time that grows
// with the square of its length when the paragraph has no break opportunity (a pasted
// byte list, a long token): a 3 MB one-line paste froze the window for minutes. A box that
// holds such a line wraps anywhere instead, which Qt does in linear time; ordinary text
// keeps wrapping at word boundaries. Wrapping stays a matter of display only.
class InputBox : public QPlainTextEdit {
  Q_OBJECT

 public:
  // Longest line still wrapped at word boundaries: about 10 ms of layout.
  static constexpr qsizetype kLongestWordWrappedLine = 10000;

  explicit InputBox(QWidget* parent);

  void SetText(const QString& text);

 protected:
  void insertFromMimeData(const QMimeData* source) override;

 private:
  // Chooses the wrap for a box about to hold a line of `longest_line` characters.
  void WrapFor(qsizetype longest_line);
  void WrapForWholeText();
};

}  // namespace strcrypt::app::qt
