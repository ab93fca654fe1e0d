#include "app/qt/input_box.hpp"

#include <QMimeData>
#include <QTextBlock>
#include <QTextOption>
#include <algorithm>

namespace strcrypt::app::qt {
namespace {

qsizetype LongestLine(QStringView text) {
  qsizetype longest = 0;
  qsizetype start = 0;
  for (qsizetype place = 0; place <= text.size(); ++place) {
    if (place == text.size() || text[place] == u'\n' || text[place] == QChar::ParagraphSeparator) {
      longest = std::max(longest, place - start);
      start = place + 1;
    }
  }
  return longest;
}

}  // namespace

InputBox::InputBox(QWidget* parent) : QPlainTextEdit(parent) {
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  // Typing that makes a line long, or deleting a long one, switches the wrap once the edit
  // is done; only what a paste or a write brings in has to be decided before the layout.
  connect(document(), &QTextDocument::contentsChanged, this, [this] { WrapForWholeText(); });
}

void InputBox::SetText(const QString& text) {
  WrapFor(LongestLine(text));
  setPlainText(text);
}

void InputBox::insertFromMimeData(const QMimeData* source) {
  if (source != nullptr && source->hasText()) {
    // The pasted text joins the line the caret is in.
    WrapFor(LongestLine(source->text()) + textCursor().block().length());
  }
  QPlainTextEdit::insertFromMimeData(source);
}

void InputBox::WrapFor(qsizetype longest_line) {
  const auto wanted = longest_line > kLongestWordWrappedLine
                          ? QTextOption::WrapAnywhere
                          : QTextOption::WrapAtWordBoundaryOrAnywhere;
  if (wordWrapMode() != wanted) setWordWrapMode(wanted);
}

void InputBox::WrapForWholeText() {
  // A whole document shorter than the limit cannot hold a longer line; longer documents are
  // only scanned block by block, without touching their text.
  qsizetype longest = 0;
  if (document()->characterCount() > kLongestWordWrappedLine) {
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
      longest = std::max<qsizetype>(longest, block.length());
    }
  }
  WrapFor(longest);
}

}  // namespace strcrypt::app::qt
