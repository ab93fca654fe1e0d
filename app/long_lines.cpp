/*
 * Maps positions between a control's text with the box's own line cuts and the text without them,
 * and keeps those cuts in step with edits. LineCuts keeps the shown positions where cuts start in
 * at_, ascending, each cut taking width_ units; Stored and Shown convert with binary searches,
 * OutsideCut keeps selection ends off cuts, Replace drops the cuts an edit covers and moves later
 * ones, and Add merges new cuts in. SpanOfEdit recovers what a control's own edit replaced.
 */
#include "app/long_lines.hpp"

#include <algorithm>

namespace strcrypt::app {

std::optional<EditedSpan> SpanOfEdit(std::size_t selection_start, std::size_t caret_start,
                                     std::size_t caret, std::size_t size_before,
                                     std::size_t size_after) {
  const std::size_t at = std::min(selection_start, caret_start);
  // Refuses numbers that would make removed_end wrap below zero or that put the caret before the
  // edit's start.
  if (caret < at || caret + size_before < size_after) return std::nullopt;
  // Example: selection 5 to 8 replaced by two typed units, caret 7, size 100 then 99: removed_end
  // is 8, giving {5, 8, 7}.
  const std::size_t removed_end = caret + size_before - size_after;
  if (removed_end < at || removed_end > size_before) return std::nullopt;
  return EditedSpan{at, removed_end, caret};
}

std::vector<std::size_t>::const_iterator LineCuts::FirstFrom(std::size_t shown) const {
  return std::lower_bound(at_.begin(), at_.end(), shown);
}

std::size_t LineCuts::Stored(std::size_t shown) const {
  const auto after = std::upper_bound(at_.begin(), at_.end(), shown);
  const auto before = static_cast<std::size_t>(after - at_.begin());
  // Example, width 2, cuts at 10 and 22: shown 11 lies inside the first cut, giving 10; shown 25
  // gives 25 - 4 = 21.
  if (before > 0 && at_[before - 1] + width_ > shown) {
    return at_[before - 1] - width_ * (before - 1);  // inside the cut
  }
  return shown - width_ * before;
}

std::size_t LineCuts::Shown(std::size_t stored) const {
  // The k-th cut (from 0) stands at stored position at_[k] - k * width_, ascending.
  std::size_t low = 0;
  std::size_t high = at_.size();
  while (low < high) {
    const std::size_t middle = (low + high) / 2;
    if (at_[middle] - middle * width_ <= stored) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  // Example with those cuts, stored places 10 and 20: stored 20 counts both, giving 24, the start
  // of the row after the second cut.
  return stored + low * width_;
}

bool LineCuts::StartsAt(std::size_t shown) const {
  return std::binary_search(at_.begin(), at_.end(), shown);
}

std::size_t LineCuts::OutsideCut(std::size_t shown) const {
  const auto after = std::upper_bound(at_.begin(), at_.end(), shown);
  if (after == at_.begin()) return shown;
  const std::size_t cut = *(after - 1);
  // Only a position strictly inside a cut moves, to the cut's end: with a cut at 10 of width 2, 11
  // becomes 12 and 10 stays.
  return cut < shown && shown < cut + width_ ? cut + width_ : shown;
}

std::vector<std::size_t> LineCuts::Replace(std::size_t from, std::size_t to, std::size_t inserted) {
  std::vector<std::size_t> removed;
  auto first = std::lower_bound(at_.begin(), at_.end(), from);
  auto last = first;
  while (last != at_.end() && *last < to) {
    // Ends are kept outside cuts, so a cut that starts inside lies wholly inside.
    removed.push_back(*last - from);
    ++last;
  }
  last = at_.erase(first, last);
  // Subtracting `to` first cannot wrap, since every cut left here starts at or after it. Example:
  // cuts 10, 22, 40 of width 2, [8, 24) replaced by 3 units: 2 and 14 come back, 40 becomes 27.
  for (; last != at_.end(); ++last) *last = *last - to + from + inserted;
  return removed;
}

void LineCuts::Add(const std::vector<std::size_t>& positions) {
  const auto middle = static_cast<std::ptrdiff_t>(at_.size());
  at_.insert(at_.end(), positions.begin(), positions.end());
  // The positions handed in must be ascending for the merge to keep at_ sorted; a position already
  // present is kept twice.
  std::inplace_merge(at_.begin(), at_.begin() + middle, at_.end());
}

}  // namespace strcrypt::app
