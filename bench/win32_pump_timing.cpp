// EncryptAction on the shown window for 100 KB and 1 MB of input: with the real ProcessEvents
// (once per byte of the result) and, for comparison, with one that does nothing. All three
// boxes are written both ways. Prints the median of three runs of each. Not a test: the figures
// depend on the machine (and on Wine, where it usually runs). Then, for the result boxes, where
// the time of writing a 1 MB byte list goes: cutting it into rows, and the edit control.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/program.hpp"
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

// The shell's own host, timing its ProcessEvents.
class TimedPumpHost final : public ActionHost {
 public:
  explicit TimedPumpHost(ActionHost& real) : real_(real) {}
  Text ReadText(std::string_view box) override { return real_.ReadText(box); }
  std::int32_t ReadSelection(std::string_view list) override { return real_.ReadSelection(list); }
  void WriteText(std::string_view box, const Text& text) override { real_.WriteText(box, text); }
  void ProcessEvents() override {
    const auto start = std::chrono::steady_clock::now();
    real_.ProcessEvents();
    pumping += std::chrono::steady_clock::now() - start;
  }
  void RequireWindow() override { real_.RequireWindow(); }
  std::chrono::steady_clock::duration pumping{};

 private:
  ActionHost& real_;
};

double MedianMilliseconds(ActionHost& host, int runs) {
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    strcrypt::EncryptAction(host);
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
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
  std::printf("%-10s %14s %14s %18s %10s\n", "input", "real pump ms", "no-op pump ms",
              "in the pump ms", "list bytes");
  for (const std::size_t size : {std::size_t{100} << 10, std::size_t{1} << 20}) {
    toolkit.WriteText("编辑框1", InputOf(size));
    NoPumpHost no_pump(application.Host());
    TimedPumpHost timed(application.Host());
    const double real = MedianMilliseconds(timed, kRuns);
    const double none = MedianMilliseconds(no_pump, kRuns);
    const double pumping = std::chrono::duration<double, std::milli>(timed.pumping).count() / kRuns;
    std::printf("%-10zu %14.1f %14.1f %18.1f %10zu\n", size, real, none, pumping,
                toolkit.ReadText("编辑框4").View().size());
    std::fflush(stdout);
  }

  // The last list is that of 1 MB of data.
  HWND box = toolkit.Window()->Control("编辑框4");
  const std::wstring list = strcrypt::app::win32::WideFromGbk(toolkit.ReadText("编辑框4").View());
  const auto start = std::chrono::steady_clock::now();
  const auto cut = strcrypt::app::win32::CutIntoRows(box, list, 0);
  const auto cut_done = std::chrono::steady_clock::now();
  SetWindowTextW(box, list.c_str());
  const auto written = std::chrono::steady_clock::now();
  using Ms = std::chrono::duration<double, std::milli>;
  std::printf("1 MB list into a result box: %zu rows; cutting %.1f ms, whole write %.1f ms\n",
              cut.breaks.size() + 1, Ms(cut_done - start).count(), Ms(written - cut_done).count());
  return 0;
}
