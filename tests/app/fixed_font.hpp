#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "app/result_layout.hpp"

namespace strcrypt::test {

// ASCII 10 pixels wide (or as set), every other character 20, tab stops every 40; a word starts
// after a blank.
class FixedFont : public app::ResultFont {
 public:
  void MeasurePage(char16_t first, std::array<int, 256>& advances) override {
    for (std::size_t i = 0; i < advances.size(); ++i) {
      advances[i] = first + i < 0x80 ? ascii_width : 20;
    }
  }
  int TabStop() override { return 40; }
  std::size_t WordStartBefore(std::u16string_view row, std::size_t index) override {
    if (index > 0) --index;
    while (index > 0 && !IsWordStart(row, index)) --index;
    return index;
  }
  std::size_t WordStartFrom(std::u16string_view row, std::size_t index) override {
    while (index < row.size() && !IsWordStart(row, index)) ++index;
    return index;
  }

  int ascii_width = 10;

 private:
  static bool IsWordStart(std::u16string_view row, std::size_t index) {
    return index > 0 && row[index - 1] == u' ' && row[index] != u' ';
  }
};

}  // namespace strcrypt::test
