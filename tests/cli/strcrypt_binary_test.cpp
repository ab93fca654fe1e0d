#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A file of the test's own, removed when the test ends.
class TempFile {
 public:
  explicit TempFile(const std::string& name)
      : path_(std::filesystem::temp_directory_path() /
              ("strcrypt_binary_test_" + std::to_string(getpid()) + "_" + name)) {}
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() { std::filesystem::remove(path_); }
  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// Runs the installed-form binary through bash, as a script would.
Outcome Shell(const std::string& command) {
  const TempFile err("stderr");
  const std::string full =
      "cd / && export LC_ALL=C.UTF-8 && bash -c '" + command + "' 2>" + err.path();
  FILE* pipe = popen(full.c_str(), "r");
  std::string out;
  std::array<char, 4096> buffer{};
  std::size_t got = 0;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    out.append(buffer.data(), got);
  const int status = pclose(pipe);
  return {WEXITSTATUS(status), out, ReadFile(err.path())};
}

const std::string kStrcrypt = STRCRYPT_BINARY;
const std::string kHelloDes = "{58,190,122,43,105,239,161,164,173,170,53,25,103,180,43,72}";

TEST(StrcryptBinary, EncryptsFromStandardInput) {
  EXPECT_EQ(Shell("printf hello | " + kStrcrypt + " encrypt -p 123 -f list").out, kHelloDes + "\n");
  EXPECT_EQ(Shell("printf hello | " + kStrcrypt + " encrypt -p 123 -f list -a rc4").out,
            "{59,149,211,238,138}\n");
}

TEST(StrcryptBinary, DecryptsAPipedCodeLineWithThePasswordFromTheEnvironment) {
  const Outcome outcome =
      Shell("STRCRYPT_PASSWORD=密码 " + kStrcrypt + " encrypt -f code \"你好 世界\" | " +
            kStrcrypt + " decrypt -f text");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, "你好世界\n");
}

TEST(StrcryptBinary, ExitStatusTellsRejectionFromBadInput) {
  EXPECT_EQ(Shell(kStrcrypt + " decrypt -p x \"{1,2,3,4,5,6,7,8}\"").status, 1);
  EXPECT_EQ(Shell(kStrcrypt + " decrypt \"{1,2,999}\"").status, 2);
}

// The results before a bad line reach standard output, though the run ends with a failure.
TEST(StrcryptBinary, EachLineStopsAtABadLineWithTheResultsBeforeItWritten) {
  const std::string encrypt = kStrcrypt + " encrypt --each-line -p k -f list";
  const std::string decrypt = kStrcrypt + " decrypt --each-line -p k -f text";
  const struct {
    std::string good;
    std::string bad;
  } cases[] = {
      {"seq 1000 | " + encrypt, "{ seq 1000; printf \"bad\\377\\nnext\\n\"; } | " + encrypt},
      {"seq 1000", "{ seq 1000 | " + encrypt + "; printf \"{1,\\377}\\n\"; } | " + decrypt},
  };
  for (const auto& c : cases) {
    const Outcome good = Shell(c.good);
    const Outcome bad = Shell(c.bad);
    EXPECT_EQ(bad.status, 2) << c.bad;
    EXPECT_EQ(bad.err.rfind("strcrypt: line 1001: ", 0), 0U) << bad.err;
    EXPECT_TRUE(bad.out == good.out)
        << c.bad << ": " << bad.out.size() << " bytes, not " << good.out.size();
  }
}

