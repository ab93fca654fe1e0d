/*
 * Tests the writers and readers of the two printed result forms. FormatByteList turns bytes into a
 * decimal list in braces; the overload that takes an EntryPump reports progress to it and returns
 * nothing once the pump says stop. FormatCodeLine and FormatCodeLineAround join a head, that list,
 * the password and the kind digit into one line. ParseByteList, ParseCodeLine and
 * ParseListOrCodeLine read such texts back into a ParsedResult, or into a ParseError with a
 * message and a place. The last test requires formatting and then parsing to give back the same
 * bytes, password and kind.
 */
#include "core/result_formats.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "core/result_reader.hpp"

namespace strcrypt {
namespace {

// Counts its calls and stops the list at a chosen one; told every `entries_per_call` entries.
class CountingPump final : public EntryPump {
 public:
  // With the default stop_at of 0 the pump never stops, because calls is raised before it is
  // compared, so the first comparison is against 1.
  explicit CountingPump(int stop_at = 0, std::size_t entries_per_call = 1)
      : stop_at_(stop_at), entries_per_call_(entries_per_call) {}
  // Returns false on exactly the stop_at-th call. For example, CountingPump(2) answers true and
  // then false.
  bool AfterEntry() override { return ++calls != stop_at_; }
  std::size_t EntriesPerCall() const override { return entries_per_call_; }
  // Public, so that a test can read how often the formatter called the pump after formatting ends.
  int calls = 0;

 private:
  int stop_at_;
  std::size_t entries_per_call_;
};

TEST(FormatByteList, ListsEveryByteInDecimalWithThePumpOncePerEntry) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {std::string_view("\x0C\x00\xFF", 3), "{12,0,255}"},
      {"\x07", "{7}"},
      {"", "{}"},
      {std::string_view("\x00\x00", 2), "{0,0}"},
      {"\x09\x0A\x63\x64\x99\x9A\xC7\xC8", "{9,10,99,100,153,154,199,200}"},
  };
  for (const auto& [bytes, list] : cases) {
    CountingPump pump;
    // The pump overload returns an optional, which is empty only when the pump stopped the list.
    // The plain overload below returns the Text itself. Both must write the same list.
    EXPECT_EQ(FormatByteList(bytes, pump)->View(), list);
    // One call per entry, so the empty input makes no call at all.
    EXPECT_EQ(pump.calls, static_cast<int>(bytes.size()));
    EXPECT_EQ(FormatByteList(bytes).View(), list);
  }
}

TEST(FormatByteList, EveryByteValueIsItsDecimalNumber) {
  std::string all;
  std::string expected = "{";
  for (int value = 0; value < 256; ++value) {
    all.push_back(static_cast<char>(value));
    // The entry for 255 is followed by the closing brace instead of a comma, so expected is a
    // complete list.
    expected += std::to_string(value) + (value == 255 ? "}" : ",");
  }
  EXPECT_EQ(FormatByteList(all).View(), expected);
}

TEST(FormatByteList, APumpThatSaysStopEndsTheListWithoutAResult) {
  CountingPump pump(2);
  // Stopping at the second call gives no partial list. The count staying at 2 shows that
  // formatting does not go on after the pump refuses.
  EXPECT_EQ(FormatByteList("abcdef", pump), std::nullopt);
  EXPECT_EQ(pump.calls, 2);
}

// A pump told every few entries is told after the last one too, and the list is the same.
TEST(FormatByteList, APumpToldEveryFewEntriesSeesTheWholeListInBlocks) {
  const struct {
    std::size_t bytes, per_call;
    int calls;
  } cases[] = {{7, 3, 3}, {6, 3, 2}, {2, 3, 1}, {5, 1, 5}, {0, 3, 0}, {4, 0, 4}};
  for (const auto& c : cases) {
    const std::string bytes(c.bytes, '\xC8');
    CountingPump pump(0, c.per_call);
    EXPECT_EQ(FormatByteList(bytes, pump)->View(), FormatByteList(bytes).View()) << c.bytes;
    EXPECT_EQ(pump.calls, c.calls) << c.bytes << " by " << c.per_call;
  }
  // With blocks of 3, the second call comes after entry 6 and refuses, so the list of 8 is
  // dropped.
  CountingPump stopping(2, 3);
  EXPECT_EQ(FormatByteList("abcdefgh", stopping), std::nullopt);
  EXPECT_EQ(stopping.calls, 2);
}

