#include "app/qt/main_window.hpp"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <functional>
#include <vector>

#include "app/qt/display_rows.hpp"
#include "app/qt/gbk_text.hpp"
#include "app/qt/hyperlink.hpp"
#include "app/qt/input_box.hpp"
#include "app/qt/result_box.hpp"
#include "app/window_events.hpp"

namespace strcrypt::app::qt {
namespace {

const WindowDefinition& Definition() { return WindowDefinitions().front(); }

// A shown main window that records its events.
class MainWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    MainWindow::Events events;
    events.control = [this](std::uint32_t control, std::int32_t event) {
      clicks.emplace_back(control, event);
    };
    events.key = [this](WindowKey key, bool modifier_held) {
      keys.emplace_back(key, modifier_held);
      return true;
    };
    events.destroyed = [this] { destroyed = true; };
    window = new MainWindow(Definition(), QString(), std::move(events));
    window->ShowCentred();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  }
  void TearDown() override { delete window.data(); }

  template <typename T = QWidget>
  T* Control(const char* name) {
    return window->findChild<T*>(QString::fromUtf8(name));
  }

  QPointer<MainWindow> window;
  std::vector<std::pair<std::uint32_t, std::int32_t>> clicks;
  std::vector<std::pair<WindowKey, bool>> keys;
  bool destroyed = false;
};

TEST_F(MainWindowTest, ControlsStandWhereTheDefinitionPutsThem) {
  for (const ControlDefinition& control : Definition().controls) {
    const QWidget* widget = Control(std::string(control.name).c_str());
    ASSERT_NE(widget, nullptr) << control.name;
    EXPECT_EQ(widget->pos(), QPoint(control.left, control.top)) << control.name;
    EXPECT_EQ(widget->width(), control.width) << control.name;
    if (control.kind == ControlKind::kSingleLineEdit) {
      // Never lower than one text line plus its frame; it grows downward only.
      EXPECT_GE(widget->height(), std::max(control.height, widget->fontMetrics().height()));
    } else {
      EXPECT_EQ(widget->height(), control.height) << control.name;
    }
  }
}

TEST_F(MainWindowTest, OuterSizeIsFixedAndTheListStartsOnDes) {
  EXPECT_EQ(window->frameGeometry().size(), QSize(555, 392));
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  EXPECT_EQ(window->ReadSelection("组合框1"), 0);
  EXPECT_EQ(Control<QComboBox>("组合框1")->currentText(), QStringLiteral("DES算法"));
}

TEST_F(MainWindowTest, TabVisitsTheControlsInTheirOrderAndWrapsAround) {
  const char* order[] = {"编辑框1", "编辑框2", "编辑框3", "编辑框4",
                         "按钮1",   "按钮2",   "编辑框5", "组合框1"};
  ASSERT_EQ(QApplication::focusWidget(), Control(order[0]));
  for (std::size_t step = 1; step <= std::size(order); ++step) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Control(order[step % std::size(order)])) << step;
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), Control("组合框1"));
  EXPECT_EQ(window->ReadText("编辑框1"), Text());  // Tab typed no character
}

TEST_F(MainWindowTest, ReactivationGivesTheFocusBackToTheLastFocusedControl) {
  Control("编辑框5")->setFocus();
  QWidget other;
  other.resize(100, 100);
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  EXPECT_EQ(QApplication::focusWidget(), Control("编辑框5"));
}

TEST_F(MainWindowTest, EnterBreaksTheLineInTheInputBoxAndDoesNothingElsewhere) {
  QTest::keyClicks(Control("编辑框1"), "ab");
  QTest::keyClick(Control("编辑框1"), Qt::Key_Return);
  QTest::keyClicks(Control("编辑框1"), "c");
  EXPECT_EQ(window->ReadText("编辑框1").View(), "ab\r\nc");
  for (const char* name : {"编辑框5", "按钮1", "按钮2", "组合框1"}) {
    Control(name)->setFocus();
    QTest::keyClick(Control(name), Qt::Key_Return);
    QTest::keyClick(Control(name), Qt::Key_Enter);
  }
  EXPECT_TRUE(clicks.empty());
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindowTest, SpaceClicksTheFocusedButton) {
  Control("按钮2")->setFocus();
  QTest::keyClick(Control("按钮2"), Qt::Key_Space);
  ASSERT_EQ(clicks.size(), 1U);
  EXPECT_EQ(clicks[0], std::make_pair(std::uint32_t{0x1601000a}, 0));
}

