#include "app/win32/word_breaks.hpp"

#include <windows.h>
// After <windows.h>, which it builds on.
#include <usp10.h>

#include <algorithm>
#include <vector>

namespace strcrypt::app::win32 {
namespace {

// Whether a word may begin at each place of `row`.
std::vector<bool> WordStarts(std::wstring_view row) {
  std::vector<bool> starts(row.size(), false);
  if (row.empty()) return starts;
  std::vector<SCRIPT_LOGATTR> attributes(row.size());
  SCRIPT_ANALYSIS analysis{};  // no script of its own: the rules for every character
  if (FAILED(ScriptBreak(row.data(), static_cast<int>(row.size()), &analysis, attributes.data()))) {
    return starts;
  }
  for (std::size_t at = 0; at < row.size(); ++at) starts[at] = attributes[at].fSoftBreak != 0;
  return starts;
}

}  // namespace

std::size_t WordStartBefore(std::wstring_view row, std::size_t index) {
  const std::vector<bool> starts = WordStarts(row);
  index = std::min(index, row.size());  // a program may put the caret inside a line break
  if (index > 0) --index;
  while (index > 0 && !starts[index]) --index;
  return index;
}

std::size_t WordStartFrom(std::wstring_view row, std::size_t index) {
  const std::vector<bool> starts = WordStarts(row);
  index = std::min(index, row.size());
  while (index < row.size() && !starts[index]) ++index;
  return index;
}

}  // namespace strcrypt::app::win32
