#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// After windows.h, which it builds on.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <streambuf>
#include <string>
#include <vector>

#include "cli/fd_streams.hpp"
#include "cli/out_of_memory.hpp"
#include "cli/strcrypt_command.hpp"
#include "cli/terminal.hpp"
#include "codec/gbk_codec.hpp"
#include "core/value_memory.hpp"
#include "packaging/windows/running_instance.h"

// The Windows entry. The command line, the environment and consoles speak UTF-16; this file
// turns them into the UTF-8 the command reads and writes, so that the system's ANSI code page
// (936 on a Chinese Windows, 1252 on an English one) never changes a result.

namespace {

constexpr const char* kTerminalEncoding = "UTF-8";

std::string ToUtf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int length = static_cast<int>(wide.size());
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(std::max(size, 0)), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

// Bytes that are not UTF-8 (raw output sent to a console) become replacement characters.
std::wstring ToWide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int length = static_cast<int>(utf8.size());
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(std::max(size, 0)), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), size);
  return wide;
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  // The NUL device is a character device too, but has no console mode.
  return GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode) != 0;
}

void WriteToConsole(HANDLE console, std::string_view utf8) {
  const std::wstring wide = ToWide(utf8);
  // In moderate pieces: older consoles fail on very large writes.
  for (std::size_t at = 0; at < wide.size();) {
    const auto count = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 1 << 14));
    DWORD written = 0;
    if (!WriteConsoleW(console, wide.data() + at, count, &written, nullptr) || written == 0) return;
    at += written;
  }
}

// Text for a console, written as UTF-16: the console's own code page would show UTF-8 bytes
// as mojibake. A character whose bytes arrive in two writes waits for the rest.
class ConsoleBuffer : public std::streambuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) {}
  ConsoleBuffer(const ConsoleBuffer&) = delete;
  ConsoleBuffer& operator=(const ConsoleBuffer&) = delete;
  ~ConsoleBuffer() override { WriteToConsole(console_, pending_); }

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      pending_.push_back(traits_type::to_char_type(c));
      if (pending_.size() >= kBatch) WriteWholeCharacters();
    }
    return traits_type::not_eof(c);
  }

  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    pending_.append(bytes, static_cast<std::size_t>(count));
    if (pending_.size() >= kBatch) WriteWholeCharacters();
    return count;
  }

  int sync() override {
    WriteWholeCharacters();
    return 0;
  }

 private:
  static constexpr std::size_t kBatch = 1 << 16;

  void WriteWholeCharacters() {
    std::size_t whole = pending_.size();
    for (std::size_t back = 1; back <= std::min<std::size_t>(3, pending_.size()); ++back) {
      const auto byte = static_cast<unsigned char>(pending_[pending_.size() - back]);
      if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
      const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
      if (length > back) whole = pending_.size() - back;
      break;
    }
    WriteToConsole(console_, std::string_view(pending_).substr(0, whole));
    pending_.erase(0, whole);
  }

  HANDLE console_;
  std::string pending_;
};

// The encoding the command will read its arguments in: the last --encoding, else the terminal's.
std::string ArgumentEncoding(const std::vector<std::wstring>& arguments) {
  std::wstring encoding;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::wstring_view argument = arguments[i];
    if (argument == L"--") break;
    if (argument == L"--encoding" && i + 1 < arguments.size()) {
      encoding = arguments[++i];
    } else if (argument.starts_with(L"--encoding=")) {
      encoding = argument.substr(11);
    }
  }
  return encoding.empty() ? kTerminalEncoding : ToUtf8(encoding);
}

