#include "core/value_memory.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace strcrypt {
namespace {

[[noreturn]] void AbortOnOutOfMemory(std::int64_t requested_bytes) {
  WriteOutOfMemoryLine(requested_bytes);
  std::abort();
}

// In the programs every allocation of every thread comes here (the toolkit's threads too), so
// the state is shared between threads.
std::atomic<OutOfMemoryHandler> g_out_of_memory{AbortOnOutOfMemory};
std::atomic<int> g_status_if_handler_fails{EXIT_FAILURE};
std::atomic<bool> g_reporting{false};
std::atomic<void*> g_reserve{nullptr};
std::atomic<RawAllocator> g_raw_allocator{SystemAllocate};
std::atomic<std::int64_t> g_reported_bytes{0};
std::atomic<bool> g_line_written{false};

// The parts of the line on standard error, held in place so that writing needs no memory.
struct LinePart {
  constexpr explicit LinePart(std::string_view text) { Set(text); }
  constexpr void Set(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) bytes[i] = text[i];
    size = text.size();
  }
  static constexpr std::size_t kRoom = 64;
  char bytes[kRoom] = {};
  std::size_t size = 0;
};
constinit LinePart g_before{kOutOfMemoryBeforeCount};
constinit LinePart g_after{kOutOfMemoryAfterCount};

}  // namespace

#if defined(__GLIBC__)
// glibc's entry points under malloc and free, which the programs replace.
extern "C" void* __libc_malloc(std::size_t bytes);  // NOLINT(bugprone-reserved-identifier)
extern "C" void __libc_free(void* memory);          // NOLINT(bugprone-reserved-identifier)
void* SystemAllocate(std::size_t bytes) { return __libc_malloc(bytes); }
void SystemRelease(void* memory) noexcept { __libc_free(memory); }
#else
void* SystemAllocate(std::size_t bytes) { return std::malloc(bytes); }
void SystemRelease(void* memory) noexcept { std::free(memory); }
#endif

void* RawAllocate(std::size_t bytes) { return g_raw_allocator.load()(bytes); }

void SetOutOfMemoryHandler(OutOfMemoryHandler handler, int status_if_it_fails) {
  g_status_if_handler_fails = status_if_it_fails;
  g_out_of_memory = handler != nullptr ? handler : AbortOnOutOfMemory;
  g_reporting = false;
}

void ReserveMemoryForReports(std::size_t bytes) {
  void* reserve = SystemAllocate(bytes);
  // Touched, so that the pages are really there when they are needed.
  if (reserve != nullptr) std::memset(reserve, 0, bytes);
  SystemRelease(g_reserve.exchange(reserve));
}

void SetRawAllocator(RawAllocator allocator) {
  g_raw_allocator = allocator != nullptr ? allocator : SystemAllocate;
}

void* AllocateValueMemory(std::size_t bytes) {
  void* memory = RawAllocate(bytes == 0 ? 1 : bytes);
  if (memory == nullptr) ReportOutOfMemory(static_cast<std::int64_t>(bytes));
  return memory;
}

void ReleaseValueMemory(void* memory) noexcept { SystemRelease(memory); }

void SetOutOfMemoryLine(std::string_view before_count, std::string_view after_count) {
  if (before_count.size() > LinePart::kRoom || after_count.size() > LinePart::kRoom) return;
  g_before.Set(before_count);
  g_after.Set(after_count);
}

void WriteOutOfMemoryLine(std::int64_t requested_bytes) noexcept {
  char line[2 * LinePart::kRoom + 24];
  std::memcpy(line, g_before.bytes, g_before.size);
  std::size_t size = g_before.size;
  const int digits =
      std::snprintf(line + size, 22, "%lld", static_cast<long long>(requested_bytes));
  size += digits > 0 ? static_cast<std::size_t>(digits) : 0;
  std::memcpy(line + size, g_after.bytes, g_after.size);
  size += g_after.size;
  line[size++] = '\n';
  g_line_written = true;
#if defined(_WIN32)
  _write(2, line, static_cast<unsigned>(size));
#else
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line, size);
#endif
}

void ReportOutOfMemory(std::int64_t requested_bytes) {
  // A second failure while the first is being reported, on this thread or another (in the
  // fatal box, or on the toolkit's own thread meanwhile), has nowhere left to go but standard
  // error: the first one is what the user must hear of.
  if (g_reporting.exchange(true)) {
    if (!g_line_written) WriteOutOfMemoryLine(g_reported_bytes);
    std::_Exit(g_status_if_handler_fails);
  }
  g_reported_bytes = requested_bytes;
  SystemRelease(g_reserve.exchange(nullptr));
  g_out_of_memory.load()(requested_bytes);
  std::abort();  // a handler that returns leaves nothing sound to go on with
}

std::string OutOfMemoryMessage(std::int64_t requested_bytes) {
  // "分配 %d 字节内存失败!"
  return std::string(kOutOfMemoryBeforeCount) + std::to_string(requested_bytes) +
         std::string(kOutOfMemoryAfterCount);
}

}  // namespace strcrypt
