#pragma once

#include <cstddef>
#include <string_view>

namespace strcrypt::app::win32 {

// Where a word begins within a row, as the edit control's own word-break procedure finds it:
// at each place where the line-breaking rules of Unicode (Uniscribe's ScriptBreak) allow a
// break, so after a run of blanks, after a hyphen or a slash, between two Chinese characters,
// but not inside "1,2". Ctrl+arrows and a double-click go from one such place to the next and
// never beyond the row they start in. Indexes count UTF-16 units from the row's start.

// The last word start before `index`, or 0; an index past the row's end counts as its end.
std::size_t WordStartBefore(std::wstring_view row, std::size_t index);
// The first word start at or after `index`, or the row's end.
std::size_t WordStartFrom(std::wstring_view row, std::size_t index);

}  // namespace strcrypt::app::win32
