/*
 * Shows a ResultBoxModel in a scroll area and feeds it Qt's keys, clicks, drags, sizes and fonts.
 * Each handler that changes the model calls Changed, which sets the scroll bar from Top, Sight and
 * LastTop and repaints. Changed also starts or stops a zero-interval timer that lays out rows for
 * about 15 ms per event-loop turn until the model is filled. BoxFont gives the layout its advances
 * a 256-character page at a time and finds word starts with QTextBoundaryFinder. A factory
 * installed once gives screen readers the whole text as the value of a read-only, multi-line text
 * box.
 */
#include "app/qt/result_box.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <chrono>
#include <iterator>
#include <utility>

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
  // The EditableText role, together with the readOnly state below, is what makes readers treat the
  // box as a read-only text box.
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
    // Converts the whole GBK text each time the value is asked for.
    return FromGbk(static_cast<const ResultBox*>(widget())->GbkText());
  }
};

// Qt asks every installed factory with a class name; returning null for other classes leaves them
// to other factories.
QAccessibleInterface* AccessibleResultBox(const QString& key, QObject* object) {
  if (key != QLatin1String(ResultBox::staticMetaObject.className())) return nullptr;
  return new ResultBoxAccessible(static_cast<QWidget*>(object));
}

// The word starts of a row as Qt's own text boxes find them.
bool IsWordStart(QTextBoundaryFinder& words, std::size_t index) {
  words.setPosition(static_cast<qsizetype>(index));
  // Only a boundary that starts an item counts, so the boundary at a word's end is not taken as a
  // start.
  return words.isAtBoundary() && (words.boundaryReasons() & QTextBoundaryFinder::StartOfItem);
}

QTextBoundaryFinder WordsOf(std::u16string_view row) {
  // This constructor reads the row's buffer without copying it, so the row must outlive the
  // finder; QChar and char16_t are both one UTF-16 unit.
  return {QTextBoundaryFinder::Word, reinterpret_cast<const QChar*>(row.data()),
          static_cast<qsizetype>(row.size())};
}

}  // namespace

BoxFont::BoxFont(const QFont& font) : font_(font) {
  const QFontMetrics metrics(font_);
  // At least 1, so Resized and RowAt never divide by zero.
  line_height_ = std::max(metrics.height(), 1);
  ascent_ = metrics.ascent();
  // A text document's tab stops.
  tab_stop_ = 80;
}

void BoxFont::MeasurePage(char16_t first, std::array<int, 256>& advances) {
  const QFontMetrics metrics(font_);
  for (std::size_t i = 0; i < advances.size(); ++i) {
    // One page is 256 consecutive code units; for example, first 0x0100 measures 0x0100 to 0x01FF.
    advances[i] = metrics.horizontalAdvance(QChar(static_cast<char16_t>(first + i)));
  }
}

std::size_t BoxFont::WordStartBefore(std::u16string_view row, std::size_t index) {
  QTextBoundaryFinder words = WordsOf(row);
  // Steps back a unit at a time and returns the first word start found, or 0. In "ab cd", index 4
  // steps to 3, where "cd" starts.
  while (index > 0 && !IsWordStart(words, --index)) {
  }
  return index;
}

std::size_t BoxFont::WordStartFrom(std::u16string_view row, std::size_t index) {
  QTextBoundaryFinder words = WordsOf(row);
  while (index < row.size() && !IsWordStart(words, index)) ++index;
  return index;
}

ResultBox::ResultBox(QWidget* parent) : QAbstractScrollArea(parent), font_(font()) {
  // The static local installs the factory once per process, when the first box is made.
  static const bool accessible = (QAccessible::installFactory(AccessibleResultBox), true);
  (void)accessible;
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  viewport()->setCursor(Qt::IBeamCursor);
  // The bar counts rows, not pixels, so one step scrolls one row.
  verticalScrollBar()->setSingleStep(1);
  // The box's own child, so that whatever holds the box's events (a window held once memory has
  // run out, while the fatal-error box is up) holds its filling too.
  filling_.setParent(this);
  // With a zero interval the timer fires at each turn of the event loop, after pending events.
  filling_.setInterval(0);
  connect(&filling_, &QTimer::timeout, this, [this] {
    // Fill's result is not needed here: Changed reads Filled and stops the timer.
    model_.Fill(std::chrono::milliseconds(kTurnMs));
    Changed();
  });
}

