#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include "cli/console_output_win32.hpp"

#include <windows.h>

#include <algorithm>
#include <system_error>

#include "codec/utf16.hpp"
#include "codec/utf8.hpp"

namespace strcrypt::cli {
namespace {

constexpr std::size_t kBatch = 1 << 16;

void WriteToConsole(HANDLE console, std::string_view utf8) {
  const std::wstring wide = Utf16FromUtf8(utf8);
  // In moderate pieces: older consoles fail on very large writes.
  for (std::size_t at = 0; at < wide.size();) {
    const auto count = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 1 << 14));
    DWORD written = 0;
    if (!WriteConsoleW(console, wide.data() + at, count, &written, nullptr)) {
      throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
    }
    // A console that takes nothing would have the loop spin for ever.
    if (written == 0) throw std::system_error(ERROR_WRITE_FAULT, std::system_category());
    at += written;
  }
}

}  // namespace

ConsoleBuffer::~ConsoleBuffer() {
  try {
    WriteToConsole(console_, pending_);
  } catch (const std::system_error&) {
  }
}

ConsoleBuffer::int_type ConsoleBuffer::overflow(int_type c) {
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    pending_.push_back(traits_type::to_char_type(c));
    if (pending_.size() >= kBatch) WriteWholeCharacters();
  }
  return traits_type::not_eof(c);
}

std::streamsize ConsoleBuffer::xsputn(const char* bytes, std::streamsize count) {
  pending_.append(bytes, static_cast<std::size_t>(count));
  if (pending_.size() >= kBatch) WriteWholeCharacters();
  return count;
}

int ConsoleBuffer::sync() {
  WriteWholeCharacters();
  return 0;
}

void ConsoleBuffer::WriteWholeCharacters() {
  std::size_t whole = pending_.size();
  for (std::size_t back = 1; back <= std::min<std::size_t>(3, pending_.size()); ++back) {
    const auto byte = static_cast<unsigned char>(pending_[pending_.size() - back]);
    if (IsUtf8Continuation(byte)) continue;  // look further back for the lead
    const std::size_t length = Utf8SequenceLength(byte);
    if (length > back) whole = pending_.size() - back;
    break;
  }
  // Taken off first: a failed write must not be tried again by the destructor.
  const std::string ready = pending_.substr(0, whole);
  pending_.erase(0, whole);
  WriteToConsole(console_, ready);
}

}  // namespace strcrypt::cli
