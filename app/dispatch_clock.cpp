#include "app/dispatch_clock.hpp"

namespace strcrypt::app {

// A read of memory the kernel keeps current (the vDSO), some 20 ns.
std::chrono::steady_clock::time_point DispatchClock() { return std::chrono::steady_clock::now(); }

}  // namespace strcrypt::app
