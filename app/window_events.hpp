#pragma once

#include <cstdint>
#include <string_view>

namespace strcrypt::app {

// Events a window raises of its own (control number 0); none is bound in this program.
enum WindowEvent : std::int32_t {
  kWindowCreated = 0,
  kWindowCloseRequest = 1,
  kWindowDestroying = 2,
  kWindowMoved = 3,
  kWindowResized = 4,
};

// The event a push button raises when clicked (or pressed with Space).
inline constexpr std::int32_t kClickedEvent = 0;

}  // namespace strcrypt::app