TEST_F(MainWindowTest, ReadOnlyBoxesRefuseTypingAndPasteButCopy) {
  window->WriteText("编辑框3", Text::FromBytes("\xC4\xE3\xBA\xC3"));  // "你好"
  auto* box = Control<ResultBox>("编辑框3");
  box->setFocus();
  QApplication::clipboard()->setText(QStringLiteral("pasted"));
  QTest::keyClicks(box, "typed");
  QTest::keySequence(box, QKeySequence::Paste);
  QTest::keyClick(box, Qt::Key_Delete);
  QTest::keyClick(box, Qt::Key_Backspace);
  EXPECT_EQ(window->ReadText("编辑框3").View(), "\xC4\xE3\xBA\xC3");
  QTest::keySequence(box, QKeySequence::SelectAll);
  QTest::keySequence(box, QKeySequence::Copy);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("你好"));
  EXPECT_EQ(box->palette().color(QPalette::Base), QColor(Qt::white));
}

TEST_F(MainWindowTest, AVeryLongPastedLineWrapsAnywhereAndReadsBackWhole) {
  // Wrapping a line without blanks at word boundaries takes Qt quadratic time (minutes for
  // a few megabytes); such a line wraps anywhere, and the text itself is untouched.
  auto* box = Control<QPlainTextEdit>("编辑框1");
  box->setFocus();
  QTest::keyClicks(box, "short words");
  EXPECT_EQ(box->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
  const std::string line(200000, '7');
  QApplication::clipboard()->setText(QString::fromStdString(line));
  QTest::keySequence(box, QKeySequence::Paste);
  EXPECT_EQ(box->wordWrapMode(), QTextOption::WrapAnywhere);
  EXPECT_EQ(window->ReadText("编辑框1").View(), "short words" + line);
  // Gone again: ordinary text wraps at word boundaries once more.
  QTest::keySequence(box, QKeySequence::SelectAll);
  QTest::keyClick(box, Qt::Key_Delete);
  EXPECT_EQ(box->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
  // A long line written by the program is decided before it is laid out, too.
  window->WriteText("编辑框1", Text::FromBytes(line));
  EXPECT_EQ(box->wordWrapMode(), QTextOption::WrapAnywhere);
}

TEST_F(MainWindowTest, PasswordIsShownAsTyped) {
  auto* box = Control<QLineEdit>("编辑框5");
  QTest::keyClicks(box, "secret, ()");
  EXPECT_EQ(box->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(box->displayText(), QStringLiteral("secret, ()"));
  EXPECT_EQ(window->ReadText("编辑框5").View(), "secret, ()");
}

TEST_F(MainWindowTest, TextOutsideGbkBecomesQuestionMarks) {
  // Among them the characters a Qt document rewrites in its plain text (a no-break space as a
  // space, the separators and its frame mark as line breaks) or keeps as a paragraph break:
  // each reads as "?", as in every other program.
  auto* box = Control<QPlainTextEdit>("编辑框1");
  box->setFocus();
  QApplication::clipboard()->setText(QStringLiteral("a😀你 b\u00A0c\u2028d\u2029e\uFDD0f\uFDD1g"));
  QTest::keySequence(box, QKeySequence::Paste);
  EXPECT_EQ(window->ReadText("编辑框1").View(), "a?\xC4\xE3 b?c?d?e?f?g");
}

TEST_F(MainWindowTest, EveryCharacterOfTheTableReadsBackAsItsBytes) {
  // Every two-byte code that decodes to a character, and the euro sign, pasted as one line:
  // long enough to be cut, so the cuts are crossed too.
  std::string gbk = "\x80";
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
      if (trail != 0x7F && FromGbk(code) != QString(QChar::ReplacementCharacter)) gbk += code;
    }
  }
  auto* box = Control<InputBox>("编辑框1");
  box->setFocus();
  QApplication::clipboard()->setText(FromGbk(gbk));
  QTest::keySequence(box, QKeySequence::Paste);
  ASSERT_TRUE(box->document()->findBlockByNumber(1).isValid()) << "the line is cut";
  EXPECT_TRUE(window->ReadText("编辑框1").View() == gbk);
}

struct FocusedControl {
  const char* name;
  const char* case_name;  // control names are not valid test names
};

class ShellKeysFrom : public MainWindowTest, public testing::WithParamInterface<FocusedControl> {};

TEST_P(ShellKeysFrom, AnyControlGoToTheShellWithTheModifierState) {
  QWidget* control = Control(GetParam().name);
  QTest::keyClick(control, Qt::Key_Escape);
  QTest::keyClick(control, Qt::Key_Escape, Qt::ShiftModifier);
  QTest::keyClick(control, Qt::Key_F1, Qt::ControlModifier);
  const std::vector<std::pair<WindowKey, bool>> expected = {
      {WindowKey::kEscape, false}, {WindowKey::kEscape, true}, {WindowKey::kHelp, true}};
  EXPECT_EQ(keys, expected);
  EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindowTest, ClosingHidesTheWindowAndReportsItsEnd) {
  window->close();
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(window->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Controls, ShellKeysFrom,
                         testing::Values(FocusedControl{"编辑框1", "InputBox"},
                                         FocusedControl{"编辑框3", "ReadOnlyBox"},
                                         FocusedControl{"按钮1", "Button"},
                                         FocusedControl{"编辑框5", "PasswordBox"},
                                         FocusedControl{"组合框1", "AlgorithmList"}),
                         [](const testing::TestParamInfo<FocusedControl>& param) {
                           return std::string(param.param.case_name);
                         });

// Puts the caret after `characters` characters of a box that holds one long line, which the
// box shows in paragraphs: every paragraph break in it is one of the box's cuts.
void PlaceCaretAfter(QPlainTextEdit& box, int characters) {
  QTextBlock block = box.document()->begin();
  while (characters > block.length() - 1 && block.next().isValid()) {
    characters -= block.length() - 1;
    block = block.next();
  }
  QTextCursor cursor(block);
  cursor.setPosition(block.position() + characters);
  box.setTextCursor(cursor);
}

// Every paragraph of a box but the last lays out into exactly `rows` rows: the cuts fall
// where the wrap breaks the row anyway, so no row is left short. Gives the paragraphs.
int ExpectWholeRows(const QPlainTextEdit& box, int rows) {
  const QTextDocument* document = box.document();
  int blocks = 0;
  for (QTextBlock block = document->begin(); block.next().isValid(); block = block.next()) {
    document->documentLayout()->blockBoundingRect(block);
    EXPECT_EQ(block.layout()->lineCount(), rows) << block.blockNumber();
    EXPECT_FALSE(block.text().front().isLowSurrogate()) << block.blockNumber();
    ++blocks;
  }
  return blocks + 1;
}

TEST_F(MainWindowTest, LongResultCopiesExactlyWhatTheKeysSelect) {
  std::string list = "{";
  for (int i = 0; i < 20000; ++i) list += std::to_string(i % 256) + ",";
  list.back() = '}';
  window->WriteText("编辑框4", Text::FromBytes(list));
  auto* box = Control<ResultBox>("编辑框4");
  EXPECT_EQ(window->ReadText("编辑框4").View(), list);
  EXPECT_TRUE(QTest::qWaitFor([&] { return box->IsFilled(); }));
  box->setFocus();
  QTest::keySequence(box, QKeySequence::SelectAll);
  QTest::keySequence(box, QKeySequence::Copy);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), list);
  // From the end: back over two characters, a word, and to the start of the row.
  QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keySequence(box, QKeySequence::Copy);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("1}"));
  QTest::keyClick(box, Qt::Key_Home, Qt::ShiftModifier);
  QTest::keySequence(box, QKeySequence::Copy);
  const std::string last_row = QApplication::clipboard()->text().toStdString();
  EXPECT_GT(last_row.size(), 10U);
  EXPECT_LT(last_row.size(), 200U);
  EXPECT_EQ(list.substr(list.size() - last_row.size()), last_row);
  QTest::keyClick(box, Qt::Key_Up, Qt::ShiftModifier);
  QTest::keySequence(box, QKeySequence::Copy);
  EXPECT_GT(QApplication::clipboard()->text().size(), static_cast<qsizetype>(last_row.size()));
}

