#include <windows.h>

#include "app/dispatch_clock.hpp"

namespace strcrypt::app {

// The system's tick count, a read of memory it keeps current, to the timer's resolution (1 to
// 16 ms): a pass then runs at most once a tick. The steady clock reads the performance counter,
// some 200 ns a call under Wine, which took 0.8 s of a 4 MB encryption.
std::chrono::steady_clock::time_point DispatchClock() {
  return std::chrono::steady_clock::time_point(std::chrono::milliseconds(GetTickCount64()));
}

}  // namespace strcrypt::app
