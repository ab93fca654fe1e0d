#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/terminal.hpp"
#include "codec/encoded_characters.hpp"

namespace strcrypt::cli {
namespace {

// Signals that would end or stop the process while the prompt has the echo off. Their handler
// only notes them; the prompt gives the terminal its mode back and then lets them act, so that
// neither Ctrl+C nor Ctrl+Z leaves the user's shell typing blind. SIGCONT comes after any stop,
// even one that could not be caught: the prompt takes the terminal again and shows itself anew.
constexpr std::array kNotedSignals = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,
                                      SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT};

volatile std::sig_atomic_t g_noted_signal = 0;

extern "C" void NoteSignal(int signal_number) { g_noted_signal = signal_number; }

sigset_t NotedSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal_number : kNotedSignals) sigaddset(&set, signal_number);
  return set;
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

// The device that /dev/tty stands for in this process: a pseudo-terminal, or a device the
// system names (a console, a serial line). Empty when it cannot be told.
std::string DevicePath(dev_t device) {
  constexpr unsigned kPseudoTerminalMajor = 136;
  if (major(device) == kPseudoTerminalMajor) return "/dev/pts/" + std::to_string(minor(device));
  std::ifstream event("/sys/dev/char/" + std::to_string(major(device)) + ":" +
                      std::to_string(minor(device)) + "/uevent");
  constexpr std::string_view kNameKey = "DEVNAME=";
  for (std::string line; std::getline(event, line);) {
    if (line.starts_with(kNameKey)) return "/dev/" + line.substr(kNameKey.size());
  }
  return {};
}

// The terminal device itself, opened only to be locked; -1 when it cannot be found or opened.
int OpenTerminalDevice(int terminal) {
  unsigned int device = 0;
  if (ioctl(terminal, TIOCGDEV, &device) != 0) return -1;
  const std::string path = DevicePath(device);
  if (path.empty()) return -1;
  const int fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  struct stat status {};
  if (fd >= 0 && (fstat(fd, &status) != 0 || status.st_rdev != device)) {
    close(fd);
    return -1;
  }
  return fd;
}

// One prompt at a time on a terminal, from saving its mode to restoring it: two at once (both
// ends of a pipe asking for their password) would each save the mode the other had just
// changed, and the one to restore last would leave the shell without echo. The lock is on the
// device, not on /dev/tty, which every process opens whatever its terminal: prompts on other
// terminals, or of other users, must not wait for this one. Where the device cannot be opened
// (another user's terminal), the prompt goes ahead unlocked, as it always could.
class TerminalLock {
 public:
  explicit TerminalLock(int terminal) : device_(OpenTerminalDevice(terminal)) {
    if (device_.get() < 0) return;
    while (flock(device_.get(), LOCK_EX) != 0 && errno == EINTR) {
    }
  }

 private:
  const Descriptor device_;  // closing it releases the lock
};

// While it lives, the signals above are only noted, unless the process ignores them.
class SignalsNoted {
 public:
  SignalsNoted() {
    g_noted_signal = 0;
    struct sigaction note {};
    note.sa_handler = NoteSignal;
    sigemptyset(&note.sa_mask);
    // No SA_RESTART: a blocked call returns, and the prompt sees the note.
    for (std::size_t i = 0; i < kNotedSignals.size(); ++i) {
      sigaction(kNotedSignals[i], nullptr, &previous_[i]);
      if (previous_[i].sa_handler != SIG_IGN) sigaction(kNotedSignals[i], &note, nullptr);
    }
  }
  SignalsNoted(const SignalsNoted&) = delete;
  SignalsNoted& operator=(const SignalsNoted&) = delete;
  ~SignalsNoted() {
    for (std::size_t i = 0; i < kNotedSignals.size(); ++i) {
      sigaction(kNotedSignals[i], &previous_[i], nullptr);
    }
  }

 private:
  std::array<struct sigaction, kNotedSignals.size()> previous_{};
};

// While it lives, the noted signals wait; the reader lets them in only while it waits for a
// key (see ReadLine), so that none slips in between looking at the note and waiting.
class SignalsHeld {
 public:
  SignalsHeld() {
    const sigset_t noted = NotedSignalSet();
    sigprocmask(SIG_BLOCK, &noted, &previous_);
  }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
  // Those that came meanwhile are noted now.
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  const sigset_t& previous() const { return previous_; }