// The cuts fall where the same line, uncut, wraps its rows: kerned letters, letters the font
// joins into one glyph (fl, fi), glyphs that reach past their advance, Chinese among Latin.
TEST_F(MainWindowTest, CutsFallWhereTheUncutLineWrapsItsRows) {
  const QString mixes[] = {QStringLiteral("abcdefghijklmnopqrstuvwxyzflfi"),
                           QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ你好"),
                           QStringLiteral("0123456789,{}")};
  auto* box = Control<InputBox>("编辑框1");
  for (const QString& mix : mixes) {
    QString line;
    std::uint32_t state = 2024;
    while (line.size() < 30000) {
      state = state * 1103515245 + 12345;
      line += mix[static_cast<qsizetype>((state >> 16) % static_cast<std::uint32_t>(mix.size()))];
    }
    window->WriteText("编辑框1", ToGbkText(line));
    ASSERT_TRUE(box->document()->findBlockByNumber(1).isValid()) << "the line is cut";

    QPlainTextEdit uncut;
    uncut.setFont(box->font());
    uncut.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    uncut.resize(box->size());
    uncut.setWordWrapMode(QTextOption::WrapAnywhere);
    uncut.setPlainText(line);
    uncut.show();
    ASSERT_EQ(uncut.viewport()->width(), box->viewport()->width());
    const QTextBlock whole = uncut.document()->begin();
    uncut.document()->documentLayout()->blockBoundingRect(whole);
    QSet<int> row_starts;
    for (int row = 0; row < whole.layout()->lineCount(); ++row) {
      row_starts.insert(whole.layout()->lineAt(row).textStart());
    }
    for (QTextBlock block = box->document()->begin().next(); block.isValid();
         block = block.next()) {
      const int cut = block.position() - block.blockNumber();  // in the text
      EXPECT_TRUE(row_starts.contains(cut)) << mix.toStdString() << ": cut at " << cut << " in "
                                            << line.mid(cut - 8, 16).toStdString();
    }
  }
}