void ResultBox::SetText(SharedText text) {
  model_.Show(std::move(text));
  Changed();
}

void ResultBox::Changed() {
  QScrollBar& bar = *verticalScrollBar();
  bar.setPageStep(static_cast<int>(model_.Sight()));
  bar.setRange(0, static_cast<int>(model_.LastTop()));
  // A new value reaches scrollContentsBy, which hands the same top back to the model.
  bar.setValue(static_cast<int>(model_.Top()));
  // Every change shows the caret again, so it does not blink off while it moves; without focus it
  // stays hidden.
  caret_shown_ = hasFocus();
  viewport()->update();
  if (model_.Filled()) {
    filling_.stop();
  } else if (!filling_.isActive()) {
    filling_.start();
  }
}

void ResultBox::Resized(bool remeasure) {
  // Rows that fit below the top margin. With a height of 204 and a line height of 20, (204 − 4) /
  // 20 = 10.
  const int rows = (viewport()->height() - kMargin) / font_.LineHeight();
  model_.Resize(viewport()->width() - 2 * kMargin, static_cast<std::size_t>(std::max(rows, 1)),
                remeasure);
  Changed();
}

void ResultBox::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // Only the width can change here, so the advances already measured stay.
  Resized(false);
}

void ResultBox::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() != QEvent::FontChange) return;
  // A new BoxFont for the new font; remeasure drops the advances cached for the old one.
  font_ = BoxFont(font());
  Resized(true);
}

void ResultBox::scrollContentsBy(int /*dx*/, int /*dy*/) {
  // The bar's value is a row; the model clamps it to LastTop.
  model_.ScrollTo(static_cast<std::size_t>(verticalScrollBar()->value()));
  viewport()->update();
}

void ResultBox::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(viewport());
  const QPalette& colours = palette();
  painter.fillRect(viewport()->rect(), colours.base());
  painter.setFont(font());
  ResultLayout& layout = model_.Layout();
  const CaretSelection& selection = model_.Selection();
  const int height = font_.LineHeight();
  const std::size_t top = model_.Top();
  // One row past those in sight, so a partly visible last row is drawn too. For example, top 5 and
  // sight 10 draw rows 5 to 15 when they exist.
  const std::size_t last = std::min(layout.Rows(), top + model_.Sight() + 1);
  for (std::size_t row = top; row < last; ++row) {
    const int y = kMargin + static_cast<int>(row - top) * height;
    layout.Glyphs(row, glyphs_);
    for (const ResultLayout::Glyph& glyph : glyphs_) {
      // The selection is the half-open byte range [Start, End), and glyphs are tested by the byte
      // they start at.
      const bool selected = glyph.at >= selection.Start() && glyph.at < selection.End();
      const int x = kMargin + glyph.x;
      if (selected) painter.fillRect(x, y, glyph.advance, height, colours.highlight());
      // A tab gets its highlight across its width but no character is drawn for it.
      if (glyph.character == u'\t') continue;
      painter.setPen(selected ? colours.highlightedText().color() : colours.text().color());
      painter.drawText(x, y + font_.Ascent(), QString(QChar(glyph.character)));
    }
  }
  const std::size_t caret_row = model_.CaretRow();
  // The caret is drawn only when its row is among those drawn, as a bar one pixel wide.
  if (caret_shown_ && caret_row >= top && caret_row < last) {
    const int x = kMargin + layout.XOf(caret_row, selection.caret);
    const int y = kMargin + static_cast<int>(caret_row - top) * height;
    painter.fillRect(x, y, 1, height, colours.text());
  }
}

void ResultBox::timerEvent(QTimerEvent* event) {
  // Both caret timers are QBasicTimers sent to this box; other timer ids go to the base class.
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
  // Toggling at half the flash time gives one on and one off per flash; a time of 0 or less leaves
  // the caret shown without blinking.
  if (flash > 0) blink_.start(flash / 2, this);
  viewport()->update();
}

void ResultBox::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  blink_.stop();
  caret_shown_ = false;
  viewport()->update();
}

QString ResultBox::SelectedText() const { return FromGbk(model_.SelectedGbk()); }

void ResultBox::Copy() const {
  // With nothing selected, the clipboard is left as it was.
  if (!model_.Selection().Empty()) QApplication::clipboard()->setText(SelectedText());
}

