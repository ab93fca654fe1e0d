// Writing a large byte list into a shown read-only box until the box has taken all of it in
// and painted it: byte lists of 100 KB, 1 MB and 4 MB of data (about 0.36 MB, 3.6 MB and
// 15 MB of text). Needs a display (offscreen will do).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <random>

#include "app/qt/main_window.hpp"
#include "app/qt/result_box.hpp"
#include "core/result_formats.hpp"

namespace {

strcrypt::Text ByteListOf(std::size_t size) {
  std::string bytes(size, '\0');
  std::mt19937 random(3);
  for (char& c : bytes) c = static_cast<char>(random());
  return strcrypt::FormatByteList(bytes);
}

void BM_WriteByteListIntoShownBox(benchmark::State& state) {
  const strcrypt::Text list = ByteListOf(static_cast<std::size_t>(state.range(0)));
  const auto& definition = strcrypt::app::WindowDefinitions().front();
  strcrypt::app::qt::MainWindow window(definition, QString(), {});
  window.ShowCentred();
  QCoreApplication::processEvents();
  auto* box = window.findChild<strcrypt::app::qt::ResultBox*>(QStringLiteral("编辑框4"));
  for (auto _ : state) {
    window.WriteText("编辑框4", list);
    box->viewport()->repaint();
    while (!box->IsFilled()) QCoreApplication::processEvents();
    state.PauseTiming();
    window.WriteText("编辑框4", strcrypt::Text());
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["list_bytes"] = static_cast<double>(list.View().size());
}

// A paste of one line without a single blank into the input box, as a user pastes a byte
// list back: until the box is laid out and painted.
void BM_PasteOneLineIntoInputBox(benchmark::State& state) {
  const QString line(static_cast<qsizetype>(state.range(0)), u'7');
  const auto& definition = strcrypt::app::WindowDefinitions().front();
  strcrypt::app::qt::MainWindow window(definition, QString(), {});
  window.ShowCentred();
  QCoreApplication::processEvents();
  auto* box = window.findChild<QPlainTextEdit*>(QStringLiteral("编辑框1"));
  QApplication::clipboard()->setText(line);
  for (auto _ : state) {
    state.PauseTiming();
    box->clear();
    box->setFocus();
    QCoreApplication::processEvents();
    state.ResumeTiming();
    box->paste();
    box->viewport()->repaint();
    QCoreApplication::processEvents();
  }
}

// A letter typed at the end of an input box that holds megabytes of short lines, until it is
// painted: what the box does on every change must not go over the whole text.
void BM_TypeALetterAfterManyLines(benchmark::State& state) {
  QString lines;
  while (lines.size() < state.range(0)) {
    lines += QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ\n");
  }
  const auto& definition = strcrypt::app::WindowDefinitions().front();
  strcrypt::app::qt::MainWindow window(definition, QString(), {});
  window.ShowCentred();
  auto* box = window.findChild<QPlainTextEdit*>(QStringLiteral("编辑框1"));
  box->setPlainText(lines);
  box->setFocus();
  box->moveCursor(QTextCursor::End);
  QCoreApplication::processEvents();
  for (auto _ : state) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(box, &press);
    box->viewport()->repaint();
    QCoreApplication::processEvents();
  }
}

BENCHMARK(BM_TypeALetterAfterManyLines)
    ->Arg(4 << 20)
    ->Arg(16 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

BENCHMARK(BM_PasteOneLineIntoInputBox)
    ->Arg(100 << 10)
    ->Arg(4 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

BENCHMARK(BM_WriteByteListIntoShownBox)
    ->Arg(100 << 10)
    ->Arg(1 << 20)
    ->Arg(4 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
