#include "app/win32/view_font.hpp"

#include <algorithm>
#include <string>

#include "app/win32/word_breaks.hpp"
#include "codec/utf16.hpp"

namespace strcrypt::app::win32 {
namespace {

constexpr wchar_t kAlphabet[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// A device context of `window` with `font` selected, for as long as it lives.
class MeasuringContext {
 public:
  MeasuringContext(HWND window, HFONT font) : window_(window), dc_(GetDC(window)) {
    old_font_ = font != nullptr ? SelectObject(dc_, font) : nullptr;
  }
  ~MeasuringContext() {
    if (old_font_ != nullptr) SelectObject(dc_, old_font_);
    ReleaseDC(window_, dc_);
  }
  MeasuringContext(const MeasuringContext&) = delete;
  MeasuringContext& operator=(const MeasuringContext&) = delete;
  HDC Get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
  HGDIOBJ old_font_;
};

}  // namespace

void ViewFont::Select(HWND window, HFONT font) {
  window_ = window;
  font_ = font;
  MeasuringContext context(window_, font_);
  TEXTMETRICW metrics{};
  GetTextMetricsW(context.Get(), &metrics);
  line_height_ = std::max<int>(metrics.tmHeight, 1);
  // The edit control's tab stops lie every 32 dialog template units: eight times the average
  // width of the Latin letters, the dialog base unit (under Wine 56 px in an 8-point font whose
  // own average width says 48).
  SIZE letters{};
  GetTextExtentPoint32W(context.Get(), kAlphabet, 52, &letters);
  tab_width_ = std::max<int>(8 * ((letters.cx / 26 + 1) / 2), 1);
}

void ViewFont::MeasurePage(char16_t first, std::array<int, 256>& advances) {
  MeasuringContext context(window_, font_);
  if (GetCharWidth32W(context.Get(), first, first + 255U, advances.data()) != FALSE) return;
  for (std::size_t i = 0; i < advances.size(); ++i) {
    const auto character = static_cast<wchar_t>(first + i);
    SIZE extent{};
    GetTextExtentPoint32W(context.Get(), &character, 1, &extent);
    advances[i] = extent.cx;
  }
}

std::size_t ViewFont::WordStartBefore(std::u16string_view row, std::size_t index) {
  return win32::WordStartBefore(AsWide(row), index);
}

std::size_t ViewFont::WordStartFrom(std::u16string_view row, std::size_t index) {
  return win32::WordStartFrom(AsWide(row), index);
}

}  // namespace strcrypt::app::win32
