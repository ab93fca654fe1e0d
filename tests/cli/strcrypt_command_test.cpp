#include "cli/strcrypt_command.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <system_error>

#include "cli/line_output.hpp"
#include "tests/cli/quiet_environment.hpp"

namespace strcrypt::cli {
namespace {

// Standard output on a device that takes `room` bytes and then fails, as a full disk does
// (throwing, as FdOutputBuffer does), or takes part of a write and reports it (as the
// standard file buffers do).
class FullDevice : public std::streambuf {
 public:
  enum class Fails { kThrowing, kShortWrite };
  FullDevice(std::size_t room, Fails fails) : room_(room), fails_(fails) {}

 protected:
  std::streamsize xsputn(const char* /*bytes*/, std::streamsize count) override {
    const auto wanted = static_cast<std::size_t>(count);
    if (taken_ + wanted <= room_) {
      taken_ += wanted;
      return count;
    }
    if (fails_ == Fails::kThrowing) throw std::system_error(ENOSPC, std::generic_category());
    const std::size_t part = room_ - taken_;
    taken_ = room_;
    return static_cast<std::streamsize>(part);
  }
  int_type overflow(int_type c) override {
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
  }

 private:
  std::size_t room_;
  Fails fails_;
  std::size_t taken_ = 0;
};

// Standard input whose reading fails, as a directory or a broken disk does.
class UnreadableInput : public std::streambuf {
 protected:
  int_type underflow() override { throw std::system_error(EIO, std::generic_category()); }
};

// Standard input that gives one byte a read, as a slow pipe may.
class TrickleInput : public std::streambuf {
 public:
  explicit TrickleInput(std::string bytes) : bytes_(std::move(bytes)) {}

 protected:
  std::streamsize xsgetn(char* into, std::streamsize count) override {
    if (count <= 0 || place_ == bytes_.size()) return 0;
    *into = bytes_[place_++];
    return 1;
  }
  int_type underflow() override { return traits_type::eof(); }

 private:
  std::string bytes_;
  std::size_t place_ = 0;
};

class Strcrypt : public testing::Test {
 protected:
  Outcome Run(std::vector<std::string> arguments, const std::string& stdin_bytes = "") {
    std::istringstream in(stdin_bytes);
    std::ostringstream out;
    Outcome outcome = RunOn(std::move(arguments), in, out);
    outcome.out = out.str();
    return outcome;
  }

  // The outcome's `out` stays empty: it went to `out`.
  Outcome RunOn(std::vector<std::string> arguments, std::istream& in, std::ostream& out) {
    arguments.insert(arguments.begin(), "strcrypt");
    std::ostringstream err;
    Environment environment;
    environment.variable = [this](const char* name) -> const char* {
      const auto found = variables.find(name);
      return found == variables.end() ? nullptr : found->second.c_str();
    };
    environment.terminal_encoding = terminal_encoding;
    environment.ask_password = ask_password;
    environment.output_is_terminal = output_is_terminal;
    const int status = RunStrcrypt(arguments, in, out, err, environment);
    return {status, "", err.str()};
  }

