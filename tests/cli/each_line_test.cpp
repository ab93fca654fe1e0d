/*
 * Runs strcrypt in-process to check --each-line, where each input line is encrypted or decrypted
 * on its own, and the decryptor command, which prints a decryption function for a language.
 * Strcrypt passes a string as standard input and returns the status, output and error text.
 * SingleRuns runs each line as a command of its own, so --each-line output can be compared byte
 * for byte with what single runs give. The line tests cover line ends, lines longer than a read
 * piece, stopping at the first bad line, and password prompts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "cli/exit_status.hpp"
#include "cli/strcrypt_command.hpp"
#include "tests/cli/quiet_environment.hpp"

namespace strcrypt::cli {
namespace {

// strcrypt in a UTF-8 locale without a terminal; `asked` counts the password prompts.
Outcome Strcrypt(std::vector<std::string> arguments, const std::string& input = "",
                 int* asked = nullptr) {
  // The program name goes first, as argv[0] would.
  arguments.insert(arguments.begin(), "strcrypt");
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  Environment environment = QuietEnvironment();
  if (asked != nullptr) {
    // Every prompt answers "123", the password that the decrypt test encrypts its lists with.
    environment.ask_password = [asked](const std::string&) -> std::optional<std::string> {
      ++*asked;
      return "123";
    };
  }
  const int status = RunStrcrypt(arguments, in, out, err, environment);
  return {status, out.str(), err.str()};
}

// The lines of `input` one at a time, each run on its own, outputs joined.
std::string SingleRuns(const std::vector<std::string>& arguments,
                       const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) {
    const Outcome run = Strcrypt(arguments, line);
    // EXPECT rather than ASSERT, since ASSERT works only in a function that returns void; a failed
    // line still adds its output.
    EXPECT_EQ(run.status, kSuccess) << run.err;
    joined += run.out;
  }
  return joined;
}

TEST(EachLine, EncryptsEveryLineAsASingleRunWould) {
  // LF and CR LF ends, an empty line, spaces to remove, GBK text, no end on the last line.
  const std::string input = "hello\r\n\n\xE4\xB8\xAD \xE6\x96\x87\xE2\x82\xAC\r\ntab\there\nlast";
  const std::vector<std::string> lines = {"hello", "", "\xE4\xB8\xAD \xE6\x96\x87\xE2\x82\xAC",
                                          "tab\there", "last"};
  for (const char* format : {"list", "code", "text", "c", "python", "javascript"}) {
    for (const char* algorithm : {"des", "rc4"}) {
      // The password holds a double quote, so each code format must escape it, just as a single
      // run does.
      const std::vector<std::string> arguments = {"encrypt", "-p", "a\"b", "-a",
                                                  algorithm, "-f", format};
      std::vector<std::string> each_line = arguments;
      each_line.push_back("--each-line");
      const Outcome run = Strcrypt(each_line, input);
      EXPECT_EQ(run.status, kSuccess) << run.err;
      if (std::string(format) == "text") {
        // A result's text may hold any byte: escaped, so that it stays on its line.
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 5) << algorithm;
      } else {
        // Every format other than text must match the single runs joined, byte for byte.
        EXPECT_EQ(run.out, SingleRuns(arguments, lines)) << format << ' ' << algorithm;
      }
    }
  }
}

TEST(EachLine, LinesLongerThanAReadPieceAndManyOfThemStayApart) {
  std::string input;
  std::vector<std::string> lines;
  // Lines of 70000 and 140000 bytes are longer than a read piece. Each line ends with its own
  // length, so no two lines are alike: length 0 gives "0", and since 0 is even it ends with CR LF.
  for (const std::size_t length : {0UL, 1UL, 70000UL, 3UL, 140000UL, 2UL}) {
    lines.push_back(std::string(length, 'x') + std::to_string(length));
    input += lines.back() + (length % 2 == 0 ? "\r\n" : "\n");
  }
  const std::vector<std::string> arguments = {"encrypt", "-p", "k", "-a", "rc4", "-f", "list"};
  std::vector<std::string> each_line = arguments;
  each_line.push_back("--each-line");
  EXPECT_EQ(Strcrypt(each_line, input).out, SingleRuns(arguments, lines));
}

TEST(EachLine, ACarriageReturnEndsALineOnlyRightBeforeALineFeed) {
  const std::string long_line(70000, 'x');
  const std::string read_piece_less_one(65535, 'x');  // its CR ends the first read piece
  const struct {
    std::string input;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\rb\r\n\r\n", {"a\rb", ""}},
      {"last\r", {"last\r"}},
      {"x\r\r\n\r", {"x\r", "\r"}},
      {read_piece_less_one + "\r\ny", {read_piece_less_one, "y"}},
      {read_piece_less_one + "\rz\n", {read_piece_less_one + "\rz"}},
      {long_line + "\r", {long_line + "\r"}},
  };
  const std::vector<std::string> arguments = {"encrypt", "-p", "k", "-a", "rc4", "-f", "list"};
  std::vector<std::string> each_line = arguments;
  each_line.push_back("--each-line");
  for (const auto& c : cases) {
    const Outcome run = Strcrypt(each_line, c.input);
    const std::string expected = SingleRuns(arguments, c.lines);
    EXPECT_EQ(run.status, kSuccess) << run.err;
    // Lists of 70,000 entries are not worth printing.
    EXPECT_TRUE(run.out == expected)
        << "input of " << c.input.size() << " bytes: " << run.out.size() << " bytes out, not "
        << expected.size();
  }
}

TEST(EachLine, StopsAtTheFirstBadLineWithEveryResultBeforeItWritten) {
  // 1,000 short lines fit in one read of the input; a line past 64 KiB starts in one and ends
  // in the next.
  std::vector<std::string> many;
  for (int i = 1; i <= 1000; ++i) many.push_back("line " + std::to_string(i));
  const std::vector<std::string> across = {std::string(65000, 'x')};
  // After the 65000-byte line and its LF (65001 bytes), the 0xFF is byte 66002 of the input, past
  // the first read, and the line's character 1001.
  const std::string bad_after_read = std::string(1000, 'y') + "\xFF";
  const std::vector<std::string> rc4_list = {"encrypt", "-p", "k", "-a", "rc4", "-f", "list"};
  const std::vector<std::string> des_code = {"encrypt", "-p", "k", "-f", "code"};
  const std::vector<std::string> rc4_code = {"encrypt", "-p", "k", "-a", "rc4", "-f", "code"};
  const std::vector<std::string> decrypt = {"decrypt", "-p", "k", "-f", "text"};
  const struct {
    std::vector<std::string> arguments;
    std::vector<std::string> good;
    std::string bad;
    std::string message;
  } cases[] = {
      {rc4_list, many, "bad\xFF", "line 1001: the line is not valid UTF-8 at character 4"},
      {des_code, many, "bad\xF0\x9F\x98\x80",
       "line 1001: character 4 of the line, U+1F600, has no GBK form"},
      {rc4_list, across, bad_after_read, "line 2: the line is not valid UTF-8 at character 1001"},
      // Streamed, yet nothing of it is written: the line ends inside a character.
      {rc4_code, many, "bad\xE4\xB8", "line 1001: the line is not valid UTF-8 at character 4"},
      {decrypt, many, "{1,\xFF}", "line 1001: the line is not valid UTF-8 at character 4"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> each_line = c.arguments;
    each_line.push_back("--each-line");
    std::string good;
    for (const std::string& line : c.good) good += line + "\n";
    // Decryption needs lists as its good lines, so the plain lines are first encrypted one list
    // per line under password k.
    if (c.arguments[0] == "decrypt") {
      const Outcome lists = Strcrypt({"encrypt", "--each-line", "-p", "k", "-f", "list"}, good);
      ASSERT_EQ(lists.status, kSuccess) << lists.err;
      good = lists.out;
    }
    // The good lines alone give the output that every run with the bad line must still write in
    // full.
    const Outcome expected = Strcrypt(each_line, good);
    ASSERT_EQ(expected.status, kSuccess) << expected.err;
    // The bad line is followed either by another line or by the end of the input; in both cases
    // nothing after it is written and the status is a usage error.
    for (const char* after : {"\nnext\n", ""}) {
      const Outcome run = Strcrypt(each_line, good + c.bad + after);
      EXPECT_EQ(run.status, kUsageError) << c.message;
      EXPECT_EQ(run.err, "strcrypt: " + c.message + "\n");
      EXPECT_TRUE(run.out == expected.out)
          << c.message << ": " << run.out.size() << " bytes, not " << expected.out.size();
    }
  }
}

// The code lines carry their own password and algorithm. The lists carry neither, so the prompt is
// asked once and its answer serves all three lists.
TEST(EachLine, DecryptsListsAndCodeLinesTakingTheirOwnPasswordsAndAskingOnceForTheRest) {
  const std::string lines = "hello\n\xE4\xB8\xAD\xE6\x96\x87\nx\n";
  const Outcome lists = Strcrypt({"encrypt", "--each-line", "-p", "123", "-f", "list"}, lines);
  const Outcome codes =
      Strcrypt({"encrypt", "--each-line", "-p", "own", "-a", "rc4", "-f", "code"}, lines);
  ASSERT_EQ(lists.status, kSuccess) << lists.err;
  ASSERT_EQ(codes.status, kSuccess) << codes.err;
  int asked = 0;
  const Outcome run =
      Strcrypt({"decrypt", "--each-line", "-f", "text"}, codes.out + lists.out, &asked);
  EXPECT_EQ(run.status, kSuccess) << run.err;
  // Both halves decrypt to the same three lines, codes first, as they were joined.
  EXPECT_EQ(run.out, lines + lines);
  EXPECT_EQ(asked, 1);
}

TEST(EachLine, RefusesWhatCannotGiveOneLinePerLineAndNamesTheFailingLine) {
  struct Case {
    std::vector<std::string> arguments;
    std::string input;
    int status;
    std::string message;
  };
  const std::string hello_des = "{58,190,122,43,105,239,161,164,173,170,53,25,103,180,43,72}";
  const Case cases[] = {
      {{"encrypt", "--each-line", "-p", "1"}, "a\n", kUsageError, "which -f all cannot"},
      {{"encrypt", "--each-line", "-p", "1", "-f", "raw"},
       "a\n",
       kUsageError,
       "which -f raw cannot"},
      {{"decrypt", "--each-line", "-p", "1", "-f", "list", "--input", "raw"},
       "a\n",
       kUsageError,
       "not --input raw"},
      {{"decrypt", "--each-line", "-p", "123", "-f", "text"},
       hello_des + "\n{1,2}\n",
       kRejected,
       "line 2: decryption failed"},
      {{"decrypt", "--each-line", "-p", "123", "-f", "text"},
       hello_des + "\n\nx",
       kUsageError,
       "line 2: "},
      {{"decrypt", "-p", "1", "-f", "c"}, hello_des, kUsageError, "use it with encrypt"},
      // The line's own words in the message, as a single run quotes them: in the terminal's
      // encoding (UTF-8 here, not the GBK they are read into), with controls escaped.
      {{"decrypt", "--each-line", "-p", "123", "-f", "text"},
       hello_des + "\n到文本 (解密数据 ({1},k,中\x1b ))\n",
       kUsageError,
       "strcrypt: line 2: the algorithm number \"中\\x1b\" is not a number at character 18\n"},
  };
  // Only a part of standard error is matched, except in the last case, which gives the whole line.
  for (const Case& c : cases) {
    const Outcome run = Strcrypt(c.arguments, c.input);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

TEST(Decryptor, PrintsEachLanguagesDecryptorAndRefusesOtherNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"c", "static inline char *strcrypt_decrypt("},
      {"python", "def strcrypt_decrypt(data, password, algorithm):"},
      {"javascript", "function strcryptDecrypt(data, password, algorithm) {"}};
  // Each language's output must hold its function's signature; an unknown language or none is a
  // usage error.
  for (const auto& [language, signature] : cases) {
    const Outcome run = Strcrypt({"decryptor", language});
    EXPECT_EQ(run.status, kSuccess);
    EXPECT_NE(run.out.find(signature), std::string::npos) << language;
  }
  EXPECT_EQ(Strcrypt({"decryptor", "rust"}).status, kUsageError);
  EXPECT_EQ(Strcrypt({"decryptor"}).status, kUsageError);
}

// The ES module is the script with an export in place of its hand-over to CommonJS; the other
// languages have one form.
TEST(Decryptor, PrintsTheJavaScriptDecryptorAsAnEsModuleOnlyForJavaScript) {
  const Outcome script = Strcrypt({"decryptor", "javascript"});
  const Outcome module = Strcrypt({"decryptor", "javascript", "--module"});
  EXPECT_EQ(module.status, kSuccess);
  const std::string_view commonjs =
      "if (typeof module !== 'undefined' && module.exports) "
      "module.exports = { strcryptDecrypt };\n";
  // ASSERT, because the module expected below is cut from the script by the length of that tail.
  ASSERT_TRUE(script.out.ends_with(commonjs));
  EXPECT_EQ(module.out, script.out.substr(0, script.out.size() - commonjs.size()) +
                            "export { strcryptDecrypt };\n");
  // --module with any language other than javascript is refused with a usage error.
  for (const char* language : {"c", "python"}) {
    const Outcome run = Strcrypt({"decryptor", language, "--module"});
    EXPECT_EQ(run.status, kUsageError) << language;
    EXPECT_NE(run.err.find("--module is for javascript"), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace strcrypt::cli
