#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/values.hpp"

namespace strcrypt {

// All an action sees of the window; controls are named as in core/control_names.hpp.
class ActionHost {
 public:
  virtual ~ActionHost() = default;

  // The box's whole content as GBK bytes, line breaks as CR LF.
  virtual Text ReadText(std::string_view box) = 0;
  // The 0-based index of the selected item, -1 when none is.
  virtual std::int32_t ReadSelection(std::string_view list) = 0;
  // Replaces the box's whole content.
  virtual void WriteText(std::string_view box, Text text) = 0;
  // Replaces the box's content with the code line `head`, `list`, `end`, told in parts so that
  // a window need not join a copy of megabytes: `list` is the very text the list box is written
  // next, and a host may show the line only then, made around the list's own bytes.
  virtual void WriteCodeLineParts(std::string_view box, std::string_view head, const Text& list,
                                  const Text& end) = 0;
  // Dispatches what is pending, nested actions included, without waiting; leaves a pending
  // request to end the program for the main loop.
  virtual void ProcessEvents() = 0;
  // Between two long steps of an action: lets the window be drawn and answer the desktop. The
  // user's keys and clicks wait for the next ProcessEvents; work the program itself queued
  // runs, on Qt.
  virtual void AnswerWindow() {}
  // How many entries of a byte list go between two calls of ProcessEvents: one for a window,
  // whose nested actions may replace the buffer being listed; more for a host that has no
  // events to run meanwhile, only progress to tell.
  virtual std::size_t ListEntriesPerEvents() const { return 1; }
  // Returns only while the window exists; a window closed during an action ends the program
  // here, as any other access to its controls would.
  virtual void RequireWindow() = 0;

 protected:
  ActionHost() = default;
  ActionHost(const ActionHost&) = default;
  ActionHost& operator=(const ActionHost&) = default;
};

}  // namespace strcrypt