  std::map<std::string, std::string> variables;
  std::function<std::optional<std::string>(const std::string&)> ask_password;
  bool output_is_terminal = false;
  std::string terminal_encoding = "UTF-8";
};

const std::string kHelloDes = "{58,190,122,43,105,239,161,164,173,170,53,25,103,180,43,72}";

TEST_F(Strcrypt, EncryptsTextFromTheOperandOrStandardInput) {
  EXPECT_EQ(Run({"encrypt", "-p", "123", "-f", "list"}, "hello").out, kHelloDes + "\n");
  EXPECT_EQ(Run({"encrypt", "-p", "123", "-f", "list", "-"}, "hello").out, kHelloDes + "\n");
  EXPECT_EQ(Run({"encrypt", "-p", "123", "-f", "list", "hel lo"}).out, kHelloDes + "\n");
  EXPECT_EQ(Run({"encrypt", "-p", "123", "-f", "list", "-a", "rc4"}, "hello").out,
            "{59,149,211,238,138}\n");
}

TEST_F(Strcrypt, AllPrintsTheThreeWindowOutputs) {
  const Outcome outcome = Run({"decrypt", "-p", "123", kHelloDes});
  EXPECT_EQ(outcome.status, kSuccess);
  EXPECT_EQ(outcome.out,
            "text: hello\n"
            "list: {104,101,108,108,111}\n"
            "code: 到文本 (加密数据 ({104,101,108,108,111},123,1 ))\n");
}

TEST_F(Strcrypt, DecryptsEveryCodeLineThatEncryptionPrinted) {
  const std::pair<std::string, std::string> cases[] = {
      {"你好 世界", "你好世界"}, {"tab\tand\r\nbreak", "tab\tand\r\nbreak"}, {"x", "x"}};
  for (const auto& [text, back] : cases) {
    for (const char* algorithm : {"des", "rc4"}) {
      const Outcome line = Run({"encrypt", "-a", algorithm, "-p", "密 码,()", "-f", "code", text});
      ASSERT_EQ(line.status, kSuccess) << line.err;
      // The password and the algorithm come from the line itself.
      const Outcome decrypted = Run({"decrypt", "-f", "text"}, line.out);
      EXPECT_EQ(decrypted.status, kSuccess) << decrypted.err;
      EXPECT_EQ(decrypted.out, back + "\n") << algorithm;
    }
  }
}

TEST_F(Strcrypt, PasswordComesFromOptionFileOrEnvironmentInThatOrder) {
  const auto file = std::filesystem::temp_directory_path() / "strcrypt_password_test";
  std::ofstream(file, std::ios::binary) << "123\n";
  variables["STRCRYPT_PASSWORD"] = "123";
  EXPECT_EQ(Run({"encrypt", "-f", "list", "hello"}).out, kHelloDes + "\n");
  variables["STRCRYPT_PASSWORD"] = "wrong";
  EXPECT_EQ(Run({"encrypt", "-f", "list", "--password-file", file.string(), "hello"}).out,
            kHelloDes + "\n");
  EXPECT_EQ(Run({"encrypt", "-f", "list", "-p", "123", "hello"}).out, kHelloDes + "\n");
  std::filesystem::remove(file);
  EXPECT_EQ(Run({"encrypt", "--password-file", file.string(), "hello"}).status, kUsageError);
}

TEST_F(Strcrypt, GbkEncodingTakesAnyBytesZeroIncluded) {
  const std::string bytes("a\0 \xFF\x41", 5);
  const Outcome encrypted =
      Run({"encrypt", "--encoding", "gbk", "-a", "rc4", "-p", "k", "-f", "raw"}, bytes);
  const Outcome decrypted =
      Run({"decrypt", "--encoding", "gbk", "-a", "rc4", "-p", "k", "--input", "raw", "-f", "raw"},
          encrypted.out);
  // The blank went; the zero and the two-byte character stayed.
  EXPECT_EQ(decrypted.out, std::string("a\0\xFF\x41", 4));
  const Outcome kept =
      Run({"encrypt", "--encoding", "gbk", "--keep-spaces", "-a", "rc4", "-p", "k", "-f", "raw"},
          bytes);
  EXPECT_EQ(kept.out.size(), 5U);
}

TEST_F(Strcrypt, ReportsFailuresWithTheirExitStatus) {
  struct Case {
    std::vector<std::string> arguments;
    std::string stdin_bytes;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {{"decrypt", "-p", "wrong", kHelloDes}, "", kRejected, "decryption failed"},
      {{"decrypt", "-a", "rc4", "-p", "123", "{1,2,3}"}, "", kSuccess, ""},  // RC4 never refuses
      {{"decrypt", "{1,256}"}, "", kUsageError, "entry 2 (256) is above 255"},
      {{"decrypt", "到文本 (加密数据 ({1},p,1 ))"}, "", kUsageError, "printed by decryption"},
      {{"encrypt", "-p", "k", "ab😀"},
       "",
       kUsageError,
       "character 3 of the text, U+1F600, has no GBK form"},
      {{"encrypt", "-p", "k"}, "\xFF", kUsageError, "the text is not valid UTF-8 at character 1"},
      {{"encrypt", "-a", "aes", "x"}, "", kUsageError, "aes"},
      {{"encrypt", "--encoding", "no-such-encoding", "x"},
       "",
       kUsageError,
       "strcrypt: unknown encoding: no-such-encoding\n"},
      // A zero byte would cut the password short, as -p and --password-file know.
      {{"decrypt"},
       std::string("到文本 (解密数据 ({1,2,3,4,5,6,7,8},p\0w,1 ))", 51),
       kUsageError,
       "the password in the code line contains a zero byte"},
      // Two code lines are no wrong password: the input is not one line.
      {{"decrypt"},
       "到文本 (解密数据 ({1,2,3,4,5,6,7,8},k,1 ))\n到文本 (解密数据 ({1,2,3,4,5,6,7,8},k,1 ))\n",
       kUsageError,
       "strcrypt: the input holds more than one list or code line: another starts at character 37 "
       "(decrypt one at a time, or use --each-line for one result a line)\n"},
      // Joined on one line, the first line's password would swallow the second.
      {{"decrypt", "到文本 (解密数据 ({1,2},k1,2 ))到文本 (解密数据 ({3},k2,2 ))"},
       "",
       kUsageError,
       "strcrypt: the input holds more than one list or code line: another starts at character "
       "25 "},
      {{"decrypt", "到文本 (解密数据 ({1,2},k1,2 )) 到文本 (解密数据 ({3},k2,2 ))"},
       "",
       kUsageError,
       "another starts at character 26 "},
      {{}, "", kUsageError, "subcommand"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = Run(c.arguments, c.stdin_bytes);
    EXPECT_EQ(outcome.status, c.status) << c.message << ": " << outcome.err;
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
  }
}

// RC4 writes its result as it comes; an input that fails before its first result byte leaves
// standard output empty, so that no half line (and on a terminal no prompt after it) is left.
TEST_F(Strcrypt, NothingIsWrittenWhenTheInputFailsBeforeItsFirstResultByte) {
  for (const char* format : {"code", "list", "raw"}) {
    for (const std::string& input : {std::string("\xFF"), std::string("\xF0\x9F\x98\x80")}) {
      const Outcome outcome = Run({"encrypt", "-a", "rc4", "-p", "k", "-f", format}, input);
      EXPECT_EQ(outcome.status, kUsageError) << format;
      EXPECT_EQ(outcome.out, "") << format;
    }
  }
  // Spaces only give no result byte either, but the run succeeds: then the line is whole.
  EXPECT_EQ(Run({"encrypt", "-a", "rc4", "-p", "k", "-f", "code"}, "  ").out,
            "到文本 (解密数据 ({},k,2 ))\n");
}

// Standard input is read and converted a piece of 64 KiB at a time: a character cut between two
// reads is still one character, and a fault far into the input is found and named before
// anything is written.
TEST_F(Strcrypt, InputReadInPiecesConvertsAsAWhole) {
  const std::string before_cut(65535, 'a');
  // 中 is E4 B8 AD in UTF-8, D6 D0 in GBK: the first read ends after its first byte.
  const Outcome from_utf8 =
      Run({"encrypt", "-a", "rc4", "-p", "k", "-f", "raw"}, before_cut + "\xE4\xB8\xAD" + "b");
  const Outcome from_gbk =
      Run({"encrypt", "--encoding", "gbk", "-a", "rc4", "-p", "k", "-f", "raw"},
          before_cut + "\xD6\xD0" + "b");
  ASSERT_EQ(from_utf8.status, kSuccess) << from_utf8.err;
  EXPECT_EQ(from_utf8.out, from_gbk.out);

  const std::string far(100000, 'a');
  const std::pair<std::vector<std::string>, std::string> faults[] = {
      {{"encrypt", "-f", "list"}, "the text is not valid UTF-8 at character 100001"},
      // The first fault is told, and reading stops there: an endless wrong input ends at once.
      {{"decrypt", "-f", "text"}, "entry 1 is not a number at character 2"},
  };
  for (const auto& [arguments, message] : faults) {
    std::vector<std::string> with_password = arguments;
    with_password.insert(with_password.end(), {"-p", "k"});
    const std::string input = arguments[0] == "decrypt" ? "{x" + far.substr(2) : far;
    const Outcome outcome = Run(with_password, input + "\xFF" + far);
    EXPECT_EQ(outcome.status, kUsageError);
    EXPECT_NE(outcome.err.find(message), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out, "");
  }
  // RC4 writes its result as it comes, so a fault found later is told after part of it: the
  // run still fails, and what came out is the result of the text before the fault.
  const Outcome streamed =
      Run({"encrypt", "-a", "rc4", "-p", "k", "-f", "raw"}, far + "\xFF" + far);
  EXPECT_EQ(streamed.status, kUsageError);
  EXPECT_NE(streamed.err.find("the text is not valid UTF-8 at character 100001"), std::string::npos)
      << streamed.err;
  const std::string whole = Run({"encrypt", "-a", "rc4", "-p", "k", "-f", "raw"}, far).out;
  EXPECT_LE(streamed.out.size(), whole.size());
  EXPECT_TRUE(whole.starts_with(streamed.out));
  const Outcome no_gbk_form = Run({"encrypt", "-p", "k", "-f", "code"}, far + "\xF0\x9F\x98\x80");
  EXPECT_NE(no_gbk_form.err.find("character 100001 of the text, U+1F600, has no GBK form"),
            std::string::npos)
      << no_gbk_form.err;
  EXPECT_EQ(no_gbk_form.out, "");
}

// RC4's list and code line are written as the text is read, a piece at a time; -f all builds
// them from the whole text. Both agree where a read ends inside what spaces, line breaks and
// GBK characters are made of.
TEST_F(Strcrypt, Rc4WrittenAsItComesMatchesTheWholeText) {
  const std::string first_read(65535, 'a');  // one byte short of a read
  const std::string cut_inputs[] = {
      first_read + "\xA1\xA1" + "b",  // a full-width space
      first_read + "\xB0 c",          // a character whose second byte is 0x20
      first_read + "\xD6\xD0 d",      // 中 and a space
      first_read + "\r\ne\n",         // CR LF, and a lone LF
      first_read + "\xA1",            // a lead byte that ends the text stands alone
      " \xA1\xA1 ",                   // nothing but spaces: the empty result
  };
  for (const std::string& input : cut_inputs) {
    for (const std::vector<std::string>& flags :
         {std::vector<std::string>{}, {"--keep-spaces"}, {"--crlf"}}) {
      std::vector<std::string> arguments = {"encrypt", "--encoding", "gbk", "-a", "rc4", "-p", "k"};
      arguments.insert(arguments.end(), flags.begin(), flags.end());
      const auto run = [&](const char* format) {
        std::vector<std::string> with_format = arguments;
        with_format.insert(with_format.end(), {"-f", format});
        const Outcome outcome = Run(with_format, input);
        EXPECT_EQ(outcome.status, kSuccess) << outcome.err;
        return outcome.out;
      };
      const std::string all = run("all");
      const std::size_t list_start = all.find("\nlist: ") + 7;
      const std::size_t code_start = all.find("\ncode: ") + 7;
      // Where the first read ends.
      SCOPED_TRACE(testing::PrintToString(input.substr(std::min(input.size(), first_read.size()))) +
                   (flags.empty() ? "" : " " + flags[0]));
      EXPECT_EQ(run("list"), all.substr(list_start, code_start - 6 - list_start));
      EXPECT_EQ(run("code"), all.substr(code_start));
      // The raw bytes are the list's entries.
      std::string listed = "{";
      for (const char byte : run("raw")) {
        if (listed.size() > 1) listed += ',';
        listed += std::to_string(static_cast<unsigned char>(byte));
      }
      listed += "}\n";
      EXPECT_EQ(listed, run("list"));
    }
  }
}

// Read a byte at a time, a character and the byte-order mark are cut between every two reads.
TEST_F(Strcrypt, InputReadAByteAtATimeConvertsAsAWhole) {
  const std::string expected =
      Run({"encrypt", "--encoding", "gbk", "-p", "k", "-f", "list"}, "\xD6\xD0x").out;
  for (const std::string& input :
       {std::string("\xE4\xB8\xADx"), std::string("\xEF\xBB\xBF\xE4\xB8\xADx")}) {
    TrickleInput trickle(input);
    std::istream in(&trickle);
    std::ostringstream out;
    const Outcome outcome = RunOn({"encrypt", "-p", "k", "-f", "list"}, in, out);
    EXPECT_EQ(outcome.status, kSuccess) << outcome.err;
    EXPECT_EQ(out.str(), expected);
  }
  // A lone start of the mark is no mark, and no UTF-8 either.
  TrickleInput cut_mark("\xEF\xBB");
  std::istream in(&cut_mark);
  std::ostringstream out;
  EXPECT_EQ(RunOn({"encrypt", "-p", "k"}, in, out).status, kUsageError);
}

// A list of hundreds of thousands of entries read in pieces cut inside entries gives back its
// bytes, from a code line with its password as well.
TEST_F(Strcrypt, DecryptsALongListReadInPieces) {
  std::string data;
  for (int place = 0; place < 100000; ++place) data.push_back(static_cast<char>(place * 7 + 1));
  const Outcome line = Run(
      {"encrypt", "--encoding", "gbk", "--keep-spaces", "-a", "rc4", "-p", "密码", "-f", "code"},
      data);
  ASSERT_EQ(line.status, kSuccess) << line.err;
  const Outcome back =
      Run({"decrypt", "--encoding", "gbk", "--input", "line", "-f", "raw"}, line.out);
  ASSERT_EQ(back.status, kSuccess) << back.err;
  EXPECT_EQ(back.out, data);
}

TEST_F(Strcrypt, DecryptOfTheEmptyListIsNoRejection) {
  const Outcome outcome = Run({"decrypt", "-p", "k", "-f", "list", "{}"});
  EXPECT_EQ(outcome.status, kSuccess);
  EXPECT_EQ(outcome.out, "{}\n");
}

// The unknown word is named, with the name meant when it is near, instead of the parser's
// "a subcommand is required" or its list of every word after an unknown option.
TEST_F(Strcrypt, UsageErrorsNameTheUnknownWordAndTheNearOne) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"encrypte", "-p", "k", "x"}, "unknown command 'encrypte': did you mean 'encrypt'?"},
      {{"decrpyt", "{1}"}, "unknown command 'decrpyt': did you mean 'decrypt'?"},
      {{"frobnicate"}, "unknown command 'frobnicate'"},
      {{"encrypt", "--pasword", "k", "hello"},
       "unknown option '--pasword': did you mean '--password'?"},
      {{"encrypt", "-p", "k", "--formt=list", "x"},
       "unknown option '--formt': did you mean '--format'?"},
      {{"encrypt", "-p", "--keep", "--keep-space", "x"},
       "unknown option '--keep-space': did you mean '--keep-spaces'?"},
      {{"decrypt", "-x", "{1}"}, "unknown option '-x'"},
      {{"--verison"}, "unknown option '--verison': did you mean '--version'?"},
      // Known words, a wrong line: the parser's message stands.
      {{"encrypt", "-p", "k", "x", "y"}, "the following argument was not expected: y"},
      {{}, "a subcommand is required"},
  };
  for (const auto& [arguments, message] : cases) {
    const Outcome outcome = Run(arguments);
    EXPECT_EQ(outcome.status, kUsageError);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "strcrypt: " + message + " (see strcrypt --help)\n");
  }
}

