#pragma once

#include <cstdint>
#include <functional>

namespace strcrypt::app {

// The event a push button raises when clicked (or pressed with Space).
inline constexpr std::int32_t kClickedEvent = 0;

// The keys that mean the same in every control of the window; the shell says what they do.
enum class WindowKey {
  kEscape,
  kHelp,  // F1
};

// What a toolkit's window tells the shell: its controls' events, the keys above (true when
// the shell took the key and the control must not see it), and its end. A window raises no
// events of its own: nothing would bind them, and a request to close it always closes it.
struct WindowEvents {
  std::function<void(std::uint32_t control, std::int32_t event)> control;
  std::function<bool(WindowKey key, bool modifier_held)> key;
  std::function<void()> destroyed;
};

}  // namespace strcrypt::app
