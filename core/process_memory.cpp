// Linked into the two programs only: every allocation of the process, whoever asks for it
// (our code, the standard library, Qt, the C library), either succeeds or ends in the
// program's out-of-memory report with the number of bytes asked for. Nothing is left to
// throw std::bad_alloc through code that cannot take it, and nothing returns null to code
// that does not check. The sanitizer builds keep the sanitizers' own allocator instead.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "core/value_memory.hpp"

namespace {

[[noreturn]] void Failed(std::size_t bytes) {
  strcrypt::ReportOutOfMemory(static_cast<std::int64_t>(bytes));
}

void* Allocate(std::size_t bytes) {
  void* memory = strcrypt::RawAllocate(bytes == 0 ? 1 : bytes);
  if (memory == nullptr) Failed(bytes);
  return memory;
}

void* AllocateAligned(std::size_t bytes, std::align_val_t alignment) {
  const auto align = static_cast<std::size_t>(alignment);
  // aligned_alloc wants a multiple of the alignment.
  const std::size_t rounded = (bytes + align - 1) / align * align;
#if defined(_WIN32)
  void* memory = _aligned_malloc(rounded == 0 ? align : rounded, align);
#else
  void* memory = std::aligned_alloc(align, rounded == 0 ? align : rounded);
#endif
  if (memory == nullptr) Failed(bytes);
  return memory;
}

void ReleaseAligned(void* memory) noexcept {
#if defined(_WIN32)
  _aligned_free(memory);
#else
  std::free(memory);
#endif
}

}  // namespace

void* operator new(std::size_t bytes) { return Allocate(bytes); }
void* operator new[](std::size_t bytes) { return Allocate(bytes); }
void* operator new(std::size_t bytes, std::align_val_t alignment) {
  return AllocateAligned(bytes, alignment);
}
void* operator new[](std::size_t bytes, std::align_val_t alignment) {
  return AllocateAligned(bytes, alignment);
}
// The callers that say nothrow handle a failure themselves (the cipher's working storage).
void* operator new(std::size_t bytes, const std::nothrow_t& /*tag*/) noexcept {
  return strcrypt::RawAllocate(bytes == 0 ? 1 : bytes);
}
void* operator new[](std::size_t bytes, const std::nothrow_t& /*tag*/) noexcept {
  return strcrypt::RawAllocate(bytes == 0 ? 1 : bytes);
}

void operator delete(void* memory) noexcept { strcrypt::SystemRelease(memory); }
void operator delete[](void* memory) noexcept { strcrypt::SystemRelease(memory); }
void operator delete(void* memory, std::size_t /*bytes*/) noexcept {
  strcrypt::SystemRelease(memory);
}
void operator delete[](void* memory, std::size_t /*bytes*/) noexcept {
  strcrypt::SystemRelease(memory);
}
void operator delete(void* memory, const std::nothrow_t& /*tag*/) noexcept {
  strcrypt::SystemRelease(memory);
}
void operator delete[](void* memory, const std::nothrow_t& /*tag*/) noexcept {
  strcrypt::SystemRelease(memory);
}
void operator delete(void* memory, std::align_val_t /*alignment*/) noexcept {
  ReleaseAligned(memory);
}
void operator delete[](void* memory, std::align_val_t /*alignment*/) noexcept {
  ReleaseAligned(memory);
}
void operator delete(void* memory, std::size_t /*bytes*/, std::align_val_t /*alignment*/) noexcept {
  ReleaseAligned(memory);
}
void operator delete[](void* memory, std::size_t /*bytes*/,
                       std::align_val_t /*alignment*/) noexcept {
  ReleaseAligned(memory);
}

#if defined(__GLIBC__)
// Qt, iconv and the C library call malloc directly: glibc lets a program replace it, and its
// own entry points stay reachable underneath.
extern "C" {
void* __libc_calloc(std::size_t count, std::size_t size);         // NOLINT
void* __libc_realloc(void* memory, std::size_t bytes);            // NOLINT
void* __libc_memalign(std::size_t alignment, std::size_t bytes);  // NOLINT

void* malloc(std::size_t bytes) { return Allocate(bytes); }

void free(void* memory) { strcrypt::SystemRelease(memory); }

void* calloc(std::size_t count, std::size_t size) {
  void* memory = __libc_calloc(count, size);
  if (memory == nullptr && count != 0 && size != 0) {
    Failed(count > SIZE_MAX / size ? SIZE_MAX : count * size);
  }
  return memory;
}

void* realloc(void* memory, std::size_t bytes) {
  void* moved = __libc_realloc(memory, bytes);
  // realloc(p, 0) frees p and may give null: that is no failure.
  if (moved == nullptr && bytes != 0) Failed(bytes);
  return moved;
}

void* memalign(std::size_t alignment, std::size_t bytes) {
  void* memory = __libc_memalign(alignment, bytes);
  if (memory == nullptr) Failed(bytes);
  return memory;
}

void* aligned_alloc(std::size_t alignment, std::size_t bytes) { return memalign(alignment, bytes); }

int posix_memalign(void** out, std::size_t alignment, std::size_t bytes) {
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
  *out = memalign(alignment, bytes);
  return 0;
}
}
#endif
