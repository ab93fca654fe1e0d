#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace strcrypt {

// Every byte of a Text or ByteString is allocated here, so that running out of memory is the
// program's one fatal error with the number of bytes that was asked for, wherever it happens.
// The two programs send every other allocation of the process the same way (malloc and
// operator new, whoever calls them: core/process_memory.cpp).

// Must not return. The window shows its fatal-error box; the command line prints and exits.
// Should the handler itself run out of memory, the process ends at once with
// `status_if_it_fails`.
using OutOfMemoryHandler = void (*)(std::int64_t requested_bytes);
void SetOutOfMemoryHandler(OutOfMemoryHandler handler, int status_if_it_fails);

// Sets `bytes` aside now and gives them back just before the handler runs, so that a handler
// that needs memory (a message box) has some even when the failed request used up the rest.
void ReserveMemoryForReports(std::size_t bytes);

// Where the bytes come from; returns null when it has none. Tests put a failing one here, which
// takes its bytes from SystemAllocate (in the programs, std::malloc leads back to the raw
// allocator).
using RawAllocator = void* (*)(std::size_t bytes);
void SetRawAllocator(RawAllocator allocator);
void* RawAllocate(std::size_t bytes);
// The C library's own allocator, underneath any replacement of malloc.
void* SystemAllocate(std::size_t bytes);
void SystemRelease(void* memory) noexcept;

[[nodiscard]] void* AllocateValueMemory(std::size_t bytes);
void ReleaseValueMemory(void* memory) noexcept;

// Reports `requested_bytes` as a failed allocation; for values too large to exist at all.
[[noreturn]] void ReportOutOfMemory(std::int64_t requested_bytes);

// The message of that error, as GBK bytes: "分配 %d 字节内存失败!", the count in place of %d.
std::string OutOfMemoryMessage(std::int64_t requested_bytes);
inline constexpr std::string_view kOutOfMemoryBeforeCount = "\xB7\xD6\xC5\xE4 ";  // "分配 "
inline constexpr std::string_view kOutOfMemoryAfterCount =
    " \xD7\xD6\xBD\xDA\xC4\xDA\xB4\xE6\xCA\xA7\xB0\xDC!";  // " 字节内存失败!"

// The same message as a line on standard error, for when no window can show it: the parts
// around the count as the terminal shows text, set at start-up while there is memory to convert
// them (GBK until then; a part longer than 60 bytes keeps the GBK one).
void SetOutOfMemoryLine(std::string_view before_count, std::string_view after_count);
// Writes that line for `requested_bytes` with one unbuffered call, allocating nothing. A second
// failure while the first is reported, which ends the process at once, writes it too unless it
// was written already: the user hears of it, never nothing.
void WriteOutOfMemoryLine(std::int64_t requested_bytes) noexcept;

template <typename T>
struct ValueAllocator {
  using value_type = T;
  ValueAllocator() = default;
  template <typename U>
  explicit ValueAllocator(const ValueAllocator<U>& /*other*/) {}
  T* allocate(std::size_t count) { return static_cast<T*>(AllocateValueMemory(count * sizeof(T))); }
  void deallocate(T* memory, std::size_t /*count*/) noexcept { ReleaseValueMemory(memory); }
  friend bool operator==(const ValueAllocator&, const ValueAllocator&) = default;
};

// The storage of every value: bytes of any value, allocated through the one place above.
using Bytes = std::basic_string<char, std::char_traits<char>, ValueAllocator<char>>;

}  // namespace strcrypt
