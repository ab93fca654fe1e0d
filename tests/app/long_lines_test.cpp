#include "app/long_lines.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/edit_undo.hpp"

namespace strcrypt::app {
namespace {

// A control that holds a text cut into rows of four characters by CR LF breaks of the box's
// own, and edits it as an edit control does, followed by the box's model: the cuts, the undo
// step, and what Backspace and Delete take next to a cut.
class CutControl {
 public:
  explicit CutControl(const std::u16string& text) {
    std::vector<std::size_t> at;
    for (std::size_t start = 0; start < text.size(); start += 4) {
      if (start > 0) {
        at.push_back(shown_.size());
        shown_ += u"\r\n";
      }
      shown_ += text.substr(start, 4);
    }
    cuts_.Assign(at);
  }

  const std::u16string& Shown() const { return shown_; }
  const LineCuts& Cuts() const { return cuts_; }
  std::u16string Stored() const {
    std::u16string text;
    cuts_.AppendWithoutCuts(shown_, 0, shown_.size(), text);
    return text;
  }

  // The box keeps both ends of a selection outside its cuts.
  void Select(std::size_t from, std::size_t to) {
    from_ = cuts_.OutsideCut(from);
    to_ = cuts_.OutsideCut(to);
  }
  void Type(const std::u16string& text) { ControlReplaces(from_, to_, text); }
  void Backspace() { DeleteOne(true); }
  void Delete() { DeleteOne(false); }
  void Undo() {
    const EditUndo<std::u16string>::Step step = undo_.Last();
    undo_.Clear();
    std::vector<std::size_t> cuts_back = step.removed_cuts;
    for (std::size_t& cut : cuts_back) cut += step.at;
    const std::u16string taken = shown_.substr(step.at, step.inserted);
    shown_.replace(step.at, step.inserted, step.removed);
    std::vector<std::size_t> removed =
        cuts_.Replace(step.at, step.at + step.inserted, step.removed.size());
    cuts_.Add(cuts_back);
    undo_.RecordUndone({step.at, step.removed.size(), taken, removed});
  }

 private:
  // Backspace or Delete: the selection, else the character before or after the caret, which
  // the box takes beyond a cut next to the caret.
  void DeleteOne(bool backward) {
    if (from_ == to_) {
      if (const auto taken = cuts_.DeletionOverCut(shown_, from_, backward)) {
        Select(taken->first, taken->second);
      } else if (backward) {
        from_ = CharacterBefore(shown_, from_);
      } else {
        to_ = CharacterAfter(shown_, to_);
      }
    }
    ControlReplaces(from_, to_, u"");
  }
  // The control replaces [from, to) and leaves the caret after it; the box sees only the
  // selection and the length before and after.
  void ControlReplaces(std::size_t from, std::size_t to, const std::u16string& text) {
    const std::size_t size_before = shown_.size();
    const std::u16string removed = shown_.substr(from, to - from);
    shown_.replace(from, to - from, text);
    from_ = to_ = from + text.size();
    const auto span = SpanOfEdit(from, from_, to_, size_before, shown_.size());
    ASSERT_TRUE(span.has_value());
    undo_.Record({span->at, span->inserted_end - span->at,
                  removed.substr(span->at - from, span->removed_end - span->at),
                  cuts_.Replace(span->at, span->removed_end, span->inserted_end - span->at)});
  }