 private:
  sigset_t previous_{};
};

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;  // only the prompt is lost
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

// Echo off for its lifetime, and the line read key by key (non-canonical): the terminal's own
// line editing keeps at most 4,095 characters of a line and drops the rest without a word, so
// that a long pasted password would become another key. The keys that edit a line, and those
// that send a signal, are applied by ReadLine instead: only so can the literal-next key take
// Ctrl+C as a character. Switched before the prompt shows, with TCSAFLUSH: what was typed
// ahead of the prompt is thrown away on purpose, as sudo does, so that keys meant for
// something else never become a password; what is typed after the prompt is kept. Not while
// the signals are held: a process in the background is stopped here (SIGTTOU) rather than
// take the terminal from the shell.
class QuietKeys {
 public:
  // `when` is TCSANOW where the keys typed so far belong to this prompt.
  QuietKeys(int terminal, const termios& mode, int when) : terminal_(terminal), mode_(mode) {
    termios quiet = mode;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG);
    quiet.c_cc[VMIN] = 1;
    quiet.c_cc[VTIME] = 0;
    tcsetattr(terminal_, when, &quiet);
  }
  QuietKeys(const QuietKeys&) = delete;
  QuietKeys& operator=(const QuietKeys&) = delete;
  // Held, so that no signal can cut the restoring short.
  ~QuietKeys() {
    const SignalsHeld held;
    tcsetattr(terminal_, TCSAFLUSH, &mode_);
  }

 private:
  int terminal_;
  termios mode_;
};

enum class Ending { kLine, kEndOfInput, kSignal };

struct Answer {
  Ending ending = Ending::kSignal;
  std::string line;  // without its line feed
};

bool IsKey(const termios& mode, int which, char c) {
  return mode.c_cc[which] != _POSIX_VDISABLE && static_cast<cc_t>(c) == mode.c_cc[which];
}

// Removes the line's last character, a whole one in the terminal's `encoding` (two bytes of
// GBK, up to four of UTF-8).
void EraseCharacter(std::string& line, std::string_view encoding) {
  if (!line.empty()) line.resize(line.size() - LastCharacterSize(line, encoding));
}

// Whether the word-erase key takes `character` as part of a word: letters, digits and '_', as
// Linux's terminal has it, and every character beyond ASCII (Chinese among them).
bool IsWordCharacter(const EncodedCharacter& character) {
  const char32_t code_point = character.code_point.value_or(0x80);
  return code_point >= 0x80 || code_point == '_' || (code_point >= '0' && code_point <= '9') ||
         ((code_point | 0x20U) >= 'a' && (code_point | 0x20U) <= 'z');
}

// Removes the line's last word as Linux's terminal does: what ends the line that is no word
// (blanks, punctuation), then the word before it, so that "ab foo.bar" keeps "ab foo.".
void EraseWord(std::string& line, std::string_view encoding) {
  std::vector<std::size_t> starts;
  std::vector<bool> in_word;
  for (std::size_t at = 0; at < line.size();) {
    const EncodedCharacter character = FirstCharacter(std::string_view(line).substr(at), encoding);
    starts.push_back(at);
    in_word.push_back(IsWordCharacter(character));
    at += character.size;
  }
  std::size_t end = starts.size();
  while (end > 0 && !in_word[end - 1]) --end;
  while (end > 0 && in_word[end - 1]) --end;
  line.resize(end < starts.size() ? starts[end] : line.size());
}

// The signal a key sends, as the terminal would send it with its signals on: to the
// foreground process group, every process of a pipeline.
void SendSignalOfKey(int terminal, int signal_number) {
  const pid_t group = tcgetpgrp(terminal);
  if (group <= 0 || kill(-group, signal_number) != 0) raise(signal_number);
}

