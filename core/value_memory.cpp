#include "core/value_memory.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace strcrypt {
namespace {

[[noreturn]] void AbortOnOutOfMemory(std::int64_t requested_bytes) {
  const std::string message = OutOfMemoryMessage(requested_bytes);
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::fputc('\n', stderr);
  std::abort();
}

// In the programs every allocation of every thread comes here (the toolkit's threads too), so
// the state is shared between threads.
std::atomic<OutOfMemoryHandler> g_out_of_memory{AbortOnOutOfMemory};
std::atomic<int> g_status_if_handler_fails{EXIT_FAILURE};
std::atomic<bool> g_reporting{false};
std::atomic<void*> g_reserve{nullptr};
std::atomic<RawAllocator> g_raw_allocator{SystemAllocate};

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

void ReportOutOfMemory(std::int64_t requested_bytes) {
  // A second failure while the first is being reported, on this thread or another, has
  // nowhere left to go.
  if (g_reporting.exchange(true)) std::_Exit(g_status_if_handler_fails);
  SystemRelease(g_reserve.exchange(nullptr));
  g_out_of_memory.load()(requested_bytes);
  std::abort();  // a handler that returns leaves nothing sound to go on with
}

std::string OutOfMemoryMessage(std::int64_t requested_bytes) {
  // "分配 %d 字节内存失败!"
  char buffer[64];
  const int length =
      std::snprintf(buffer, sizeof buffer,
                    "\xB7\xD6\xC5\xE4 %lld \xD7\xD6\xBD\xDA\xC4\xDA\xB4\xE6\xCA\xA7\xB0\xDC!",
                    static_cast<long long>(requested_bytes));
  return std::string(buffer, static_cast<std::size_t>(length));
}

}  // namespace strcrypt
