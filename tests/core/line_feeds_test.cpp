#include "core/line_feeds.hpp"

#include <gtest/gtest.h>

#include <string>

namespace strcrypt {
namespace {

struct Case {
  const char* text;
  const char* widened;
};

constexpr Case kCases[] = {
    {"", ""},
    {"a\nb", "a\r\nb"},
    {"\n", "\r\n"},
    {"a\r\nb", "a\r\nb"},        // already a line break of the window's
    {"a\rb", "a\rb"},            // a lone carriage return stays
    {"\r\r\n\n", "\r\r\n\r\n"},  // only the LF right after a CR is spared
    {"\xb0\n\xa1\n", "\xb0\r\n\xa1\r\n"},
    {"\n\n\r\nab\n\r", "\r\n\r\n\r\nab\r\n\r"},  // moved from the end: every place shifts
};

TEST(LineFeedWidening, MakesLoneLineFeedsCrLfAndLeavesTheRest) {
  for (const Case& c : kCases) {
    Bytes text(c.text);
    WidenLineFeeds(text);
    EXPECT_EQ(std::string(text), c.widened) << c.text;
  }
}

// In place, with the room beyond the text or without it.
TEST(LineFeedWidening, InPlaceGivesTheSameText) {
  for (const Case& c : kCases) {
    for (const std::size_t room : {std::size_t{0}, std::size_t{64}}) {
      std::string text(c.text);
      text.reserve(text.size() + room);
      WidenLineFeedsInPlace(text);
      EXPECT_EQ(text, c.widened) << c.text << " room " << room;
    }
  }
}

// A file is read in pieces: a CR at the end of one piece pairs with the LF that begins the
// next, whatever the cut.
TEST(LineFeedWidening, PiecesWidenAsTheWholeText) {
  for (const Case& c : kCases) {
    const std::string text = c.text;
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      LineFeedWidening widening;
      Bytes first(text.substr(0, cut));
      Bytes second(text.substr(cut));
      widening.Widen(first);
      widening.Widen(second);
      EXPECT_EQ(std::string(first) + std::string(second), c.widened) << text << " cut " << cut;
    }
  }
}

}  // namespace
}  // namespace strcrypt
