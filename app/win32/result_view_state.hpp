#pragma once

#include <windows.h>
// After <windows.h>, which it builds on.
#include <uxtheme.h>

#include "app/result_box_model.hpp"
#include "app/win32/view_font.hpp"

namespace strcrypt::app::win32 {

// What a result view keeps: its font, and its text in rows with the caret and what is in sight.
// The message handling changes it; the painting reads it.
struct ResultViewState {
  ViewFont font;
  ResultBoxModel model{font};
  int margin = 1;          // between the client edge and the text, left and right, as the edit box
  int wheel_rest = 0;      // wheel turns short of a notch
  bool dragging = false;   // the left button went down in the view and holds the capture
  HTHEME theme = nullptr;  // the edit box's visual style, when the desktop has one
};

inline RECT ClientArea(HWND view) {
  RECT area;
  GetClientRect(view, &area);
  return area;
}

}  // namespace strcrypt::app::win32
