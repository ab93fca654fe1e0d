#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QTimer>
#include <cstddef>
#include <vector>

#include "app/result_box_model.hpp"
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
  static constexpr std::size_t kPiece = ResultBoxModel::kPiece;

  explicit ResultBox(QWidget* parent);

  void SetText(SharedText text);
  std::string_view GbkText() const { return model_.Layout().Gbk(); }
  // Whether all rows of the text are found.
  bool IsFilled() const { return model_.Filled(); }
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
  // After the model changed: the scroll bar, the caret and the rows on screen follow it, and the
  // box goes on filling while rows are still to be found.
  void Changed();
  void Resized(bool remeasure);
  // The row of a point of the viewport, counted from the first in sight, -1 above it.
  long long RowAt(QPoint point) const;
  void DragTo(QPoint point);
  void Copy() const;

  BoxFont font_;
  ResultBoxModel model_{font_};
  std::vector<ResultLayout::Glyph> glyphs_;  // of the row being drawn
  QTimer filling_;
  QBasicTimer blink_;
  QBasicTimer drag_scroll_;
  bool caret_shown_ = false;
  bool dragging_ = false;
  QPoint drag_point_;  // where a drag selection last went, in the viewport
};

}  // namespace strcrypt::app::qt
