#pragma once

#include <QPlainTextEdit>
#include <QTimer>
#include <cstddef>
#include <optional>

#include "app/long_lines.hpp"
#include "app/qt/display_rows.hpp"
#include "core/values.hpp"

namespace strcrypt::app::qt {

// A read-only box for results, which can be megabytes on one line (a byte list). A long line
// is cut into paragraphs of whole display rows (DisplayRows), and the box still reads and
// copies exactly the text it was given. The box keeps the text as it was written, in GBK,
// and reads it back as such; the document gets it a piece at a time, converted as it goes
// in, from the event loop, so that the window keeps answering while a large result fills it.
class ResultBox : public QPlainTextEdit {
  Q_OBJECT

 public:
  // Bytes converted and put into the document at a time: about a millisecond.
  static constexpr std::size_t kPiece = std::size_t{1} << 15;

  explicit ResultBox(QWidget* parent);

  void SetText(strcrypt::Text text);
  const strcrypt::Text& GbkText() const { return text_; }
  // Whether the document shows the whole text yet.
  bool IsFilled() const { return shown_ == text_.View().size(); }

 protected:
  QMimeData* createMimeDataFromSelection() const override;

 private:
  void ShowNextPiece();
  void FillForAWhile();

  strcrypt::Text text_;
  std::size_t shown_ = 0;            // bytes of text_ in the document
  std::optional<DisplayRows> rows_;  // set while a long line is being cut
  int rows_in_paragraph_ = 0;
  LineCuts cuts_{1};  // the paragraph breaks this box added
  QTimer filling_;
};

}  // namespace strcrypt::app::qt
