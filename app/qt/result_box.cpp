#include "app/qt/result_box.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBoundaryFinder>
#include <algorithm>

#include "app/qt/gbk_text.hpp"

namespace strcrypt::app::qt {
namespace {

// Between the box's edges and its text, as a text document keeps it.
constexpr int kMargin = 4;
// How long the box fills at one turn of the event loop. Three boxes may fill at once, and the
// window answers between turns.
constexpr qint64 kTurnMs = 15;
// While a drag selection holds the pointer above or below the rows, the box scrolls on.
constexpr int kDragScrollMs = 50;

// A screen reader reads the box as it reads a read-only text box: its whole text is its value.
class ResultBoxAccessible : public QAccessibleWidget {
 public:
  explicit ResultBoxAccessible(QWidget* box) : QAccessibleWidget(box, QAccessible::EditableText) {}
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
  }
  QString text(QAccessible::Text kind) const override {
    if (kind != QAccessible::Value) return QAccessibleWidget::text(kind);
    return FromGbk(static_cast<const ResultBox*>(widget())->GbkText().View());
  }
};

QAccessibleInterface* AccessibleResultBox(const QString& key, QObject* object) {
  if (key != QLatin1String(ResultBox::staticMetaObject.className())) return nullptr;
  return new ResultBoxAccessible(static_cast<QWidget*>(object));
}

// The word starts of a row as Qt's own text boxes find them.
bool IsWordStart(QTextBoundaryFinder& words, std::size_t index) {
  words.setPosition(static_cast<qsizetype>(index));
  return words.isAtBoundary() && (words.boundaryReasons() & QTextBoundaryFinder::StartOfItem);
}

QTextBoundaryFinder WordsOf(std::u16string_view row) {
  return {QTextBoundaryFinder::Word, reinterpret_cast<const QChar*>(row.data()),
          static_cast<qsizetype>(row.size())};
}

}  // namespace

BoxFont::BoxFont(const QFont& font) : font_(font) {
  const QFontMetrics metrics(font_);
  line_height_ = std::max(metrics.height(), 1);
  ascent_ = metrics.ascent();
  // A text document's tab stops.
  tab_stop_ = 80;
}

void BoxFont::MeasurePage(char16_t first, std::array<int, 256>& advances) {
  const QFontMetrics metrics(font_);
  for (std::size_t i = 0; i < advances.size(); ++i) {
    advances[i] = metrics.horizontalAdvance(QChar(static_cast<char16_t>(first + i)));
  }
}

std::size_t BoxFont::WordStartBefore(std::u16string_view row, std::size_t index) {
  QTextBoundaryFinder words = WordsOf(row);
  while (index > 0 && !IsWordStart(words, --index)) {
  }
  return index;
}

std::size_t BoxFont::WordStartFrom(std::u16string_view row, std::size_t index) {
  QTextBoundaryFinder words = WordsOf(row);
  while (index < row.size() && !IsWordStart(words, index)) ++index;
  return index;
}

ResultBox::ResultBox(QWidget* parent) : QAbstractScrollArea(parent), font_(font()), layout_(font_) {
  static const bool accessible = (QAccessible::installFactory(AccessibleResultBox), true);
  (void)accessible;
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  viewport()->setCursor(Qt::IBeamCursor);
  verticalScrollBar()->setSingleStep(1);
  // The box's own child, so that whatever holds the box's events (a window held once memory has
  // run out, while the fatal-error box is up) holds its filling too.
  filling_.setParent(this);
  filling_.setInterval(0);
  connect(&filling_, &QTimer::timeout, this, [this] { FillForAWhile(); });
  layout_.Wrap(TextWidth());
}

void ResultBox::SetText(Text text) {
  layout_.Show(std::move(text));
  selection_ = {};
  verticalScrollBar()->setValue(0);
  // The first rows at once, so that the box shows the start of its text when the action that
  // wrote it returns; the rest while the window goes on answering.
  layout_.LayOutMore(kPiece);
  UpdateScrollBar();
  viewport()->update();
  if (IsFilled()) {
    filling_.stop();
  } else {
    filling_.start();
  }
}

void ResultBox::FillForAWhile() {
  QElapsedTimer turn;
  turn.start();
  while (!layout_.LayOutMore(kPiece) && !turn.hasExpired(kTurnMs)) {
  }
  if (IsFilled()) filling_.stop();
  UpdateScrollBar();
  viewport()->update();
}

std::size_t ResultBox::RowsInSight() const {
  return static_cast<std::size_t>(
      std::max(1, (viewport()->height() - kMargin) / font_.LineHeight()));
}