TEST_F(MainWindowTest, ALongPastedLineReadsBackExactlyThroughEdits) {
  QString line;
  while (line.size() < 30000) line += QStringLiteral("12,0,255,你好,\U0001F600,");
  auto* box = Control<QPlainTextEdit>("编辑框1");
  QApplication::clipboard()->setText(line);
  box->setFocus();
  QTest::keySequence(box, QKeySequence::Paste);
  EXPECT_EQ(window->ReadText("编辑框1"), ToGbkText(line));
  // Typed into the middle, a line break included, and undone: always exactly the text.
  PlaceCaretAfter(*box, 20001);
  QTest::keyClicks(box, QStringLiteral("ab"));
  QTest::keyClick(box, Qt::Key_Return);
  QTest::keyClick(box, Qt::Key_Backspace);
  QTest::keyClick(box, Qt::Key_Delete);
  const QString edited = line.left(20001) + QStringLiteral("ab") + line.mid(20002);
  EXPECT_EQ(window->ReadText("编辑框1"), ToGbkText(edited));
  QTest::keySequence(box, QKeySequence::SelectAll);
  QTest::keySequence(box, QKeySequence::Copy);
  EXPECT_EQ(QApplication::clipboard()->text(), edited);
  while (box->document()->isUndoAvailable()) box->undo();
  EXPECT_EQ(window->ReadText("编辑框1"), Text()) << "undone down to the empty box";
  box->redo();
  EXPECT_EQ(window->ReadText("编辑框1"), ToGbkText(line)) << "the paste redone";
}

