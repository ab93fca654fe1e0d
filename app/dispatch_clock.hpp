#pragma once

#include <chrono>

namespace strcrypt::app {

// The clock by which the shell spaces its passes over pending events, read once for each entry
// of a byte list of millions: it must cost less than an entry. Its time counts only against
// itself.
std::chrono::steady_clock::time_point DispatchClock();

}  // namespace strcrypt::app