std::size_t ResultBox::Top() const {
  return static_cast<std::size_t>(verticalScrollBar()->value());
}

void ResultBox::UpdateScrollBar() {
  const std::size_t sight = RowsInSight();
  const std::size_t rows = layout_.Rows();
  QScrollBar& bar = *verticalScrollBar();
  bar.setPageStep(static_cast<int>(sight));
  bar.setRange(0, static_cast<int>(rows > sight ? rows - sight : 0));
}

int ResultBox::TextWidth() const { return viewport()->width() - 2 * kMargin; }

void ResultBox::Rewrap(bool remeasure) {
  const std::size_t first_in_sight = layout_.RowStart(std::min(Top(), layout_.Rows() - 1));
  if (remeasure) layout_.Remeasure();
  layout_.Wrap(TextWidth());
  // Rows up to those in sight at once, so that the same text stays in sight.
  while (!layout_.LaidOut() &&
         layout_.Rows() - 1 <= layout_.RowOf(first_in_sight) + RowsInSight()) {
    layout_.LayOutMore(kPiece);
  }
  UpdateScrollBar();
  verticalScrollBar()->setValue(static_cast<int>(layout_.RowOf(first_in_sight)));
  if (!IsFilled()) filling_.start();
  viewport()->update();
}

void ResultBox::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (TextWidth() != layout_.Width()) Rewrap(false);
  UpdateScrollBar();
}

void ResultBox::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() != QEvent::FontChange) return;
  font_ = BoxFont(font());
  Rewrap(true);
}

void ResultBox::scrollContentsBy(int /*dx*/, int /*dy*/) { viewport()->update(); }

void ResultBox::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(viewport());
  const QPalette& colours = palette();
  painter.fillRect(viewport()->rect(), colours.base());
  painter.setFont(font());
  const int height = font_.LineHeight();
  const std::size_t top = Top();
  const std::size_t last = std::min(layout_.Rows(), top + RowsInSight() + 1);
  for (std::size_t row = top; row < last; ++row) {
    const int y = kMargin + static_cast<int>(row - top) * height;
    layout_.Glyphs(row, glyphs_);
    for (const ResultLayout::Glyph& glyph : glyphs_) {
      const bool selected = glyph.at >= selection_.Start() && glyph.at < selection_.End();
      const int x = kMargin + glyph.x;
      if (selected) painter.fillRect(x, y, glyph.advance, height, colours.highlight());
      if (glyph.character == u'\t') continue;
      painter.setPen(selected ? colours.highlightedText().color() : colours.text().color());
      painter.drawText(x, y + font_.Ascent(), QString(QChar(glyph.character)));
    }
  }
  const std::size_t caret_row = CaretRow(selection_, layout_);
  if (caret_shown_ && caret_row >= top && caret_row < last) {
    const int x = kMargin + layout_.XOf(caret_row, selection_.caret);
    const int y = kMargin + static_cast<int>(caret_row - top) * height;
    painter.fillRect(x, y, 1, height, colours.text());
  }
}

void ResultBox::timerEvent(QTimerEvent* event) {
  if (event->timerId() == blink_.timerId()) {
    caret_shown_ = !caret_shown_;
    viewport()->update();
  } else if (event->timerId() == drag_scroll_.timerId()) {
    // The pointer held still above or below the rows: the box holds the mouse while the button
    // is down, so the last point it moved to is where the pointer is.
    if (drag_point_.y() < 0 || drag_point_.y() >= viewport()->height()) DragTo(drag_point_);
  } else {
    QAbstractScrollArea::timerEvent(event);
  }
}

void ResultBox::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  caret_shown_ = true;
  const int flash = QApplication::styleHints()->cursorFlashTime();
  if (flash > 0) blink_.start(flash / 2, this);
  viewport()->update();
}

void ResultBox::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  blink_.stop();
  caret_shown_ = false;
  viewport()->update();
}

void ResultBox::Select(CaretSelection selection) {
  selection_ = selection;
  caret_shown_ = hasFocus();
  viewport()->update();
}

void ResultBox::ShowCaretRow() {
  const std::size_t row = CaretRow(selection_, layout_);
  const std::size_t sight = RowsInSight();
  if (row < Top()) {
    verticalScrollBar()->setValue(static_cast<int>(row));
  } else if (row >= Top() + sight) {
    verticalScrollBar()->setValue(static_cast<int>(row - sight + 1));
  }
}

