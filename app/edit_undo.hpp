#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace strcrypt::app {

// The one step of undo an edit control keeps, kept by a box that cuts long lines (long_lines.hpp)
// in the control's place: the control's own undo puts back the text it took, but cannot tell the
// box's cuts in it from line breaks the user typed. Edits join the step as the control joins
// them, so that Ctrl+Z takes back as much as it would: typing on at either end of what was typed,
// and deleting on at either end of what was deleted (Delete, Backspace). `Units` is the string
// of the control's UTF-16 units (std::wstring on Windows).
template <typename Units>
class EditUndo {
 public:
  // What the step puts back: the units `removed` in place of the `inserted` units at `at`, and
  // the cuts that were among `removed` (places relative to `at`).
  struct Step {
    std::size_t at = 0;
    std::size_t inserted = 0;
    Units removed;
    std::vector<std::size_t> removed_cuts;
  };

  bool CanUndo() const { return can_undo_; }
  const Step& Last() const { return step_; }
  void Clear() {
    step_ = {};
    can_undo_ = joinable_ = false;
  }

  // What an undo took out: the step that puts it back, which no later edit joins.
  void RecordUndone(Step undone) {
    step_ = std::move(undone);
    can_undo_ = true;
    joinable_ = false;
  }

  // An edit, as the step that would take it back.
  void Record(Step edit) {
    const std::size_t at = edit.at;
    const std::size_t inserted = edit.inserted;
    Units& removed = edit.removed;
    std::vector<std::size_t>& removed_cuts = edit.removed_cuts;
    if (!removed.empty()) {
      const bool deleting_on = joinable_ && step_.inserted == 0 && !step_.removed.empty();
      if (deleting_on && at == step_.at) {  // Delete again: what it takes follows
        for (std::size_t& cut : removed_cuts) cut += step_.removed.size();
        step_.removed += removed;
        step_.removed_cuts.insert(step_.removed_cuts.end(), removed_cuts.begin(),
                                  removed_cuts.end());
      } else if (deleting_on && at + removed.size() == step_.at) {  // Backspace again
        for (std::size_t& cut : step_.removed_cuts) cut += removed.size();
        removed_cuts.insert(removed_cuts.end(), step_.removed_cuts.begin(),
                            step_.removed_cuts.end());
        step_.removed = std::move(removed) + step_.removed;
        step_.removed_cuts = std::move(removed_cuts);
        step_.at = at;
      } else {
        step_ = {at, 0, std::move(removed), std::move(removed_cuts)};
      }
      can_undo_ = joinable_ = true;
    }
    if (inserted == 0) return;
    const bool typing_on =
        joinable_ && (at == step_.at || (step_.inserted > 0 && at == step_.at + step_.inserted));
    if (typing_on) {
      step_.inserted += inserted;
    } else {
      step_ = {at, inserted, {}, {}};
    }
    can_undo_ = joinable_ = true;
  }

 private:
  Step step_;
  bool can_undo_ = false;
  bool joinable_ = false;
};

}  // namespace strcrypt::app