// Asked for, help is printed whatever else the line holds; after "--" it is the text.
TEST_F(Strcrypt, HelpWinsOverTheRestOfTheLine) {
  const std::string encrypt_help = Run({"encrypt", "--help"}).out;
  ASSERT_NE(encrypt_help.find("Usage: strcrypt encrypt"), std::string::npos) << encrypt_help;
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"encrypt", "--help", "-p"},
        std::vector<std::string>{"encrypt", "-a", "aes", "-h", "--pasword"}}) {
    const Outcome outcome = Run(arguments);
    EXPECT_EQ(outcome.status, kSuccess) << outcome.err;
    EXPECT_EQ(outcome.out, encrypt_help);
  }
  const Outcome top = Run({"encrypte", "--help"});
  EXPECT_EQ(top.status, kSuccess);
  EXPECT_NE(top.out.find("Usage: strcrypt [OPTIONS] SUBCOMMAND"), std::string::npos) << top.out;
  const Outcome text = Run({"encrypt", "-p", "k", "-a", "rc4", "-f", "list", "--", "--help"});
  EXPECT_EQ(text.out, Run({"encrypt", "-p", "k", "-a", "rc4", "-f", "list"}, "--help").out);
}

TEST_F(Strcrypt, HelpAndVersionSucceed) {
  EXPECT_EQ(Run({"--version"}).out, "strcrypt 1.0.0\n");
  const Outcome help = Run({"--help"});
  EXPECT_EQ(help.status, kSuccess);
  EXPECT_NE(help.out.find("STRCRYPT_PASSWORD"), std::string::npos);
  // Every status the program can end with, out of memory included.
  EXPECT_NE(help.out.find("Exit status: 0 success; 1 DES decryption refused its input; 2 bad "
                          "usage or bad input, or input or output that cannot be read or "
                          "written; 3 out of memory."),
            std::string::npos)
      << help.out;
}

