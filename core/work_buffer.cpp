#include "core/work_buffer.hpp"

#include <utility>

namespace strcrypt {

namespace {
ByteString g_buffer;
std::uint64_t g_generation = 0;
}  // namespace

const ByteString& WorkBuffer() { return g_buffer; }

void ReplaceWorkBuffer(ByteString value) {
  g_buffer = std::move(value);
  ++g_generation;
}

std::uint64_t WorkBufferGeneration() { return g_generation; }

void ReleaseWorkBuffer() {
  if (!g_buffer.IsEmpty()) ReplaceWorkBuffer(ByteString());
}

}  // namespace strcrypt
