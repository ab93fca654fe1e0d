#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QTimer>
#include <cstddef>
#include <vector>

#include "app/caret_moves.hpp"
#include "app/result_layout.hpp"
#include "core/values.hpp"

namespace strcrypt::app::qt {

// The box's font, as the result's rows are measured in it (result_layout.hpp).
class BoxFont : public ResultFont {
 public:
  explicit BoxFont(const QFont& font);
  void MeasurePage(char16_t first, std::array<int, 256>& advances) override;
  int TabStop() override { return tab_stop_; }
  std::size_t WordStartBefore(std::u16string_view row, std::size_t index) override;
  std::size_t WordStartFrom(std::u16string_view row, std::size_t index) override;
  int LineHeight() const { return line_height_; }
  int Ascent() const { return ascent_; }

 private:
  QFont font_;
  int line_height_;
  int ascent_;
  int tab_stop_;
};

// A read-only box for results of megabytes, such as a byte list on one line. It keeps the text
// as it was written, in GBK, and draws only the rows in sight (ResultLayout); to the user it is
// a read-only text box: caret, selection by mouse and keys, copy, a context menu, a screen
// reader's read-only text. Its rows are found a piece at a time from the event loop, so that
// the window answers while a result of megabytes goes in; reading and copying take the whole
// text at once.
class ResultBox : public QAbstractScrollArea {
  Q_OBJECT

 public:
  // Bytes whose rows are found at a time: well under a millisecond.
  static constexpr std::size_t kPiece = std::size_t{1} << 16;

  explicit ResultBox(QWidget* parent);

  void SetText(Text text);
  const Text& GbkText() const { return layout_.Gbk(); }
  // Whether all rows of the text are found.
  bool IsFilled() const { return layout_.LaidOut(); }
  // The selected text, as the user would copy it.
  QString SelectedText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  std::size_t RowsInSight() const;
  std::size_t Top() const;
  void UpdateScrollBar();
  int TextWidth() const;
  // Rows found afresh at the box's width (and, with `remeasure`, in a new font), keeping the
  // same text in sight.
  void Rewrap(bool remeasure);
  void FillForAWhile();
  void Select(CaretSelection selection);
  void MoveCaret(CaretMove move, bool extend, std::size_t rows = 1);
  void ShowCaretRow();
  void SelectAll();
  void Copy() const;
  // The text position under a point of the viewport, beyond the rows in sight when above or
  // below them, so that a drag past an edge scrolls.
  CaretSelection PlaceAt(QPoint point);
  void DragTo(QPoint point);

  BoxFont font_;
  ResultLayout layout_;
  CaretSelection selection_;
  std::vector<ResultLayout::Glyph> glyphs_;  // of the row being drawn
  QTimer filling_;
  QBasicTimer blink_;
  QBasicTimer drag_scroll_;
  bool caret_shown_ = false;
  bool dragging_ = false;
  QPoint drag_point_;  // where a drag selection last went, in the viewport
};

}  // namespace strcrypt::app::qt
