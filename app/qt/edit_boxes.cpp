#include "app/qt/edit_boxes.hpp"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyleOptionFrame>
#include <QTextOption>

#include "app/qt/gbk_text.hpp"
#include "app/qt/input_box.hpp"
#include "app/qt/result_box.hpp"

namespace strcrypt::app::qt {
namespace {

// Black on white in every state, and the selection shown only while the box has the focus.
class BoxLooks : public QObject {
 public:
  explicit BoxLooks(QWidget& box) : QObject(&box) {
    QPalette palette = box.palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      palette.setColor(group, QPalette::Base, Qt::white);
      palette.setColor(group, QPalette::Text, Qt::black);
    }
    focused_ = palette;
    unfocused_ = palette;
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
      unfocused_.setColor(group, QPalette::Highlight, Qt::white);
      unfocused_.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    box.setPalette(unfocused_);
    box.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
      static_cast<QWidget*>(watched)->setPalette(event->type() == QEvent::FocusIn ? focused_
                                                                                  : unfocused_);
    }
    return false;
  }

 private:
  QPalette focused_;
  QPalette unfocused_;
};

// The sunken frame of a multi-line box, drawn again above its scroll bar and text area. At
// fractional scale factors (1.25, 1.5) those children round out over the right and bottom
// edges of the box and paint over its own frame there.
class FrameOnTop : public QWidget {
 public:
  explicit FrameOnTop(QAbstractScrollArea& box) : QWidget(&box), box_(box) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    box.installEventFilter(this);
    setGeometry(box.rect());
    raise();
  }

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    // The box sets up its scroll bar only when it is first shown, above everything before.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
      setGeometry(box_.rect());
      raise();
    }
    return false;
  }
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    QStyleOptionFrame option;
    option.initFrom(&box_);
    option.rect = rect();
    option.frameShape = box_.frameShape();
    option.lineWidth = box_.lineWidth();
    option.midLineWidth = box_.midLineWidth();
    option.state |= QStyle::State_Sunken;
    style()->drawControl(QStyle::CE_ShapedFrame, &option, &painter, &box_);
  }

 private:
  QAbstractScrollArea& box_;
};

}  // namespace

QWidget* CreateMultiLineBox(bool read_only, QWidget* parent) {
  QAbstractScrollArea* box = nullptr;
  if (read_only) {
    box = new ResultBox(parent);
  } else {
    auto* input = new InputBox(parent);
    input->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    input->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    input->setTabChangesFocus(true);
    box = input;
  }
  box->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Always there, as on a classic edit box: a bar that appears with a long text narrows it and
  // lays the whole text out a second time.
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  new BoxLooks(*box);
  new FrameOnTop(*box);
  return box;
}

QWidget* CreateSingleLineBox(QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setEchoMode(QLineEdit::Normal);
  box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  new BoxLooks(*box);
  return box;
}

void GrowToOneTextLine(QWidget& box) {
  const int needed = box.minimumSizeHint().height();
  if (box.height() < needed) box.resize(box.width(), needed);
}

Text BoxText(const QWidget& box) {
  if (const auto* result = qobject_cast<const ResultBox*>(&box)) {
    return Text::FromBytes(result->GbkText());
  }
  if (const auto* input = qobject_cast<const InputBox*>(&box)) return input->GbkText();
  if (const auto* line = qobject_cast<const QLineEdit*>(&box)) return ToGbkText(line->text());
  return {};
}

void SetBoxText(QWidget& box, SharedText text) {
  if (auto* result = qobject_cast<ResultBox*>(&box)) {
    result->SetText(std::move(text));
  } else if (auto* input = qobject_cast<InputBox*>(&box)) {
    input->SetText(FromGbk(text.View()));
  } else if (auto* line = qobject_cast<QLineEdit*>(&box)) {
    line->setText(FromGbk(text.View()));
  }
}

}  // namespace strcrypt::app::qt