TEST_F(Strcrypt, EveryParserErrorIsOneLineOfOurs) {
  const std::vector<std::string> cases[] = {
      {"encrypt", "--bogus"},
      {"encrypt", "-a", "aes", "x"},
      {"encrypt", "-p"},
      {"decrypt", "--input", "hex"},
      {},
      {"frobnicate"},
  };
  for (const auto& arguments : cases) {
    const Outcome outcome = Run(arguments);
    EXPECT_EQ(outcome.status, kUsageError) << outcome.err;
    EXPECT_TRUE(outcome.err.starts_with("strcrypt: ")) << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
  }
}

TEST_F(Strcrypt, AFailedWriteIsAnErrorWhateverIsBeingWritten) {
  const std::vector<std::string> cases[] = {
      {"encrypt", "-p", "k", "-f", "raw", "hello"},
      {"encrypt", "-p", "k", "-f", "list", "hello"},
      {"encrypt", "-p", "k", "hello"},
      {"decrypt", "-p", "123", "-f", "text", kHelloDes},
      {"--help"},
      {"--version"},
  };
  for (const auto fails : {FullDevice::Fails::kThrowing, FullDevice::Fails::kShortWrite}) {
    for (const std::size_t room : {std::size_t{0}, std::size_t{3}}) {
      for (const auto& arguments : cases) {
        std::istringstream in;
        FullDevice device(room, fails);
        std::ostream out(&device);
        const Outcome outcome = RunOn(arguments, in, out);
        EXPECT_EQ(outcome.status, kUsageError) << arguments[0] << ' ' << room;
        const std::string expected = fails == FullDevice::Fails::kThrowing
                                         ? "strcrypt: write error: No space left on device\n"
                                         : "strcrypt: write error: the output took only part of "
                                           "the bytes\n";
        EXPECT_EQ(outcome.err, expected) << arguments[0] << ' ' << room;
      }
    }
  }
}