void ResultBox::MoveCaret(CaretMove move, bool extend, std::size_t rows) {
  layout_.LayOutAll();
  UpdateScrollBar();
  // Page Up and Page Down scroll by the rows they move.
  if (rows > 1) {
    const int by = static_cast<int>(rows);
    QScrollBar& bar = *verticalScrollBar();
    bar.setValue(bar.value() + (move == CaretMove::kRowsUp ? -by : by));
  }
  Select(Moved(selection_, move, extend, layout_, rows));
  ShowCaretRow();
}

void ResultBox::SelectAll() {
  layout_.LayOutAll();
  UpdateScrollBar();
  Select({0, layout_.Size(), false});
  ShowCaretRow();
}

QString ResultBox::SelectedText() const {
  const std::size_t from = selection_.Start();
  return FromGbk(GbkText().View().substr(from, selection_.End() - from));
}

void ResultBox::Copy() const {
  if (!selection_.Empty()) QApplication::clipboard()->setText(SelectedText());
}

void ResultBox::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::SelectAll)) {
    SelectAll();
    return;
  }
  if (event->matches(QKeySequence::Copy)) {
    Copy();
    return;
  }
  const bool control = (event->modifiers() & Qt::ControlModifier) != 0;
  const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
  switch (event->key()) {
    case Qt::Key_Left:
      MoveCaret(control ? CaretMove::kWordBack : CaretMove::kCharacterBack, shift);
      break;
    case Qt::Key_Right:
      MoveCaret(control ? CaretMove::kWordOn : CaretMove::kCharacterOn, shift);
      break;
    case Qt::Key_Up:
      MoveCaret(CaretMove::kRowsUp, shift);
      break;
    case Qt::Key_Down:
      MoveCaret(CaretMove::kRowsDown, shift);
      break;
    case Qt::Key_PageUp:
      MoveCaret(CaretMove::kRowsUp, shift, RowsInSight());
      break;
    case Qt::Key_PageDown:
      MoveCaret(CaretMove::kRowsDown, shift, RowsInSight());
      break;
    case Qt::Key_Home:
      MoveCaret(control ? CaretMove::kTextStart : CaretMove::kRowStart, shift);
      break;
    case Qt::Key_End:
      MoveCaret(control ? CaretMove::kTextEnd : CaretMove::kRowEnd, shift);
      break;
    default:
      event->ignore();
      return;
  }
  event->accept();
}

CaretSelection ResultBox::PlaceAt(QPoint point) {
  const std::size_t top = Top();
  const int y = point.y() - kMargin;
  std::size_t row = 0;
  if (y < 0) {
    row = top > 0 ? top - 1 : 0;
  } else {
    row = std::min(top + static_cast<std::size_t>(y / font_.LineHeight()), top + RowsInSight());
  }
  row = std::min(row, layout_.Rows() - 1);
  const std::size_t position = layout_.PositionAt(row, point.x() - kMargin);
  return {selection_.anchor, position, layout_.Wrapped(row) && position == layout_.RowEnd(row)};
}

void ResultBox::DragTo(QPoint point) {
  drag_point_ = point;
  Select(PlaceAt(point));
  ShowCaretRow();
}

void ResultBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  CaretSelection place = PlaceAt(event->position().toPoint());
  if ((event->modifiers() & Qt::ShiftModifier) == 0) place.anchor = place.caret;
  Select(place);
  ShowCaretRow();
  dragging_ = true;
  drag_point_ = event->position().toPoint();
  drag_scroll_.start(kDragScrollMs, this);
}

void ResultBox::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_) DragTo(event->position().toPoint());
}

void ResultBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !dragging_) return;
  dragging_ = false;
  drag_scroll_.stop();
  // As every text box on X: what the mouse selects can be pasted with the middle button.
  QClipboard* clipboard = QApplication::clipboard();
  if (clipboard->supportsSelection() && !selection_.Empty()) {
    clipboard->setText(SelectedText(), QClipboard::Selection);
  }
}

void ResultBox::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  Select(WordAt(PlaceAt(event->position().toPoint()).caret, layout_));
}

void ResultBox::contextMenuEvent(QContextMenuEvent* event) {
  // A read-only text box's menu, in Qt's words and the desktop's language.
  QMenu menu(this);
  QAction* copy = menu.addAction(QCoreApplication::translate("QWidgetTextControl", "&Copy"), this,
                                 [this] { Copy(); });
  copy->setShortcut(QKeySequence::Copy);
  copy->setEnabled(!selection_.Empty());
  menu.addSeparator();
  QAction* all = menu.addAction(QCoreApplication::translate("QWidgetTextControl", "Select All"),
                                this, [this] { SelectAll(); });
  all->setShortcut(QKeySequence::SelectAll);
  all->setEnabled(layout_.Size() > 0);
  menu.exec(event->globalPos());
}

}  // namespace strcrypt::app::qt