  std::u16string shown_;
  LineCuts cuts_{2};
  EditUndo<std::u16string> undo_;
  std::size_t from_ = 0;
  std::size_t to_ = 0;
};

TEST(LineCuts, MapShownAndStoredPositionsBothWays) {
  // "abcd\r\nefgh\r\nij": cuts at shown 4 and 10, stored 4 and 8.
  CutControl control(u"abcdefghij");
  const LineCuts& cuts = control.Cuts();
  struct Case {
    std::size_t shown;
    std::size_t stored;
  };
  for (const Case& c : {Case{0, 0}, Case{3, 3}, Case{4, 4}, Case{5, 4}, Case{6, 4}, Case{7, 5},
                        Case{10, 8}, Case{11, 8}, Case{12, 8}, Case{14, 10}}) {
    EXPECT_EQ(cuts.Stored(c.shown), c.stored) << "shown " << c.shown;
  }
  // A stored position at a cut's place shows after the cut, at the start of its row.
  for (const Case& c :
       {Case{0, 0}, Case{3, 3}, Case{6, 4}, Case{9, 7}, Case{12, 8}, Case{14, 10}}) {
    EXPECT_EQ(cuts.Shown(c.stored), c.shown) << "stored " << c.stored;
  }
  EXPECT_EQ(cuts.OutsideCut(5), 6U);
  EXPECT_EQ(cuts.OutsideCut(4), 4U);
  std::u16string part;
  cuts.AppendWithoutCuts(control.Shown(), 2, 12, part);
  EXPECT_EQ(part, u"cdefgh");
}

// Each edit gives the stored text the same edit of the uncut text gives, and an undo puts back
// the text and its cuts exactly.
TEST(LineCuts, EditsAtAndAcrossCutsActAsOnTheUncutLineAndUndoPutsTheCutsBack) {
  enum class Key { kType, kBackspace, kDelete };
  struct Case {
    const char* what;
    std::size_t from, to;  // shown selection in "abcd\r\nefgh\r\nijkl"
    Key key;
    const char16_t* typed;
    const char16_t* stored_after;
  };
  const Case cases[] = {
      {"Backspace at a row's start takes the character before the cut", 6, 6, Key::kBackspace, u"",
       u"abcefghijkl"},
      {"Delete at a row's end takes the character after the cut", 4, 4, Key::kDelete, u"",
       u"abcdfghijkl"},
      {"Backspace inside a row", 8, 8, Key::kBackspace, u"", u"abcdeghijkl"},
      {"a selection across a cut, deleted", 2, 8, Key::kDelete, u"", u"abghijkl"},
      {"a selection across two cuts, typed over", 3, 13, Key::kType, u"X", u"abcXjkl"},
      {"a selection ending inside a cut", 1, 5, Key::kBackspace, u"", u"aefghijkl"},
      {"a selection starting inside a cut", 5, 7, Key::kType, u"Y", u"abcdYfghijkl"},
      {"typing at a row's end", 4, 4, Key::kType, u"Z", u"abcdZefghijkl"},
      {"typing at a row's start", 6, 6, Key::kType, u"Z", u"abcdZefghijkl"},
      {"a typed line break beside a cut", 10, 10, Key::kType, u"\r\n", u"abcdefgh\r\nijkl"},
      {"Backspace at the text's start", 0, 0, Key::kBackspace, u"", u"abcdefghijkl"},
      {"Delete at the text's end", 16, 16, Key::kDelete, u"", u"abcdefghijkl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CutControl control(u"abcdefghijkl");
    const std::u16string shown_before = control.Shown();
    control.Select(c.from, c.to);
    switch (c.key) {
      case Key::kType:
        control.Type(c.typed);
        break;
      case Key::kBackspace:
        control.Backspace();
        break;
      case Key::kDelete:
        control.Delete();
        break;
    }
    EXPECT_EQ(control.Stored(), c.stored_after);
    control.Undo();
    EXPECT_EQ(control.Shown(), shown_before);
    EXPECT_EQ(control.Stored(), u"abcdefghijkl");
    EXPECT_EQ(control.Cuts().Positions(), (std::vector<std::size_t>{4, 10}));
    control.Undo();  // an undo of the undo makes the edit again
    EXPECT_EQ(control.Stored(), c.stored_after);
  }
}

TEST(EditUndo, JoinsTypingAndDeletingOnAsAnEditControlDoes) {
  CutControl control(u"abcdefghijkl");
  control.Select(8, 8);
  control.Type(u"1");
  control.Type(u"2");
  control.Type(u"3");
  control.Undo();  // all that was typed on goes at once
  EXPECT_EQ(control.Stored(), u"abcdefghijkl");

  // Backspace (before "h") and Delete (after "a") pressed on: one step puts back all they took.
  struct Run {
    std::size_t at;
    bool backward;
    const char16_t* stored_after;
  };
  for (const Run& run : {Run{9, true, u"abcdhijkl"}, Run{1, false, u"aefghijkl"}}) {
    control.Select(run.at, run.at);
    for (int press = 0; press < 3; ++press) {
      if (run.backward) {
        control.Backspace();
      } else {
        control.Delete();
      }
    }
    EXPECT_EQ(control.Stored(), run.stored_after);
    control.Undo();
    EXPECT_EQ(control.Stored(), u"abcdefghijkl");
    EXPECT_EQ(control.Cuts().Positions(), (std::vector<std::size_t>{4, 10}));
  }

  // Typing over a selection, then on: one step puts back what the selection held.
  control.Select(2, 8);
  control.Type(u"x");
  control.Type(u"y");
  EXPECT_EQ(control.Stored(), u"abxyghijkl");
  control.Undo();
  EXPECT_EQ(control.Stored(), u"abcdefghijkl");

  // Typing elsewhere begins a new step.
  control.Select(0, 0);
  control.Type(u"p");
  control.Select(5, 5);
  control.Type(u"q");
  control.Undo();
  EXPECT_EQ(control.Stored(), u"pabcdefghijkl");
}

TEST(SpanOfEdit, FindsTheReplacedUnitsOrRefusesNumbersNoReplacementGives) {
  struct Case {
    std::size_t selection_start, caret_start, caret, size_before, size_after;
    std::optional<EditedSpan> span;
  };
  const Case cases[] = {
      {5, 6, 6, 10, 11, EditedSpan{5, 5, 6}},  // a key typed at 5
      {5, 6, 6, 12, 11, EditedSpan{5, 7, 6}},  // typed over [5, 7)
      {5, 4, 4, 10, 9, EditedSpan{4, 5, 4}},   // Backspace at 5
      {5, 5, 5, 10, 8, EditedSpan{5, 7, 5}},   // Delete of a CR LF at 5
      {5, 5, 5, 10, 10, EditedSpan{5, 5, 5}},  // nothing: the same length, the same caret
      {5, 3, 9, 10, 12, EditedSpan{3, 7, 9}},  // an undo putting back [3, 9)
      {5, 5, 5, 10, 13, std::nullopt},         // grew, but the caret did not move
      {5, 5, 11, 10, 10, std::nullopt},        // past the end of what it had
  };
  for (const Case& c : cases) {
    const auto span =
        SpanOfEdit(c.selection_start, c.caret_start, c.caret, c.size_before, c.size_after);
    ASSERT_EQ(span.has_value(), c.span.has_value()) << c.selection_start << " " << c.caret;
    if (!span) continue;
    EXPECT_EQ(span->at, c.span->at);
    EXPECT_EQ(span->removed_end, c.span->removed_end);
    EXPECT_EQ(span->inserted_end, c.span->inserted_end);
  }
}

TEST(LongestLine, CountsCharactersBetweenWhatEndsALine) {
  const std::u16string text = u"ab\r\ncdef\r\n\r\ng";
  const auto crlf = [&](std::size_t at) {
    const bool ends = text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n';
    return CharacterShape{ends ? 2U : 1U, ends};
  };
  EXPECT_EQ(LongestLine(text.size(), crlf), 4U);
  EXPECT_EQ(LongestLine(0, crlf), 0U);
  EXPECT_EQ(LongestLine(text.size(), crlf, 2), 3U) << "stops past enough";
  // A lone LF is a character of the line where only CR LF ends one.
  const std::u16string lone = u"ab\ncd";
  EXPECT_EQ(LongestLine(lone.size(),
                        [&](std::size_t at) {
                          const bool ends =
                              lone[at] == u'\r' && at + 1 < lone.size() && lone[at + 1] == u'\n';
                          return CharacterShape{ends ? 2U : 1U, ends};
                        }),
            5U);
}

}  // namespace
}  // namespace strcrypt::app
