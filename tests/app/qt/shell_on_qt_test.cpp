// The shell on the real Qt window: actions run from real clicks, re-entry, closing, and the
// fatal paths, which end the process and so run as death tests.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <iostream>

#include "app/program.hpp"
#include "app/qt/gbk_text.hpp"
#include "app/qt/qt_toolkit.hpp"
#include "app/qt/result_box.hpp"
#include "core/actions.hpp"
#include "core/data_cipher.hpp"
#include "core/result_formats.hpp"
#include "core/value_memory.hpp"
#include "core/work_buffer.hpp"
#include "tests/support/independent_list.hpp"

namespace strcrypt::app::qt {
namespace {

int g_hook_calls = 0;
void CountingExitHook() {
  ++g_hook_calls;
  ReleaseWorkBuffer();
}

std::string Gbk(const QString& text) { return std::string(ToGbkText(text).View()); }

class ShellOnQt : public testing::Test {
 protected:
  void SetUp() override {
    g_hook_calls = 0;
    ReleaseWorkBuffer();
    application.InitialiseShell();
    application.SetExitHook(CountingExitHook);
    application.LoadStartWindow(kMainWindowNumber);
    ASSERT_TRUE(QTest::qWaitForWindowActive(toolkit.Window()));
  }
  void TearDown() override {
    if (toolkit.Window() != nullptr) delete toolkit.Window();
  }

  template <typename T = QWidget>
  T* Control(const char* name) {
    return toolkit.Window()->findChild<T*>(QString::fromUtf8(name));
  }
  std::string Box(const char* name) { return std::string(toolkit.ReadText(name).View()); }
  // ASCII as key presses; anything else as an input method commits it, which is how
  // Chinese text reaches a box.
  void Type(const char* box, const QString& text) {
    QWidget* widget = Control(box);
    for (const QChar c : text) {
      if (c == u'\n') {
        QTest::keyClick(widget, Qt::Key_Return);
      } else if (c.unicode() < 128) {
        QTest::keyClicks(widget, QString(c));
      } else {
        QInputMethodEvent commit;
        commit.setCommitString(QString(c));
        QApplication::sendEvent(widget, &commit);
      }
    }
  }
  void Click(const char* button) { QTest::mouseClick(Control(button), Qt::LeftButton); }

  QtToolkit toolkit{QString()};
  Application application{toolkit, StringEncryptionProgram()};
};

// A result filling its box a piece at a time waits while an action runs: what the action
// dispatches is what the user does, and the filling goes on from the event loop.
TEST_F(ShellOnQt, ABoxStillFillingWaitsWhileAnActionRunsAndFillsFromTheLoop) {
  std::string list = "{";
  while (list.size() < 4000000) list += "12,0,255,";
  list += "1}";
  toolkit.WriteText("编辑框4", Text::FromBytes(list));
  auto* box = Control<ResultBox>("编辑框4");
  ASSERT_FALSE(box->IsFilled());
  const int rows = box->verticalScrollBar()->maximum();
  for (int pass = 0; pass < 10; ++pass) {
    QTest::qSleep(20);
    application.Host().ProcessEvents();
  }
  EXPECT_EQ(box->verticalScrollBar()->maximum(), rows);
  EXPECT_TRUE(QTest::qWaitFor([&] { return box->IsFilled(); }, 20000));
}

TEST_F(ShellOnQt, EncryptThenDecryptGivesTheTextBackWithoutItsSpaces) {
  const QString input = QStringLiteral("你好 世界\u3000line\nbreak");
  const QString password = QStringLiteral("密码, (1)");
  Type("编辑框1", input);
  Type("编辑框5", password);
  for (const int selection : {0, 1}) {
    SCOPED_TRACE(selection);
    Control<QComboBox>("组合框1")->setCurrentIndex(selection);
    const CipherKind kind = selection == 0 ? 1 : 2;
    Click("按钮1");
    const ByteString expected =
        EncryptData(ByteString::FromBytes(Gbk(QStringLiteral("你好世界line\nbreak"))),
                    Text::FromBytes(Gbk(password)), kind);
    EXPECT_EQ(Box("编辑框4"), test::IndependentByteList(expected.View()));
    EXPECT_EQ(Box("编辑框2"), std::string(kEncryptCodeLineHead) +
                                  test::IndependentByteList(expected.View()) + "," + Gbk(password) +
                                  "," + std::to_string(kind) + " ))");
    Click("按钮2");
    EXPECT_EQ(Box("编辑框3"), Gbk(QStringLiteral("你好世界line\nbreak")));
    EXPECT_TRUE(Box("编辑框2").starts_with(kDecryptCodeLineHead));
  }
}

TEST_F(ShellOnQt, DecryptClickedDuringALongEncryptionRunsNestedInIt) {
  const std::string input(30000, 'x');
  toolkit.WriteText("编辑框1", Text::FromBytes(input));
  // Clicked from work queued in the program, which the encryption's first pass runs: the one
  // between reading the input and encrypting it (a click from the desktop waits for the list).
  QTimer::singleShot(0, [this] { Click("按钮2"); });
  Click("按钮1");
  // The nested decryption took the bytes just read, which are no DES frame, and wrote its
  // empty result; the outer encryption saw its buffer replaced and wrote nothing more, so all
  // three boxes show the decryption.
  EXPECT_EQ(Box("编辑框3"), "");
  EXPECT_EQ(Box("编辑框4"), "{}");
  EXPECT_EQ(Box("编辑框2"), std::string(kDecryptCodeLineHead) + "{},,1 ))");
  EXPECT_TRUE(WorkBuffer().IsEmpty());
}

TEST_F(ShellOnQt, EscapeOnTheOpenListClosesOnlyTheListAndASecondOneTheWindow) {
  Type("编辑框1", QStringLiteral("typed"));
  auto* list = Control<QComboBox>("组合框1");
  list->setFocus();
  list->showPopup();
  QWidget* popup = list->view()->window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
  // Where the keyboard goes while the list is open.
  QTest::keyClick(list->view(), Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([popup] { return !popup->isVisible(); }));
  ASSERT_TRUE(toolkit.Window()->isVisible());
  EXPECT_EQ(Box("编辑框1"), "typed");
  EXPECT_EQ(toolkit.ReadSelection("组合框1"), 0);
  QTest::keyClick(list, Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([this] { return toolkit.Window() == nullptr; }));
}

TEST_F(ShellOnQt, ClosingWhileIdleEndsTheLoopAndRunsTheHookOnce) {
  QTimer::singleShot(0, [this] { QTest::keyClick(Control("编辑框1"), Qt::Key_Escape); });
  application.RunEventLoop();
  EXPECT_TRUE(application.EndRequested());
  EXPECT_EQ(application.Shutdown(0), 0);
  EXPECT_EQ(g_hook_calls, 1);
}

// Dismisses the fatal-error box once it is up, after writing its text to stderr for the
// death test to match.
void AnswerTheFatalBox() {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    timer->stop();
    std::cerr << "caption=" << box->windowTitle().toStdString()
              << " icon=" << (box->icon() == QMessageBox::Critical ? "error" : "other")
              << " text=" << box->text().toStdString() << std::endl;
    box->button(QMessageBox::Ok)->click();
  });
  timer->start(10);
}