// Lists and code lines of more than the 64 KB they are written in at a time: around the
// edges of those pieces.
TEST(FormatByteList, LargeListsAndCodeLinesAreWhole) {
  // Writes each entry with a comma after it and then turns the last comma into the closing brace.
  // Every input given to it here has at least one byte.
  const auto reference_list = [](std::string_view bytes) {
    std::string list = "{";
    for (const char byte : bytes) list += std::to_string(static_cast<unsigned char>(byte)) + ",";
    list.back() = '}';
    return list;
  };
  std::string varied;
  // A linear congruential generator whose top 8 bits give each byte, so the list mixes one-, two-
  // and three-digit entries.
  for (std::uint32_t seed = 7; varied.size() < 100000; seed = seed * 1103515245U + 12345U) {
    varied.push_back(static_cast<char>(seed >> 24));
  }
  const Text end = CodeLineEnd(Text::FromBytes("pw"), kRc4Kind);
  // 16,384 entries of "255," fill the first piece of room to its last byte.
  // A list of "255," entries fills the room set aside for it; others leave room for the line.
  const std::pair<std::string, bool> cases[] = {{std::string(16384, '\xFF'), false},
                                                {std::string(16385, '\xFF'), false},
                                                {std::string(65536, '\x07'), true},
                                                {varied, true}};
  for (const auto& [bytes, room_for_line] : cases) {
    const std::string expected = reference_list(bytes);
    CountingPump pump;
    // Formatting with a pump must give the same list as the reference, across the 64 KB piece
    // boundaries.
    const std::optional<Text> list = FormatByteList(bytes, pump);
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->View(), expected) << bytes.size();

    // The code line made of the list's own bytes, where their room holds it.
    Text own = FormatByteList(bytes);
    // The buffer address is taken before the move, so that the check below can tell whether the
    // code line was built inside the list's own allocation.
    const char* const storage = own.View().data();
    const Text around = FormatCodeLineAround("H (", std::move(own), end);
    EXPECT_EQ(around.View(), "H (" + expected + ",pw,2 ))");
    // Each case's flag says whether the line is expected to reuse the list's storage, which needs
    // room left after the list for the head and the tail.
    EXPECT_EQ(around.View().data() == storage, room_for_line) << bytes.size();
  }
}

// The password is copied as it stands: "a, b)" is not quoted. kDesKind is written as 1 and
// kRc4Kind as 2, and an empty password leaves two commas next to each other.
TEST(FormatCodeLine, JoinsHeadListPasswordAndDigitWithoutQuoting) {
  const Text list = Text::FromBytes("{1,2}");
  EXPECT_EQ(FormatCodeLine("H (", list, Text::FromBytes("a, b)"), kDesKind).View(),
            "H ({1,2},a, b),1 ))");
  EXPECT_EQ(FormatCodeLine("H (", list, Text(), kRc4Kind).View(), "H ({1,2},,2 ))");
}

// Blanks, tabs, CR and LF are accepted before the opening brace, around entries and after the
// closing brace, and "{ }" is an empty list.
TEST(ParseByteList, AcceptsBlanksAndLineBreaksBetweenEntries) {
  const std::pair<const char*, std::string_view> cases[] = {
      {"{12,0,255}", std::string_view("\x0C\x00\xFF", 3)},
      {"  {\r\n 12 ,\t0,\n255 }\n", std::string_view("\x0C\x00\xFF", 3)},
      {"{}", ""},
      {"{ }", ""},
      {"{7}", "\x07"},
  };
  for (const auto& [input, bytes] : cases) {
    const ParseOutcome parsed = ParseByteList(input);
    ASSERT_TRUE(std::holds_alternative<ParsedResult>(parsed)) << input;
    EXPECT_EQ(std::get<ParsedResult>(parsed).data.View(), bytes) << input;
  }
}

// Characters count from 1. In "{1,256}" the entry 256 begins at the 4th character, and in "{-1}"
// the '-' is the 2nd. A value too large for any integer type is still quoted in full.
TEST(ParseByteList, SaysWhatIsWrongAndWhere) {
  const std::pair<const char*, const char*> cases[] = {
      {"{1,256}", "entry 2 (256) is above 255 at character 4"},
      {"{1,99999999999999999999}", "entry 2 (99999999999999999999) is above 255 at character 4"},
      {"12,3}", "a byte list must start with '{' at character 1"},
      {"{1,,2}", "entry 2 is not a number at character 4"},
      {"{1 2}", "expected ',' or '}' after entry 1 at character 4"},
      {"{1,2", "expected ',' or '}' after entry 2 at the end of the input"},
      {"{1}x", "unexpected text after the byte list at character 4"},
      {"{-1}", "entry 1 is not a number at character 2"},
  };
  for (const auto& [input, message] : cases) {
    const ParseOutcome parsed = ParseByteList(input);
    ASSERT_TRUE(std::holds_alternative<ParseError>(parsed)) << input;
    EXPECT_EQ(std::get<ParseError>(parsed).message, message) << input;
  }
}

