/*
 * Tests SourceScanner, which is fed a file in pieces and passes each encrypted value it recognises
 * to a callback as a SourceFind. A find carries a line and column counted from 1, its form, and
 * either the data, password and kind or a fault text. The finds include code lines, C, Python and
 * JavaScript decryptor calls, and bare byte lists when the settings ask for them. The expected
 * texts are made by EncryptData, FormatCodeLine, FormatByteList and FormatDecryptorCall, so the
 * scanner must read back exactly what those print. Other tests cover how the encoding is chosen,
 * feeding in pieces of any size, binary files and a line of megabytes.
 */
#include "core/source_scanner.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "codec/gbk_codec.hpp"
#include "core/data_cipher.hpp"
#include "core/decryptor_calls.hpp"
#include "core/result_formats.hpp"

namespace strcrypt {
namespace {

// A piece size this large makes Scan feed the whole file in one call.
constexpr std::size_t kWhole = std::numeric_limits<std::size_t>::max();

// Stops feeding once Feed returns false, but always calls Finish so that anything still open at
// the file's end is reported.
std::vector<SourceFind> Scan(std::string_view file, SourceScanner::Settings settings = {},
                             std::size_t piece = kWhole) {
  std::vector<SourceFind> finds;
  // The callback moves each find into the vector, so finds come out in the order the scanner
  // reports them.
  SourceScanner scanner(settings, [&finds](SourceFind find) { finds.push_back(std::move(find)); });
  for (std::size_t at = 0; at < file.size(); at += piece) {
    if (!scanner.Feed(file.substr(at, piece))) break;
  }
  scanner.Finish();
  return finds;
}

// A find as the test expects it.
struct Expected {
  // Line and column count from 1. The column counts characters in the file's encoding, not bytes.
  std::uint64_t line;
  std::uint64_t column;
  HiddenForm form;
  std::string data;
  std::string password;  // GBK
  CipherKind kind;
  // When this is set, only the line, the column, the form and this part of the fault are checked.
  std::string fault;  // a part of it; empty for none
};

// The data is reduced to a hash so that a long result does not flood the failure message, while
// two finds still compare as whole strings.
std::string Described(const SourceFind& find) {
  std::string text = std::to_string(find.line) + ":" + std::to_string(find.column) + " " +
                     std::string(FormName(find.form)) + " data " +
                     std::to_string(std::hash<std::string_view>()(find.data)) + " password '" +
                     std::string(find.password ? find.password->View() : "(none)") + "' kind " +
                     (find.kind ? std::to_string(*find.kind) : "(none)");
  return text + (find.fault.empty() ? "" : " fault: " + find.fault);
}

void ExpectFinds(const std::vector<SourceFind>& finds, const std::vector<Expected>& expected,
                 const std::string& label) {
  // An assertion, so that a wrong count stops the test before the loop indexes past either vector.
  ASSERT_EQ(finds.size(), expected.size()) << label;
  for (std::size_t k = 0; k < finds.size(); ++k) {
    const SourceFind& find = finds[k];
    const Expected& want = expected[k];
    SCOPED_TRACE(label + ", find " + std::to_string(k + 1) + ": " + Described(find));
    EXPECT_EQ(find.line, want.line);
    EXPECT_EQ(find.column, want.column);
    EXPECT_EQ(find.form, want.form);
    if (!want.fault.empty()) {
      EXPECT_NE(find.fault.find(want.fault), std::string::npos);
      continue;
    }
    EXPECT_EQ(find.fault, "");
    EXPECT_EQ(std::string_view(find.data), want.data);
    ASSERT_TRUE(find.password.has_value());
    EXPECT_EQ(find.password->View(), want.password);
    EXPECT_EQ(find.kind, want.kind);
  }
}

// The encrypted bytes that the printed forms carry and that the scanner must give back as data.
std::string Encrypted(std::string_view gbk, std::string_view password, CipherKind kind) {
  return std::string(
      EncryptData(ByteString::FromBytes(gbk), Text::FromBytes(password), kind).View());
}

// The forms as encrypt prints them, from the house's own formatters.
std::string GbkCodeLine(std::string_view result, std::string_view password, CipherKind kind) {
  return std::string(
      FormatCodeLine(kEncryptCodeLineHead, FormatByteList(result), Text::FromBytes(password), kind)
          .View());
}
// Dereferences the result without checking it, so the input must be valid GBK.
std::string Utf8(std::string_view gbk) { return *DecodeFromGbk(gbk, "UTF-8"); }
std::string Call(DecryptorLanguage language, std::string_view result, std::string_view password,
                 CipherKind kind) {
  return std::string(FormatDecryptorCall(language, result, Text::FromBytes(password), kind).View());
}

const std::string kMima = "\xC3\xDC\xC2\xEB";               // 密码 in GBK
const std::string kNihao = "\xC4\xE3\xBA\xC3";              // 你好 in GBK
const std::string kNihaoUtf8 = "\xE4\xBD\xA0\xE5\xA5\xBD";  // 你好 in UTF-8

TEST(SourceScanner, FindsEveryFormAtItsLineAndColumn) {
  const std::string des = Encrypted("hello", "pw", kDesKind);
  const std::string rc4 = Encrypted("world", kMima, kRc4Kind);
  // A password that is not GBK text, which Python's formatter writes as a bytes literal.
  const std::string odd = Encrypted("x", "\xFF\xFE", kDesKind);  // a password that is no GBK text
  const std::string c_des = Call(DecryptorLanguage::kC, des, "pw", kDesKind);
  const std::string c_rc4 = Call(DecryptorLanguage::kC, rc4, kMima, kRc4Kind);
  // The GBK head is 11 characters, 18 bytes.
  const std::string head(kEncryptCodeLineHead);
  using enum HiddenForm;
  const struct {
    std::string label;
    std::string file;
    std::vector<Expected> finds;
  } cases[] = {
      {"a UTF-8 code line with a UTF-8 password, after UTF-8 text",
       kNihaoUtf8 + " " + Utf8(GbkCodeLine(rc4, kMima, kRc4Kind)) + "\n",
       {{1, 4, kCodeLine, rc4, kMima, kRc4Kind, ""}}},
      {"a GBK code line counts GBK characters",
       "x\r\n" + kNihao + "=" + GbkCodeLine(rc4, kMima, kRc4Kind) + "\r\n",
       {{2, 4, kCodeLine, rc4, kMima, kRc4Kind, ""}}},
      {"three on one line, in C: columns count from 1",
       "a(" + c_des + ", " + c_rc4 + ");" + GbkCodeLine(des, "pw", 1),
       {{1, 3, kC, des, "pw", kDesKind, ""},
        {1, 3 + c_des.size() + 2, kC, rc4, kMima, kRc4Kind, ""},
        {1, 3 + c_des.size() + 2 + c_rc4.size() + 2, kCodeLine, des, "pw", kDesKind, ""}}},
      {"Python, its password as text and as bytes",
       "print(" + Call(DecryptorLanguage::kPython, des, kMima, kDesKind) + ")\n\n  " +
           Call(DecryptorLanguage::kPython, odd, "\xFF\xFE", kDesKind),
       {{1, 7, kPython, des, kMima, kDesKind, ""}, {3, 3, kPython, odd, "\xFF\xFE", kDesKind, ""}}},
      {"JavaScript, its password as a string and as GBK bytes",
       "f(" + Call(DecryptorLanguage::kJavaScript, des, "p\"w\\", kDesKind) + ",\n" +
           Call(DecryptorLanguage::kJavaScript, rc4, kMima, kRc4Kind) + ")",
       {{1, 3, kJavaScript, des, "p\"w\\", kDesKind, ""},
        {2, 1, kJavaScript, rc4, kMima, kRc4Kind, ""}}},
      {"C's array for a long result, as encrypt -f c prints it past 4,095 bytes: the call is "
       "the find",
       "static const unsigned char strcrypt_bytes_0123456789abcdef[] = {104,105}; "
       "strcrypt_decrypt(strcrypt_bytes_0123456789abcdef, sizeof "
       "strcrypt_bytes_0123456789abcdef, \"p\\303w\", 2)",
       {{1, 75, kC, "hi", "p\xC3w", kRc4Kind, ""}}},
      {"the array's declaration pasted apart from its call, formatted, and called twice",
       "static const unsigned char strcrypt_bytes_ab[] = {\n    104, 105,\n};\nint main(void) {"
       "\n  puts(strcrypt_decrypt(strcrypt_bytes_ab, sizeof strcrypt_bytes_ab, \"pw\", 2));\n"
       "  x = strcrypt_decrypt(strcrypt_bytes_ab,\n    sizeof strcrypt_bytes_ab, \"k\", 2);",
       {{5, 8, kC, "hi", "pw", kRc4Kind, ""}, {6, 7, kC, "hi", "k", kRc4Kind, ""}}},
      {"a call whose array is not declared before it, one that names two, a damaged array",
       "strcrypt_decrypt(strcrypt_bytes_ab, sizeof strcrypt_bytes_ab, \"pw\", 2);\n"
       "static const unsigned char strcrypt_bytes_ab[] = {1};\n"
       "strcrypt_decrypt(strcrypt_bytes_ab, sizeof strcrypt_bytes_cd, \"pw\", 2);\n"
       "static const unsigned char strcrypt_bytes_cd[] = {1,x};",
       {{1, 1, kC, "", "", 0, "strcrypt_bytes_ab is not declared before it"},
        {3, 1, kC, "", "", 0, "its sizeof does not name the array"},
        {4, 1, kC, "", "", 0, "entry 2 is not a number"}}},
      {"formatters' line breaks, blanks and last commas between the parts",
       "x = strcrypt_decrypt(\n    (const unsigned char*)\"\\x68\"\n    \"\\x69\",\n    2, "
       "\"pw\",\n    2);\nstrcryptDecrypt(\n  new Uint8Array([\n    104,\n    105,\n  ]), 'pw', "
       "2)",
       {{1, 5, kC, "hi", "pw", kRc4Kind, ""}, {6, 1, kJavaScript, "hi", "pw", kRc4Kind, ""}}},
      {"a damaged list, and the find after it on the same line",
       head + "{1,999,3},pw,1 )) " + GbkCodeLine(des, "pw", 1),
       {{1, 1, kCodeLine, "", "", 0, "entry 2 (999) is above 255"},
        {1, 11 + 17 + 1 + 1, kCodeLine, des, "pw", kDesKind, ""}}},
      {"two code lines joined: the first has no end, the second is read",
       head + "{1,2},pw,1 )" + GbkCodeLine(rc4, "k", 2),
       {{1, 1, kCodeLine, "", "", 0, "another code line starts"},
        {1, 11 + 12 + 1, kCodeLine, rc4, "k", kRc4Kind, ""}}},
      {"a code line cut by the end of its line",
       head + "{1,2},pw,1\r\n" + GbkCodeLine(rc4, "k", 2),
       {{1, 1, kCodeLine, "", "", 0, "does not end"}, {2, 1, kCodeLine, rc4, "k", kRc4Kind, ""}}},
      {"a C length that does not count the bytes",
       "strcrypt_decrypt((const unsigned char *)\"\\x68\\x69\", 3, \"pw\", 1)",
       {{1, 1, kC, "", "", 0, "the length 3 is not the 2 bytes"}}},
      {"what only looks like a call is none",
       "char *strcrypt_decrypt(const unsigned char *data, size_t size);\n"
       "def strcrypt_decrypt(data, password, algorithm):\n"
       "static const unsigned char table[] = {1, 2};\n"
       "  \xE5\x88\xB0\xE6\x96\x87\xE6\x9C\xAC (\xE5\x8A\xA0\xE5\xAF\x86 ({1,2},pw,1 ))\n"
       "{1,2,3}",
       {}},
      {"a byte-order mark is no column",
       "\xEF\xBB\xBF" + Utf8(GbkCodeLine(des, "pw", 1)),
       {{1, 1, kCodeLine, des, "pw", kDesKind, ""}}},
  };
  // Each case is scanned whole. The tests further down check that feeding in pieces finds the same
  // things.
  for (const auto& test : cases) {
    ExpectFinds(Scan(test.file), test.finds, test.label);
  }
}

TEST(SourceScanner, AFileIsUtf8UntilAByteSaysItIsGbk) {
  const std::string des = Encrypted("a", "pw", kDesKind);
  const std::string utf8_line = Utf8(GbkCodeLine(des, kMima, kDesKind));
  const std::string gbk_line = GbkCodeLine(des, kMima, kDesKind);
  using enum HiddenForm;
  // Valid UTF-8: the UTF-8 line is found, columns count UTF-8 characters.
  ExpectFinds(Scan(kNihaoUtf8 + utf8_line), {{1, 3, kCodeLine, des, kMima, kDesKind, ""}}, "UTF-8");
  // A GBK line makes the file GBK: the UTF-8 line before it is GBK garbage, no find, and the
  // C call before it is placed in GBK characters (the 6 bytes of 你好 in UTF-8 are 3 pairs).
  const std::string call = Call(DecryptorLanguage::kC, des, "pw", kDesKind);
  ExpectFinds(Scan(kNihaoUtf8 + call + "\n" + utf8_line + "\n" + gbk_line),
              {{1, 4, kC, des, "pw", kDesKind, ""}, {3, 1, kCodeLine, des, kMima, kDesKind, ""}},
              "GBK");
  // Told which, it reads that.
  ExpectFinds(Scan(utf8_line + "\n" + gbk_line, {SourceEncoding::kGbk, false}),
              {{2, 1, kCodeLine, des, kMima, kDesKind, ""}}, "--encoding gbk");
  ExpectFinds(Scan(utf8_line + "\n\xFF" + gbk_line, {SourceEncoding::kUtf8, false}),
              {{1, 1, kCodeLine, des, kMima, kDesKind, ""}}, "--encoding utf-8");
}

TEST(SourceScanner, PiecesOfAnySizeFindWhatTheWholeFinds) {
  const std::string des = Encrypted("hello", "pw", kDesKind);
  // A code line damaged in its list: its 26th byte made an 'x'.
  std::string damaged = GbkCodeLine(des, "pw", 1);
  damaged[25] = 'x';
  // Mixes every form: calls in all three languages, a C array with its call, a nested list, the
  // damaged line and a Python call cut off by the end of the file.
  const std::string file =
      "// " + kNihao + "\r\n" + GbkCodeLine(des, kMima, 1) + " " +
      Call(DecryptorLanguage::kPython, des, kMima, 1) + "\n\t" +
      "static const unsigned char strcrypt_bytes_ab[] = {1,2}; strcrypt_decrypt(strcrypt_bytes_ab, "
      "sizeof strcrypt_bytes_ab, \"q\", 1)" +
      Call(DecryptorLanguage::kJavaScript, des, kMima, 2) + "{1,2,{3}}" + damaged +
      "strcrypt_decrypt(b\"\\x41\"";
  for (const bool lists : {false, true}) {
    const SourceScanner::Settings settings{std::nullopt, lists};
    const std::vector<SourceFind> whole = Scan(file, settings);
    // Asking for bare lists adds exactly one find to this file.
    ASSERT_EQ(whole.size(), lists ? 7U : 6U);
    // Every piece size up to 79 is tried, then every 37th size, so that the test stays short while
    // cuts still fall in every part of every form.
    for (std::size_t piece = 1; piece <= file.size(); piece += piece < 80 ? 1 : 37) {
      const std::vector<SourceFind> pieces = Scan(file, settings, piece);
      ASSERT_EQ(pieces.size(), whole.size()) << "pieces of " << piece;
      for (std::size_t k = 0; k < whole.size(); ++k) {
        // Described covers the place, form, data, password, kind and fault, so each of them must
        // match the whole-file scan.
        EXPECT_EQ(Described(pieces[k]), Described(whole[k])) << "pieces of " << piece;
      }
    }
  }
}

TEST(SourceScanner, BareListsAreFindsOnlyWhenAskedFor) {
  // The scanner is expected to report the inner lists of the nested array but not the outer one,
  // and to skip the empty list and "{ x }".
  const std::string file = "int a[] = {104, 105};\nint b[2][2] = {{1,2},\n  {3,4}};\n{}\n{ x }";
  EXPECT_TRUE(Scan(file).empty());
  using enum HiddenForm;
  const SourceScanner::Settings lists{std::nullopt, true};
  const std::vector<SourceFind> finds = Scan(file, lists);
  ASSERT_EQ(finds.size(), 3U);
  for (const auto& [find, line, column, data] :
       {std::tuple{&finds[0], 1, 11, "hi"}, std::tuple{&finds[1], 2, 16, "\x01\x02"},
        std::tuple{&finds[2], 3, 3, "\x03\x04"}}) {
    EXPECT_EQ(find->form, kByteList);
    EXPECT_EQ(find->line, static_cast<std::uint64_t>(line));
    EXPECT_EQ(find->column, static_cast<std::uint64_t>(column));
    EXPECT_EQ(std::string_view(find->data), data);
    // A bare list carries data only, with no password.
    EXPECT_FALSE(find->password.has_value());
  }
}

TEST(SourceScanner, ABinaryFileHasNoFinds) {
  const std::string line = GbkCodeLine(Encrypted("a", "pw", 1), "pw", 1) + "\n";
  std::string early = line + std::string(100, 'x');
  // A zero byte 50 bytes after the code line is expected to make the whole file binary, even
  // though the line came before it.
  early[line.size() + 50] = '\0';
  EXPECT_TRUE(Scan(early).empty());
  EXPECT_TRUE(Scan(early, {}, 7).empty());
  // A zero byte past the first 8 KiB does not make it binary.
  std::string late = line + std::string(9000, 'x') + line;
  // At byte line.size() + 8500 the zero byte lies past the first 8 KiB, so both code lines are
  // still found.
  late[line.size() + 8500] = '\0';
  EXPECT_EQ(Scan(late).size(), 2U);
  EXPECT_EQ(Scan(late, {}, 1000).size(), 2U);
}

TEST(SourceScanner, ALineOfMegabytesIsCountedNotHeld) {
  const std::string des = Encrypted("a", "pw", 1);
  const std::string line = GbkCodeLine(des, "pw", 1);
  const std::string filler(1 << 20, 'x');
  std::vector<SourceFind> finds;
  // Fed directly instead of through Scan, so that 64 MiB never have to sit in one string.
  SourceScanner scanner({}, [&finds](SourceFind find) { finds.push_back(std::move(find)); });
  // 64 MB of one line, a find after each megabyte.
  for (int k = 0; k < 64; ++k) {
    scanner.Feed(filler);
    scanner.Feed(line);
  }
  scanner.Finish();
  ASSERT_EQ(finds.size(), 64U);
  EXPECT_EQ(finds[63].line, 1U);
  // The head's 7 Chinese characters are two bytes each.
  EXPECT_EQ(finds[63].column, 64U * filler.size() + 63 * (line.size() - 7) + 1);
}

}  // namespace
}  // namespace strcrypt