// A Unicode argument or variable in the command's encoding. With --encoding gbk the command
// takes its texts as GBK bytes, as it does on Linux from a GBK terminal; a character GBK
// cannot hold then ends the run, as the command ends it for such a character in its input.
std::string InEncoding(std::wstring_view wide, const std::string& encoding,
                       const std::string& what) {
  std::string utf8 = ToUtf8(wide);
  if (!strcrypt::IsGbkName(encoding)) return utf8;
  strcrypt::GbkEncoding gbk = strcrypt::EncodeToGbk(utf8, "UTF-8", strcrypt::OnUnencodable::kFail);
  if (gbk.error) {
    std::cerr << "strcrypt: character " << gbk.error->position << " of " << what
              << " has no GBK form\n";
    std::exit(strcrypt::cli::kUsageError);
  }
  return std::move(gbk.bytes);
}

std::vector<std::wstring> WideArguments() {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::wstring> arguments;
  if (wide == nullptr) return arguments;
  arguments.assign(wide, wide + count);
  LocalFree(wide);
  return arguments;
}

}  // namespace

int main() {
  // Held until the process ends, for the installer and uninstaller to see; the system closes it.
  CreateMutexW(nullptr, FALSE, STRCRYPT_RUNNING_MUTEX);
  // Bytes cross unchanged: no CR LF translation, and Ctrl+Z is data, not the end of input.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::ios::sync_with_stdio(false);
  strcrypt::SetOutOfMemoryHandler(strcrypt::cli::ExitOnOutOfMemory, strcrypt::cli::kOutOfMemory);

  const std::vector<std::wstring> wide_arguments = WideArguments();
  const std::string encoding = ArgumentEncoding(wide_arguments);
  std::vector<std::string> arguments;
  for (std::size_t i = 0; i < wide_arguments.size(); ++i) {
    // A file name stays UTF-8, whatever the texts' encoding: it is opened as a Unicode path.
    const bool file_name = i > 0 && (wide_arguments[i - 1] == L"--password-file" ||
                                     wide_arguments[i].starts_with(L"--password-file="));
    arguments.push_back(
        file_name ? ToUtf8(wide_arguments[i])
                  : InEncoding(wide_arguments[i], encoding, "argument " + std::to_string(i)));
  }
  if (arguments.empty()) arguments.emplace_back("strcrypt");

  std::map<std::string, std::string> variables;
  // The Unicode environment, not getenv's copy in the ANSI code page.
  const auto variable = [&](const char* name) -> const char* {
    const wchar_t* value = _wgetenv(ToWide(name).c_str());
    if (value == nullptr) return nullptr;
    std::string& kept = variables[name];
    kept = InEncoding(value, encoding, name);
    return kept.c_str();
  };
  const HANDLE out_handle = GetStdHandle(STD_OUTPUT_HANDLE);
  const HANDLE err_handle = GetStdHandle(STD_ERROR_HANDLE);

  strcrypt::cli::Environment environment;
  environment.variable = variable;
  environment.terminal_encoding = kTerminalEncoding;
  // Typed on the console in UTF-16: taken in the command's encoding, as the arguments are.
  environment.ask_password = [&](const std::string& prompt) -> std::optional<std::string> {
    const std::optional<std::string> typed = strcrypt::cli::AskPasswordOnTerminal(prompt);
    if (!typed) return std::nullopt;
    return InEncoding(ToWide(*typed), encoding, "the password");
  };
  environment.output_is_terminal = IsConsole(out_handle);

  // Pipes and files through the descriptors, whose failures carry the system's reason.
  strcrypt::cli::FdInputBuffer in_buffer(_fileno(stdin));
  std::istream in(&in_buffer);
  std::optional<ConsoleBuffer> out_console;
  std::optional<strcrypt::cli::FdOutputBuffer> out_file;
  std::optional<ConsoleBuffer> err_console;
  if (IsConsole(out_handle)) {
    out_console.emplace(out_handle);
  } else {
    out_file.emplace(_fileno(stdout));
  }
  if (IsConsole(err_handle)) err_console.emplace(err_handle);
  std::ostream out(out_console ? static_cast<std::streambuf*>(&*out_console) : &*out_file);
  std::ostream err(err_console ? &*err_console : std::cerr.rdbuf());

  const int status = strcrypt::cli::RunStrcrypt(arguments, in, out, err, environment);
  out.flush();
  err.flush();
  return status;
}