// One line from the terminal, while the noted signals are held, with the editing keys of
// `mode` (the terminal's own): erase, word erase, kill and literal next, which takes the next
// key as it is, the keys of the signals included. The end-of-input key ends the answer
// wherever it is typed: half a line is no answer either. The answer starts as `typed`.
Answer ReadLine(int terminal, const termios& mode, const SignalsHeld& held,
                std::string_view encoding, std::string typed) {
  Answer answer;
  answer.line = std::move(typed);
  bool literal = false;
  for (;;) {
    if (g_noted_signal != 0) return answer;
    pollfd ready{terminal, POLLIN, 0};
    if (ppoll(&ready, 1, nullptr, &held.previous()) < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category());
    }
    // One byte a read: what follows the line feed is the next reader's (typed ahead for the
    // next prompt of a pipeline).
    char c = 0;
    const ssize_t got = read(terminal, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw std::system_error(errno, std::generic_category());
    if (got == 0) {  // the terminal hung up
      answer.ending = Ending::kEndOfInput;
      return answer;
    }
    if (literal) {
      literal = false;
      answer.line.push_back(c);
    } else if (c == '\n' || c == '\r' || IsKey(mode, VEOL, c)) {
      answer.ending = Ending::kLine;
      return answer;
    } else if (IsKey(mode, VEOF, c)) {
      answer.ending = Ending::kEndOfInput;
      return answer;
    } else if ((mode.c_lflag & ISIG) != 0 && IsKey(mode, VINTR, c)) {
      SendSignalOfKey(terminal, SIGINT);
    } else if ((mode.c_lflag & ISIG) != 0 && IsKey(mode, VQUIT, c)) {
      SendSignalOfKey(terminal, SIGQUIT);
    } else if ((mode.c_lflag & ISIG) != 0 && IsKey(mode, VSUSP, c)) {
      SendSignalOfKey(terminal, SIGTSTP);
    } else if (IsKey(mode, VERASE, c)) {
      EraseCharacter(answer.line, encoding);
    } else if (IsKey(mode, VKILL, c)) {
      answer.line.clear();
    } else if (IsKey(mode, VWERASE, c)) {
      EraseWord(answer.line, encoding);
    } else if (IsKey(mode, VLNEXT, c)) {
      literal = true;
    } else {
      answer.line.push_back(c);
    }
  }
}

// The prompt and its answer, with the terminal to itself and its echo off. A signal that came
// meanwhile is left in g_noted_signal, to act on once the terminal has its mode back.
// A prompt shown again after a continue keeps `typed` and the keys not read yet.
Answer AskOnce(int terminal, const std::string& prompt, std::string_view encoding,
               std::optional<std::string> typed) {
  const TerminalLock lock(terminal);
  termios mode{};
  if (tcgetattr(terminal, &mode) != 0) throw std::system_error(errno, std::generic_category());
  const SignalsNoted noted;
  const QuietKeys quiet(terminal, mode, typed ? TCSANOW : TCSAFLUSH);
  const SignalsHeld held;
  if (g_noted_signal != 0) return {Ending::kSignal, typed.value_or("")};
  WriteAll(terminal, prompt);
  return ReadLine(terminal, mode, held, encoding, typed.value_or(""));
}

}  // namespace

std::optional<std::string> AskPasswordOnTerminal(const std::string& prompt,
                                                 const std::string& encoding) {
  const Descriptor terminal(open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (terminal.get() < 0 || !isatty(terminal.get())) return std::nullopt;
  std::optional<std::string> typed;
  for (;;) {
    Answer answer = AskOnce(terminal.get(), prompt, encoding, std::move(typed));
    typed.reset();
    const int signal_number = g_noted_signal;
    // With the terminal the user's again, the signal does what it would have done: an ending
    // one ends the process; a stop returns here once continued, and the prompt starts afresh,
    // as the terminal's own line is flushed by a stop. A continue that came with no stop of
    // ours (someone else's SIGSTOP, or a stray one) shows the prompt again and keeps what was
    // typed, read or not.
    if (signal_number != 0 && signal_number != SIGCONT) raise(signal_number);
    if (answer.ending == Ending::kSignal) {
      if (signal_number == SIGCONT) typed = std::move(answer.line);
      continue;
    }
    // The line feed the user typed was not echoed either.
    WriteAll(terminal.get(), "\n");
    if (answer.ending == Ending::kEndOfInput) throw std::system_error(EndOfInputAtThePrompt());
    return answer.line;
  }
}

bool IsTerminal(int fd) { return isatty(fd) != 0; }

}  // namespace strcrypt::cli
