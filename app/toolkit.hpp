#pragma once

#include <cstdint>
#include <string_view>

#include "app/shared_text.hpp"
#include "app/window_definition.hpp"
#include "app/window_events.hpp"
#include "core/values.hpp"

namespace strcrypt::app {

// What the shell needs of a desktop toolkit: app/qt realises it on Qt 6 for Linux, app/win32
// on plain Win32. The rules of the window (event delivery, the keys every control shares, how
// often pending events are dispatched) are the shell's; a toolkit only carries them out.
class Toolkit {
 public:
  virtual ~Toolkit() = default;

  // Creates the window and its controls, not yet shown, reporting to `events`; false when
  // any cannot be created. (Not "CreateWindow": <windows.h> defines that name as a macro.)
  virtual bool BuildWindow(const WindowDefinition& definition, WindowEvents events) = 0;
  virtual void ShowWindow() = 0;
  // Asks the window to close, as its close box does.
  virtual void CloseWindow() = 0;

  // Waits for events and dispatches them until EndLoop is called.
  virtual void RunLoop() = 0;
  // Makes RunLoop return once control gets back to it.
  virtual void EndLoop() = 0;
  // Dispatches what is pending, without waiting and without idle work. Only the shell decides
  // how often: a toolkit dispatches whenever asked.
  virtual void DispatchPending() = 0;
  // Dispatches only what keeps the window drawn and answering the desktop: the user's keys and
  // clicks, posted work and timers stay pending for the next DispatchPending.
  virtual void DispatchWithoutInput() = 0;

  // The modal fatal-error box without an owner window; returns when the user dismisses it.
  virtual void ShowFatalBox(std::string_view caption, std::string_view text) = 0;
  // The process has run out of memory and is about to report it: from now on the window must
  // not lay out or paint its contents again, which could ask for the same memory once more.
  // Toolkits whose windows keep their contents without new memory have nothing to do.
  virtual void HoldWindow() {}
  [[noreturn]] virtual void EndProcess(int status) = 0;

  // Control access on the created window; the shell calls these only while it exists.
  virtual Text ReadText(std::string_view control) = 0;
  virtual std::int32_t ReadSelection(std::string_view control) = 0;
  virtual void WriteText(std::string_view control, SharedText text) = 0;

 protected:
  Toolkit() = default;
  Toolkit(const Toolkit&) = default;
  Toolkit& operator=(const Toolkit&) = default;
};

}  // namespace strcrypt::app
