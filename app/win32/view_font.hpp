#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <string_view>

#include "app/result_layout.hpp"

namespace strcrypt::app::win32 {

// The font a result view draws in, as its rows are measured (result_layout.hpp): each
// character's own advance, the edit control's tab stops and its word starts; nothing is laid out
// by the system.
class ViewFont : public ResultFont {
 public:
  // Measures with `font` selected into `window`'s device context.
  void Select(HWND window, HFONT font);
  HFONT Font() const { return font_; }
  int LineHeight() const { return line_height_; }

  void MeasurePage(char16_t first, std::array<int, 256>& advances) override;
  int TabStop() override { return tab_width_; }
  std::size_t WordStartBefore(std::u16string_view row, std::size_t index) override;
  std::size_t WordStartFrom(std::u16string_view row, std::size_t index) override;

 private:
  HWND window_ = nullptr;
  HFONT font_ = nullptr;
  int line_height_ = 1;
  int tab_width_ = 8;
};

}  // namespace strcrypt::app::win32