TEST_F(ShellOnQt, ClosingDuringALongEncryptionIsFatal) {
  EXPECT_EXIT(
      {
        toolkit.WriteText("编辑框1", Text::FromBytes(std::string(30000, 'x')));
        QTimer::singleShot(0, [this] { toolkit.Window()->close(); });
        AnswerTheFatalBox();
        Click("按钮1");
        std::exit(0);  // not reached
      },
      testing::ExitedWithCode(255),
      "caption=错误 icon=error text=运行时出错!\n\n错误信息：指定窗口尚未载入\n");
}

// Once memory has run out, the fatal-error box comes up over a window that must ask for no
// more: a result box still filling stops where it is. (In a child process: the held window's
// event filter outlives the test.)
TEST_F(ShellOnQt, AHeldWindowFillsNoBoxFurther) {
  EXPECT_EXIT(
      {
        toolkit.WriteText("编辑框4", Text::FromBytes(std::string(4 << 20, '7')));
        const auto* box = Control<ResultBox>("编辑框4");
        const bool was_filling = !box->IsFilled();
        toolkit.HoldWindow();
        const bool filled = QTest::qWaitFor([box] { return box->IsFilled(); }, 2000);
        std::exit(was_filling && !filled ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// Every allocation of this test program goes through the raw allocator, Qt's included, as
// in the window program.
std::size_t g_failing_size = 0;
bool g_fail_above = false;
void* FailingAllocator(std::size_t bytes) {
  const bool fails = g_fail_above ? bytes > g_failing_size : bytes == g_failing_size;
  return fails ? nullptr : SystemAllocate(bytes);
}

struct MemoryCase {
  const char* name;
  std::size_t input_characters;
  std::size_t failing_size;
  bool fail_above;
  const char* box_text;  // a regular expression
};

class ShellOnQtOutOfMemory : public ShellOnQt, public testing::WithParamInterface<MemoryCase> {};

TEST_P(ShellOnQtOutOfMemory, IsFatalWithTheByteCount) {
  const MemoryCase& c = GetParam();
  EXPECT_EXIT(
      {
        application.TakeOutOfMemoryReports();
        toolkit.WriteText("编辑框1", Text::FromBytes(std::string(c.input_characters, 'a')));
        g_failing_size = c.failing_size;
        g_fail_above = c.fail_above;
        SetRawAllocator(FailingAllocator);
        AnswerTheFatalBox();
        Click("按钮1");
        std::exit(0);  // not reached
      },
      testing::ExitedWithCode(255), c.box_text);
}

INSTANTIATE_TEST_SUITE_P(
    Allocations, ShellOnQtOutOfMemory,
    testing::Values(
        // A size only the action asks for: the room it sets aside for the byte list of the
        // 777784 bytes that DES makes of 777776 characters, four bytes an entry and the opening
        // brace, with a terminating zero.
        MemoryCase{"ASizeOnlyTheActionAsksFor", 777776, 3111138, false,
                   "text=运行时出错!\n\n错误信息：分配 3111138 字节内存失败!\n"},
        // 2 MB of input lists to 8 MB of text: somewhere above 4 MB, in Qt or in the action.
        MemoryCase{"AnyAllocationAbove4Megabytes", 2 << 20, 4 << 20, true,
                   "text=运行时出错!\n\n错误信息：分配 [0-9]{7,} 字节内存失败!\n"}),
    [](const testing::TestParamInfo<MemoryCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace strcrypt::app::qt