// What the system says goes into the message; the exit status is 2 and nothing is printed
// as if it had worked.
TEST(StrcryptBinary, ReadAndWriteFailuresOfTheSystemEndInOneLineAndStatusTwo) {
  const TempFile big("big");
  std::ofstream(big.path(), std::ios::binary) << std::string(100000, 'x');
  const std::pair<std::string, std::string> cases[] = {
      {kStrcrypt + " encrypt -p k hello >/dev/full", "write error: No space left on device"},
      {kStrcrypt + " encrypt -p k -f raw hello >/dev/full", "write error: No space left on device"},
      {kStrcrypt + " --help >/dev/full", "write error: No space left on device"},
      // With SIGPIPE ignored, a reader that went away is a write error like any other.
      {"trap \"\" PIPE; " + kStrcrypt + " encrypt --encoding gbk -p k -f list <" + big.path() +
           " | true; exit ${PIPESTATUS[0]}",
       "write error: Broken pipe"},
      {kStrcrypt + " encrypt -p k </", "cannot read standard input: Is a directory"},
      {kStrcrypt + " encrypt -p k <&-", "cannot read standard input: Bad file descriptor"},
      {kStrcrypt + " decrypt -p k <&-", "cannot read standard input: Bad file descriptor"},
      {kStrcrypt + " encrypt --password-file / x",
       "cannot read the password file /: Is a directory"},
  };
  for (const auto& [command, message] : cases) {
    const Outcome outcome = Shell(command);
    EXPECT_EQ(outcome.status, 2) << command;
    EXPECT_EQ(outcome.err, "strcrypt: " + message + "\n") << command;
  }
}

TEST(StrcryptBinary, AReaderThatWentAwayEndsItQuietlyBySigpipe) {
  const TempFile big("big");
  std::ofstream(big.path(), std::ios::binary) << std::string(100000, 'x');
  const Outcome outcome = Shell(kStrcrypt + " encrypt --encoding gbk -p k -f list <" + big.path() +
                                " | true; exit ${PIPESTATUS[0]}");
  EXPECT_EQ(outcome.status, 128 + SIGPIPE);
  EXPECT_EQ(outcome.err, "");
}

// Sparse files: the size is there at once, the bytes never need to be.
TEST(StrcryptBinary, InputsTooLargeForTheFormatAreRefusedUnread) {
  const std::pair<std::uintmax_t, std::string> cases[] = {
      // The DES frame adds 4 bytes and pads to whole blocks: from here on it would not fit
      // the signed 32-bit count.
      {2147483637, "encrypt -a des --keep-spaces"},
      {2147483647, "encrypt -a des --keep-spaces"},
      {2147483648, "encrypt -a rc4 --keep-spaces"},
      {2147483648, "decrypt --input raw"},
  };
  for (const auto& [size, command] : cases) {
    const TempFile sparse("sparse");
    { std::ofstream create(sparse.path()); }
    std::filesystem::resize_file(sparse.path(), size);
    const Outcome outcome =
        Shell(kStrcrypt + " " + command + " --encoding gbk -p k -f raw <" + sparse.path());
    EXPECT_EQ(outcome.status, 2) << command << ' ' << size;
    EXPECT_EQ(outcome.out, "");
    const std::string largest = command.find("-a des") != std::string::npos
                                    ? "2147483636 bytes, the most DES encryption takes"
                                    : "2147483647 bytes, the most a value can hold";
    EXPECT_NE(outcome.err.find("is larger than " + largest), std::string::npos) << outcome.err;
  }
}

