#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <string_view>
#include <system_error>

#include "cli/terminal.hpp"

namespace strcrypt::cli {
namespace {

// What a signal handler needs to give the terminal its echo back: a Ctrl+C at the prompt must
// not leave the user's shell typing blind.
volatile std::sig_atomic_t g_quiet_terminal = -1;
termios g_terminal_mode;

constexpr std::array kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void RestoreEchoAndEnd(int signal_number) {
  if (g_quiet_terminal >= 0) tcsetattr(g_quiet_terminal, TCSAFLUSH, &g_terminal_mode);
  // The signal is blocked while its handler runs; it ends the process once this returns.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigaction(signal_number, &default_action, nullptr);
  raise(signal_number);
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;  // only the prompt is lost
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

// Echo off for its lifetime, and back on however the process ends meanwhile.
class EchoOff {
 public:
  EchoOff(int terminal, const termios& mode) {
    g_terminal_mode = mode;
    g_quiet_terminal = terminal;
    struct sigaction restore {};
    restore.sa_handler = RestoreEchoAndEnd;
    sigemptyset(&restore.sa_mask);
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
      sigaction(kEndingSignals[i], &restore, &previous_[i]);
    }
    termios quiet = mode;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
    tcsetattr(terminal, TCSAFLUSH, &quiet);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;
  ~EchoOff() {
    tcsetattr(g_quiet_terminal, TCSAFLUSH, &g_terminal_mode);
    g_quiet_terminal = -1;
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
      sigaction(kEndingSignals[i], &previous_[i], nullptr);
    }
  }

 private:
  std::array<struct sigaction, kEndingSignals.size()> previous_{};
};

// One line, without its line feed; the end of input (Ctrl+D) ends it too.
std::string ReadLine(int terminal) {
  std::string line;
  char c = 0;
  for (;;) {
    const ssize_t got = read(terminal, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw std::system_error(errno, std::generic_category());
    if (got == 0 || c == '\n') return line;
    line.push_back(c);
  }
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::optional<std::string> AskPasswordOnTerminal(const std::string& prompt) {
  const Descriptor terminal(open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
  termios mode{};
  if (terminal.get() < 0 || tcgetattr(terminal.get(), &mode) != 0) return std::nullopt;
  std::string line;
  {
    // Echo off before the prompt shows: switching it flushes what was typed so far, and must
    // not take away what is typed after the prompt.
    const EchoOff quiet(terminal.get(), mode);
    WriteAll(terminal.get(), prompt);
    line = ReadLine(terminal.get());
  }
  // The line feed the user typed was not echoed either.
  WriteAll(terminal.get(), "\n");
  return line;
}

bool IsTerminal(int fd) { return isatty(fd) != 0; }

}  // namespace strcrypt::cli