TEST_F(MainWindowTest, KeysNextToACutInTheInputBoxActOnTheCharacterBeyondIt) {
  QString line;
  while (line.size() < 40000) line += QStringLiteral("12,0,255,");
  auto* box = Control<InputBox>("编辑框1");
  box->setFocus();
  QApplication::clipboard()->setText(line);
  QTest::keySequence(box, QKeySequence::Paste);
  EXPECT_GT(ExpectWholeRows(*box, kRowsPerParagraph), 2);
  const int cut = box->document()->begin().length() - 1;  // text before the first cut

  struct Case {
    const char* name;
    bool caret_before_cut;  // else just after it
    std::function<void()> keys;
    QString text;      // the box's text afterwards
    QString selected;  // what a copy then gives, if anything is selected
    // Whether an "x" typed at the cut must show at the start of the paragraph after it, so
    // that the row before the cut stays whole and no line break shows that the text lacks.
    bool x_shown_after_cut = false;
  };
  const std::vector<Case> cases = {
      {"Backspace",
       false,
       [&] { QTest::keyClick(box, Qt::Key_Backspace); },
       line.left(cut - 1) + line.mid(cut),
       {}},
      {"Delete",
       true,
       [&] { QTest::keyClick(box, Qt::Key_Delete); },
       line.left(cut) + line.mid(cut + 1),
       {}},
      {"Shift+Left", false, [&] { QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier); }, line,
       line.mid(cut - 1, 1)},
      {"Shift+Right", true, [&] { QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier); }, line,
       line.mid(cut, 1)},
      {"Left, then typing",
       false,
       [&] {
         QTest::keyClick(box, Qt::Key_Left);
         QTest::keyClicks(box, "x");
       },
       line.left(cut - 1) + u'x' + line.mid(cut - 1),
       {}},
      {"Typing before the cut",
       true,
       [&] { QTest::keyClicks(box, "x"); },
       line.left(cut) + u'x' + line.mid(cut),
       {},
       true},
      {"Enter before the cut, then typing",
       true,
       [&] {
         QTest::keyClick(box, Qt::Key_Return);
         QTest::keyClicks(box, "x");
       },
       line.left(cut) + QStringLiteral("\nx") + line.mid(cut),
       {},
       true},
      {"Enter after the cut, then typing",
       false,
       [&] {
         QTest::keyClick(box, Qt::Key_Return);
         QTest::keyClicks(box, "x");
       },
       line.left(cut) + QStringLiteral("\nx") + line.mid(cut),
       {},
       true},
      {"Lines pasted",
       false,
       [&] {
         QApplication::clipboard()->setText(QStringLiteral("a\nb\n"));
         QTest::keySequence(box, QKeySequence::Paste);
       },
       line.left(cut) + QStringLiteral("a\nb\n") + line.mid(cut),
       {}},
  };
  for (const Case& c : cases) {
    window->WriteText("编辑框1", ToGbkText(line));
    const QTextBlock after_cut = box->document()->findBlockByNumber(1);
    ASSERT_EQ(after_cut.position() - 1, cut) << c.name << ": a write cuts as a paste does";
    QTextCursor cursor(after_cut);
    if (c.caret_before_cut) cursor.setPosition(after_cut.position() - 1);
    box->setTextCursor(cursor);
    c.keys();
    EXPECT_EQ(box->GbkText().View(), ToGbkText(c.text).View()) << c.name;
    if (c.x_shown_after_cut) {
      const QTextBlock shown = box->textCursor().block();
      EXPECT_EQ(shown.previous().text(), line.left(cut)) << c.name;
      EXPECT_TRUE(shown.text().startsWith(u'x' + line.mid(cut, 9))) << c.name;
    }
    if (!c.selected.isEmpty()) {
      QTest::keySequence(box, QKeySequence::Copy);
      EXPECT_EQ(QApplication::clipboard()->text(), c.selected) << c.name;
    }
  }
}

TEST_F(MainWindowTest, WordKeysAtACutInTheInputBoxActAsOnTheUncutLine) {
  auto* box = Control<InputBox>("编辑框1");
  box->setFocus();

  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  };
  const Case cases[] = {
      {"Ctrl+Backspace", Qt::Key_Backspace, Qt::ControlModifier},
      {"Ctrl+Delete", Qt::Key_Delete, Qt::ControlModifier},
      {"Ctrl+Shift+Left", Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier},
      {"Ctrl+Shift+Right", Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier},
  };
  // Words of all lengths between blanks, and a line without a blank (a byte list pasted
  // whole), so that cuts fall inside words and next to blanks.
  QString words;
  std::uint32_t state = 7;
  while (words.size() < 40000) {
    state = state * 1103515245 + 12345;
    words += (state >> 16) % 4 == 0 ? QChar(u' ') : QChar(u'a' + (state >> 20) % 26);
  }
  QString list;
  while (list.size() < 40000) list += QStringLiteral("12,0,255,ab;");
  for (const QString& line : {words, list}) {
    const std::string unit = line.left(12).toStdString();
    window->WriteText("编辑框1", ToGbkText(line));
    const QTextBlock after_cut = box->document()->findBlockByNumber(1);
    ASSERT_TRUE(after_cut.isValid()) << "the line is cut";
    const int cut = after_cut.position() - 1;
    // The caret a few characters either side of the cut, and at it from either side: the box
    // position, and the place in the text.
    const std::pair<int, int> carets[] = {{cut - 3, cut - 3}, {cut - 1, cut - 1},
                                          {cut, cut},         {cut + 1, cut},
                                          {cut + 2, cut + 1}, {cut + 4, cut + 3}};
    for (const Case& c : cases) {
      for (const auto& [in_box, in_text] : carets) {
        // What the key does at the same place of the line in a box that holds it uncut.
        QPlainTextEdit uncut;
        uncut.setPlainText(line);
        QTextCursor place(uncut.document());
        place.setPosition(in_text);
        uncut.setTextCursor(place);
        QTest::keyClick(&uncut, c.key, c.modifiers);

        window->WriteText("编辑框1", ToGbkText(line));
        QTextCursor caret(box->document());
        caret.setPosition(in_box);
        box->setTextCursor(caret);
        QTest::keyClick(box, c.key, c.modifiers);
        const std::string where =
            unit + ": " + c.name + " at " + std::to_string(in_box - cut) + " from the cut";
        EXPECT_EQ(box->GbkText().View(), ToGbkText(uncut.toPlainText()).View()) << where;
        QApplication::clipboard()->clear();
        QTest::keySequence(box, QKeySequence::Copy);
        EXPECT_EQ(QApplication::clipboard()->text(), uncut.textCursor().selectedText()) << where;
      }
    }
  }
}