TEST_F(Strcrypt, AFailedReadIsAnErrorNotACrash) {
  for (const char* command : {"encrypt", "decrypt"}) {
    UnreadableInput unreadable;
    std::istream in(&unreadable);
    std::ostringstream out;
    const Outcome outcome = RunOn({command, "-p", "k"}, in, out);
    EXPECT_EQ(outcome.status, kUsageError);
    EXPECT_EQ(outcome.err, "strcrypt: cannot read standard input: Input/output error\n");
    EXPECT_EQ(out.str(), "");
  }
  const auto directory = std::filesystem::temp_directory_path();
#ifdef _WIN32
  const std::string reason = "Permission denied";  // Windows opens no directory as a file
#else
  const std::string reason = "Is a directory";
#endif
  const Outcome outcome = Run({"encrypt", "--password-file", directory.string(), "x"});
  EXPECT_EQ(outcome.status, kUsageError);
  // The name is quoted as every user's word is (a Windows path's backslashes escaped).
  EXPECT_EQ(outcome.err, "strcrypt: cannot read the password file " +
                             QuotedForMessage(directory.string(), "UTF-8") + ": " + reason + "\n");
}

// In -f all each value keeps to its line and no control byte reaches the terminal; -f text
// gives the bytes as they are. Decrypting an RC4 list gives any result bytes wanted.
TEST_F(Strcrypt, AllShowsControlBytesEscapedOnExactlyThreeLines) {
  struct Case {
    std::string result;  // GBK bytes
    std::string shown;   // in the text line, UTF-8
  };
  const Case cases[] = {
      {"a\nb", "a\\nb"},
      {"tab\there\r\n", "tab\\there\\r\\n"},
      {"\x1b[31mred\x7f", "\\x1b[31mred\\x7f"},
      {"C:\\dir", "C:\\\\dir"},  // a backslash is escaped, so that escapes are unambiguous
      {"\x81\x5c", "乗"},        // ... but not the second byte of a character
      {"\x81\n", "\\x81\\n"},    // a broken character does not swallow the escape
      {"\xFF\x80", "\\xff€"},
      {"\xC4\xE3\t\xBA\xC3", "你\\t好"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    const std::string list =
        Run({"encrypt", "--encoding", "gbk", "--keep-spaces", "-a", "rc4", "-p", "k", "-f", "list"},
            c.result)
            .out;
    const Outcome all = Run({"decrypt", "-a", "rc4", "-p", "k"}, list);
    ASSERT_EQ(all.status, kSuccess) << all.err;
    EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n'), 3) << all.out;
    EXPECT_TRUE(all.out.starts_with("text: " + c.shown + "\nlist: {")) << all.out;
    const Outcome text =
        Run({"decrypt", "--encoding", "gbk", "-a", "rc4", "-p", "k", "-f", "text"}, list);
    EXPECT_EQ(text.out, c.result + "\n");
  }
}

// The code line of -f all reads back as exactly one password: a typed backslash and an escape
// must not look alike. -f code gives the line as it is, to paste.
TEST_F(Strcrypt, AllShowsTheCodeLineOnItsLineWithAnUnambiguousPassword) {
  const std::pair<std::string, std::string> cases[] = {
      {"a\\b\tc", "a\\\\b\\tc"},
      {"a\\nb", "a\\\\nb"},
      {"a\nb", "a\\nb"},
  };
  for (const auto& [password, shown] : cases) {
    const Outcome outcome = Run({"encrypt", "-a", "rc4", "-p", password, "x"});
    EXPECT_EQ(std::count(outcome.out.begin(), outcome.out.end(), '\n'), 3) << outcome.out;
    EXPECT_NE(outcome.out.find("\ncode: 到文本 (解密数据 ({"), std::string::npos) << outcome.out;
    EXPECT_TRUE(outcome.out.ends_with("}," + shown + ",2 ))\n")) << outcome.out;
  }
  EXPECT_TRUE(Run({"encrypt", "-a", "rc4", "-p", "a\\b", "-f", "code", "x"})
                  .out.ends_with("},a\\b,2 ))\n"));
}

// Editors on Windows start a UTF-8 file with a byte-order mark: one is skipped, as most tools
// that read text skip it. In GBK those bytes are text.
TEST_F(Strcrypt, OneLeadingUtf8ByteOrderMarkIsSkipped) {
  const std::string bom = "\xEF\xBB\xBF";
  EXPECT_EQ(Run({"encrypt", "-p", "123", "-f", "list"}, bom + "hello").out, kHelloDes + "\n");
  EXPECT_EQ(Run({"encrypt", "-p", "123", "-f", "list", bom + "hello"}).out, kHelloDes + "\n");
  EXPECT_EQ(Run({"decrypt", "-p", "123", "-f", "text"}, bom + kHelloDes + "\n").out, "hello\n");
  const std::string line = Run({"encrypt", "-p", "123", "-f", "code", "hello"}).out;
  EXPECT_EQ(Run({"decrypt", "-f", "text"}, bom + line).out, "hello\n");
  // Every name of UTF-8 that converts as UTF-8 skips the mark too.
  for (const char* utf8 : {"utf8", "UTF_8", "utf 8"}) {
    EXPECT_EQ(Run({"encrypt", "--encoding", utf8, "-p", "123", "-f", "list"}, bom + "hello").out,
              kHelloDes + "\n")
        << utf8;
  }

  const Outcome twice = Run({"encrypt", "-p", "123"}, bom + bom + "hello");
  EXPECT_EQ(twice.status, kUsageError);
  EXPECT_EQ(twice.err, "strcrypt: character 1 of the text, U+FEFF, has no GBK form\n");
  const Outcome gbk =
      Run({"encrypt", "--encoding", "gbk", "-p", "123", "-f", "list"}, bom + "hello");
  EXPECT_NE(gbk.out, kHelloDes + "\n");
}

// The window stores a line break as CR LF; --crlf makes a file's text encrypt as the same text
// typed there, and without it the bytes stay as they are.
TEST_F(Strcrypt, CrlfMakesLoneLineFeedsTheWindowsLineBreaks) {
  const std::pair<std::string, std::string> cases[] = {
      {"a\nb", "a\r\nb"},     {"a\r\nb", "a\r\nb"},   {"\n\n", "\r\n\r\n"},
      {"a\rb\n", "a\rb\r\n"}, {"\r\n\n", "\r\n\r\n"}, {"no breaks", "no breaks"},
  };
  for (const auto& [text, as_typed] : cases) {
    const Outcome crlf = Run({"encrypt", "--crlf", "-p", "k", "-f", "list"}, text);
    ASSERT_EQ(crlf.status, kSuccess) << crlf.err;
    EXPECT_EQ(crlf.out, Run({"encrypt", "-p", "k", "-f", "list"}, as_typed).out) << text;
    const Outcome back = Run({"decrypt", "-p", "k", "--encoding", "gbk", "-f", "text"}, crlf.out);
    EXPECT_EQ(back.out, (text == "no breaks" ? "nobreaks" : as_typed) + "\n");
  }
  EXPECT_NE(Run({"encrypt", "-p", "k", "-f", "list"}, "a\nb").out,
            Run({"encrypt", "-p", "k", "-f", "list"}, "a\r\nb").out);
}

// A wrong file given as the password file (a device without end) is refused once it is larger
// than any password could be, not read until memory runs out.
TEST_F(Strcrypt, APasswordFileIsReadOnlyUpToASaneSize) {
#ifndef _WIN32
  const Outcome endless = Run({"encrypt", "--password-file", "/dev/zero", "x"});
  EXPECT_EQ(endless.status, kUsageError);
  EXPECT_EQ(endless.err,
            "strcrypt: the password file /dev/zero is larger than 1048576 bytes, the most a "
            "password file may be\n");
#endif
  const auto file = std::filesystem::temp_directory_path() / "strcrypt_large_password_test";
  std::ofstream(file, std::ios::binary) << std::string(1 << 20, 'p');
  EXPECT_EQ(Run({"encrypt", "--password-file", file.string(), "x"}).status, kSuccess);
  std::ofstream(file, std::ios::binary | std::ios::app) << 'p';
  EXPECT_EQ(Run({"encrypt", "--password-file", file.string(), "x"}).status, kUsageError);
  std::filesystem::remove(file);
}

// Output that mixed encodings, zero bytes and shift sequences would be no line of text.
TEST_F(Strcrypt, EncodingsThatAreNotAsciiCompatibleAreRefused) {
  for (const char* encoding : {"UTF-16LE", "UTF-16", "UTF-32BE", "ISO-2022-CN", "UTF-7"}) {
    const Outcome outcome = Run({"encrypt", "--encoding", encoding, "-p", "k", "x"});
    EXPECT_EQ(outcome.status, kUsageError) << encoding;
    EXPECT_EQ(outcome.out, "");
    // Known encodings, but of no use here: that is what the user is told, not "unknown".
    EXPECT_EQ(outcome.err, "strcrypt: encoding " + std::string(encoding) +
                               " is not usable: it is not ASCII-compatible; use one such as "
                               "UTF-8 or GBK\n");
  }
  // A blank or empty name is a slip, not GBK or the locale's encoding.
  const std::pair<std::string, std::string> slips[] = {
      {" gbk", "unknown encoding: ' gbk' (a name has no blanks)"},
      {"utf-8 ", "unknown encoding: 'utf-8 ' (a name has no blanks)"},
      {"", "the encoding name is empty"},
  };
  for (const auto& [encoding, message] : slips) {
    const Outcome outcome = Run({"encrypt", "--encoding", encoding, "-p", "k", "x"});
    EXPECT_EQ(outcome.status, kUsageError) << encoding;
    EXPECT_EQ(outcome.err, "strcrypt: " + message + "\n");
  }
  for (const char* encoding : {"UTF-8", "gbk"}) {
    EXPECT_EQ(Run({"encrypt", "--encoding", encoding, "-p", "k", "x"}).status, kSuccess)
        << encoding;
  }
}

// Whatever bytes the input, an option or a file name brings into a message, the message stays
// one line and no control byte reaches the terminal.
TEST_F(Strcrypt, MessagesStayOneLineWithControlBytesEscaped) {
  const std::string head =
      "\xE5\x88\xB0\xE6\x96\x87\xE6\x9C\xAC (\xE8\xA7\xA3\xE5\xAF\x86"
      "\xE6\x95\xB0\xE6\x8D\xAE (";  // 到文本 (解密数据 (
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"decrypt", head + "{1},pw,\x1b[31m ))"}, "\"\\x1b[31m\" is not a number"},
      {{"decrypt", head + "{1},pw,1\nstrcrypt: forged ))"}, "\\nstrcrypt: forged"},
      {{"encrypt", "--encoding", "x\ny", "t"}, "unknown encoding: x\\ny"},
      {{"encrypt", "--password-file", "/nonexistent/a\nb", "t"},
       "password file /nonexistent/a\\nb"},
      {{"encrypt", "-f", "\x1b[2J", "t"}, "\\x1b[2J"},
  };
  for (const auto& [arguments, fragment] : cases) {
    const Outcome outcome = Run(arguments);
    EXPECT_EQ(outcome.status, kUsageError);
    EXPECT_TRUE(outcome.err.starts_with("strcrypt: ")) << outcome.err;
    EXPECT_NE(outcome.err.find(fragment), std::string::npos) << outcome.err;
    EXPECT_EQ(std::count_if(outcome.err.begin(), outcome.err.end(),
                            [](char c) { return c == '\n' || c == '\x1b'; }),
              1)
        << outcome.err;
    EXPECT_TRUE(outcome.err.ends_with("\n"));
  }
}