// Kept as a std::string so that the cases below can join it to their lists with +.
const std::string kHead(kEncryptCodeLineHead);

TEST(ParseCodeLine, TakesListPasswordAndKindFromTheLine) {
  struct Case {
    std::string line;
    std::string_view data;
    std::string password;
    CipherKind kind;
  };
  const Case cases[] = {
      {kHead + "{1,2},pw,1 ))", "\x01\x02", "pw", 1},
      {kHead + "{1,2},,2 ))\n", "\x01\x02", "", 2},
      {kHead + "{3},a, b (c),,2 ))", "\x03", "a, b (c),", 2},  // commas in the password
      {kHead + "{},x,1 ))", "", "x", 1},
  };
  for (const Case& c : cases) {
    const ParseOutcome parsed = ParseCodeLine(c.line);
    ASSERT_TRUE(std::holds_alternative<ParsedResult>(parsed)) << c.line;
    const auto& input = std::get<ParsedResult>(parsed);
    EXPECT_EQ(input.data.View(), c.data);
    EXPECT_EQ(input.password->View(), c.password);
    EXPECT_EQ(input.kind, c.kind);
  }
}

TEST(ParseCodeLine, RefusesLinesItCannotDecrypt) {
  const std::pair<std::string, std::string> cases[] = {
      {std::string(kDecryptCodeLineHead) + "{1},pw,1 ))", "printed by decryption"},
      {kHead + "{1},pw,1", "does not end with"},
      {kHead + "{1},pw,x ))", "is not a number"},
      {kHead + "{1}pw,1 ))", "expected ',' after the byte list"},
      {"print(1)", "neither a byte list"},
  };
  for (const auto& [line, message] : cases) {
    // ParseListOrCodeLine tries both forms and so reports errors from either of them.
    const ParseOutcome parsed = ParseListOrCodeLine(line);
    ASSERT_TRUE(std::holds_alternative<ParseError>(parsed)) << line;
    const ParseError& error = std::get<ParseError>(parsed);
    EXPECT_NE(error.message.find(message), std::string::npos) << error.message;
    // Only a text that is neither format at all is unrecognised.
    EXPECT_EQ(error.unrecognised, line == "print(1)") << line;
  }
}

// Reading back what was formatted gives exactly what went in, for awkward passwords too: the
// separators, blanks and the line's own tail inside the password, and every byte value.
TEST(ResultFormats, ParsingAFormattedLineGivesBackBytesPasswordAndKind) {
  // Every byte value goes into the data. The password takes all of them except zero.
  std::string every_byte;
  std::string every_password_byte;
  for (int value = 0; value < 256; ++value) {
    every_byte.push_back(static_cast<char>(value));
    if (value != 0) every_password_byte.push_back(static_cast<char>(value));
  }
  struct Case {
    std::string_view bytes;
    std::string password;
    CipherKind kind;
  };
  // The passwords include the line's own separators, its ",2 ))" tail, line breaks and a byte
  // list. The kinds -7 and INT_MAX show that any int round-trips.
  const Case cases[] = {
      {"", "", kDesKind},
      {"\x07", "pw", kRc4Kind},
      {every_byte, every_password_byte, kDesKind},
      {"abc", " a, b (c), 1 )) ", kRc4Kind},
      {"abc", ",2 ))", kDesKind},
      {"abc", "\r\n{1,2}\n", kDesKind},
      {"abc", "\xB5\xBD\xCE\xC4", -7},  // the line carries any number, not only 1 and 2
      {"abc", "x", 2147483647},
  };
  for (const Case& c : cases) {
    const Text list = FormatByteList(c.bytes);
    const ParseOutcome from_list = ParseByteList(list.View());
    ASSERT_TRUE(std::holds_alternative<ParsedResult>(from_list)) << list.View();
    EXPECT_EQ(std::get<ParsedResult>(from_list).data.View(), c.bytes);

    const Text password = Text::FromBytes(c.password);
    const Text line = FormatCodeLine(kEncryptCodeLineHead, list, password, c.kind);
    // Both the code-line parser and the parser that accepts either form must read the line back
    // identically.
    for (const ParseOutcome& parsed :
         {ParseCodeLine(line.View()), ParseListOrCodeLine(line.View())}) {
      ASSERT_TRUE(std::holds_alternative<ParsedResult>(parsed))
          << std::get<ParseError>(parsed).message;
      const ParsedResult& result = std::get<ParsedResult>(parsed);
      EXPECT_EQ(result.data.View(), c.bytes);
      // Compared as whole Text values, so every password byte must match.
      EXPECT_EQ(result.password, password) << c.password;
      EXPECT_EQ(result.kind, c.kind);
    }
  }
}

}  // namespace
}  // namespace strcrypt