// Drags the mouse with the real pointer, as a user does: a drag runs its own event loop, which
// only events from the X server reach.
void DragWithThePointer(QPoint from, QPoint to) {
  QStringList steps = {"mousemove", QString::number(from.x()), QString::number(from.y()),
                       "mousedown", "1"};
  for (int step = 1; step <= 4; ++step) {
    const QPoint at = from + (to - from) * step / 4;
    steps << "sleep"
          << "0.1"
          << "mousemove" << QString::number(at.x()) << QString::number(at.y());
  }
  steps << "sleep"
        << "0.2"
        << "mouseup"
        << "1";
  ASSERT_TRUE(QProcess::startDetached("xdotool", steps));
}

TEST_F(MainWindowTest, ASelectionDraggedAcrossACutMovesExactly) {
  // Letters in no repeating order, so that text moved to a wrong place cannot read right.
  QString line;
  std::uint32_t state = 12345;
  while (line.size() < 30000) {
    state = state * 1103515245 + 12345;
    line += QChar(u'a' + static_cast<char16_t>((state >> 16) % 26));
  }
  auto* box = Control<InputBox>("编辑框1");
  box->setFocus();
  QApplication::clipboard()->setText(line);
  QTest::keySequence(box, QKeySequence::Paste);
  const QTextBlock after_cut = box->document()->findBlockByNumber(1);
  ASSERT_TRUE(after_cut.isValid()) << "the line is cut";
  // In one line, each paragraph break is a cut: the text's position is the box's less them.
  const auto text_position = [&](const QTextCursor& at) {
    return at.position() - at.blockNumber();
  };
  QTextCursor selection(box->document());
  selection.setPosition(after_cut.position() - 100);
  selection.setPosition(after_cut.position() + 60, QTextCursor::KeepAnchor);
  box->setTextCursor(selection);
  box->centerCursor();
  QTextCursor anchor(box->document());
  anchor.setPosition(selection.anchor());
  const int from = text_position(anchor);
  const int selected = text_position(selection) - from;
  QTextCursor inside(box->document());
  inside.setPosition(after_cut.position() + 20);
  QTextCursor target(box->document());
  target.setPosition(selection.position() + 40);
  ASSERT_TRUE(box->viewport()->rect().contains(box->cursorRect(inside).center()));
  ASSERT_TRUE(box->viewport()->rect().contains(box->cursorRect(target).center()));
  const QPoint press = box->viewport()->mapToGlobal(box->cursorRect(inside).center());
  const QPoint drop = box->viewport()->mapToGlobal(box->cursorRect(target).center());
  // Where the box itself places a drop at that point.
  const int drop_at = text_position(box->cursorForPosition(box->viewport()->mapFromGlobal(drop)));

  DragWithThePointer(press, drop);
  EXPECT_TRUE(QTest::qWaitFor([&] { return box->GbkText() != ToGbkText(line); }, 10000));
  QString expected = line;
  expected.remove(from, selected);
  expected.insert(drop_at - selected, line.mid(from, selected));
  EXPECT_EQ(box->GbkText().View(), ToGbkText(expected).View());
}

TEST_F(MainWindowTest, ALargeResultFillsFromTheEventLoopAndReadsWholeMeanwhile) {
  // Many pieces: a long line to cut, then lines of GBK (丂 has an ASCII trail byte, 0x40),
  // and a lone carriage return, which reads back as itself.
  std::string gbk = "{";
  QString text = QStringLiteral("{");
  for (int i = 0; i < 40000; ++i) {
    const std::string entry = std::to_string(i % 256) + ",";
    gbk += entry;
    text += QString::fromStdString(entry);
  }
  for (int i = 0; i < 20000; ++i) {
    gbk += "\r\n\xC4\xE3\x81\x40 line";
    text += QStringLiteral("\n你丂 line");
  }
  gbk += "\rend";
  text += QStringLiteral("\rend");
  window->WriteText("编辑框4", Text::FromBytes(gbk));
  auto* box = Control<ResultBox>("编辑框4");
  EXPECT_FALSE(box->IsFilled());
  EXPECT_EQ(window->ReadText("编辑框4").View(), gbk);
  box->setFocus();
  QTest::keySequence(box, QKeySequence::SelectAll);
  QTest::keySequence(box, QKeySequence::Copy);
  EXPECT_EQ(QApplication::clipboard()->text(), text) << "all of it, while it fills";

  EXPECT_TRUE(QTest::qWaitFor([&] { return box->IsFilled(); }));
  QTest::keySequence(box, QKeySequence::SelectAll);
  QTest::keySequence(box, QKeySequence::Copy);
  EXPECT_EQ(QApplication::clipboard()->text(), text);
  // The lone carriage return ends a line on screen: the last row is what follows it.
  QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(box, Qt::Key_Home, Qt::ShiftModifier);
  QTest::keySequence(box, QKeySequence::Copy);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("end"));
  // Written again while full: the new text replaces the old one whole.
  window->WriteText("编辑框4", Text::FromBytes("{1}"));
  EXPECT_TRUE(box->IsFilled());
  EXPECT_EQ(window->ReadText("编辑框4").View(), "{1}");
  QTest::keySequence(box, QKeySequence::SelectAll);
  QTest::keySequence(box, QKeySequence::Copy);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("{1}"));
}

