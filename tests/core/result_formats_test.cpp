#include "core/result_formats.hpp"

#include <gtest/gtest.h>

#include <string>

namespace strcrypt {
namespace {

// Counts its calls and stops the list at a chosen one.
class CountingPump final : public EntryPump {
 public:
  explicit CountingPump(int stop_at = 0) : stop_at_(stop_at) {}
  bool AfterEntry() override { return ++calls != stop_at_; }
  int calls = 0;

 private:
  int stop_at_;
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
    EXPECT_EQ(FormatByteList(bytes, pump)->View(), list);
    EXPECT_EQ(pump.calls, static_cast<int>(bytes.size()));
    EXPECT_EQ(FormatByteList(bytes).View(), list);
  }
}

TEST(FormatByteList, EveryByteValueIsItsDecimalNumber) {
  std::string all;
  std::string expected = "{";
  for (int value = 0; value < 256; ++value) {
    all.push_back(static_cast<char>(value));
    expected += std::to_string(value) + (value == 255 ? "}" : ",");
  }
  EXPECT_EQ(FormatByteList(all).View(), expected);
}

TEST(FormatByteList, APumpThatSaysStopEndsTheListWithoutAResult) {
  CountingPump pump(2);
  EXPECT_EQ(FormatByteList("abcdef", pump), std::nullopt);
  EXPECT_EQ(pump.calls, 2);
}

TEST(FormatCodeLine, JoinsHeadListPasswordAndDigitWithoutQuoting) {
  const Text list = Text::FromBytes("{1,2}");
  EXPECT_EQ(FormatCodeLine("H (", list, Text::FromBytes("a, b)"), kDesKind).View(),
            "H ({1,2},a, b),1 ))");
  EXPECT_EQ(FormatCodeLine("H (", list, Text(), kRc4Kind).View(), "H ({1,2},,2 ))");
}

}  // namespace
}  // namespace strcrypt
