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

#include "cli/console_output_win32.hpp"
#include "cli/fd_streams.hpp"
#include "cli/gbk_boundary.hpp"
#include "cli/out_of_memory.hpp"
#include "cli/strcrypt_command.hpp"
#include "cli/terminal.hpp"
#include "codec/gbk_codec.hpp"
#include "codec/utf16.hpp"
#include "core/value_memory.hpp"
#include "packaging/windows/running_instance.h"

// The Windows entry. The command line, the environment and consoles speak UTF-16; this file
// turns them into the UTF-8 the command reads and writes, so that the system's ANSI code page
// (936 on a Chinese Windows, 1252 on an English one) never changes a result.

namespace {

constexpr const char* kTerminalEncoding = "UTF-8";

// The encoding the command will read its arguments in: the last --encoding, else the terminal's.
// scan's --encoding is that of the files it reads: its own words, paths and a password, stay in
// the terminal's.
std::string ArgumentEncoding(const std::vector<std::wstring>& arguments) {
  if (arguments.size() > 1 && arguments[1] == L"scan") return kTerminalEncoding;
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
  return encoding.empty() ? kTerminalEncoding : strcrypt::Utf8FromUtf16(encoding);
}

// A Unicode argument or variable in the command's encoding. With --encoding gbk the command
// takes its texts as GBK bytes, as it does on Linux from a GBK terminal; a character GBK
// cannot hold then ends the run with a Failure, as such a character in its input does.
std::string InEncoding(std::wstring_view wide, const std::string& encoding,
                       const std::string& what) {
  if (!strcrypt::IsGbkName(encoding)) return strcrypt::Utf8FromUtf16(wide);
  strcrypt::GbkEncoding gbk = strcrypt::EncodeUtf16ToGbk(wide, strcrypt::OnUnencodable::kFail);
  if (gbk.error) throw strcrypt::cli::ConversionFailure(*gbk.error, what, "UTF-16");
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

  const HANDLE out_handle = GetStdHandle(STD_OUTPUT_HANDLE);
  const HANDLE err_handle = GetStdHandle(STD_ERROR_HANDLE);
  const bool out_is_console = strcrypt::cli::IsTerminal(_fileno(stdout));

  // Pipes and files through the descriptors, whose failures carry the system's reason.
  strcrypt::cli::FdInputBuffer in_buffer(_fileno(stdin));
  std::istream in(&in_buffer);
  std::optional<strcrypt::cli::ConsoleBuffer> out_console;
  std::optional<strcrypt::cli::FdOutputBuffer> out_file;
  std::optional<strcrypt::cli::ConsoleBuffer> err_console;
  if (out_is_console) {
    out_console.emplace(out_handle);
  } else {
    out_file.emplace(_fileno(stdout));
  }
  if (strcrypt::cli::IsTerminal(_fileno(stderr))) err_console.emplace(err_handle);
  std::ostream out(out_console ? static_cast<std::streambuf*>(&*out_console) : &*out_file);
  std::ostream err(err_console ? &*err_console : std::cerr.rdbuf());

  const std::vector<std::wstring> wide_arguments = WideArguments();
  const std::string encoding = ArgumentEncoding(wide_arguments);
  std::vector<std::string> arguments;
  try {
    for (std::size_t i = 0; i < wide_arguments.size(); ++i) {
      // A file name stays UTF-8, whatever the texts' encoding: it is opened as a Unicode path.
      const bool file_name = i > 0 && (wide_arguments[i - 1] == L"--password-file" ||
                                       wide_arguments[i].starts_with(L"--password-file="));
      arguments.push_back(
          file_name ? strcrypt::Utf8FromUtf16(wide_arguments[i])
                    : InEncoding(wide_arguments[i], encoding, "argument " + std::to_string(i)));
    }
  } catch (const strcrypt::cli::Failure& failure) {
    const int status = strcrypt::cli::ReportFailure(failure, err);
    err.flush();
    return status;
  }
  if (arguments.empty()) arguments.emplace_back("strcrypt");

  std::map<std::string, std::string> variables;
  // The Unicode environment, not getenv's copy in the ANSI code page. A value GBK cannot hold
  // throws its Failure inside the command, which reports it as any other.
  const auto variable = [&](const char* name) -> const char* {
    const wchar_t* value = _wgetenv(strcrypt::Utf16FromUtf8(name).c_str());
    if (value == nullptr) return nullptr;
    std::string& kept = variables[name];
    kept = InEncoding(value, encoding, name);
    return kept.c_str();
  };

  strcrypt::cli::Environment environment;
  environment.variable = variable;
  environment.terminal_encoding = kTerminalEncoding;
  // Typed on the console in UTF-16: taken in the command's encoding, as the arguments are.
  environment.ask_password = [&](const std::string& prompt) -> std::optional<std::string> {
    const std::optional<std::string> typed =
        strcrypt::cli::AskPasswordOnTerminal(prompt, kTerminalEncoding);
    if (!typed) return std::nullopt;
    return InEncoding(strcrypt::Utf16FromUtf8(*typed), encoding, "the password");
  };
  environment.output_is_terminal = out_is_console;

  const int status = strcrypt::cli::RunStrcrypt(arguments, in, out, err, environment);
  out.flush();
  err.flush();
  return status;
}