// A program on a pseudo-terminal of its own (its controlling terminal, /dev/tty), driven as a
// user would drive it: keys are typed into the terminal, what it shows is collected. Standard
// input and output are redirected to files unless empty.
class TerminalSession {
 public:
  TerminalSession(const std::vector<std::string>& command, const std::string& input = "",
                  const std::string& output = "", const std::string& locale = "C.UTF-8") {
    child_ = forkpty(&terminal_, nullptr, nullptr, nullptr);
    if (child_ == 0) {
      // A UTF-8 terminal, as terminal emulators set it up in a UTF-8 locale: erasing takes
      // back a whole character.
      termios mode{};
      tcgetattr(STDERR_FILENO, &mode);
      mode.c_iflag |= IUTF8;
      tcsetattr(STDERR_FILENO, TCSANOW, &mode);
      if (!input.empty()) dup2(open(input.c_str(), O_RDONLY), STDIN_FILENO);
      if (!output.empty())
        dup2(open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
      setenv("LC_ALL", locale.c_str(), 1);
      setenv("PS1", kShellPrompt, 1);
      unsetenv("STRCRYPT_PASSWORD");
      std::vector<char*> argv;
      for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;
  ~TerminalSession() {
    if (child_ > 0 && !ended_) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    close(terminal_);
  }

  static constexpr const char* kShellPrompt = "READY> ";

  // Whether the terminal shows `text` for the `times`th time within `patience`.
  bool Shows(const std::string& text, int times = 1,
             std::chrono::milliseconds patience = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (Count(text) < times && std::chrono::steady_clock::now() < deadline && Collect(50)) {
    }
    return Count(text) >= times;
  }

  void Type(const std::string& keys) {
    EXPECT_EQ(write(terminal_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // The terminal's mode, as the program or the shell last set it.
  termios Mode() const {
    termios mode{};
    EXPECT_EQ(tcgetattr(terminal_, &mode), 0);
    return mode;
  }

  // Waits for the program to end and returns its wait status; -1 when it did not end.
  int Finish(std::chrono::milliseconds patience = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    // The terminal closes a moment before the process has ended.
    while (std::chrono::steady_clock::now() < deadline && Collect(50)) {
    }
    int status = 0;
    while (waitpid(child_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= deadline) return -1;
      poll(nullptr, 0, 10);
    }
    ended_ = true;
    return status;
  }

  pid_t pid() const { return child_; }
  const std::string& shown() const { return shown_; }

 private:
  int Count(const std::string& text) const {
    int count = 0;
    for (auto at = shown_.find(text); at != std::string::npos; at = shown_.find(text, at + 1)) {
      ++count;
    }
    return count;
  }

  // Takes what the terminal shows within `milliseconds`; false once the program closed it.
  bool Collect(int milliseconds) {
    pollfd ready{terminal_, POLLIN, 0};
    if (poll(&ready, 1, milliseconds) <= 0) return true;
    char buffer[256];
    const ssize_t got = read(terminal_, buffer, sizeof buffer);
    if (got <= 0) return false;  // the child closed its side (EIO on Linux)
    shown_.append(buffer, static_cast<std::size_t>(got));
    return true;
  }

  int terminal_ = -1;
  pid_t child_ = -1;
  bool ended_ = false;
  std::string shown_;
};

std::vector<std::string> StrcryptCommand(const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {kStrcrypt};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

// What strcrypt makes of `printed` (in printf's notation) from a pipe, under RC4 and 123.
std::string Rc4ListFromPipe(const std::string& printed) {
  return Shell("printf \"" + printed + "\" | " + kStrcrypt + " encrypt -p 123 -a rc4 -f list").out;
}

bool EchoesInput(const termios& mode) { return (mode.c_lflag & ECHO) != 0; }

// The end of every password prompt; its start names the command that asks.
constexpr const char* kPrompt = "password: ";

// strcrypt on a terminal, with `typed` and a line feed typed once the password prompt shows.
struct TerminalRun {
  int status = -1;
  std::string shown;
};

TerminalRun RunOnTerminal(const std::vector<std::string>& arguments, const std::string& input,
                          const std::string& output, const std::string& typed) {
  TerminalSession session(StrcryptCommand(arguments), input, output);
  if (!typed.empty()) {
    EXPECT_TRUE(session.Shows(kPrompt)) << session.shown();
    session.Type(typed + "\n");
  }
  const int status = session.Finish();
  EXPECT_NE(status, -1) << "strcrypt did not end; the terminal showed: " << session.shown();
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, session.shown()};
}

TEST(StrcryptOnATerminal, AsksForThePasswordWithoutEchoWhileStandardInputCarriesTheText) {
  const TempFile input("input");
  const TempFile output("output");
  std::ofstream(input.path(), std::ios::binary) << "hello";
  const TerminalRun run =
      RunOnTerminal({"encrypt", "-f", "list"}, input.path(), output.path(), "123");
  EXPECT_EQ(run.status, 0) << run.shown;
  EXPECT_EQ(ReadFile(output.path()), kHelloDes + "\n");
  EXPECT_EQ(run.shown.find("123"), std::string::npos) << "echoed: " << run.shown;
  EXPECT_NE(run.shown.find("strcrypt encrypt: password: "), std::string::npos) << run.shown;
}

TEST(StrcryptOnATerminal, RefusesRawBytesUnlessForced) {
  const TerminalRun refused = RunOnTerminal({"encrypt", "-p", "k", "-f", "raw", "x"}, "", "", "");
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.shown.find("--force"), std::string::npos) << refused.shown;
  const TerminalRun forced =
      RunOnTerminal({"encrypt", "-p", "k", "-f", "raw", "--force", "x"}, "", "", "");
  EXPECT_EQ(forced.status, 0) << forced.shown;
}

// The end of input is no answer: the empty password is chosen with -p '' or the variable.
TEST(StrcryptOnATerminal, EndOfInputAtThePromptIsARefusal) {
  for (const std::string keys : {"\x04", "abc\x04\x04"}) {
    const TempFile output("output");
    TerminalSession session(StrcryptCommand({"encrypt", "-f", "list", "hello"}), "", output.path());
    ASSERT_TRUE(session.Shows(kPrompt)) << session.shown();
    session.Type(keys);
    const int status = session.Finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status << session.shown();
    EXPECT_NE(session.shown().find(
                  "\r\nstrcrypt: cannot read the password from the terminal: end of input at "
                  "the prompt\r\n"),
              std::string::npos)
        << session.shown();
    EXPECT_EQ(ReadFile(output.path()), "");
  }
}

// A signal that ends the process at the prompt leaves the terminal as it found it.
TEST(StrcryptOnATerminal, EndingAtThePromptGivesTheEchoBack) {
  const std::pair<std::string, int> cases[] = {
      {"\x03", SIGINT},  // Ctrl+C
      {"", SIGTERM},
      {"", SIGHUP},
  };
  for (const auto& [keys, signal_number] : cases) {
    TerminalSession session(StrcryptCommand({"encrypt", "-f", "list", "hello"}));
    ASSERT_TRUE(session.Shows(kPrompt)) << session.shown();
    ASSERT_FALSE(EchoesInput(session.Mode()));
    if (keys.empty()) {
      kill(session.pid(), signal_number);
    } else {
      session.Type(keys);
    }
    const int status = session.Finish();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
    EXPECT_TRUE(EchoesInput(session.Mode())) << signal_number;
  }
}

// Ctrl+Z at the prompt and `fg`, in a shell that puts its own mode back when a job stops
// (bash) and in one that does not (dash): the shell gets its echo while strcrypt is stopped,
// and once continued strcrypt asks again, without echo.
TEST(StrcryptOnATerminal, StoppedAndContinuedAtThePromptItAsksAgainWithoutEcho) {
  for (const std::string shell : {"/bin/bash", "/bin/dash"}) {
    std::vector<std::string> command = {shell, "-i"};
    if (shell == "/bin/bash") command = {shell, "--norc", "--noprofile", "--noediting", "-i"};
    TerminalSession session(command);
    ASSERT_TRUE(session.Shows(TerminalSession::kShellPrompt)) << shell << session.shown();
    session.Type(kStrcrypt + " encrypt -a rc4 -f list hello\n");
    ASSERT_TRUE(session.Shows(kPrompt)) << shell << session.shown();
    session.Type("\x1a");  // Ctrl+Z
    ASSERT_TRUE(session.Shows(TerminalSession::kShellPrompt, 2)) << shell << session.shown();
    EXPECT_TRUE(EchoesInput(session.Mode())) << shell << " is left typing blind";
    session.Type("fg\n");
    EXPECT_TRUE(session.Shows(kPrompt, 2)) << shell << session.shown();
    session.Type("123\n");
    EXPECT_TRUE(session.Shows("{59,149,211,238,138}")) << shell << session.shown();
    EXPECT_EQ(session.shown().find("123"), std::string::npos) << shell << session.shown();
    session.Type("exit\n");
    EXPECT_NE(session.Finish(), -1) << shell << session.shown();
  }
}

// Both ends of a pipe ask for their password: the second prompt waits until the first is
// answered, and the shell keeps its echo, whichever answers first.
TEST(StrcryptOnATerminal, TwoPromptsTakeTheTerminalInTurn) {
  TerminalSession session({"/bin/bash", "-c",
                           kStrcrypt + " decrypt -f text \"" + kHelloDes + "\" | " + kStrcrypt +
                               " encrypt -a rc4 -f list"});
  ASSERT_TRUE(session.Shows(kPrompt)) << session.shown();
  EXPECT_FALSE(session.Shows(kPrompt, 2, std::chrono::milliseconds(1500)))
      << "two prompts at once: " << session.shown();
  session.Type("123\n");
  ASSERT_TRUE(session.Shows(kPrompt, 2)) << session.shown();
  session.Type("123\n");
  const int status = session.Finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << session.shown();
  // The text went through with its line feed.
  const std::string list = Rc4ListFromPipe("hello\\n");
  EXPECT_NE(session.shown().find(list.substr(0, list.size() - 1)), std::string::npos)
      << session.shown();
  EXPECT_EQ(session.shown().find("123"), std::string::npos) << session.shown();
  EXPECT_TRUE(EchoesInput(session.Mode())) << "the shell is left without echo";
  // Each prompt says which command asks, so that the user can tell the two apart.
  for (const char* command : {"decrypt", "encrypt"}) {
    EXPECT_NE(session.shown().find("strcrypt " + std::string(command) + ": password: "),
              std::string::npos)
        << session.shown();
  }
}

// Text typed on the terminal ends with one Ctrl+D at the start of a line, two in mid-line,
// as for cat, and encrypts as the same bytes from a pipe.
TEST(StrcryptOnATerminal, TextTypedOnTheTerminalEndsAtTheFirstEndOfInput) {
  const std::pair<std::string, std::string> cases[] = {
      {"hello\n\x04", "hello\\n"},
      {"hello\x04\x04", "hello"},
  };
  for (const auto& [keys, printed] : cases) {
    const TempFile output("output");
    TerminalSession session(StrcryptCommand({"encrypt", "-p", "123", "-a", "rc4", "-f", "list"}),
                            "", output.path());
    session.Type(keys);
    const int status = session.Finish(std::chrono::seconds(5));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "still reading after the end of input; the terminal showed: " << session.shown();
    EXPECT_EQ(
        ReadFile(output.path()),
        Shell("printf \"" + printed + "\" | " + kStrcrypt + " encrypt -p 123 -a rc4 -f list").out);
  }
}

// No one there to type a password (a cron job, CI): a refusal naming the ways to give one,
// not a silent empty password, which barely changes an RC4 text.
TEST(StrcryptBinary, WithoutATerminalAndWithoutAPasswordItRefuses) {
  const std::string no_terminal = "unset STRCRYPT_PASSWORD; setsid -w " + kStrcrypt;
  for (const std::string command :
       {" encrypt -a rc4 hello </dev/null", " decrypt -f text \"{1,2,3}\" </dev/null",
        " decrypt --input raw -a rc4 </dev/null"}) {
    const Outcome outcome = Shell(no_terminal + command);
    EXPECT_EQ(outcome.status, 2) << command;
    EXPECT_EQ(outcome.out, "") << command;
    EXPECT_EQ(outcome.err,
              "strcrypt: no password given and no terminal to ask for one: give one with -p, "
              "--password-file or STRCRYPT_PASSWORD (-p '' for the empty password)\n")
        << command;
  }
}

// Enter alone is a slip, not the empty password: asked again, and refused at the third.
TEST(StrcryptOnATerminal, AnEmptyAnswerIsAskedAgainUpToThreeTimes) {
  const std::string again = "strcrypt encrypt: the password is empty; type one";
  {
    const TempFile output("output");
    TerminalSession session(StrcryptCommand({"encrypt", "-a", "rc4", "-f", "list", "hello"}), "",
                            output.path());
    ASSERT_TRUE(session.Shows(kPrompt)) << session.shown();
    session.Type("\n");
    ASSERT_TRUE(session.Shows(again)) << session.shown();
    ASSERT_TRUE(session.Shows(kPrompt, 2)) << session.shown();
    session.Type("123\n");
    const int status = session.Finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << session.shown();
    EXPECT_EQ(ReadFile(output.path()), "{59,149,211,238,138}\n");
  }
  const TempFile output("output");
  TerminalSession session(StrcryptCommand({"encrypt", "-a", "rc4", "-f", "list", "hello"}), "",
                          output.path());
  for (int prompt = 1; prompt <= 3; ++prompt) {
    ASSERT_TRUE(session.Shows(kPrompt, prompt)) << session.shown();
    session.Type("\n");
  }
  const int status = session.Finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status << session.shown();
  EXPECT_NE(session.shown().find("strcrypt: no password typed at 3 prompts: give one with -p"),
            std::string::npos)
      << session.shown();
  EXPECT_EQ(ReadFile(output.path()), "");
  EXPECT_TRUE(EchoesInput(session.Mode()));
}

// What `encrypt -f list hello` prints with the password from a file holding `password`.
std::string ListWithPasswordFile(const std::string& password) {
  const TempFile file("password");
  std::ofstream(file.path(), std::ios::binary) << password;
  return Shell(kStrcrypt + " encrypt -f list --password-file " + file.path() + " hello").out;
}

// What `encrypt -f list hello` prints with `keys` and Enter typed at its prompt, in `locale`.
std::string ListWithKeysTyped(const std::string& keys, const std::string& locale = "C.UTF-8") {
  const TempFile output("output");
  TerminalSession session(StrcryptCommand({"encrypt", "-f", "list", "hello"}), "", output.path(),
                          locale);
  EXPECT_TRUE(session.Shows(kPrompt)) << session.shown();
  session.Type(keys + "\n");
  const int status = session.Finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << session.shown();
  return ReadFile(output.path());
}

// A password typed or pasted at the prompt is used whole, with no line limit of the terminal
// (4,095 characters on Linux), and gives the key the same password gives from a file.
TEST(StrcryptOnATerminal, ALongPasswordIsUsedWhole) {
  std::string password;
  for (int i = 0; i < 10240; ++i) password.push_back(static_cast<char>('a' + i * 7 % 26));
  const std::string from_file = ListWithPasswordFile(password);
  ASSERT_NE(from_file, "");
  // Cut where the terminal's line would end, it is another key: the test can tell.
  ASSERT_NE(ListWithPasswordFile(password.substr(0, 4095)), from_file);
  EXPECT_EQ(ListWithKeysTyped(password), from_file);
}

// Read key by key, the answer still takes the terminal's editing keys as a line would:
// erase (a whole UTF-8 character), kill, word erase (as Linux's terminal ends a word) and
// literal next, which takes even Ctrl+C as a character.
TEST(StrcryptOnATerminal, TheEditingKeysWorkAtThePrompt) {
  const std::pair<std::string, std::string> cases[] = {
      {"ab foo.bar\x17", "ab foo."},
      {"ab foo. \x17", "ab "},
      {"a.密码\x17", "a."},
      {"x\x16\x03y", "x\x03y"},
      {"x\x16\x1a\x16\x15y", "x\x1a\x15y"},
      {"12x\x7f"
       "3",
       "123"},
      {"12密\x7f"
       "3",
       "123"},
      {"wrong\x15"
       "123",
       "123"},
      {"12 wrong\x17"
       "3",
       "12 3"},
      {"1\x16\x7f", "1\x7f"},
  };
  for (const auto& [keys, password] : cases) {
    EXPECT_EQ(ListWithKeysTyped(keys), ListWithPasswordFile(password)) << keys;
  }
}

// In a GBK locale the erase key takes back a whole GBK character, not half of one.
TEST(StrcryptOnATerminal, TheEraseKeyTakesAWholeCharacterOfTheLocalesEncoding) {
  const std::string mi = "\xC3\xDC";  // 密 in GBK
  EXPECT_EQ(ListWithKeysTyped("12" + mi +
                                  "\x7f"
                                  "3",
                              "zh_CN.GBK"),
            ListWithPasswordFile("123"));
  EXPECT_EQ(ListWithKeysTyped("12 " + mi + mi +
                                  "\x17"
                                  "3",
                              "zh_CN.GBK"),
            ListWithPasswordFile("12 3"));
}

// A continue signal with no stop of the prompt's own (someone's SIGSTOP and SIGCONT, or a stray
// SIGCONT) shows the prompt again and keeps what was already typed, read by then or not.
TEST(StrcryptOnATerminal, AStrayContinueKeepsWhatWasTyped) {
  const TempFile output("output");
  TerminalSession session(StrcryptCommand({"encrypt", "-f", "list", "hello"}), "", output.path());
  ASSERT_TRUE(session.Shows(kPrompt)) << session.shown();
  session.Type("12");
  kill(session.pid(), SIGCONT);
  ASSERT_TRUE(session.Shows(kPrompt, 2)) << session.shown();
  session.Type("3\n");
  const int status = session.Finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << session.shown();
  EXPECT_EQ(ReadFile(output.path()), ListWithPasswordFile("123"));
}

}  // namespace