TEST_F(MainWindowTest, AResultWithoutAsciiFillsInPiecesThatDecodeAsTheWholeDoes) {
  // Only two-byte characters, and a byte that starts none (0xFF) now and then, which moves
  // the pairs to odd places: a piece may end only after a whole character.
  std::string gbk;
  QString text;
  for (int i = 0; i < 60000; ++i) {
    gbk += "\xC4\xE3\xBA\xC3\xFF";
    text += QStringLiteral("你好\uFFFD");
  }
  window->WriteText("编辑框3", Text::FromBytes(gbk));
  auto* box = Control<ResultBox>("编辑框3");
  EXPECT_FALSE(box->IsFilled()) << "filled in pieces, not all at once";
  EXPECT_TRUE(QTest::qWaitFor([&] { return box->IsFilled(); }));
  box->setFocus();
  QTest::keySequence(box, QKeySequence::SelectAll);
  QTest::keySequence(box, QKeySequence::Copy);
  EXPECT_EQ(QApplication::clipboard()->text(), text);
  // Each step of the caret takes one whole character, a byte that starts none included.
  QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
  for (int i = 0; i < 4; ++i) QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keySequence(box, QKeySequence::Copy);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("\uFFFD你好\uFFFD"));
}

TEST_F(MainWindowTest, AResultBoxKeepsTheCaretAtTheStartAndCopiesExactlyAfterALoneReturn) {
  auto* box = Control<ResultBox>("编辑框3");
  box->setFocus();
  // A carriage return before a line break: two characters, as in the text.
  window->WriteText("编辑框3", Text::FromBytes("a\r\r\nbcdef"));
  QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keySequence(box, QKeySequence::Copy);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("ef"));
  QTest::keyClick(box, Qt::Key_Home);
  QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keySequence(box, QKeySequence::Copy);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("\r\n"));

  std::string many_pieces;
  while (many_pieces.size() < 4 * ResultBox::kPiece) many_pieces += "line\r\n";
  window->WriteText("编辑框3", Text::FromBytes(many_pieces));
  QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
  QTest::keySequence(box, QKeySequence::Copy);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("l")) << "right after the write";
  EXPECT_TRUE(QTest::qWaitFor([&] { return box->IsFilled(); }));
  QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
  QTest::keySequence(box, QKeySequence::Copy);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("li")) << "once filled";
}

TEST_F(MainWindowTest, TheMouseSelectsInAResultBoxAsInATextBox) {
  std::string gbk = "alpha beta gamma";
  for (int i = 0; i < 60; ++i) gbk += "\r\nline " + std::to_string(i);
  window->WriteText("编辑框3", Text::FromBytes(gbk));
  auto* box = Control<ResultBox>("编辑框3");
  QWidget* area = box->viewport();
  const QFontMetrics metrics(box->font());
  const int margin = 4;
  const auto row_y = [&](int row) {
    return margin + row * metrics.height() + metrics.height() / 2;
  };
  const auto copied = [&] {
    QTest::keySequence(box, QKeySequence::Copy);
    return QApplication::clipboard()->text();
  };

  QTest::mouseDClick(area, Qt::LeftButton, {},
                     {margin + metrics.horizontalAdvance(QStringLiteral("alpha be")), row_y(0)});
  EXPECT_EQ(copied(), QStringLiteral("beta "));
  QTest::mouseClick(area, Qt::LeftButton, {}, {1, row_y(0)});
  QTest::mouseClick(area, Qt::LeftButton, Qt::ShiftModifier, {1, row_y(1)});
  EXPECT_EQ(copied(), QStringLiteral("alpha beta gamma\n"));

  // Dragged below the box, the selection goes on with the rows scrolling into sight.
  QTest::mousePress(area, Qt::LeftButton, {}, {1, row_y(0)});
  QTest::mouseMove(area, {area->width() / 2, area->height() + 20});
  EXPECT_TRUE(QTest::qWaitFor([&] { return box->verticalScrollBar()->value() > 2; }, 3000));
  QTest::mouseRelease(area, Qt::LeftButton, {}, {area->width() / 2, area->height() + 20});
  const QString selected = box->SelectedText();
  EXPECT_TRUE(selected.startsWith(QStringLiteral("alpha beta gamma\nline 0\nline 1\n")));
  EXPECT_EQ(QApplication::clipboard()->text(QClipboard::Selection), selected)
      << "for the middle button, as on every text box";
}