void ResultBox::keyPressEvent(QKeyEvent* event) {
  // The platform's Select All and Copy sequences are checked before the caret keys, so those
  // shortcuts never reach the model as moves.
  if (event->matches(QKeySequence::SelectAll)) {
    model_.SelectAll();
    Changed();
    return;
  }
  if (event->matches(QKeySequence::Copy)) {
    Copy();
    return;
  }
  static const std::pair<int, BoxKey> kKeys[] = {
      {Qt::Key_Left, BoxKey::kLeft},     {Qt::Key_Right, BoxKey::kRight},
      {Qt::Key_Up, BoxKey::kUp},         {Qt::Key_Down, BoxKey::kDown},
      {Qt::Key_PageUp, BoxKey::kPageUp}, {Qt::Key_PageDown, BoxKey::kPageDown},
      {Qt::Key_Home, BoxKey::kHome},     {Qt::Key_End, BoxKey::kEnd}};
  const auto* key = std::find_if(std::begin(kKeys), std::end(kKeys),
                                 [event](const auto& pair) { return pair.first == event->key(); });
  // An ignored key goes on to the parent widget, so the window still gets Tab, Esc and the rest.
  if (key == std::end(kKeys)) {
    event->ignore();
    return;
  }
  // Only Ctrl and Shift count; other modifiers are passed as if absent.
  model_.Press(key->second, (event->modifiers() & Qt::ControlModifier) != 0,
               (event->modifiers() & Qt::ShiftModifier) != 0);
  Changed();
}

long long ResultBox::RowAt(QPoint point) const {
  const int y = point.y() - kMargin;
  // With a margin of 4 and a line height of 20, y = 3 gives −1 and y = 24 gives (24 − 4) / 20 = 1.
  return y < 0 ? -1 : y / font_.LineHeight();
}

void ResultBox::DragTo(QPoint point) {
  // Kept so that the drag-scroll timer can repeat the drag at the last point.
  drag_point_ = point;
  model_.DragTo(RowAt(point), point.x() - kMargin);
  Changed();
}

void ResultBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint point = event->position().toPoint();
  // With Shift the click keeps the current anchor and extends the selection.
  model_.Click(RowAt(point), point.x() - kMargin, (event->modifiers() & Qt::ShiftModifier) != 0);
  Changed();
  dragging_ = true;
  drag_point_ = point;
  // Each tick with the pointer outside the rows repeats DragTo. The model places the caret one row
  // beyond those in sight, so the box scrolls on about a row per tick.
  drag_scroll_.start(kDragScrollMs, this);
}

void ResultBox::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_) DragTo(event->position().toPoint());
}

void ResultBox::mouseReleaseEvent(QMouseEvent* event) {
  // Only the left button's release ends a drag, matching the press that started it.
  if (event->button() != Qt::LeftButton || !dragging_) return;
  dragging_ = false;
  drag_scroll_.stop();
  // As every text box on X: what the mouse selects can be pasted with the middle button.
  QClipboard* clipboard = QApplication::clipboard();
  // On X11, a clipboard that supports a selection is what middle-button paste reads.
  if (clipboard->supportsSelection() && !model_.Selection().Empty()) {
    clipboard->setText(SelectedText(), QClipboard::Selection);
  }
}

void ResultBox::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint point = event->position().toPoint();
  model_.DoubleClick(RowAt(point), point.x() - kMargin);
  Changed();
}

void ResultBox::contextMenuEvent(QContextMenuEvent* event) {
  // A read-only text box's menu, in Qt's words and the desktop's language.
  QMenu menu(this);
  // Qt's own context for its text controls, so the words come from Qt's translations when these
  // are loaded.
  QAction* copy = menu.addAction(QCoreApplication::translate("QWidgetTextControl", "&Copy"), this,
                                 [this] { Copy(); });
  copy->setShortcut(QKeySequence::Copy);
  // Copy is offered only with a selection, and Select All only for a non-empty text.
  copy->setEnabled(!model_.Selection().Empty());
  menu.addSeparator();
  QAction* all =
      menu.addAction(QCoreApplication::translate("QWidgetTextControl", "Select All"), this, [this] {
        model_.SelectAll();
        Changed();
      });
  all->setShortcut(QKeySequence::SelectAll);
  all->setEnabled(model_.Layout().Size() > 0);
  // exec blocks until the menu closes, so the menu can live on the stack.
  menu.exec(event->globalPos());
}

}  // namespace strcrypt::app::qt
