// EncryptAction on a shown window for 100 KB and 1 MB of input: with the real ProcessEvents
// (once per byte of the result) and, for comparison, with one that does nothing. Then for 1, 4
// and 16 MB the longest stretch without a pass over events (ProcessEvents or AnswerWindow), in
// which the window answers nothing, with the reads and writes of boxes in it (the label).
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "app/program.hpp"
#include "app/qt/qt_toolkit.hpp"
#include "app/qt/result_box.hpp"
#include "app/shell.hpp"
#include "bench/action_hosts.hpp"
#include "core/actions.hpp"
#include "core/work_buffer.hpp"

namespace {

using strcrypt::ActionHost;
using strcrypt::Text;
using strcrypt::bench::InputOf;
using strcrypt::bench::NoPumpHost;
using strcrypt::bench::TimedPumpHost;

struct Shell {
  Shell() : toolkit(QString()), application(toolkit, strcrypt::app::StringEncryptionProgram()) {
    application.InitialiseShell();
    application.LoadStartWindow(strcrypt::app::kMainWindowNumber);
    QCoreApplication::processEvents();
  }
  strcrypt::app::qt::QtToolkit toolkit;
  strcrypt::app::Application application;
};

void RunEncryption(benchmark::State& state, bool real_pump) {
  static Shell shell;
  shell.toolkit.WriteText("编辑框1", InputOf(static_cast<std::size_t>(state.range(0))));
  NoPumpHost no_pump(shell.application.Host());
  ActionHost& host = real_pump ? shell.application.Host() : no_pump;
  for (auto _ : state) strcrypt::EncryptAction(host);
  state.counters["result_bytes"] = static_cast<double>(strcrypt::WorkBuffer().View().size());
}

void BM_EncryptAction_RealPump(benchmark::State& state) { RunEncryption(state, true); }
void BM_EncryptAction_NoOpPump(benchmark::State& state) { RunEncryption(state, false); }

void BM_EncryptAction_LongestStretch(benchmark::State& state) {
  static Shell shell;
  shell.toolkit.WriteText("编辑框1", InputOf(static_cast<std::size_t>(state.range(0))));
  TimedPumpHost host(shell.application.Host());
  for (auto _ : state) {
    host.Start();
    strcrypt::EncryptAction(host);
    host.Finish();
    // The boxes fill from the event loop, as they would before the next click.
    for (const auto* box : shell.toolkit.Window()->findChildren<strcrypt::app::qt::ResultBox*>()) {
      while (!box->IsFilled()) QCoreApplication::processEvents();
    }
  }
  state.counters["longest_ms"] =
      std::chrono::duration<double, std::milli>(host.longest_gap).count();
  state.SetLabel(host.longest_gap_calls);
}

BENCHMARK(BM_EncryptAction_LongestStretch)
    ->Arg(1 << 20)
    ->Arg(4 << 20)
    ->Arg(16 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_EncryptAction_RealPump)
    ->Arg(100 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_EncryptAction_NoOpPump)
    ->Arg(100 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