TEST_F(MainWindowTest, AScreenReaderReadsAResultBoxAsReadOnlyTextWithItsWholeText) {
  std::string list = "{";
  while (list.size() < 3 * ResultBox::kPiece) list += "12,0,255,";
  list += "1}";
  window->WriteText("编辑框4", Text::FromBytes(list + "\r\n\xC4\xE3"));
  QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(Control("编辑框4"));
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->role(), QAccessible::EditableText);
  EXPECT_TRUE(reader->state().readOnly);
  EXPECT_TRUE(reader->state().focusable);
  EXPECT_EQ(reader->text(QAccessible::Value), QString::fromStdString(list) + u'\n' + u'你');
}

TEST_F(MainWindowTest, HyperlinkColoursFollowHoverAndTheLastOpen) {
  auto* link = Control<Hyperlink>("超级链接框1");
  EXPECT_EQ(link->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(link->TextColour(), QColor(0, 0, 255));
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(link, &enter);
  EXPECT_EQ(link->TextColour(), QColor(10, 36, 106));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(link, &leave);
  EXPECT_EQ(link->TextColour(), QColor(0, 0, 255));
}

// The hyperlink's target is opened by programs found on PATH; these tests put a fake
// browser there, or nothing.
class BrowserOnPath : public testing::Test {
 protected:
  void SetUp() override {
    saved_path_ = qgetenv("PATH");
    saved_browser_ = qgetenv("BROWSER");
    qunsetenv("BROWSER");
    ASSERT_TRUE(folder_.isValid());
  }
  void TearDown() override {
    qputenv("PATH", saved_path_);
    qputenv("BROWSER", saved_browser_);
  }
  void InstallFakeBrowser() {
    const QString script = folder_.filePath(QStringLiteral("xdg-open"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Shell built-ins only: PATH holds nothing but this folder.
    file.write("#!/bin/sh\necho \"$1\" > \"${0%/*}/opened\"\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", folder_.path().toUtf8());
  }
  QTemporaryDir folder_;
  QByteArray saved_path_;
  QByteArray saved_browser_;
};

TEST_F(BrowserOnPath, PressOpensTheTargetAndMarksTheLinkVisited) {
  InstallFakeBrowser();
  Hyperlink link(QStringLiteral("Lumaren"), QStringLiteral("https://lumaren.example/"), nullptr);
  QTest::mousePress(&link, Qt::LeftButton);
  EXPECT_TRUE(link.IsVisited());
  EXPECT_EQ(link.TextColour(), QColor(128, 0, 0));
  QFile opened(folder_.filePath(QStringLiteral("opened")));
  EXPECT_TRUE(QTest::qWaitFor([&] { return opened.exists() && opened.size() > 0; }, 5000));
  ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
  EXPECT_EQ(opened.readAll().trimmed(), QByteArray("https://lumaren.example/"));
}

TEST_F(BrowserOnPath, FailedOpenShowsNothingAndClearsAnEarlierSuccess) {
  InstallFakeBrowser();
  Hyperlink link(QStringLiteral("Lumaren"), QStringLiteral("https://lumaren.example/"), nullptr);
  QTest::mousePress(&link, Qt::LeftButton);
  ASSERT_TRUE(link.IsVisited());
  // Qt remembers the browser it found, so the browser itself goes, not just PATH.
  ASSERT_TRUE(QFile::remove(folder_.filePath(QStringLiteral("xdg-open"))));
  qputenv("PATH", "/nonexistent");
  QTest::mousePress(&link, Qt::LeftButton);
  EXPECT_FALSE(link.IsVisited());
  EXPECT_EQ(link.TextColour(), QColor(0, 0, 255));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace strcrypt::app::qt
