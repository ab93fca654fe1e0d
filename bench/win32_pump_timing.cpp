// EncryptAction on the shown window for 100 KB and 1 MB of input: with the real ProcessEvents
// (once per byte of the result) and, for comparison, with one that does nothing. All three
// boxes are written both ways. Prints the median of three runs of each. Not a test: the figures
// depend on the machine (and on Wine, where it usually runs). Then the time a result box takes
// to be given the byte list of 1 MB of data (WM_SETTEXT), median of three.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/program.hpp"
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
  std::vector<double> writes;
  for (int run = 0; run < kRuns; ++run) {
    SetWindowTextW(box, L"");
    const auto start = std::chrono::steady_clock::now();
    SetWindowTextW(box, list.c_str());
    writes.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(writes.begin(), writes.end());
  std::printf("1 MB list (%zu characters) into a result box: %lld rows, WM_SETTEXT %.1f ms\n",
              list.size(), static_cast<long long>(SendMessageW(box, EM_GETLINECOUNT, 0, 0)),
              writes[writes.size() / 2]);
  return 0;
}
