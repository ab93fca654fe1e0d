#include "core/password_literals.hpp"

#include <gtest/gtest.h>

#include <string>

namespace strcrypt {
namespace {

// 密码 is C3DC C2EB in GBK (code page 936), E5AF86 E7A081 in UTF-8; U+20AC, the euro sign, is
// the single GBK byte 80; U+00E9 is A8A6.
TEST(ReadPassword, ReadsEachLanguagesLiteralIntoGbk) {
  using enum PasswordSyntax;
  using enum SourceEncoding;
  const struct {
    PasswordSyntax syntax;
    std::string content;
    SourceEncoding encoding;
    std::string gbk;    // expected, when it reads
    std::string fault;  // part of the fault, when it does not
  } cases[] = {
      {kCodeLine, "a\\b,c", kUtf8, "a\\b,c", ""},  // byte for byte, no escapes
      {kCodeLine, "\xE5\xAF\x86\xE7\xA0\x81", kUtf8, "\xC3\xDC\xC2\xEB", ""},
      {kCodeLine, "\xC3\xDC\xC2\xEB", kGbk, "\xC3\xDC\xC2\xEB", ""},
      {kCodeLine, "\xF0\x9F\x98\x80", kUtf8, "", "U+1F600"},
      {kC, "\\303\\334\\302\\353", kUtf8, "\xC3\xDC\xC2\xEB", ""},
      {kC, "p\\\"w\\\\\\?\\x41\\101\\7", kUtf8, "p\"w\\?AA\x07", ""},
      {kC, "\\x141", kUtf8, "", "not a byte"},  // C's \x takes every hex digit
      {kC, "\\0", kUtf8, "", "zero byte"},
      {kC, "\\q", kUtf8, "", "no escape"},
      {kPythonText, "\\u5bc6\\u7801", kUtf8, "\xC3\xDC\xC2\xEB", ""},
      {kPythonText, "\\x41\\u20ac\\xe9\\U000020AC\\'", kUtf8, "A\x80\xA8\xA6\x80'", ""},
      {kPythonText, "\\x411", kUtf8, "A1", ""},  // Python's \x takes two digits
      {kPythonText, "\xE5\xAF\x86\\u7801", kUtf8, "\xC3\xDC\xC2\xEB", ""},
      {kPythonText, "\xC3\xDC\\u7801", kGbk, "\xC3\xDC\xC2\xEB", ""},
      {kPythonText, "\\q", kUtf8, "\\q", ""},  // kept, backslash and all
      {kPythonText, "\\ud800", kUtf8, "", "U+D800"},
      {kPythonText, "\\u12", kUtf8, "", "malformed"},
      {kPythonBytes, "\\xff\\xfe\\101", kUtf8,
       "\xFF\xFE"
       "A",
       ""},
      {kPythonBytes, "\xC3\xDC", kGbk, "", "only ASCII"},
      {kJavaScriptText, "p\\\"w\\x41\\u0042\\u{43}\\q", kUtf8, "p\"wABCq", ""},
      {kJavaScriptText, "\\u5bc6", kUtf8, "", "Uint8Array"},
      {kJavaScriptText, "\xE5\xAF\x86", kUtf8, "", "Uint8Array"},
      {kGbkBytes, "\xC3\xDC\xC2\xEB", kUtf8, "\xC3\xDC\xC2\xEB", ""},
      {kGbkBytes, std::string("a\0b", 3), kUtf8, "", "zero byte"},
  };
  for (const auto& test : cases) {
    const FoundPassword found = ReadPassword({test.syntax, test.content}, test.encoding);
    SCOPED_TRACE("literal " + test.content);
    if (test.fault.empty()) {
      EXPECT_EQ(found.fault, "");
      ASSERT_TRUE(found.password.has_value());
      EXPECT_EQ(found.password->View(), test.gbk);
    } else {
      EXPECT_FALSE(found.password.has_value());
      EXPECT_NE(found.fault.find(test.fault), std::string::npos) << found.fault;
    }
  }
}

}  // namespace
}  // namespace strcrypt
