#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "app/character_steps.hpp"

namespace strcrypt::app {

// Text controls lay out a paragraph as a whole, in time that grows with its length (under Wine's
// edit control, and at Qt's word boundaries, with its square): a pasted line of megabytes froze
// the window for seconds. Every box that hands such a line to a control therefore cuts it into
// short paragraphs with breaks of its own, placed where the box's wrap ends a row anyway, so that
// they never show; what the box reads, copies and encrypts leaves them out. This is that model,
// the same for every toolkit: when a line is long, how positions map between the text the control
// holds (the cuts included: "shown" positions) and the text itself ("stored" positions), and what
// an edit next to a cut or across one does. (The read-only result boxes hand their text to no
// control: they find their rows themselves, result_layout.hpp.)

// The longest line a box leaves to its control, in characters (a GBK character is one UTF-16
// unit): a few milliseconds of layout under Wine, about one under Qt.
inline constexpr std::size_t kLongestUncutLine = 2048;

// What a text holds at one place, for finding its lines.
struct CharacterShape {
  std::size_t length = 1;  // elements of the text it takes, at least one
  bool ends_line = false;
};

// The length in characters of the longest line of a text of `size` elements, where
// `character_at(at)` gives the CharacterShape at `at`; once a line is longer than `enough`, that
// length, without reading the rest (a result of megabytes on one line).
template <typename CharacterAt>
std::size_t LongestLine(std::size_t size, CharacterAt character_at,
                        std::size_t enough = static_cast<std::size_t>(-1)) {
  std::size_t longest = 0;
  std::size_t line = 0;
  for (std::size_t at = 0; at < size && longest <= enough;) {
    const CharacterShape character = character_at(at);
    line = character.ends_line ? 0 : line + 1;
    if (line > longest) longest = line;
    at += character.length;
  }
  return longest;
}

// Where an edit that a control made by itself took place, found from the selection before it
// and the caret after it and from the text's length before and after: the control replaced the
// selection (a typed key, Backspace and Delete included), and what it put there ends at the
// caret. Units [at, removed_end) became [at, inserted_end).
struct EditedSpan {
  std::size_t at = 0;
  std::size_t removed_end = 0;
  std::size_t inserted_end = 0;
};
// None when the numbers fit no such replacement.
std::optional<EditedSpan> SpanOfEdit(std::size_t selection_start, std::size_t caret_start,
                                     std::size_t caret, std::size_t size_before,
                                     std::size_t size_after);

// The places of a box's own breaks in the text its control holds. Each takes `width` units
// there: 2 for an edit control's CR LF, 1 for a paragraph break. A cut stands where a row ends,
// so at its place the caret shows at the start of the row after it.
class LineCuts {
 public:
  explicit LineCuts(std::size_t width) : width_(width) {}

  bool Empty() const { return at_.empty(); }
  std::size_t Count() const { return at_.size(); }
  // Shown positions where the cuts start, ascending.
  const std::vector<std::size_t>& Positions() const { return at_; }
  void Assign(std::vector<std::size_t> positions) { at_ = std::move(positions); }
  void Clear() { at_.clear(); }

  // The stored position of a shown one; inside a cut, the cut's place.
  std::size_t Stored(std::size_t shown) const;
  // The shown position of a stored one; at a cut's place, the start of the row after it.
  std::size_t Shown(std::size_t stored) const;

  // An end of a selection inside a cut goes to the row after it, so that no edit takes part of a
  // cut and leaves the rest in the text.
  std::size_t OutsideCut(std::size_t shown) const;

  // What one Backspace (`backward`) or Delete removes at a caret next to a cut, nothing being
  // selected: the character beyond the cut, as at the end of a row that wrapped. None where no
  // cut stands next to the caret.
  template <typename Units>
  std::optional<std::pair<std::size_t, std::size_t>> DeletionOverCut(const Units& shown,
                                                                     std::size_t caret,
                                                                     bool backward) const {
    if (backward && EndsAt(caret) && caret > width_) {
      return std::pair{CharacterBefore(shown, caret - width_), caret - width_};
    }
    if (!backward && StartsAt(caret) && caret + width_ < shown.size()) {
      return std::pair{caret + width_, CharacterAfter(shown, caret + width_)};
    }
    return std::nullopt;
  }

  // The shown units [from, to) without the cuts among them, appended to `text`.
  template <typename Units, typename Out>
  void AppendWithoutCuts(const Units& shown, std::size_t from, std::size_t to, Out& text) const {
    std::size_t place = from;
    for (auto at = FirstFrom(from); at != at_.end() && *at < to; ++at) {
      text.append(shown.data() + place, *at - place);
      place = std::min(*at + width_, to);
    }
    if (place < to) text.append(shown.data() + place, to - place);
  }

  // The control's units [from, to) became `inserted` units. The cuts inside go, and those
  // after move; their places relative to `from` come back, for an undo to put them back.
  std::vector<std::size_t> Replace(std::size_t from, std::size_t to, std::size_t inserted);
  // Adds cuts at shown positions, which the control now holds as breaks.
  void Add(const std::vector<std::size_t>& positions);

 private:
  // Whether a cut starts at, or ends at, the shown position.
  bool StartsAt(std::size_t shown) const;
  bool EndsAt(std::size_t shown) const { return shown >= width_ && StartsAt(shown - width_); }
  std::vector<std::size_t>::const_iterator FirstFrom(std::size_t shown) const;

  std::size_t width_;
  std::vector<std::size_t> at_;
};

}  // namespace strcrypt::app
