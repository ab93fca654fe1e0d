#include "codec/utf8_check.hpp"

#include <gtest/gtest.h>

#include <string>

namespace strcrypt {
namespace {

// Cases from the UTF-8 definition (RFC 3629, section 4), each whole and cut at every byte.
TEST(Utf8Check, TellsValidUtf8FromEverythingElse) {
  const struct {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain ASCII, longer than eight bytes", true},
      {"\xE4\xBD\xA0\xE5\xA5\xBD ni hao", true},
      {"\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", true},
      {"\xC4\xE3\xBA\xC3", false},  // GBK
      {"abcdefgh\x80", false},      // a lone continuation byte after an ASCII run
      {"\xC0\xAF", false},          // overlong
      {"\xE0\x80\xAF", false},      // overlong
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"\xE4\xBD", false},  // cut short by the end
      {"\xE4\xBD"
       "a",
       false},
  };
  for (const auto& test : cases) {
    for (std::size_t cut = 0; cut <= test.bytes.size(); ++cut) {
      Utf8Check check;
      check.Feed(std::string_view(test.bytes).substr(0, cut));
      check.Feed(std::string_view(test.bytes).substr(cut));
      EXPECT_EQ(check.Finish(), test.valid) << "case " << test.bytes << " cut at " << cut;
    }
  }
}

TEST(Utf8Check, StaysInvalidOnceInvalid) {
  Utf8Check check;
  EXPECT_FALSE(check.Feed("\xFF"));
  EXPECT_FALSE(check.Feed("valid after it"));
  EXPECT_FALSE(check.Finish());
}

}  // namespace
}  // namespace strcrypt
