#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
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

// strcrypt on a pseudo-terminal of its own (its controlling terminal, /dev/tty), with
// standard input and output redirected to files unless empty; `typed` is typed once the
// password prompt shows. What the terminal showed comes back.
struct TerminalRun {
  int status = -1;
  std::string shown;
};

TerminalRun RunOnTerminal(const std::vector<std::string>& arguments, const std::string& input,
                          const std::string& output, const std::string& typed) {
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) {
    if (!input.empty()) dup2(open(input.c_str(), O_RDONLY), STDIN_FILENO);
    if (!output.empty())
      dup2(open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("STRCRYPT_PASSWORD");
    std::vector<char*> argv = {const_cast<char*>(kStrcrypt.c_str())};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(kStrcrypt.c_str(), argv.data());
    _exit(127);
  }
  TerminalRun run;
  bool answered = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready{terminal, POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    char buffer[256];
    const ssize_t got = read(terminal, buffer, sizeof buffer);
    if (got <= 0) break;  // the child closed its side (EIO on Linux)
    run.shown.append(buffer, static_cast<std::size_t>(got));
    if (!answered && run.shown.find("Password: ") != std::string::npos) {
      const std::string line = typed + "\n";
      EXPECT_EQ(write(terminal, line.data(), line.size()), static_cast<ssize_t>(line.size()));
      answered = true;
    }
  }
  int status = 0;
  // The terminal closes a moment before the process has ended.
  while (waitpid(child, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline) {
    poll(nullptr, 0, 10);
  }
  if (std::chrono::steady_clock::now() >= deadline) {
    kill(child, SIGKILL);
    ADD_FAILURE() << "strcrypt did not end; the terminal showed: " << run.shown;
    waitpid(child, &status, 0);
  }
  close(terminal);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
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
  EXPECT_NE(run.shown.find("Password: "), std::string::npos) << run.shown;
}

TEST(StrcryptOnATerminal, RefusesRawBytesUnlessForced) {
  const TerminalRun refused = RunOnTerminal({"encrypt", "-p", "k", "-f", "raw", "x"}, "", "", "");
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.shown.find("--force"), std::string::npos) << refused.shown;
  const TerminalRun forced =
      RunOnTerminal({"encrypt", "-p", "k", "-f", "raw", "--force", "x"}, "", "", "");
  EXPECT_EQ(forced.status, 0) << forced.shown;
}

}  // namespace
