// EncryptAction on the shown window for 100 KB and 1 MB of input: with the real ProcessEvents
// (once per byte of the result) and, for comparison, with one that does nothing. All three
// boxes are written both ways. Prints the median of three runs of each. Not a test: the figures
// depend on the machine (and on Wine, where it usually runs); with the reads and writes of boxes
// in the longest stretch without ProcessEvents, and the time between them. Then the time a result
// box takes to be given the byte list of 1 MB of data (WM_SETTEXT), and the input box a pasted line
// of 100 KB, 1 MB and 4 MB (WM_PASTE, which returns once the first piece is in, and a key typed
// right after it, which waits for the rest), beside the time cutting the whole line into rows
// takes; medians of three.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/program.hpp"
#include "app/win32/clipboard.hpp"
#include "app/win32/input_box.hpp"
#include "app/win32/row_breaks.hpp"
#include "app/win32/wide_text.hpp"
#include "app/win32/win32_toolkit.hpp"
#include "bench/action_hosts.hpp"
#include "core/actions.hpp"
#include "core/work_buffer.hpp"

namespace {

using strcrypt::ActionHost;
using strcrypt::Text;
using strcrypt::bench::InputOf;
using strcrypt::bench::NoPumpHost;
using strcrypt::bench::TimedPumpHost;

template <typename Work>
double MillisecondsOf(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

template <typename Host>
double MedianMilliseconds(Host& host, int runs) {
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    times.push_back(MillisecondsOf([&] {
      if constexpr (std::is_same_v<Host, TimedPumpHost>) host.Start();
      strcrypt::EncryptAction(host);
      if constexpr (std::is_same_v<Host, TimedPumpHost>) host.Finish();
    }));
  }
  return Median(std::move(times));
}

}  // namespace

int main() {
  using namespace strcrypt::app;
  win32::Win32Toolkit toolkit(GetModuleHandleW(nullptr), std::wstring());
  Application application(toolkit, StringEncryptionProgram());
  application.InitialiseShell();
  application.LoadStartWindow(kMainWindowNumber);
  toolkit.DispatchPending();

  constexpr int kRuns = 3;
  std::printf("%-10s %14s %14s %18s %20s %10s\n", "input", "real pump ms", "no-op pump ms",
              "in the pump ms", "longest unpumped ms", "list bytes");
  for (const std::size_t size :
       {std::size_t{100} << 10, std::size_t{1} << 20, std::size_t{4} << 20}) {
    toolkit.WriteText("编辑框1", InputOf(size));
    NoPumpHost no_pump(application.Host());
    TimedPumpHost timed(application.Host());
    const double real = MedianMilliseconds(timed, kRuns);
    const double none = MedianMilliseconds(no_pump, kRuns);
    const double pumping = std::chrono::duration<double, std::milli>(timed.pumping).count() / kRuns;
    const double unpumped = std::chrono::duration<double, std::milli>(timed.longest_gap).count();
    std::printf("%-10zu %14.1f %14.1f %18.1f %20.1f %10zu\n", size, real, none, pumping, unpumped,
                toolkit.ReadText("编辑框4").View().size());
    std::printf("    the longest stretch: %s\n", timed.longest_gap_calls.c_str());
    std::fflush(stdout);
  }

  HWND box = toolkit.Window()->Control("编辑框4");
  const std::wstring list = strcrypt::app::win32::WideFromGbk(toolkit.ReadText("编辑框4").View());
  std::vector<double> writes;
  for (int run = 0; run < kRuns; ++run) {
    SetWindowTextW(box, L"");
    writes.push_back(MillisecondsOf([&] { SetWindowTextW(box, list.c_str()); }));
  }
  std::printf(
      "The last list (%zu characters) into a result box that held it before: %lld rows, WM_SETTEXT "
      "%.1f ms\n",
      list.size(), static_cast<long long>(SendMessageW(box, EM_GETLINECOUNT, 0, 0)),
      Median(std::move(writes)));

  HWND input = toolkit.Window()->Control("编辑框1");
  for (const std::size_t size :
       {std::size_t{100} << 10, std::size_t{1} << 20, std::size_t{4} << 20}) {
    std::wstring line;
    while (line.size() < size) line += L"12,0,255,";
    line.resize(size);
    win32::CopyToClipboard(input, line);
    std::vector<double> pastes;
    std::vector<double> cuts;
    std::vector<double> keys;
    for (int run = 0; run < kRuns; ++run) {
      SetWindowTextW(input, L"");
      pastes.push_back(MillisecondsOf([&] { SendMessageW(input, WM_PASTE, 0, 0); }));
      // A key typed at once waits for the rest of the paste to go in.
      keys.push_back(MillisecondsOf([&] { SendMessageW(input, WM_CHAR, L'x', 1); }));
      cuts.push_back(MillisecondsOf([&] { win32::CutIntoRows(input, line); }));
    }
    std::printf(
        "%zu-character line pasted into the input box: WM_PASTE %.1f ms, then a key %.1f ms; "
        "cutting all of it into rows %.1f ms\n",
        size, Median(pastes), Median(keys), Median(cuts));
  }
  return 0;
}