// A word of the command line in a message, whichever message, is quoted as a piece of the
// input is: short, its controls (C1 too) and invalid bytes escaped, in the locale's encoding.
TEST_F(Strcrypt, EveryMessageQuotesTheUsersWordsByOneRule) {
  const std::string long_word(5000, 'w');
  const std::string quoted_long = std::string(40, 'w') + "…";
  struct Case {
    std::string terminal_encoding;
    std::vector<std::string> arguments;
    std::string fragment;
  };
  const Case cases[] = {
      {"UTF-8", {long_word}, "unknown command '" + quoted_long + "'"},
      {"UTF-8", {"encrypt", "--" + long_word}, "unknown option '--" + std::string(38, 'w') + "…'"},
      {"UTF-8", {"encrypt", "-a", long_word, "t"}, quoted_long},
      {"UTF-8", {"encrypt", "--encoding", long_word, "t"}, "unknown encoding: " + quoted_long},
      {"UTF-8", {"encrypt", "--password-file", "/nonexistent/" + long_word, "t"}, "/nonexistent/"},
      {"UTF-8",
       {"encrypt", "-a",
        "x\xC2\x9B"
        "31m",
        "t"},
       "x\\xc2\\x9b"
       "31m"},
      {"UTF-8",
       {"encrypt",
        "--\xC2\x9B"
        "31m"},
       "unknown option '--\\xc2\\x9b"
       "31m'"},
      {"UTF-8", {"encrypt", "--encoding", "\xFFx", "t"}, "unknown encoding: \\xffx"},
      {"ISO-8859-1",
       {"encrypt", "-f",
        "\x9B"
        "31m",
        "t"},
       "\\x9b"
       "31m"},
      {"ISO-8859-1",
       {"\x9B"
        "31m"},
       "unknown command '\\x9b"
       "31m'"},
  };
  for (const Case& c : cases) {
    terminal_encoding = c.terminal_encoding;
    const Outcome outcome = Run(c.arguments);
    EXPECT_EQ(outcome.status, kUsageError);
    EXPECT_NE(outcome.err.find(c.fragment), std::string::npos) << outcome.err;
    EXPECT_LT(outcome.err.size(), 300U) << outcome.err;
    EXPECT_EQ(outcome.err.find_first_of("\x9B\xFF"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.find("\xC2\x9B"), std::string::npos) << outcome.err;
  }
}

TEST_F(Strcrypt, ListIsTheWholeByteListForLargeResults) {
  // Several pieces of the written list, each joined to the next.
  const std::string data(100000, 'x');
  const std::string list =
      Run({"encrypt", "--encoding", "gbk", "-a", "rc4", "-p", "", "-f", "list"}, data).out;
  ASSERT_TRUE(list.starts_with("{") && list.ends_with("}\n"));
  EXPECT_EQ(std::count(list.begin(), list.end(), ','), 99999);
  const Outcome back =
      Run({"decrypt", "--encoding", "gbk", "-a", "rc4", "-p", "", "-f", "raw"}, list);
  EXPECT_EQ(back.out, data);
}

TEST_F(Strcrypt, LargeRawInputRoundTripsInPlace) {
  std::string data(300000, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 % 251);
  for (const char* algorithm : {"des", "rc4"}) {
    const Outcome encrypted = Run(
        {"encrypt", "--encoding", "gbk", "--keep-spaces", "-a", algorithm, "-p", "k", "-f", "raw"},
        data);
    ASSERT_EQ(encrypted.status, kSuccess) << encrypted.err;
    const Outcome decrypted = Run(
        {"decrypt", "--encoding", "gbk", "--input", "raw", "-a", algorithm, "-p", "k", "-f", "raw"},
        encrypted.out);
    EXPECT_EQ(decrypted.out, data) << algorithm;
  }
}

class Asked {
 public:
  explicit Asked(std::optional<std::string> answer) : answer_(std::move(answer)) {}
  std::optional<std::string> operator()(const std::string& prompt) {
    prompts_.push_back(prompt);
    return answer_;
  }
  const std::vector<std::string>& prompts() const { return prompts_; }

 private:
  std::optional<std::string> answer_;
  std::vector<std::string> prompts_;
};

TEST_F(Strcrypt, WithNoPasswordGivenItIsAskedForOnTheTerminal) {
  auto asked = std::make_shared<Asked>("123");
  ask_password = [asked](const std::string& prompt) { return (*asked)(prompt); };
  const Outcome outcome = Run({"encrypt", "-f", "list"}, "hello");
  EXPECT_EQ(outcome.out, kHelloDes + "\n");
  EXPECT_EQ(asked->prompts(), std::vector<std::string>{"strcrypt encrypt: password: "});
  const Outcome decrypted = Run({"decrypt", "-f", "text", kHelloDes});
  EXPECT_EQ(decrypted.out, "hello\n");
}

TEST_F(Strcrypt, APasswordFromElsewhereIsNotAskedFor) {
  const auto file = std::filesystem::temp_directory_path() / "strcrypt_prompt_test";
  std::ofstream(file, std::ios::binary) << "123\n";
  const std::string code_line = Run({"encrypt", "-p", "123", "-f", "code", "hello"}).out;
  struct Case {
    std::vector<std::string> arguments;
    bool variable;
  };
  const Case cases[] = {
      {{"encrypt", "-p", "123", "-f", "list", "hello"}, false},
      {{"encrypt", "-p", "", "-f", "list", "hello"}, false},  // the empty password, chosen
      {{"encrypt", "--password-file", file.string(), "-f", "list", "hello"}, false},
      {{"encrypt", "-f", "list", "hello"}, true},
      {{"decrypt", "-f", "text", code_line}, false},
  };
  for (const Case& c : cases) {
    auto asked = std::make_shared<Asked>("wrong");
    ask_password = [asked](const std::string& prompt) { return (*asked)(prompt); };
    variables.clear();
    if (c.variable) variables["STRCRYPT_PASSWORD"] = "123";
    const Outcome outcome = Run(c.arguments);
    EXPECT_EQ(outcome.status, kSuccess) << outcome.err;
    EXPECT_TRUE(asked->prompts().empty()) << c.arguments.back();
  }
  std::filesystem::remove(file);
}

// The empty password is used only when chosen: with no terminal to ask, none given is a
// refusal, not a silent empty password.
TEST_F(Strcrypt, WithoutATerminalOnlyAChosenEmptyPasswordIsUsed) {
  // The all-zero DES key of the empty password (pycryptodome).
  const std::string empty_password_list =
      "{85,110,183,68,76,224,146,102,224,43,164,38,88,43,99,49}\n";
  const auto empty_file = std::filesystem::temp_directory_path() / "strcrypt_empty_password";
  std::ofstream(empty_file, std::ios::binary) << "\n";
  for (const bool has_terminal : {false, true}) {
    ask_password = [has_terminal](const std::string&) -> std::optional<std::string> {
      if (has_terminal) return "";  // Enter alone, three times
      return std::nullopt;
    };
    const Outcome refused = Run({"encrypt", "-f", "list", "hello"});
    EXPECT_EQ(refused.status, kUsageError);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err,
              std::string("strcrypt: ") +
                  (has_terminal ? "no password typed at 3 prompts"
                                : "no password given and no terminal to ask for one") +
                  ": give one with -p, --password-file or STRCRYPT_PASSWORD (-p '' for the "
                  "empty password)\n");
  }
  ask_password = nullptr;
  EXPECT_EQ(Run({"encrypt", "-p", "", "-f", "list", "hello"}).out, empty_password_list);
  EXPECT_EQ(Run({"encrypt", "--password-file", empty_file.string(), "-f", "list", "hello"}).out,
            empty_password_list);
  variables["STRCRYPT_PASSWORD"] = "";
  EXPECT_EQ(Run({"encrypt", "-f", "list", "hello"}).out, empty_password_list);
  std::filesystem::remove(empty_file);
}

