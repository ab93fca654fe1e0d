#pragma once

#include <cstdint>
#include <functional>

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

// What a toolkit's window tells the shell: its controls' events, its own events, its end.
struct WindowEvents {
  std::function<void(std::uint32_t control, std::int32_t event)> control;
  std::function<void(std::int32_t event)> window;
  std::function<void()> destroyed;
};

}  // namespace strcrypt::app
