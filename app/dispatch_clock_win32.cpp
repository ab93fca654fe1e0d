#include "app/dispatch_clock.hpp"

namespace strcrypt::app {

// The steady clock reads the performance counter, some 200 ns a call under Wine, which took
// 0.8 s of a 4 MB encryption: it is read on every 16th call, and the calls in between give the
// time last read, at most some microseconds of a list behind. (The system's tick count costs
// nothing, but under Wine it can stand still while the process only computes, and no pass
// would run.)
std::chrono::steady_clock::time_point DispatchClock() {
  constexpr unsigned kCallsPerReading = 16;
  static unsigned calls = 0;
  static std::chrono::steady_clock::time_point last_read;
  if (calls++ % kCallsPerReading == 0) last_read = std::chrono::steady_clock::now();
  return last_read;
}

}  // namespace strcrypt::app