TEST_F(Strcrypt, AnUnreadableTerminalIsAFailure) {
  ask_password = [](const std::string&) -> std::optional<std::string> {
    throw std::system_error(EIO, std::generic_category());
  };
  const Outcome broken = Run({"encrypt", "-f", "list", "hello"});
  EXPECT_EQ(broken.status, kUsageError);
  EXPECT_EQ(broken.err,
            "strcrypt: cannot read the password from the terminal: Input/output error\n");
}

// A piece of the input in a message is shown in the terminal's encoding, and short; its place
// counts the input's characters as given, so that UTF-8, GBK and a byte-order mark agree.
TEST_F(Strcrypt, AMessageQuotesTheInputInTheTerminalsEncodingAndShort) {
  const std::string line = "到文本 (解密数据 ({7,135,204,61,168},k,中 ))";
  const std::string gbk_line =
      "\xB5\xBD\xCE\xC4\xB1\xBE (\xBD\xE2\xC3\xDC\xCA\xFD\xBE\xDD ({7,135,204,61,168},k,"
      "\xD6\xD0 ))";
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    std::vector<std::string> arguments;
    std::string stdin_bytes;
    std::string message;
  };
  const Case cases[] = {
      {{"decrypt"}, line, "the algorithm number \"中\" is not a number at character 33"},
      {{"decrypt"}, bom + line, "the algorithm number \"中\" is not a number at character 33"},
      {{"decrypt", "--encoding", "gbk"},
       gbk_line,
       "the algorithm number \"\xD6\xD0\" is not a number at character 33"},
      {{"decrypt"}, "  \n{1,中}", "entry 2 is not a number at character 7"},
      {{"decrypt"}, bom + "  \n{1,中}", "entry 2 is not a number at character 7"},
      {{"decrypt"},
       "  " + line + "\n{1}",
       "the input holds more than one list or code line: another starts at character 40 (decrypt "
       "one at a time, or use --each-line for one result a line)"},
      {{"decrypt"},
       "{" + std::string(10 << 20, '9') + "}",
       "entry 1 (" + std::string(40, '9') + "…) is above 255 at character 2"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = Run(c.arguments, c.stdin_bytes);
    EXPECT_EQ(outcome.status, kUsageError);
    EXPECT_EQ(outcome.err, "strcrypt: " + c.message + "\n");
  }
}

TEST_F(Strcrypt, RawBytesGoToATerminalOnlyWhenForced) {
  output_is_terminal = true;
  const Outcome refused = Run({"encrypt", "-p", "k", "-f", "raw", "hello"});
  EXPECT_EQ(refused.status, kUsageError);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
  const Outcome forced = Run({"encrypt", "-p", "k", "-f", "raw", "--force", "hello"});
  EXPECT_EQ(forced.status, kSuccess);
  EXPECT_EQ(forced.out.size(), 16U);
  EXPECT_EQ(Run({"encrypt", "-p", "123", "-f", "list", "hello"}).out, kHelloDes + "\n");
  output_is_terminal = false;
  EXPECT_EQ(Run({"encrypt", "-p", "k", "-f", "raw", "hello"}).out, forced.out);
}

}  // namespace
}  // namespace strcrypt::cli
