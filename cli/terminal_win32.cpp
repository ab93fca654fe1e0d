#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// After windows.h, which it builds on.
#include <io.h>

#include <string_view>
#include <system_error>

#include "cli/terminal.hpp"
#include "codec/utf16.hpp"

namespace strcrypt::cli {
namespace {

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (IsOpen()) CloseHandle(handle_);
  }
  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

HANDLE OpenConsole(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

void WriteConsoleText(HANDLE console, std::wstring_view text) {
  DWORD written = 0;
  WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// What the Ctrl+C handler needs to give the console its echo back.
HANDLE g_quiet_console = INVALID_HANDLE_VALUE;
DWORD g_console_mode = 0;

BOOL WINAPI RestoreEcho(DWORD /*event*/) {
  if (g_quiet_console != INVALID_HANDLE_VALUE) SetConsoleMode(g_quiet_console, g_console_mode);
  return FALSE;  // and let the process end as it would have
}

}  // namespace

std::optional<std::string> AskPasswordOnTerminal(const std::string& prompt,
                                                 const std::string& /*encoding*/) {
  // The console itself, even when standard input and output are redirected.
  const Handle input(OpenConsole(L"CONIN$"));
  const Handle output(OpenConsole(L"CONOUT$"));
  DWORD mode = 0;
  if (!input.IsOpen() || !output.IsOpen() || !GetConsoleMode(input.get(), &mode)) {
    return std::nullopt;
  }
  WriteConsoleText(output.get(), Utf16FromUtf8(prompt));

  g_console_mode = mode;
  g_quiet_console = input.get();
  SetConsoleCtrlHandler(RestoreEcho, TRUE);
  SetConsoleMode(input.get(),
                 (mode | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT) & ~DWORD{ENABLE_ECHO_INPUT});
  std::wstring line;
  DWORD failure = 0;
  DWORD got = 0;
  for (;;) {
    wchar_t piece[256];
    if (!ReadConsoleW(input.get(), piece, 256, &got, nullptr)) {
      failure = GetLastError();
      break;
    }
    if (got == 0) break;
    line.append(piece, got);
    if (line.find(L'\n') != std::wstring::npos) break;
  }
  SetConsoleMode(input.get(), mode);
  SetConsoleCtrlHandler(RestoreEcho, FALSE);
  g_quiet_console = INVALID_HANDLE_VALUE;
  if (failure != 0) throw std::system_error(static_cast<int>(failure), std::system_category());
  WriteConsoleText(output.get(), L"\r\n");

  // Ctrl+Z is the console's end of input; the line then holds its mark, not a password.
  line = line.substr(0, line.find_first_of(L"\r\n"));
  if (got == 0 || line.find(L'\x1a') != std::wstring::npos) {
    throw std::system_error(EndOfInputAtThePrompt());
  }
  return Utf8FromUtf16(line);
}

bool IsTerminal(int fd) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  DWORD mode = 0;
  // The NUL device is a character device too, but has no console mode.
  return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_CHAR &&
         GetConsoleMode(handle, &mode) != 0;
}

}  // namespace strcrypt::cli
